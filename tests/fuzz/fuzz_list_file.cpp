// A list file of any bytes: parse it, look values up, load all three levels, save,
// reload. The reloaded model equals the loaded one (as the writer can write it:
// line breaks in names become blanks), and a second save writes the same bytes.
#include "playlist/list_model.h"
#include "scratch.h"

#include <cstdio>
#include <vector>

namespace {

using Tables = std::vector<QStringList>;

constexpr size_t kMaxInput = 4096;

// The entries of each level; the end marker a table keeps last is no entry.
Tables TablesOf(const ListModel& m) {
    const QList<ListTitle> titles = m.titles.mid(0, m.TitleCount());
    const QList<ListItem> items = m.items.mid(0, m.ItemCount());
    return {Column(m.categories, &ListCategory::name), Column(titles, &ListTitle::name),
            Column(titles, &ListTitle::mainId),        Column(items, &ListItem::name),
            Column(items, &ListItem::url),             Column(items, &ListItem::titleId)};
}

// What a text becomes once written: a line break would start a new line.
Tables Written(Tables tables) {
    for (QStringList& table : tables)
        for (QString& text : table) text.replace('\r', ' ').replace('\n', ' ');
    return tables;
}

void Fail(const char* what) {
    std::fprintf(stderr, "list file: %s\n", what);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Longer lists repeat what shorter ones show; every input pays for two
    // opens, so the harness keeps to lists of a few KiB.
    if (size > kMaxInput) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        IniDocument doc(bytes);
        doc.ReadString("main", "name0", {});
        doc.ReadInteger("Title0", "mainid", 0);
        doc.WithValue("main", "name1", "x");
        doc.WithoutSection("URL0");
        doc.WithoutKey("main", "name0");
    }

    const QString path = WriteScratch("list.tvr", data, size);
    ListModel loaded;
    loaded.OpenList(path);
    const Tables expected = Written(TablesOf(loaded));
    // What a save writes. The save's own file handling is the same for every
    // list and is tested on its own; here the file is written the cheap way.
    const QByteArray first = loaded.SaveImage();
    WriteScratch("list.tvr", reinterpret_cast<const uint8_t*>(first.constData()), size_t(first.size()));

    ListModel reloaded;
    reloaded.OpenList(path);
    if (TablesOf(reloaded) != expected) Fail("the saved list reads back other text");
    if (reloaded.SaveImage() != first) Fail("a second save writes other bytes");
    return 0;
}
