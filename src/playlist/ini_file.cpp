/*
 * Reads and edits INI text kept in memory as raw bytes, and keeps one such file on disk in step
 * with it. A parsed document records where sections and entries lie in its bytes; lookups return
 * views into them, and an edit builds a new byte array, so comments, order and line endings
 * elsewhere survive. The file class parses again only when the file's stamp differs, and each
 * change runs from the current document through an edit to Store, which replaces the file or
 * throws AppError. A separate writer builds a whole INI text from scratch into one growing buffer.
 */
#include "playlist/ini_file.h"

#include "platform/app_error.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ini_detail::CaseEqual;
using ini_detail::Lower;
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The view borrows the array's bytes, so the array must outlive it. A temporary array will do only
// within the full expression that makes it.
std::string_view Utf8View(const QByteArray& b) { return {b.constData(), size_t(b.size())}; }

// Reading takes surrounding blanks and one pair of matching quotes off a value;
// such a value is written inside quotes, so that it reads back as written.
bool NeedsQuotes(std::string_view value) {
    // An empty value is written as a bare "key=", which already reads back as empty.
    if (value.empty()) return false;
    if (IsBlank(value.front()) || IsBlank(value.back())) return true;
    // Only a matching pair would be lost on reading: "a" in quotes must be wrapped again, while a
    // lone quote mark or a value that merely starts with one reads back unchanged.
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// Keys with more entries than this get a hash index instead of a linear scan.
constexpr int kIndexedSection = 16;

}  // namespace

// Folds each byte with Lower first, so that names differing only in case get the same hash;
// CaseEqual matching relies on this.
uint32_t ini_detail::CaseHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(Lower(c))) * 16777619u;
    // Names differ mostly in their last digits; mix them into the low bits the
    // table uses.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

void CaseIndex::Reserve(size_t count) {
    // The capacity stays a power of two, so that `hash & mask` can stand for a modulo, and at
    // least twice the count, so that probing soon meets a free slot. A count of 17 needs 34 and
    // gets 64.
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    // The table only grows; a smaller request leaves it as it is.
    if (capacity <= slots_.size()) return;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    const size_t mask = capacity - 1;
    for (const Slot& s : old) {
        if (s.position < 0) continue;
        // Slots are placed again by their stored hash, without asking for the names. The new mask
        // changes where each belongs, so they cannot be copied across in place.
        size_t i = s.hash & mask;
        while (slots_[i].position >= 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

std::string_view TrimIniValue(std::string_view text) {
    text = TrimBlanks(text);
    // The size check keeps a lone quote mark from counting as both ends of a pair. Blanks inside
    // the quotes stay: `" a "` gives a value with its two blanks.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text.remove_prefix(1);
        text.remove_suffix(1);
    }
    return text;
}

// Accepts leading blanks, then a signed decimal number or an unsigned hexadecimal one after "$" or
// "0x". The whole rest must be digits, so "12abc" and "5 " fail, and `out` is written only on
// success.
bool ParseIniInteger(std::string_view text, int32_t* out) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    if (text.empty()) return false;
    int64_t value = 0;
    if (text.front() == '$' || (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        if (text.empty()) return false;
        for (char c : text) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return false;
            value = value * 16 + d;
            // Checking after each digit keeps a long run of digits from overflowing the 64-bit
            // sum. "$7FFFFFFF" is the largest hexadecimal value taken; there is no wrapping to
            // negative numbers.
            if (value > INT32_MAX) return false;
        }
        *out = int32_t(value);
        return true;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Lets the sum reach 2147483648, one over the maximum, because "-2147483648" is valid;
        // without a minus sign the range check after the loop turns that same sum down.
        if (value > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    *out = int32_t(value);
    return true;
}

// Swaps each line break byte for one blank, since a break inside a name or value would start a new
// line in the file. The two bytes of a CR LF become two blanks.
QByteArray SanitizeIniText(const QString& text) {
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes)
        if (c == '\r' || c == '\n') c = ' ';
    return bytes;
}

// ---------------------------------------------------------------------------

IniDocument::IniDocument(QByteArray bytes) : bytes_(std::move(bytes)) { Parse(); }

// Walks the text once, line by line. Section names are views into `bytes_` and entries are offsets
// into it, so `bytes_` must not change after this.
void IniDocument::Parse() {
    const char* data = bytes_.constData();
    // Offsets are 32 bits; nothing past the first GiB of a file is looked at.
    const qsizetype n = std::min<qsizetype>(bytes_.size(), qsizetype(1) << 30);
    entries_.reserve(size_t(n / 24));
    sections_.reserve(size_t(n / 64));
    sectionIndex_.Reserve(size_t(n / 64));
    const auto sectionName = [this](int i) { return sections_[size_t(i)].name; };
    int current = -1;
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype lineStart = pos;
        const void* nl = std::memchr(data + pos, '\n', size_t(n - pos));
        qsizetype contentEnd = nl ? static_cast<const char*>(nl) - data : n;
        const qsizetype lineEnd = nl ? contentEnd + 1 : n;
        pos = lineEnd;
        if (contentEnd > lineStart && data[contentEnd - 1] == '\r') --contentEnd;
        std::string_view line = TrimBlanks({data + lineStart, size_t(contentEnd - lineStart)});
        if (line.empty()) {
            // Blank lines belong to the section above them, and go with it when it is removed.
            if (current >= 0) sections_[size_t(current)].end = lineEnd;
            continue;
        }
        // A section header is a name in square brackets, the whole line; "[junk"
        // is an ordinary line of the section it stands in.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view name = TrimBlanks(line.substr(1, line.size() - 2));
            current = int(sections_.size());
            // Entries are appended in file order, so those of a section form one unbroken run from
            // `firstEntry`. The section is pushed before it is indexed, so that `sectionName` can
            // already resolve its position.
            sections_.push_back(Section{name, false, lineStart, lineEnd, int(entries_.size()), 0, nullptr});
            // The first section of a name is the one read and written.
            sections_.back().firstOfName = sectionIndex_.Insert(name, current, sectionName);
            continue;
        }
        // Lines before the first header belong to no section: no lookup finds them, but they stay
        // in the bytes and so in every edited copy.
        if (current < 0) continue;
        Section& section = sections_[size_t(current)];
        // Set before the line is judged, so that comments and lines without "=" also count as part
        // of the section.
        section.end = lineEnd;
        if (line.front() == ';') continue;
        // The first "=" splits the line, so "a = b=c" is key "a" with value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = TrimBlanks(line.substr(0, eq));
        if (key.empty()) continue;
        const std::string_view value = TrimBlanks(line.substr(eq + 1));
        // The value keeps its quotes here; they come off when it is turned into text or a number.
        entries_.push_back(Entry{uint32_t(key.data() - data), uint32_t(key.size()), uint32_t(value.data() - data),
                                 uint32_t(value.size()), uint32_t(lineStart), uint32_t(lineEnd)});
        ++section.entryCount;
    }
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    // Callers often read sections in file order or stay in one, so the section after the last hit
    // and the last hit itself are tried before the hash index.
    for (const int near : {lastSection_ + 1, lastSection_}) {
        if (near < 0 || near >= int(sections_.size())) continue;
        const Section& s = sections_[size_t(near)];
        // Without the `firstOfName` test this shortcut could return a later section of a repeated
        // name, where the index gives the first.
        if (s.firstOfName && CaseEqual(s.name, name)) {
            lastSection_ = near;
            return &s;
        }
    }
    const int at = sectionIndex_.Find(name, [this](int i) { return sections_[size_t(i)].name; });
    if (at < 0) return nullptr;
    lastSection_ = at;
    return &sections_[size_t(at)];
}

const IniDocument::Entry* IniDocument::FindEntry(const Section& s, std::string_view key) const {
    if (s.entryCount > kIndexedSection) {
        const auto keyOf = [this](int i) { return KeyOf(entries_[size_t(i)]); };
        // The index is built at the first lookup in a long section. The same pass sets
        // `firstOfKey`, so it has to run before the shortcut below reads that mark.
        if (!s.index) {
            s.index = std::make_unique<CaseIndex>();
            s.index->Reserve(size_t(s.entryCount));
            for (int i = s.firstEntry; i < s.firstEntry + s.entryCount; ++i)
                entries_[size_t(i)].firstOfKey = s.index->Insert(KeyOf(entries_[size_t(i)]), i, keyOf);
        }
        // Reading keys in file order hits the entry after the last one found. The range test is
        // needed because `lastEntry_` may lie in another section.
        const int near = lastEntry_ + 1;
        if (near >= s.firstEntry && near < s.firstEntry + s.entryCount && entries_[size_t(near)].firstOfKey &&
            CaseEqual(KeyOf(entries_[size_t(near)]), key)) {
            lastEntry_ = near;
            return &entries_[size_t(near)];
        }
        const int at = s.index->Find(key, keyOf);
        if (at < 0) return nullptr;
        lastEntry_ = at;
        return &entries_[size_t(at)];
    }
    // A forward scan that stops at the first match, so a repeated key gives its first entry, as
    // the index does.
    for (int i = s.firstEntry; i < s.firstEntry + s.entryCount; ++i)
        if (CaseEqual(KeyOf(entries_[size_t(i)]), key)) return &entries_[size_t(i)];
    return nullptr;
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

// The value found is a view into this document, quotes included, and lives no longer than the
// document. On false, `value` is left untouched.
bool IniDocument::Find(std::string_view section, std::string_view key, std::string_view* value) const {
    const Section* s = FindSection(section);
    if (!s) return false;
    const Entry* e = FindEntry(*s, key);
    if (!e) return false;
    *value = ValueOf(*e);
    return true;
}

// Looks up several keys of one section, in a single pass over its entries when it is short.
// `values` must have room for as many items as `keys`; an item whose key is missing ends up empty.
void IniDocument::FindKeys(std::string_view section, std::initializer_list<std::string_view> keys,
                           Value* values) const {
    for (size_t i = 0; i < keys.size(); ++i) values[i].reset();
    const Section* s = FindSection(section);
    if (!s) return;
    if (s->entryCount > kIndexedSection) {
        Value* out = values;
        for (std::string_view key : keys) {
            if (const Entry* e = FindEntry(*s, key)) *out = ValueOf(*e);
            ++out;
        }
        return;
    }
    // Walk backwards so that the first entry of a key is the one that stays.
    for (int i = s->firstEntry + s->entryCount - 1; i >= s->firstEntry; --i) {
        const Entry& e = entries_[size_t(i)];
        Value* out = values;
        for (std::string_view key : keys) {
            if (CaseEqual(KeyOf(e), key)) *out = ValueOf(e);
            ++out;
        }
    }
}

QString IniDocument::TextOf(Value found, const QString& def) {
    if (!found) return def;
    std::string_view raw = TrimIniValue(*found);
    // Cheap cut first (a character is at most 4 bytes), then the exact one.
    if (raw.size() > size_t(kMaxValueLength) * 4) raw = raw.substr(0, size_t(kMaxValueLength) * 4);
    // A character split by the byte cut cannot reach the result: UTF-8 spends at most three bytes
    // per UTF-16 unit, so that many bytes decode to more than `kMaxValueLength` units, and the
    // broken tail is truncated below.
    QString value = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    // The cut never splits a character in two (half a pair would not write back).
    if (value.size() > kMaxValueLength) value.truncate(kMaxValueLength - (value[kMaxValueLength - 1].isHighSurrogate() ? 1 : 0));
    return value;
}

int32_t IniDocument::IntegerOf(Value found, int32_t def) {
    if (!found) return def;
    std::string_view raw = TrimIniValue(*found);
    if (raw.size() > size_t(kMaxValueLength)) raw = raw.substr(0, size_t(kMaxValueLength));
    int32_t value;
    // Text that is no number, or is out of range, gives the default just as a missing key does.
    return ParseIniInteger(raw, &value) ? value : def;
}

QString IniDocument::ReadString(std::string_view section, std::string_view key, const QString& def) const {
    std::string_view raw;
    // A key that is present with nothing after its "=" gives an empty string, not the default.
    return Find(section, key, &raw) ? TextOf(raw, def) : def;
}

int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    std::string_view raw;
    return Find(section, key, &raw) ? IntegerOf(raw, def) : def;
}

// Goes through the integer reading, so any number but 0 is true, and a word such as "yes" gives
// the default.
bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

namespace {

// The first line break decides for the whole text; a text without one gets a plain LF.
QByteArray LineBreakOf(const QByteArray& bytes) {
    const qsizetype nl = bytes.indexOf('\n');
    return (nl > 0 && bytes[nl - 1] == '\r') ? QByteArray("\r\n") : QByteArray("\n");
}

// Inserts text at a line boundary, first ending an unterminated last line.
QByteArray InsertLines(const QByteArray& bytes, qsizetype at, const QByteArray& lines) {
    QByteArray out;
    out.reserve(bytes.size() + lines.size() + 2);
    out.append(bytes.constData(), at);
    // A last line ending in a bare CR is ended by that CR: it only lacks its LF
    // (the reader splits at LF and takes one CR before it off).
    if (at > 0 && bytes[at - 1] == '\r') out.append('\n');
    else if (at > 0 && bytes[at - 1] != '\n') out.append(LineBreakOf(bytes));
    out.append(lines);
    out.append(bytes.constData() + at, bytes.size() - at);
    return out;
}

QByteArray KeyLine(std::string_view key, std::string_view value) {
    QByteArray line(key.data(), qsizetype(key.size()));
    line.append('=');
    line.append(value.data(), qsizetype(value.size()));
    return line;
}

}  // namespace

// Returns the edited text and leaves this document as it is. Names and value go in as given, so
// the caller must already have removed line breaks and added quotes.
QByteArray IniDocument::WithValue(std::string_view section, std::string_view key, std::string_view value) const {
    const QByteArray eol = LineBreakOf(bytes_);
    const Section* s = FindSection(section);
    if (!s) {
        QByteArray lines("[");
        lines.append(section.data(), qsizetype(section.size()));
        lines.append("]").append(eol).append(KeyLine(key, value)).append(eol);
        return InsertLines(bytes_, bytes_.size(), lines);
    }
    if (const Entry* e = FindEntry(*s, key)) {
        // Replace the line's text and keep its own line ending.
        qsizetype textEnd = e->lineEnd;
        if (textEnd > e->lineStart && bytes_[textEnd - 1] == '\n') --textEnd;
        if (textEnd > e->lineStart && bytes_[textEnd - 1] == '\r') --textEnd;
        QByteArray out = bytes_;
        // The key keeps the spelling it has in the file, while blanks around it and the "=" go:
        // "Key = 1" set to 2 becomes "Key=2". KeyLine copies the key out of `bytes_`, which stays
        // unchanged as `out` takes its own copy.
        out.replace(e->lineStart, textEnd - e->lineStart, KeyLine(KeyOf(*e), value));
        return out;
    }
    // A new key goes right below the section's last entry, or below the header if it has none, so
    // that blank lines and comments closing the section stay beneath it.
    const qsizetype at = s->entryCount > 0 ? entries_[size_t(s->firstEntry + s->entryCount - 1)].lineEnd
                                           : bytes_.indexOf('\n', s->headerStart) + 1;
    // If the header is the last line and has no line break, the search gives -1 and `at` becomes
    // 0, which here means the end of the text.
    const qsizetype where = at > 0 ? at : bytes_.size();
    return InsertLines(bytes_, where, KeyLine(key, value).append(eol));
}

// Drops every section of that name, repeated ones too, though reading only sees the first.
// Sections are in file order, so copying the stretches between them is enough.
QByteArray IniDocument::WithoutSection(std::string_view section) const {
    QByteArray out;
    out.reserve(bytes_.size());
    qsizetype copied = 0;
    for (const Section& s : sections_) {
        if (!CaseEqual(s.name, section)) continue;
        out.append(bytes_.constData() + copied, s.headerStart - copied);
        copied = s.end;
    }
    out.append(bytes_.constData() + copied, bytes_.size() - copied);
    return out;
}

// Cuts out the whole line of the first entry with this key, its line break included; without such
// an entry the text comes back unchanged.
QByteArray IniDocument::WithoutKey(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    const Entry* e = s ? FindEntry(*s, key) : nullptr;
    if (!e) return bytes_;
    QByteArray out = bytes_;
    out.remove(e->lineStart, e->lineEnd - e->lineStart);
    return out;
}

// ---------------------------------------------------------------------------

IniFile::IniFile(QString path) : path_(std::move(path)), nativePath_(QFile::encodeName(path_)) {}

IniFile::Stamp IniFile::StatFile() const {
    struct stat st {};
    if (::stat(nativePath_.constData(), &st) != 0) return {};
    // The inode is part of the stamp because replacing a file by a rename can leave its size, and
    // on a coarse clock its time, the same.
    return Stamp{true, int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                 uint64_t(st.st_ino)};
}

std::shared_ptr<const IniDocument> IniFile::Document() const {
    // The stamp is taken before the bytes are read. If the file changes in between, the older
    // stamp no longer matches at the next call and the file is read again.
    const Stamp now = StatFile();
    if (now == stamp_) {
        if (doc_) return doc_;
        if (written_) {
            // What was written last is parsed only when it is read.
            doc_ = std::make_shared<const IniDocument>(*std::exchange(written_, std::nullopt));
            return doc_;
        }
    }
    written_.reset();
    QByteArray bytes;
    QFile file(path_);
    // A missing or unreadable file reads as empty.
    if (now.exists && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // Callers share ownership, so a document they hold stays valid when a later write drops
    // `doc_`.
    doc_ = std::make_shared<const IniDocument>(std::move(bytes));
    stamp_ = now;
    return doc_;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return Document()->ReadString(Utf8View(section.toUtf8()), Utf8View(key.toUtf8()), def);
}

int32_t IniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
    return Document()->ReadInteger(Utf8View(section.toUtf8()), Utf8View(key.toUtf8()), def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QByteArray s = SanitizeIniText(section), k = SanitizeIniText(key);
    // The quotes are decided after sanitizing, because a line break at either end has by then
    // become a blank that needs them.
    QByteArray v = SanitizeIniText(value);
    if (NeedsQuotes(Utf8View(v))) v = '"' + v + '"';
    // Document() checks the disk first, so the edit is made on what the file holds now, including
    // changes by other programs.
    Store(Document()->WithValue(Utf8View(s), Utf8View(k), Utf8View(v)));
}

void IniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::EraseSection(const QString& section) {
    // Holding the pointer keeps the test and the edit on the same document. If the section is
    // absent, nothing is written and the file keeps its stamp.
    const auto doc = Document();
    const QByteArray s = section.toUtf8();
    if (!doc->HasSection(Utf8View(s))) return;
    Store(doc->WithoutSection(Utf8View(s)));
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    const auto doc = Document();
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    std::string_view unused;
    if (!doc->Find(Utf8View(s), Utf8View(k), &unused)) return;
    Store(doc->WithoutKey(Utf8View(s), Utf8View(k)));
}

// Replaces the whole file with the bytes as given, with no sanitizing or quoting.
void IniFile::WriteAll(const QByteArray& bytes) { Store(bytes); }

void IniFile::Remove() {
    // A file that is already gone counts as removed, not as an error.
    if (!StatFile().exists) return;
    if (!QFile::remove(path_)) throw AppError(QStringLiteral("Unable to write to %1").arg(path_));
    doc_.reset();
    written_.reset();
}

void IniFile::Store(const QByteArray& bytes) {
    const AppError failed(QStringLiteral("Unable to write to %1").arg(path_));
    // A read-only file stays as it is, even where its folder would allow a rename.
    if (StatFile().exists && ::access(nativePath_.constData(), W_OK) != 0) throw failed;
    // QSaveFile writes to a temporary file and puts it in place at commit, so leaving by a throw
    // before that keeps the old content.
    QSaveFile file(path_);
    // Unbuffered, so that a write cut short (a full disk) is seen here: through the
    // buffer it would only come out at the commit, which then keeps a shortened file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw failed;
    if (file.write(bytes) != bytes.size() || !file.commit()) throw failed;
    // The cached state changes only once the commit has succeeded. The new stamp is taken after
    // it, so the next Document() finds a match and parses `written_` without reading the disk.
    doc_.reset();
    written_ = bytes;
    stamp_ = StatFile();
}

// ---------------------------------------------------------------------------

char* IniWriter::Room(qsizetype bytes) {
    // `bytes_.size()` is the room available and `size_` the part in use. Growing at least doubles
    // it: with 90 of 100 used, 20 more bytes make it 200. This may move the buffer, so earlier
    // pointers into it are void after the call.
    if (size_ + bytes > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, size_ + bytes));
    char* at = bytes_.data() + size_;
    size_ += bytes;
    return at;
}

void IniWriter::Put(std::string_view text) { std::memcpy(Room(qsizetype(text.size())), text.data(), text.size()); }

void IniWriter::Section(std::string_view name) {
    Put("[");
    Put(name);
    Put("]\n");
}

void IniWriter::Value(std::string_view key, const QString& value) {
    Put(key);
    Put("=");
    // The encoded length is not known beforehand, so the upper bound is claimed first and the
    // unused part given back after encoding.
    const qsizetype most = encoder_.requiredSpace(value.size());
    const qsizetype valueStart = size_;
    char* start = Room(most);
    char* end = encoder_.appendToBuffer(start, value);
    size_ -= most - (end - start);
    // Line breaks would start new lines, and could forge sections.
    for (char* c = start; c != end; ++c)
        if (*c == '\r' || *c == '\n') *c = ' ';
    const size_t length = size_t(end - start);
    if (NeedsQuotes({start, length})) {
        Room(2);
        char* text = bytes_.data() + valueStart;  // the buffer may have moved
        // The text moves one byte right to make room for the opening quote. Source and target
        // overlap, hence memmove. A value of 2 bytes ends up in positions 1 and 2, with quotes at
        // 0 and 3.
        std::memmove(text + 1, text, length);
        text[0] = '"';
        text[length + 1] = '"';
    }
    Put("\n");
}

void IniWriter::Value(std::string_view key, int32_t value) {
    // The longest value, "-2147483648", has 11 characters, so the conversion cannot run out of
    // room and its error code needs no check.
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    Put(key);
    Put("=");
    Put({digits, size_t(r.ptr - digits)});
    Put("\n");
}

QByteArray IniWriter::Take() {
    // Cuts off the spare room before handing the bytes over, and leaves the writer empty, ready
    // for another text.
    bytes_.truncate(size_);
    size_ = 0;
    return std::exchange(bytes_, QByteArray());
}
