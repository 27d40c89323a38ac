// The XML scanner on any bytes: every part it reports keeps the promises the
// search and online pages rely on, and the scan always ends.
#include "platform/xml_scanner.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlScanner scanner;
    scanner.LoadFromText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Each part consumes input, so a scan has at most a step per byte, and some.
    for (size_t steps = 0;; ++steps) {
        if (steps > size + 16) abort();
        const XmlScanner::Part part = scanner.Next();
        if (part == XmlScanner::Part::End) break;
        if (part == XmlScanner::Part::Text) {
            const QString& text = scanner.Text();
            // Texts come cleaned: never empty, nothing left to collapse.
            if (text.isEmpty() || CollapseBlanks(text) != text) abort();
        } else if (scanner.TagName().isEmpty()) {
            abort();
        }
    }
    return 0;
}
