#include "platform/xml_scanner.h"

#include <QFile>
#include <QXmlStreamReader>

#include <array>
#include <cstring>
#include <string>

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

// The ASCII name bytes: 1 for those that may start a name, 2 for the others.
constexpr std::array<uchar, 256> kNameBytes = [] {
    std::array<uchar, 256> kinds{};
    for (int b = 0; b < 256; ++b)
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_') kinds[b] = 1;
        else if ((b >= '0' && b <= '9') || b == '.' || b == '-') kinds[b] = 2;
    return kinds;
}();

bool IsNameStart(uchar b) { return kNameBytes[b] == 1; }
bool IsNameChar(uchar b) { return kNameBytes[b] != 0; }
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

// Reads a plain document part by part, in two passes: the first only checks
// that the whole of it lies within what this reader takes, the second (once per
// scan) reports its parts. It takes a subset of XML: UTF-8 without a byte order
// mark; an optional XML declaration (version 1.0, encoding UTF-8 if named); one
// root element; ASCII names without prefixes; the five predefined entities and
// character references; CDATA sections and comments. A DOCTYPE, processing
// instruction, bad byte or any fault fails the check, and QXmlStreamReader
// reads the document instead. What it reports is what QXmlStreamReader would:
// texts are split at every piece of markup (a CDATA section or a comment too),
// never at references. Nothing is stored per part, so a large answer costs no memory
// beyond the texts handed out.
class XmlScanner::PlainReader {
public:
    explicit PlainReader(const QByteArray& document)
        : begin_(document.constData()), end_(begin_ + document.size()), at_(begin_) {}

    // True when the whole document is well-formed within the subset.
    bool Check() {
        Restart();
        while (Step<false>() != Part::End) {}
        const bool good = !failed_;
        Restart();
        return good;
    }

    void Restart() {
        at_ = begin_;
        started_ = false;
        failed_ = false;
        open_.clear();
    }

    // The next part of a checked document, or End.
    Part Next() { return Step<true>(); }
    const QString& TagName() const { return *tagName_; }
    const QString& Text() const { return text_; }

private:
    template <bool kReport>
    Part Step() {
        if (failed_) return Part::End;
        if (!started_) {
            started_ = true;
            if (Looking("<?xml") && IsBlankByte(At(5)) && !Declaration()) return Fail();
            if (!SkipMisc() || At(0) != '<' || !IsNameStart(At(1))) return Fail();
            switch (StartTag<kReport>()) {
            case Got::Part: return Part::StartTag;
            case Got::Nothing: break;
            case Got::Fault: return Fail();
            }
        }
        while (!open_.empty()) {
            switch (kReport ? ReadText() : CheckText()) {
            case Got::Part: return Part::Text;
            case Got::Nothing: break;
            case Got::Fault: return Fail();
            }
            const uchar next = At(1);
            if (next == '/') {
                if (!EndTag()) return Fail();
            } else if (next == '!') {
                if (!(Looking("<!--") ? Comment() : Cdata())) return Fail();
            } else {
                switch (IsNameStart(next) ? StartTag<kReport>() : Got::Fault) {
                case Got::Part: return Part::StartTag;
                case Got::Nothing: break;
                case Got::Fault: return Fail();
                }
            }
        }
        return SkipMisc() && at_ == end_ ? Part::End : Fail();
    }

    // Past the blanks and comments around the root element.
    bool SkipMisc() {
        for (;;) {
            SkipBlanks();
            if (!Looking("<!--")) return true;
            if (!Comment()) return false;
        }
    }

    Part Fail() {
        failed_ = true;
        return Part::End;
    }

    // The byte ahead of the reading position, or 0 past the end (a byte that is
    // refused everywhere, as a NUL in the document is).
    uchar At(qsizetype ahead) const { return end_ - at_ > ahead ? uchar(at_[ahead]) : 0; }

    template <size_t N>
    bool Looking(const char (&literal)[N]) const {
        for (size_t i = 0; i + 1 < N; ++i)
            if (At(qsizetype(i)) != uchar(literal[i])) return false;
        return true;
    }
    template <size_t N>
    bool Skip(const char (&literal)[N]) {
        if (!Looking(literal)) return false;
        at_ += qsizetype(N - 1);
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
        if (Skip("&amp;")) c = '&';
        else if (Skip("&lt;")) c = '<';
        else if (Skip("&gt;")) c = '>';
        else if (Skip("&quot;")) c = '"';
        else if (Skip("&apos;")) c = '\'';
        else return false;
        return true;
    }

    // What a start tag or a text came to: a part to report, nothing to report
    // (an empty-element tag, a blank text, a text not read), or a fault.
    enum class Got { Part, Nothing, Fault };

    template <bool kReport>
    Got StartTag() {
        ++at_;
        QLatin1StringView name;
        if (!Name(name)) return Got::Fault;
        attributes_.clear();
        for (;;) {
            const qsizetype blanks = SkipBlanks();
            if (Skip(">")) break;
            if (Skip("/>")) return Got::Nothing;  // names no text: not reported
            QLatin1StringView attribute;
            if (!blanks || !Name(attribute)) return Got::Fault;
            for (QLatin1StringView other : attributes_)
                if (SameName(other, attribute)) return Got::Fault;
            attributes_.push_back(attribute);
            if (!Equals() || !AttributeValue()) return Got::Fault;
        }
        open_.push_back(name);
        if (kReport) tagName_ = &Made(name);
        return Got::Part;
    }

    // A document repeats a handful of names thousands of times: each is made once.
    const QString& Made(QLatin1StringView name) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (SameName(names_[i], name)) return made_[i];
        if (names_.size() == kNamesMade) {
            otherName_ = QString(name);
            return otherName_;
        }
        names_.push_back(name);
        made_[names_.size() - 1] = QString(name);
        return made_[names_.size() - 1];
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

    // Not reported, but it ends the text before it. "--" may not stand inside.
    bool Comment() {
        at_ += 4;
        for (;;) {
            switch (kByteKinds[At(0)]) {
            case kHigh:
                if (!SkipUtf8()) return false;
                break;
            case kControl: return false;
            default:
                if (At(0) == '-' && At(1) == '-') return Skip("-->");
                ++at_;
            }
        }
    }

    // Not reported, but it ends the text before it, as a comment does.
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

    // Past the text up to the next '<', checked but not read.
    Got CheckText() {
        for (;;) {
            const char* end = SkipTextBytes(at_);
            while (end < end_ && kByteKinds[uchar(*end)] <= kBlank) ++end;
            at_ = end;
            char32_t c;
            switch (kByteKinds[At(0)]) {
            case kLess: return Got::Nothing;
            case kAmpersand:
                if (!Reference(c)) return Got::Fault;
                break;
            case kBracket:
                if (Looking("]]>")) return Got::Fault;
                ++at_;
                break;
            case kHigh:
                if (!SkipUtf8()) return Got::Fault;
                break;
            default: return Got::Fault;
            }
        }
    }

    // Past bytes of 0x20 to 0x7F other than '<', '&' and ']', eight at a time;
    // it stops at the first eight that hold any other.
    const char* SkipTextBytes(const char* at) const {
        constexpr quint64 kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
        const auto hasZero = [](quint64 v) { return (v - kOnes) & ~v & kHighs; };
        while (end_ - at >= 8) {
            quint64 v;
            std::memcpy(&v, at, 8);
            if ((((v - kOnes * 0x20) | v) & kHighs) || hasZero(v ^ (kOnes * '<')) || hasZero(v ^ (kOnes * '&')) ||
                hasZero(v ^ (kOnes * ']')))
                break;
            at += 8;
        }
        return at;
    }

    // The text up to the next '<' into text_, references replaced and blanks
    // collapsed as CollapseBlanks does; Nothing when it is blank.
    Got ReadText() {
        cleaned_.clear();
        bool gap = false, seen = false;
        const auto put = [&](const char* bytes, qsizetype size) {
            if (gap && seen) cleaned_ += ' ';
            cleaned_.append(bytes, size_t(size));
            gap = false;
            seen = true;
        };
        for (;;) {
            // A run of plain bytes, single blanks between words included, is
            // taken as it stands.
            const char* const run = at_;
            const char* end = run;
            for (;;) {
                while (end < end_ && kByteKinds[uchar(*end)] == kPlain) ++end;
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
                if (!seen) return Got::Nothing;
                text_ = QString::fromUtf8(cleaned_.data(), qsizetype(cleaned_.size()));
                return Got::Part;
            case kAmpersand:
                if (!Reference(c)) return Got::Fault;
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                    gap = true;
                } else {
                    put("", 0);
                    AppendUtf8(cleaned_, c);
                }
                break;
            case kBracket:
                if (Looking("]]>")) return Got::Fault;
                ++at_;
                put(start, 1);
                break;
            case kHigh:
                if (!SkipUtf8()) return Got::Fault;
                put(start, at_ - start);
                break;
            default: return Got::Fault;
            }
        }
    }

    static constexpr size_t kNamesMade = 64;

    const char* const begin_;
    const char* const end_;
    const char* at_;
    bool started_ = false;
    bool failed_ = false;
    std::vector<QLatin1StringView> open_;  // the elements open around the reading position
    std::vector<QLatin1StringView> attributes_;  // of the start tag being read
    std::vector<QLatin1StringView> names_;  // the names made, in made_
    std::array<QString, kNamesMade> made_;
    QString otherName_;  // a name past those
    const QString* tagName_ = &otherName_;
    std::string cleaned_;
    QString text_;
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
    plain_.reset();
    if (reading_ == Reading::Fast) {
        plain_ = std::make_unique<PlainReader>(document_);
        if (!plain_->Check()) plain_.reset();
    }
    StartScan();
}

void XmlScanner::StartScan() {
    reader_.reset();
    if (plain_) {
        plain_->Restart();
    } else {
        // The whole document at once: the reader then knows where it ends, and
        // never splits a text in two at a buffer boundary.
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
    if (plain_) {
        const Part part = plain_->Next();
        if (part == Part::StartTag) {
            tagName_ = &plain_->TagName();
            text_ = &readText_;  // empty
        } else if (part == Part::Text) {
            text_ = &plain_->Text();
        }
        return part;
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
