#include "formats/xml_scanner.h"

#include <QXmlStreamReader>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

QString CollapseBlanks(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (QChar c : text) {
        if (IsBlank(c)) {
            gap = !out.isEmpty();
            continue;
        }
        if (gap) out += u' ';
        gap = false;
        out += c;
    }
    return out;
}

bool ForEachText(const QByteArray& document, const std::function<void(const QString& tag, const QString& text)>& take) {
    // The whole document at once: the reader then knows where it ends, and never
    // splits a text in two at a buffer boundary.
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    QString tag;
    bool pending = false;  // the token under the reader is read but not yet handled
    for (;;) {
        if (!pending) reader.readNext();
        pending = false;
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const qint64 offset = reader.characterOffset();
            QString start = reader.name().toString();
            // An empty-element tag reads as a start and an end with nothing
            // consumed between them; it names no text, so it is passed over.
            reader.readNext();
            if (reader.tokenType() == QXmlStreamReader::EndElement && reader.characterOffset() == offset) continue;
            tag = std::move(start);
            pending = true;
            continue;
        }
        case QXmlStreamReader::Characters:
            if (reader.isCDATA() || reader.isWhitespace()) continue;
            if (const QString text = CollapseBlanks(reader.text()); !text.isEmpty()) take(tag, text);
            continue;
        case QXmlStreamReader::Invalid:
            return !reader.hasError();
        case QXmlStreamReader::EndDocument:
            return true;
        default:
            continue;
        }
    }
}
