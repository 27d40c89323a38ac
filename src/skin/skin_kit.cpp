/*
 * Checks a skin for mistakes and packs a skin folder into one archive, both from the command line.
 * RunSkinKitCommand picks the command and turns the outcome into an exit code; PackSkin writes
 * only what CheckSkin has passed. The work is done by Checker, which loads the skin's files into a
 * map, reads skin.ini into a layout, then tests keys, part positions and pictures against it.
 * Problems are gathered rather than stopping at the first, and each is tied to a skin.ini line
 * through IniLines.
 */
#include "skin/skin_kit.h"

#include "formats/bmp_reader.h"
#include "formats/zip_package.h"
#include "platform/app_error.h"
#include "playlist/ini_file.h"
#include "skin/skin_package.h"
#include "skin/window_outline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Where each key of skin.ini stands: section and key in lower case, first
// occurrence, as the reader takes them.
class IniLines {
public:
    explicit IniLines(const QByteArray& text) {
        QString section;
        const QList<QByteArray> lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString::fromLatin1(lines[i]).trimmed();
            // Headers are tested before keys, so a bracketed line that contains '=' still opens a
            // section. Keys ahead of the first header, and lines that begin with '=', are passed
            // over.
            if (line.startsWith('[') && line.contains(']')) {
                section = line.mid(1, line.indexOf(']') - 1).trimmed().toLower();
                sections_.emplace(section, i + 1);
            } else if (const int equals = line.indexOf('='); equals > 0 && !section.isEmpty()) {
                keys_.emplace(section + '/' + line.left(equals).trimmed().toLower(), std::pair(i + 1, line));
            }
        }
    }

    // "skin.ini:12 ([play] width=40)", or where the key should have been.
    QString Where(const char* section, const char* key) const {
        // Falls back in steps: the key's own line, else the line of its section header, else a
        // note that the section is absent. The section and key must come in lower case, because
        // the maps hold them so and the search is exact.
        const auto found = keys_.find(QString::fromLatin1(section) + '/' + QLatin1String(key));
        // The section and the quoted line are filled in by one arg call, so a "%1" inside the
        // skin's own text is not taken for a place to fill.
        if (found != keys_.end())
            return QStringLiteral("skin.ini:%1 ([%2] %3)").arg(found->second.first).arg(section, found->second.second);
        const auto header = sections_.find(QString::fromLatin1(section));
        if (header != sections_.end())
            return QStringLiteral("skin.ini:%1 ([%2] without %3=)").arg(header->second).arg(section, key);
        return QStringLiteral("skin.ini (no [%1] section)").arg(section);
    }
    bool Has(const char* section, const char* key) const {
        return keys_.count(QString::fromLatin1(section) + '/' + QLatin1String(key)) > 0;
    }

private:
    std::map<QString, int> sections_;
    std::map<QString, std::pair<int, QString>> keys_;
};

// Both names are written in lower case, to match what IniLines stores.
struct KeyOfSkin {
    const char* section;
    const char* key;
};

// Every key the loader reads.
constexpr KeyOfSkin kKeys[] = {
    {"main", "width"},          {"main", "height"},         {"main", "transparantcolor"},
    {"player", "left"},         {"player", "top"},          {"player", "width"},
    {"player", "height"},       {"list", "left"},           {"list", "top"},
    {"list", "width"},          {"list", "height"},         {"list", "dirupleft"},
    {"list", "diruptop"},       {"list", "dirupwidth"},     {"list", "dirupheight"},
    {"list", "scrollbarleft"},  {"list", "scrollbartop"},   {"list", "scrollbarwidth"},
    {"list", "scrollbarheight"}, {"list", "normalcolor"},   {"list", "overcolor"},
    {"list", "backlabelcolor"}, {"play", "left"},           {"play", "top"},
    {"play", "width"},          {"play", "height"},         {"stop", "left"},
    {"stop", "top"},            {"stop", "width"},          {"stop", "height"},
    {"progressbar", "left"},    {"progressbar", "top"},     {"progressbar", "width"},
    {"progressbar", "height"},  {"time", "left"},           {"time", "top"},
    {"time", "width"},          {"time", "height"},         {"time", "labelcolor"},
    {"exit", "left"},           {"exit", "top"},            {"exit", "width"},
    {"exit", "height"},         {"menu", "left"},           {"menu", "top"},
    {"menu", "width"},          {"menu", "height"},         {"foldlist", "outleft"},
    {"foldlist", "outtop"},     {"foldlist", "inleft"},     {"foldlist", "intop"},
    {"foldlist", "width"},      {"foldlist", "height"},
};

// The skin.ini line a bitmap belongs with: the size of the part it draws.
KeyOfSkin LineOfBitmap(const QString& name) {
    // Matches by the start of the name, so one test serves a whole family: "progbar.bmp" and
    // "progbarfull.bmp" both lead to the progress bar's width. Names that match no test, such as
    // "item0.bmp", are reported at the list's width.
    const auto is = [&name](const char* stem) { return name.startsWith(QLatin1String(stem)); };
    if (is("skin")) return {"main", "width"};
    if (is("play")) return {"play", "width"};
    if (is("stop")) return {"stop", "width"};
    if (is("exit")) return {"exit", "width"};
    if (is("menu")) return {"menu", "width"};
    if (is("scroll") || is("scrubber")) return {"list", "scrollbarwidth"};
    if (is("progbar")) return {"progressbar", "width"};
    if (is("dirup")) return {"list", "dirupwidth"};
    return {"list", "width"};
}

QString SizeText(QSize size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

QString RectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3").arg(r.left()).arg(r.top()).arg(SizeText(r.size()));
}

// Takes decimal, or hexadecimal after '$' or "0x": "$FF", "0x1f" and "-5" pass. The whole text
// must convert, so "12px", a lone "$", an empty value and a number beyond 64 bits all fail.
bool IsNumber(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith('$')) t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t.mid(2).toLongLong(&ok, 16);
    else t.toLongLong(&ok, 10);
    return ok;
}

// The constructor runs the whole check, and Result then moves the outcome out, so an object serves
// for one skin and one call. The order matters: the layout has to be read before the parts and
// pictures are measured against it.
class Checker {
public:
    explicit Checker(const QString& path) : shown_(QFileInfo(path).fileName()) {
        try {
            std::vector<ZipMember> members = QFileInfo(path).isDir() ? SkinFolderMembers(path) : ReadZipMembers(path);
            // Names are lowered so that later lookups ignore case. If two members differ only in
            // case, the first one is kept.
            for (ZipMember& m : members) members_.emplace(m.name.toLower(), std::move(m.data));
        } catch (const AppError& e) {
            // lines_ is not filled yet here or in the next early return, so these messages are
            // added directly instead of through Problem, which dereferences it.
            check_.problems << QStringLiteral("%1: %2").arg(shown_, e.Message());
            return;
        }
        const auto ini = members_.find(QStringLiteral("skin.ini"));
        if (ini == members_.end()) {
            check_.problems << QStringLiteral("%1: skin.ini is missing: it gives the window's size and where each part "
                                              "lies.").arg(shown_);
            return;
        }
        lines_.emplace(ini->second);
        const IniDocument doc(ini->second);
        layout_ = SkinLayout::Read(doc);
        // A bad key does not end the check: the parts and pictures are still tested, so one run
        // can show the maker several mistakes.
        CheckKeys(doc);
        CheckParts();
        CheckPictures();
        // The description is written only for a skin without problems; its count of sharp pictures
        // relies on that.
        if (check_.problems.isEmpty()) Describe();
    }

    SkinCheck Result() && { return std::move(check_); }

private:
    void Problem(const KeyOfSkin& where, const QString& text) {
        check_.problems << QStringLiteral("%1: %2").arg(lines_->Where(where.section, where.key), text);
    }

    void CheckKeys(const IniDocument& doc) {
        for (const KeyOfSkin& k : kKeys) {
            if (!lines_->Has(k.section, k.key)) Problem(k, QStringLiteral("%1 is not set.").arg(k.key));
            else if (!IsNumber(doc.ReadString(k.section, k.key, QString())))
                Problem(k, QStringLiteral("%1 is not a number.").arg(k.key));
        }
    }

    void CheckParts() {
        // The window starts at 0,0 because the parts' rectangles are relative to it. A part may
        // touch the edge: in a window 300 wide, a part at left 260 may be 40 wide, but 41 is
        // reported. A part of size 0 by 0 is reported too, since QRect never counts a null
        // rectangle as contained.
        const QRect window(QPoint(0, 0), layout_.window);
        const struct {
            const char* name;
            KeyOfSkin line;
            QRect rect;
        } parts[] = {
            {"the player", {"player", "left"}, layout_.player},
            {"the list", {"list", "left"}, layout_.list},
            {"the back button", {"list", "dirupleft"}, layout_.dirup},
            {"the scroll bar", {"list", "scrollbarleft"}, layout_.scrollbar},
            {"the play button", {"play", "left"}, layout_.play},
            {"the stop button", {"stop", "left"}, layout_.stop},
            {"the progress bar", {"progressbar", "left"}, layout_.progressbar},
            {"the time", {"time", "left"}, layout_.time},
            {"the close button", {"exit", "left"}, layout_.exit},
            {"the menu button", {"menu", "left"}, layout_.menu},
            {"the fold handle", {"foldlist", "outleft"}, QRect(layout_.foldOut, layout_.foldSize)},
        };
        for (const auto& part : parts)
            if (!window.contains(part.rect))
                Problem(part.line, QStringLiteral("%1 (%2) lies outside the %3 window.")
                                       .arg(part.name, RectText(part.rect), SizeText(layout_.window)));
    }

    // The decoded picture, or nothing with the problem said.
    std::optional<QImage> Picture(const QString& name, const KeyOfSkin& line) {
        const auto member = members_.find(name);
        // A missing member gives nothing without a message. Both callers look in members_ first,
        // so the missing case is dealt with there, and only an unreadable picture is reported from
        // here.
        if (member == members_.end()) return std::nullopt;
        QImage image;
        if (!DecodeBmp(member->second, &image)) {
            Problem(line, QStringLiteral("%1 cannot be read as a BMP picture.").arg(name));
            return std::nullopt;
        }
        return image;
    }

    // With `exact` the sizes must be equal; otherwise a larger picture passes too. For a part of
    // 40×20, a picture of 48×20 is accepted as "at least" but refused as exact, and 48×18 is
    // refused either way.
    void NeedSize(const QString& name, const QImage& image, QSize least, bool exact, const KeyOfSkin& line) {
        const bool fits = exact ? image.size() == least
                                : image.width() >= least.width() && image.height() >= least.height();
        if (!fits)
            Problem(line, QStringLiteral("%1 is %2 pixels; the part needs %3%4.")
                              .arg(name, SizeText(image.size()), exact ? QString() : QStringLiteral("at least "),
                                   SizeText(least)));
    }

    void CheckPictures() {
        // Holds only the pictures that were found and decoded. The later steps look names up here
        // and skip absent ones, so a missing or unreadable picture is not reported a second time
        // for its size.
        std::map<QString, QImage> plain;
        for (const char* bitmap : kSkinBitmaps) {
            const QString name = QString::fromLatin1(bitmap);
            const KeyOfSkin line = LineOfBitmap(name);
            if (!members_.count(name)) {
                // The character before the last dot tells a button state: '1' in "play1.bmp", but
                // 'p' in "dirup.bmp". Names beginning with "skin" are excluded because "skin2.bmp"
                // ends in a digit without being a button.
                const QChar state = name.at(name.lastIndexOf('.') - 1);
                const bool button = std::strchr("123", state.toLatin1()) && !name.startsWith(QLatin1String("skin"));
                if (button) {
                    // Cuts the state digit off as well, so "play1.bmp" gives "play" and the
                    // message can list all three names the button needs.
                    const QString stem = name.left(name.lastIndexOf('.') - 1);
                    Problem(line, QStringLiteral("%1 is missing: the button %2 needs its normal, pointer-over and "
                                                 "pressed pictures (%2%3, %2%4, %2%5).")
                                      .arg(name, stem, "1.bmp", "2.bmp", "3.bmp"));
                } else {
                    Problem(line, QStringLiteral("%1 is missing.").arg(name));
                }
                continue;
            }
            if (std::optional<QImage> image = Picture(name, line)) plain.emplace(name, std::move(*image));
        }
        const auto sized = [&](const char* name, QSize least, bool exact) {
            const auto found = plain.find(QString::fromLatin1(name));
            if (found != plain.end()) NeedSize(found->first, found->second, least, exact, LineOfBitmap(found->first));
        };
        // The window pictures must match the window's size exactly, unlike the part pictures
        // below, which may be larger.
        sized("skin.bmp", layout_.window, true);
        sized("skin2.bmp", layout_.window, true);
        for (const auto& [stem, rect] : {std::pair("play", layout_.play), std::pair("stop", layout_.stop),
                                         std::pair("exit", layout_.exit), std::pair("menu", layout_.menu)})
            for (const char* state : {"1.bmp", "2.bmp", "3.bmp"})
                sized((std::string(stem) + state).c_str(), rect.size(), false);
        sized("dirup.bmp", layout_.dirup.size(), false);
        // The asked width of 1 leaves the bars' width practically free; only their height is
        // measured against the layout.
        for (const char* bar : {"progbar.bmp", "progbarfull.bmp", "progbarloaded.bmp"})
            sized(bar, QSize(1, layout_.progressbar.height()), false);
        // A row picture must be at least 3 high and as wide as the list less 3: a list 203 wide
        // asks for 200. The lower bound of 1 keeps the asked width positive for a very narrow
        // list.
        for (const char* row : {"item.bmp", "item0.bmp", "file.bmp", "file0.bmp"})
            sized(row, QSize(std::max(1, layout_.list.width() - 3), 3), false);

        const auto window = plain.find(QStringLiteral("skin.bmp"));
        // A skin.bmp of the wrong size was already reported above, so its outline is not examined
        // until the size is right.
        if (window != plain.end() && window->second.size() == layout_.window) {
            const QRgb key = SkinColor(layout_.transparentColor).rgb();
            const QImage keyed = WithKeyTransparent(window->second, key);
            bool keyFound = false;
            // Both loops also test keyFound, so the search ends at the first transparent pixel
            // instead of going on through the remaining rows.
            for (int y = 0; y < keyed.height() && !keyFound; ++y)
                for (int x = 0; x < keyed.width() && !keyFound; ++x) keyFound = qAlpha(keyed.pixel(x, y)) == 0;
            // The two messages exclude each other: the outline is computed only once the key is
            // known to occur, so its failure is not confused with a key that matches nothing.
            if (!keyFound)
                Problem({"main", "transparantcolor"},
                        QStringLiteral("the key colour %1 appears nowhere in skin.bmp, so the window has no "
                                       "outline.").arg(SkinColor(layout_.transparentColor).name()));
            else if (!ComputeOutline(keyed))
                Problem({"main", "transparantcolor"},
                        QStringLiteral("the outline the key cuts out of skin.bmp is too complex for the window "
                                       "system."));
        }

        // Sharp twins are optional, so an absent one is simply skipped. One that is present must
        // be readable and exactly double in both directions: a 40×20 picture needs a twin of
        // 80×40.
        for (const auto& [name, image] : plain) {
            // Lowered for the search in members_, whose names are in lower case; the message below
            // shows the name as SharpName gives it.
            const QString twin = SharpName(name).toLower();
            if (!members_.count(twin)) continue;
            // Counted before the twin is decoded, yet the figure shown is right: a twin that fails
            // adds a problem, and then Describe does not run.
            ++sharpCount_;
            if (std::optional<QImage> sharp = Picture(twin, LineOfBitmap(name)); sharp && sharp->size() != image.size() * 2)
                Problem(LineOfBitmap(name), QStringLiteral("%1 is %2 pixels, not twice %3 (%4).")
                                                .arg(SharpName(name), SizeText(sharp->size()), name,
                                                     SizeText(image.size() * 2)));
        }
    }

    void Describe() {
        const SkinLayout& l = layout_;
        check_.contents << QStringLiteral("%1: a skin of %2 pixels, key colour %3.")
                               .arg(shown_, SizeText(l.window), SkinColor(l.transparentColor).name())
                        << QStringLiteral("  player %1, list %2 (back button %3, scroll bar %4)")
                               .arg(RectText(l.player), RectText(l.list), RectText(l.dirup), RectText(l.scrollbar))
                        << QStringLiteral("  buttons: play %1, stop %2, close %3, menu %4")
                               .arg(RectText(l.play), RectText(l.stop), RectText(l.exit), RectText(l.menu))
                        << QStringLiteral("  progress bar %1, time %2, fold handle %3")
                               .arg(RectText(l.progressbar), RectText(l.time), RectText(QRect(l.foldOut, l.foldSize)))
                        << QStringLiteral("  %1 pictures, %2 of them with a sharp @2x twin.")
                               .arg(std::size(kSkinBitmaps))
                               .arg(sharpCount_);
    }

    QString shown_;
    std::map<QString, QByteArray> members_;  // by lower-case name
    // Empty until skin.ini has been found; Problem and CheckKeys may run only after that.
    std::optional<IniLines> lines_;
    SkinLayout layout_;
    int sharpCount_ = 0;
    SkinCheck check_;
};

void Print(FILE* to, const QStringList& lines) {
    for (const QString& line : lines) std::fprintf(to, "%s\n", qPrintable(line));
}

}  // namespace

SkinCheck CheckSkin(const QString& path) {
    // The first list of the result holds the problems, the second the contents.
    if (!QFileInfo::exists(path)) return {{QStringLiteral("%1 was not found.").arg(path)}, {}};
    return Checker(path).Result();
}

// Checks the folder first and returns before touching `package` if anything is wrong. The result
// still carries the description after a failed write, so callers must judge success by `problems`
// being empty, not by `contents`.
SkinCheck PackSkin(const QString& folder, const QString& package) {
    if (!QFileInfo(folder).isDir()) return {{QStringLiteral("%1 is not a folder.").arg(folder)}, {}};
    SkinCheck check = CheckSkin(folder);
    if (!check.problems.isEmpty()) return check;
    try {
        // QSaveFile writes to a temporary file and puts it in place on commit. If the writing
        // fails or an AppError is thrown before that, a package already there keeps its old
        // content.
        QSaveFile file(package);
        if (!file.open(QIODevice::WriteOnly) || file.write(WriteZipArchive(SkinFolderMembers(folder))) < 0 ||
            !file.commit())
            check.problems << QStringLiteral("%1 cannot be written.").arg(package);
    } catch (const AppError& e) {
        check.problems << e.Message();
    }
    return check;
}

// Returns nothing when neither command is among the arguments, which lets the caller tell an
// ordinary start from a finished command. Otherwise the value is an exit code: 0 for success, 1
// for problems in the skin or the writing, 2 for wrong usage.
std::optional<int> RunSkinKitCommand(int argc, char** argv) {
    int command = 0;
    // The search starts after the program's name at index 0, so 0 can stand for "not found". The
    // first command given wins.
    for (int i = 1; i < argc && !command; ++i)
        if (!std::strcmp(argv[i], "--check-skin") || !std::strcmp(argv[i], "--pack-skin")) command = i;
    if (!command) return std::nullopt;
    // Created only once a command is found, because a Qt program may have just one application
    // object at a time and an ordinary start must remain free to make its own.
    QCoreApplication app(argc, argv);
    const bool pack = !std::strcmp(argv[command], "--pack-skin");
    // Counts what follows the command: with four arguments in argv and the command at index 1, 4 -
    // 1 - 1 leaves 2, a folder and a package. Checking takes exactly one, packing one or two.
    const int given = argc - command - 1;
    if (given < 1 || given > (pack ? 2 : 1)) {
        std::fprintf(stderr, "usage: TVRPlayer --check-skin PACKAGE.tsz|FOLDER\n"
                             "       TVRPlayer --pack-skin FOLDER [PACKAGE.tsz]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[command + 1])).absoluteFilePath();
    if (!pack) {
        const SkinCheck check = CheckSkin(path);
        Print(stdout, check.problems.isEmpty() ? check.contents : check.problems);
        return check.problems.isEmpty() ? 0 : 1;
    }
    // Without a package name the archive goes beside the folder. cleanPath drops a trailing slash
    // first, so "skins/blue/" gives "skins/blue.tsz" and not a file named ".tsz" inside the
    // folder.
    const QString package = given == 2 ? QString::fromLocal8Bit(argv[command + 2]) : QDir::cleanPath(path) + ".tsz";
    const SkinCheck check = PackSkin(path, package);
    if (!check.problems.isEmpty()) {
        Print(stdout, check.problems);
        std::fprintf(stderr, "TVRPlayer: %s was not packed: the skin has the problems above.\n", qPrintable(package));
        return 1;
    }
    Print(stdout, check.contents);
    std::fprintf(stdout, "Written: %s\n", qPrintable(package));
    return 0;
}
