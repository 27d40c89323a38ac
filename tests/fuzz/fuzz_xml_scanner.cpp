// The XML scanner on any bytes: every part it reports keeps the promises the
// search and online pages rely on, the scan always ends, and the fast reader
// reports exactly what a scan on QXmlStreamReader alone reports.
#include "platform/xml_scanner.h"

#include <cstdlib>

namespace {

void CheckScan(const QByteArray& document) {
    XmlScanner scanner;
    XmlScanner reference(XmlScanner::Reading::Reference);
    scanner.LoadFromText(document);
    reference.LoadFromText(document);
    // Each part consumes input, so a scan has at most a step per byte, and some.
    for (qsizetype steps = 0;; ++steps) {
        if (steps > document.size() + 16) abort();
        const XmlScanner::Part part = scanner.Next();
        if (reference.Next() != part || reference.TagName() != scanner.TagName() || reference.Text() != scanner.Text())
            abort();
        if (part == XmlScanner::Part::End) break;
        if (part == XmlScanner::Part::Text) {
            const QString& text = scanner.Text();
            // Texts come cleaned: never empty, nothing left to collapse.
            if (text.isEmpty() || CollapseBlanks(text) != text) abort();
        } else if (scanner.TagName().isEmpty()) {
            abort();
        }
    }
    // The fast reader takes only documents QXmlStreamReader reads to the end.
    if (scanner.Failed() != reference.Failed()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckScan(input);
    // The bytes as the content of a root element too: most inputs then stay
    // inside what the fast reader takes, and their texts, tags and references
    // are compared.
    CheckScan("<r>" + input + "</r>");
    return 0;
}
