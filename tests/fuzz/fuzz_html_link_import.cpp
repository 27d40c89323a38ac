// The HTML link import on any pasted text and markers: the input is the start
// marker, a NUL, the end marker, a NUL and the text. Every item found has an
// address the list can hold.
#include "options/html_link_import.h"

#include <QList>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    HtmlLinkImport import;
    if (parts.size() >= 3) {
        import.hrefStart = QString::fromUtf8(parts[0]);
        import.hrefEnd = QString::fromUtf8(parts[1]);
    }
    const QString text = QString::fromUtf8(parts.back());
    for (const NewItem& item : import.ItemsOf(text)) {
        if (!item.url.startsWith(QLatin1String("http")) || item.url.contains('"')) abort();
        for (const QString& value : {item.url, item.name})
            if (value.contains('\n') || value.contains('\r')) abort();
    }
    return 0;
}
