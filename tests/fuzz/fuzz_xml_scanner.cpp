// The XML scanner on any bytes: every text it reports keeps the promises the
// search and online pages rely on, and the scan always ends.
#include "formats/xml_scanner.h"

#include <cstdlib>

namespace {

void CheckScan(const QByteArray& document) {
    ForEachText(document, [](const QString&, const QString& text) {
        // Texts come cleaned: never empty, nothing left to collapse.
        if (text.isEmpty() || CollapseBlanks(text) != text) abort();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckScan(input);
    // The bytes as the content of a root element too: most inputs then reach
    // the texts, tags and references instead of failing at the first byte.
    CheckScan("<r>" + input + "</r>");
    return 0;
}
