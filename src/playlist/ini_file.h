#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The INI dialect shared by the settings, the list files and the skin layouts.
//
// Section and key names match without regard to (ASCII) case. A value is the text
// after the first '=' with surrounding blanks removed and one pair of surrounding
// double or single quotes taken off; at most 2047 characters of it are read. A
// value that reading would change (surrounding blanks, a pair of quotes around
// it) is written inside double quotes, so a save reads back as it was.
// Integers are decimal with an optional sign, or hexadecimal behind "$", "0x" or
// "0X"; they must fit 32 bits signed, anything else gives the default. Booleans
// are integers, non-zero meaning on.
//
// The file is UTF-8 text; lines end in LF or CRLF; lines starting with ';' are
// comments. A section header is a whole line of a name in square brackets. Lines
// before the first section belong to no section.

namespace ini_detail {
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
uint32_t CaseHash(std::string_view s);
inline bool CaseEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Lower(a[i]) != Lower(b[i])) return false;
    return true;
}
}  // namespace ini_detail

// Names to positions, matched without regard to ASCII case. Open addressing in one
// compact array of hashes and positions (the names stay with their owner, reached
// through `nameOf`): a list file holds tens of thousands of sections, and a
// node-based map spends more time in the allocator and in cache misses than in
// the lookups.
class CaseIndex {
public:
    void Reserve(size_t count);

    // Adds a name unless it is there already; false when it was (the first wins).
    template <class NameOf>
    bool Insert(std::string_view name, int position, NameOf nameOf) {
        if ((size_ + 1) * 2 > slots_.size()) Reserve(size_ + 1);
        const uint32_t hash = ini_detail::CaseHash(name);
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.position < 0) {
                slot = Slot{hash, position};
                ++size_;
                return true;
            }
            if (slot.hash == hash && ini_detail::CaseEqual(nameOf(slot.position), name)) return false;
        }
    }

    // The position of a name, or -1.
    template <class NameOf>
    int Find(std::string_view name, NameOf nameOf) const {
        if (slots_.empty()) return -1;
        const uint32_t hash = ini_detail::CaseHash(name);
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.position < 0) return -1;
            if (slot.hash == hash && ini_detail::CaseEqual(nameOf(slot.position), name)) return slot.position;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        int position = -1;
    };
    std::vector<Slot> slots_;
    size_t size_ = 0;
};

// One parsed state of a file. Immutable; names and values point into its bytes,
// so it is neither copied nor moved.
class IniDocument {
public:
    static constexpr int kMaxValueLength = 2047;

    IniDocument() = default;
    explicit IniDocument(QByteArray bytes);
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    const QByteArray& Bytes() const { return bytes_; }
    int SectionCount() const { return int(sections_.size()); }

    // Raw lookup on UTF-8 names: the trimmed value, quotes still on.
    bool Find(std::string_view section, std::string_view key, std::string_view* value) const;
    bool HasSection(std::string_view section) const;

    // A value as found (trimmed, quotes still on), or nothing.
    using Value = std::optional<std::string_view>;
    // Several keys of one section in one pass: values[i] for keys[i].
    void FindKeys(std::string_view section, std::initializer_list<std::string_view> keys, Value* values) const;
    static QString TextOf(Value value, const QString& def);
    static int32_t IntegerOf(Value value, int32_t def);

    QString ReadString(std::string_view section, std::string_view key, const QString& def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Byte images of the file after one change; the caller writes them out.
    QByteArray WithValue(std::string_view section, std::string_view key, std::string_view value) const;
    QByteArray WithoutSection(std::string_view section) const;
    QByteArray WithoutKey(std::string_view section, std::string_view key) const;

private:
    // Offsets into the bytes keep an entry small: a big list has a hundred
    // thousand of them.
    struct Entry {
        uint32_t keyStart, keyLength;
        uint32_t valueStart, valueLength;  // trimmed, quotes still on
        uint32_t lineStart;
        uint32_t lineEnd;  // offset after the line break
        mutable bool firstOfKey = false;  // set when its section gets a key index
    };
    std::string_view KeyOf(const Entry& e) const { return {bytes_.constData() + e.keyStart, e.keyLength}; }
    std::string_view ValueOf(const Entry& e) const { return {bytes_.constData() + e.valueStart, e.valueLength}; }
    struct Section {
        std::string_view name;
        bool firstOfName;  // later sections of the same name are never read
        qsizetype headerStart;
        qsizetype end;  // offset after the last line that belongs to it
        int firstEntry;
        int entryCount;
        // Big sections (a list's [main]) get a key index on first use.
        mutable std::unique_ptr<CaseIndex> index;
    };

    void Parse();
    const Section* FindSection(std::string_view name) const;
    const Entry* FindEntry(const Section& s, std::string_view key) const;

    QByteArray bytes_;
    std::vector<Entry> entries_;
    std::vector<Section> sections_;  // first occurrence of each name owns the lookups
    CaseIndex sectionIndex_;
    // Readers mostly walk a file in order (section after section, key after key):
    // the neighbour of the last hit is tried before the index.
    mutable int lastSection_ = -1;
    mutable int lastEntry_ = -1;
};

// Parses the text of an integer value the way every INI reader here does.
bool ParseIniInteger(std::string_view text, int32_t* out);
// Takes off surrounding blanks and one pair of matching quotes.
std::string_view TrimIniValue(std::string_view text);
// Line breaks in written text would start new lines (and forge sections).
QByteArray SanitizeIniText(const QString& text);

// A file in the dialect. Reads see the file's current content: the parsed state is
// kept and parsed again only when the file's size, modification time or inode
// changed. Every write replaces the file whole (new file renamed over the old)
// before returning; a failure raises "Unable to write to <path>".
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& Path() const { return path_; }

    // The current state of the file; grab it once for a run of many reads.
    std::shared_ptr<const IniDocument> Document() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int32_t value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Replaces the whole file with these bytes.
    void WriteAll(const QByteArray& bytes);
    // Removes the file; a file that stays raises the write error.
    void Remove();

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        int64_t mtimeNs = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp StatFile() const;
    void Store(const QByteArray& bytes);

    QString path_;
    QByteArray nativePath_;
    mutable Stamp stamp_;
    mutable std::shared_ptr<const IniDocument> doc_;
    mutable std::optional<QByteArray> written_;
};

// Composes a whole file, section after section, for a full rewrite. Writes into
// one growing buffer: a full save of a big list writes tens of thousands of values.
class IniWriter {
public:
    void Section(std::string_view name);
    void Value(std::string_view key, const QString& value);
    void Value(std::string_view key, int32_t value);
    void Reserve(qsizetype bytes) { bytes_.resize(std::max(bytes_.size(), bytes)); }
    // The file's bytes; the writer is empty afterwards.
    QByteArray Take();

private:
    char* Room(qsizetype bytes);
    void Put(std::string_view text);

    QByteArray bytes_;
    qsizetype size_ = 0;
    QStringEncoder encoder_{QStringEncoder::Utf8};
};
