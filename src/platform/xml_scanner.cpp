#include "platform/xml_scanner.h"

#include <QFile>
#include <QXmlStreamReader>

#include <array>
#include <string>
#include <cstring>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// What a byte is to the fast reader.
enum ByteKind : uchar { kPlain, kBlank, kLess, kAmpersand, kBracket, kControl, kHigh };

constexpr std::array<uchar, 256> kByteKinds = [] {
    std::array<uchar, 256> kinds{};
    for (int b = 0; b < 256; ++b)
        kinds[b] = b >= 0x80 ? kHigh : b < 0x20 ? kControl : kPlain;
    kinds[' '] = kinds['\t'] = kinds['\n'] = kinds['\r'] = kBlank;
    kinds['<'] = kLess;
    kinds['&'] = kAmpersand;
    kinds[']'] = kBracket;
    return kinds;
}();

bool IsNameStart(uchar b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_'; }
bool IsNameChar(uchar b) { return IsNameStart(b) || (b >= '0' && b <= '9') || b == '.' || b == '-'; }
bool IsBlankByte(uchar b) { return kByteKinds[b] == kBlank; }

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(uchar b, int base) {
    if (b >= '0' && b <= '9') return b - '0';
    if (base == 16 && b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (base == 16 && b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Reads a whole plain document into the scanner's found parts, or gives up.
// It takes only a subset of XML: UTF-8 without a byte order mark; an optional
// XML declaration (version 1.0, encoding UTF-8 if named); one root element;
// ASCII names without prefixes; the five predefined entities and character
// references; CDATA sections. A comment, DOCTYPE, processing instruction, bad
// byte or any fault makes it give up, and QXmlStreamReader reads the document
// instead. Whatever it reports is what QXmlStreamReader would report: texts are
// split at every piece of markup (a CDATA section too), never at references.
class XmlScanner::PlainReader {
public:
    explicit PlainReader(XmlScanner& scanner)
        : scanner_(scanner), at_(scanner.document_.constData()), end_(at_ + scanner.document_.size()) {}

    bool Read() {
        scanner_.found_.reserve(size_t(end_ - at_) / 24);
        if (Looking("<?xml") && IsBlankByte(At(5)) && !Declaration()) return false;
        SkipBlanks();
        if (At(0) != '<' || !IsNameStart(At(1)) || !StartTag()) return false;
        while (!open_.empty()) {
            if (!Text()) return false;
            const uchar next = At(1);
            const bool read = next == '/' ? EndTag() : next == '!' ? Cdata() : IsNameStart(next) && StartTag();
            if (!read) return false;
        }
        SkipBlanks();
        return at_ == end_;
    }

private:
    // The byte ahead of the reading position, or 0 past the end (a byte that is
    // refused everywhere, as a NUL in the document is).
    uchar At(qsizetype ahead) const { return end_ - at_ > ahead ? uchar(at_[ahead]) : 0; }

    bool Looking(const char* literal) const {
        for (qsizetype i = 0; literal[i]; ++i)
            if (At(i) != uchar(literal[i])) return false;
        return true;
    }
    bool Skip(const char* literal) {
        if (!Looking(literal)) return false;
        at_ += qsizetype(std::strlen(literal));
        return true;
    }
    qsizetype SkipBlanks() {
        const char* const start = at_;
        const char* end = start;
        while (end < end_ && IsBlankByte(uchar(*end))) ++end;
        at_ = end;
        return end - start;
    }
    bool Equals() {
        SkipBlanks();
        if (!Skip("=")) return false;
        SkipBlanks();
        return true;
    }
    // A quoted value that is exactly the one given (letters in any case when asked).
    bool QuotedIs(const char* value, bool anyCase = false) {
        const uchar quote = At(0);
        if (quote != '"' && quote != '\'') return false;
        qsizetype i = 0;
        for (; value[i]; ++i) {
            uchar b = At(1 + i);
            if (anyCase && b >= 'A' && b <= 'Z') b += 'a' - 'A';
            if (b != uchar(value[i])) return false;
        }
        if (At(1 + i) != quote) return false;
        at_ += i + 2;
        return true;
    }

    bool Declaration() {
        at_ += 5;
        SkipBlanks();
        if (!Skip("version") || !Equals() || !QuotedIs("1.0")) return false;
        qsizetype blanks = SkipBlanks();
        if (blanks && Skip("encoding")) {
            if (!Equals() || !QuotedIs("utf-8", true)) return false;
            blanks = SkipBlanks();
        }
        if (blanks && Skip("standalone")) {
            if (!Equals() || !(QuotedIs("yes") || QuotedIs("no"))) return false;
            SkipBlanks();
        }
        return Skip("?>");
    }

    bool Name(QLatin1StringView& name) {
        if (!IsNameStart(At(0))) return false;
        const char* const start = at_;
        const char* end = start + 1;
        while (end < end_ && IsNameChar(uchar(*end))) ++end;
        at_ = end;
        name = QLatin1StringView(start, end - start);
        return true;
    }

    const char* SkipPlain(const char* at) const {
        while (at < end_ && kByteKinds[uchar(*at)] == kPlain) ++at;
        return at;
    }

    // Names are short: a call of memcmp costs more than the comparing.
    static bool SameName(QLatin1StringView a, QLatin1StringView b) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.data()[i] != b.data()[i]) return false;
        return true;
    }

    // A UTF-8 sequence of a character XML allows, at a byte of 0x80 or more.
    bool SkipUtf8() {
        const uchar lead = At(0);
        uchar low = 0x80, high = 0xBF;
        qsizetype more;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (At(1) < low || At(1) > high) return false;
        for (qsizetype i = 2; i <= more; ++i)
            if ((At(i) & 0xC0) != 0x80) return false;
        if (lead == 0xEF && At(1) == 0xBF && At(2) >= 0xBE) return false;  // U+FFFE, U+FFFF
        at_ += more + 1;
        return true;
    }

    // A reference at '&', replaced by the character it stands for.
    bool Reference(char32_t& c) {
        if (At(1) == '#') {
            const int base = At(2) == 'x' ? 16 : 10;
            qsizetype i = base == 16 ? 3 : 2;
            const qsizetype first = i;
            char32_t value = 0;
            for (int digit; (digit = DigitValue(At(i), base)) >= 0; ++i) {
                value = value * base + char32_t(digit);
                if (value > 0x10FFFF) return false;
            }
            if (i == first || At(i) != ';' || !IsXmlChar(value)) return false;
            at_ += i + 1;
            c = value;
            return true;
        }
        static constexpr struct {
            const char* name;
            char c;
        } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& entity : kEntities)
            if (Skip(entity.name)) {
                c = char32_t(entity.c);
                return true;
            }
        return false;
    }

    bool StartTag() {
        ++at_;
        QLatin1StringView name;
        if (!Name(name)) return false;
        attributes_.clear();
        for (;;) {
            const qsizetype blanks = SkipBlanks();
            if (Skip(">")) break;
            if (Skip("/>")) return true;  // names no text: not reported
            QLatin1StringView attribute;
            if (!blanks || !Name(attribute)) return false;
            for (QLatin1StringView other : attributes_)
                if (SameName(other, attribute)) return false;
            attributes_.push_back(attribute);
            if (!Equals() || !AttributeValue()) return false;
        }
        open_.push_back(name);
        scanner_.found_.push_back({Part::StartTag, NameIndex(name), QString()});
        return true;
    }

    // A document repeats a handful of names thousands of times: each is made once.
    qsizetype NameIndex(QLatin1StringView name) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (SameName(names_[i], name)) return qsizetype(i);
        std::vector<QString>& made = scanner_.foundNames_;
        if (names_.size() < 64) names_.push_back(name);
        made.push_back(QString(name));
        return qsizetype(made.size() - 1);
    }

    bool AttributeValue() {
        const uchar quote = At(0);
        if (quote != '"' && quote != '\'') return false;
        ++at_;
        for (;;) {
            const uchar b = At(0);
            if (b == quote) break;
            char32_t c;
            switch (kByteKinds[b]) {
            case kPlain:
            case kBlank:
            case kBracket: ++at_; break;
            case kAmpersand:
                if (!Reference(c)) return false;
                break;
            case kHigh:
                if (!SkipUtf8()) return false;
                break;
            default: return false;
            }
        }
        ++at_;
        return true;
    }

    bool EndTag() {
        at_ += 2;
        QLatin1StringView name;
        if (!Name(name) || !SameName(name, open_.back())) return false;
        SkipBlanks();
        if (!Skip(">")) return false;
        open_.pop_back();
        return true;
    }

    // Not reported, but it ends the text before it.
    bool Cdata() {
        if (!Skip("<![CDATA[")) return false;
        for (;;) {
            switch (kByteKinds[At(0)]) {
            case kPlain:
            case kBlank:
            case kLess:
            case kAmpersand: ++at_; break;
            case kBracket:
                if (Skip("]]>")) return true;
                ++at_;
                break;
            case kHigh:
                if (!SkipUtf8()) return false;
                break;
            default: return false;
            }
        }
    }

    // The text up to the next '<', references replaced and blanks collapsed as
    // CollapseBlanks does; reported unless it ends up empty.
    bool Text() {
        text_.clear();
        bool gap = false;
        const auto put = [&](const char* bytes, qsizetype size) {
            if (gap && !text_.empty()) text_ += ' ';
            gap = false;
            text_.append(bytes, size_t(size));
        };
        for (;;) {
            // A run of plain bytes, single blanks between words included, is
            // taken as it stands.
            const char* const run = at_;
            const char* end = run;
            for (;;) {
                end = SkipPlain(end);
                if (end == run || end_ - end < 2 || *end != ' ' || kByteKinds[uchar(end[1])] != kPlain) break;
                end += 2;
            }
            at_ = end;
            if (end != run) put(run, end - run);
            const char* start = at_;
            char32_t c;
            switch (kByteKinds[At(0)]) {
            case kBlank:
                SkipBlanks();
                gap = true;
                break;
            case kLess:
                if (!text_.empty())
                    scanner_.found_.push_back({Part::Text, 0, QString::fromUtf8(text_.data(), qsizetype(text_.size()))});
                return true;
            case kAmpersand:
                if (!Reference(c)) return false;
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                    gap = true;
                } else {
                    put("", 0);
                    AppendUtf8(text_, c);
                }
                break;
            case kBracket:
                if (Looking("]]>")) return false;
                ++at_;
                put(start, 1);
                break;
            case kHigh:
                if (!SkipUtf8()) return false;
                put(start, at_ - start);
                break;
            default: return false;
            }
        }
    }

    XmlScanner& scanner_;
    const char* at_;
    const char* const end_;
    std::vector<QLatin1StringView> open_;  // the elements open around the reading position
    std::vector<QLatin1StringView> attributes_;  // of the start tag being read
    std::vector<QLatin1StringView> names_;  // the first names made, by index
    std::string text_;
};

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

XmlScanner::XmlScanner(Reading reading) : reading_(reading) { StartScan(); }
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
    found_.clear();
    foundNames_.clear();
    readsFast_ = reading_ == Reading::Fast && PlainReader(*this).Read();
    if (!readsFast_) {
        found_.clear();
        foundNames_.clear();
    }
    StartScan();
}

void XmlScanner::StartScan() {
    nextFound_ = 0;
    reader_.reset();
    // The whole document at once: the reader then knows where it ends, and never
    // splits a text in two at a buffer boundary.
    if (!readsFast_) {
        reader_ = std::make_unique<QXmlStreamReader>(document_);
        reader_->setNamespaceProcessing(false);
    }
    pending_ = false;
    readTagName_.clear();
    readText_.clear();
    tagName_ = &readTagName_;
    text_ = &readText_;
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
    if (readsFast_) {
        if (nextFound_ == found_.size()) return Part::End;
        const FoundPart& found = found_[nextFound_++];
        if (found.part == Part::StartTag) {
            tagName_ = &foundNames_[size_t(found.name)];
            text_ = &readText_;  // empty
        } else {
            text_ = &found.text;
        }
        return found.part;
    }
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
            readTagName_ = std::move(start);
            readText_.clear();
            return Part::StartTag;
        }
        case QXmlStreamReader::Characters: {
            if (r.isCDATA() || r.isWhitespace()) continue;
            QString text = CollapseBlanks(r.text());
            if (text.isEmpty()) continue;
            readText_ = std::move(text);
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
