#include "platform/xml_scanner.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

QString CollapseBlanks(QStringView text) {
    // Most texts are clean already (or blank): then no copy is built char by char.
    qsizetype first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    text = text.sliced(first, last - first);
    bool clean = true;
    for (qsizetype i = 0; i < text.size() && clean; ++i)
        if (IsBlank(text[i]) && (text[i] != u' ' || IsBlank(text[i + 1]))) clean = false;
    if (clean) return text.toString();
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
    reader_->setNamespaceProcessing(false);
    pending_ = false;
    tagName_.clear();
    text_.clear();
    error_.clear();
}

QString XmlScanner::Name(QStringView name) {
    // A document repeats a handful of names thousands of times: each is made once.
    for (const QString& known : names_)
        if (known == name) return known;
    if (names_.size() < 64) names_.append(name.toString());
    return name.toString();
}

XmlScanner::Part XmlScanner::Next() {
    QXmlStreamReader& r = *reader_;
    for (;;) {
        if (!pending_) r.readNext();
        pending_ = false;
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const qint64 offset = r.characterOffset();
            QString start = Name(r.name());
            // An empty-element tag reads as a start and an end with nothing
            // consumed between them; it names no text, so it is passed over.
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::EndElement && r.characterOffset() == offset) continue;
            pending_ = true;
            tagName_ = std::move(start);
            text_.clear();
            return Part::StartTag;
        }
        case QXmlStreamReader::Characters: {
            if (r.isCDATA() || r.isWhitespace()) continue;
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
