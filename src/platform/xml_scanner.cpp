#include "platform/xml_scanner.h"

#include <QFile>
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

XmlScanner::XmlScanner() : reader_(std::make_unique<QXmlStreamReader>()) {}
XmlScanner::~XmlScanner() = default;

bool XmlScanner::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        LoadFromText(QByteArray());
        return false;
    }
    LoadFromText(file.read(kMaxFileBytes));
    return true;
}

void XmlScanner::LoadFromText(const QByteArray& text) {
    document_ = text;
    StartScan();
}

void XmlScanner::StartScan() {
    // The whole document at once: the reader then knows where it ends, and never
    // splits a text in two at a buffer boundary.
    reader_ = std::make_unique<QXmlStreamReader>(document_);
    pending_ = false;
    tagName_.clear();
    text_.clear();
    error_.clear();
}

XmlScanner::Part XmlScanner::Next() {
    QXmlStreamReader& r = *reader_;
    for (;;) {
        if (!pending_) r.readNext();
        pending_ = false;
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QString name = r.name().toString();
            const qint64 offset = r.characterOffset();
            // An empty-element tag reads as a start and an end with nothing
            // consumed between them; it names no text, so it is passed over.
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::EndElement && r.characterOffset() == offset) continue;
            pending_ = true;
            tagName_ = name;
            text_.clear();
            return Part::StartTag;
        }
        case QXmlStreamReader::Characters: {
            if (r.isCDATA()) continue;
            QString text = CollapseBlanks(r.text());
            if (text.isEmpty()) continue;
            text_ = std::move(text);
            return Part::Text;
        }
        case QXmlStreamReader::Invalid:
            if (r.hasError()) error_ = r.errorString();
            return Part::End;
        case QXmlStreamReader::EndDocument:
            return Part::End;
        default:
            continue;
        }
    }
}

void ForEachText(XmlScanner& scanner, const std::function<void(const QString& tag, const QString& text)>& take) {
    scanner.StartScan();
    for (XmlScanner::Part part; (part = scanner.Next()) != XmlScanner::Part::End;)
        if (part == XmlScanner::Part::Text) take(scanner.TagName(), scanner.Text());
}
