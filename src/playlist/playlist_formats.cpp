/*
 * Turns the bytes of an M3U, PLS or XSPF playlist into a Playlist and writes one back as M3U8 or
 * XSPF. ReadPlaylistFile picks the format by extension, sets HLS indexes apart and hands the bytes
 * to ReadPlaylist, which calls the reader for the format. The three readers pass what they find
 * through Address, which settles the stored form, and then Add, which sorts it into entries or
 * refused. Trouble in the text is thrown by Damaged with a line number, and ReadPlaylistFile adds
 * the file's name to it. The writers flatten control characters first, so that a title cannot
 * break the format.
 */
#include "playlist/playlist_formats.h"

#include "platform/app_error.h"
#include "platform/write_if_changed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

[[noreturn]] void Damaged(int line, const QString& reason) {
    // The reason goes in last, so a "%1" inside it (from a key in the file, say) is not taken for
    // a place to fill.
    throw AppError(QStringLiteral("line %1 %2").arg(line).arg(reason));
}

// UTF-16 when a byte order mark says so (Windows' tools write such
// playlists); UTF-8 when the bytes are valid UTF-8 (a byte order mark is
// dropped), else Latin-1, which every byte sequence is.
QString DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const auto encoding = bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        QStringDecoder utf16(encoding, QStringDecoder::Flag::Stateless);
        return utf16(bytes.mid(2));
    }
    // Without this cut the mark would stay in front of the first line, and a test such as the one
    // for "[playlist]" would miss it.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder notes errors while it converts, so hasError means something only once the text
    // has been built.
    const QString text = utf8(body);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(body);
}

// Lines end in LF, CRLF or a lone CR.
QStringList Lines(const QByteArray& bytes) {
    QString text = DecodeText(bytes);
    // CRLF goes first: with the lone CR replaced before it, one line end would become two and the
    // line numbers in messages would be off.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// Stops at the first control character other than a tab, so a binary file with a playlist's
// extension is reported instead of becoming a run of nonsense paths.
void CheckText(const QString& line, int number) {
    for (QChar c : line)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            Damaged(number, QStringLiteral("holds control characters (is this a playlist?)"));
}

// Runs of white space become one space before the cut, so the limit counts only what is shown.
QString Title(const QString& text) { return text.simplified().left(kMaxPlaylistText); }

bool HasScheme(const QString& text) { return !AddressScheme(text).isEmpty(); }

// What the list stores for a location: a local file as its absolute path, an
// address as it stands. A relative path is taken from the playlist's folder.
QString Address(QString text, const QString& baseDir, int line, bool uriReference) {
    // `uriReference` is true for XSPF, whose locations are URIs: there "a%20b.mp3" names the file
    // "a b.mp3". In M3U and PLS the percent sign is part of the name.
    text = text.trimmed();
    QString address;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        address = QUrl(text).toLocalFile();
        if (address.isEmpty()) Damaged(line, QStringLiteral("holds a file address that names no file"));
    } else if (HasScheme(text)) {
        address = text;
    } else if (uriReference) {
        // The slash marks baseDir as a folder. Without it, resolving "a.mp3" against
        // "/music/lists" would replace "lists" and give "/music/a.mp3".
        address = QUrl::fromLocalFile(baseDir + QLatin1Char('/')).resolved(QUrl(text)).toLocalFile();
    } else {
        // Playlists written on Windows separate folders with backslashes.
        QString path = text;
        // The path is tried as written first, because a backslash may be part of a file name on
        // some systems. Only when no such file exists does "a\b.mp3" become "a/b.mp3".
        if (!QFileInfo::exists(QDir(baseDir).filePath(path))) path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // filePath leaves an absolute path alone and puts baseDir before a relative one; cleanPath
        // then folds the dots, so "../a.mp3" in "/music/lists" becomes "/music/a.mp3". The result
        // is absolute only if baseDir is.
        address = QDir::cleanPath(QDir(baseDir).filePath(path));
    }
    // A title may be cut, but a cut address would name something else, so this one is an error.
    if (address.size() > kMaxPlaylistText)
        Damaged(line, QStringLiteral("holds an address longer than %1 characters").arg(kMaxPlaylistText));
    return address;
}

void Add(Playlist& playlist, const QString& title, const QString& address) {
    // A playlist is the user's own, so its local files stay (they may be on
    // a disk not mounted now); an address the engine would never open
    // (edl:, lavfi:, av:...) is left out.
    if (HasScheme(address) && !IsStreamAddress(address)) {
        // Refused addresses do not count towards the entry limit. ReadPlaylistFile decides whether
        // they are worth a warning or an error.
        playlist.refused.append(address);
        return;
    }
    // A title of nothing but white space counts as none and is replaced by one made from the
    // address.
    const QString shown = Title(title);
    playlist.entries.append({shown.isEmpty() ? Title(TitleForAddress(address)) : shown, address});
}

// Reaching the limit is no error: the readers stop adding and return what they have. ReadM3u and
// ReadXspf also stop parsing there, so damage further on goes unnoticed, while ReadPls has checked
// its lines by then.
bool Full(const Playlist& playlist) { return playlist.entries.size() >= kMaxPlaylistEntries; }

// "#EXTINF:<duration> <attributes>,<title>"; attribute values in quotes may hold commas.
QString ExtinfTitle(const QString& line, int number) {
    // Skips "#EXTINF:", which is 8 characters long.
    const QString rest = line.mid(8);
    qsizetype comma = -1;
    bool quoted = false;
    // Looks for the first comma outside quotes. In -1 name="A, B",News the comma after A is passed
    // over and the title is "News". A quote left open hides the commas after it, which leaves no
    // title.
    for (qsizetype i = 0; i < rest.size() && comma < 0; ++i) {
        if (rest[i] == QLatin1Char('"')) quoted = !quoted;
        else if (rest[i] == QLatin1Char(',') && !quoted) comma = i;
    }
    const QString head = rest.left(comma < 0 ? rest.size() : comma).trimmed();
    bool isNumber = false;
    // Only the first word before the comma has to be a number, so "-1 name=..." passes; its value
    // is not used.
    static_cast<void>(head.section(QLatin1Char(' '), 0, 0).toDouble(&isNumber));
    if (!isNumber) Damaged(number, QStringLiteral("is an #EXTINF line without a duration"));
    // An empty title is allowed: Add then names the entry after its address.
    return comma < 0 ? QString() : rest.mid(comma + 1);
}

Playlist ReadM3u(const QByteArray& bytes, const QString& baseDir) {
    Playlist playlist;
    // Title from the latest #EXTINF line, waiting for its address. Blank lines and other # lines
    // in between leave it alone, and a second #EXTINF replaces it.
    QString title;
    const QStringList lines = Lines(bytes);
    for (int n = 0; n < lines.size() && !Full(playlist); ++n) {
        const QString line = lines[n].trimmed();
        CheckText(line, n + 1);
        if (line.isEmpty()) continue;
        // The two known tags are tested before the general "#" case, which would otherwise swallow
        // them as comments. "#EXTM3U" falls under that case, so the header is not required.
        if (line.startsWith(QLatin1String("#EXTINF:"), Qt::CaseInsensitive)) title = ExtinfTitle(line, n + 1);
        else if (line.startsWith(QLatin1String("#PLAYLIST:"), Qt::CaseInsensitive)) playlist.name = Title(line.mid(10));
        else if (line.startsWith(QLatin1Char('#'))) continue;
        else {
            Add(playlist, title, Address(line, baseDir, n + 1, false));
            // Otherwise an address with no #EXTINF of its own would take over the title of the one
            // before.
            title.clear();
        }
    }
    return playlist;
}

// "File<n>", "Title<n>": the number, or -1 for another key.
int PlsNumber(const QString& key, QLatin1String prefix, int line) {
    // "file12" with the prefix "File" gives 12, and "NumberOfEntries" gives -1. A key that starts
    // with the prefix but does not go on as a number, such as "File" alone, is damage.
    if (!key.startsWith(prefix, Qt::CaseInsensitive)) return -1;
    bool ok = false;
    const int number = key.mid(prefix.size()).toInt(&ok);
    if (!ok || number < 0) Damaged(line, QStringLiteral("has the key \"%1\", which has no entry number").arg(key));
    return number;
}

Playlist ReadPls(const QByteArray& bytes, const QString& baseDir) {
    struct Entry {
        QString file, title;
        int line = 0;
    };
    // Keyed by entry number, since the lines may come in any order: QMap walks its keys upwards,
    // so File2 written before File1 still comes second. Gaps in the numbering do no harm.
    QMap<int, Entry> entries;
    bool header = false;
    const QStringList lines = Lines(bytes);
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        CheckText(line, n + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        // The first line that is neither blank nor a comment must be the section header.
        if (!header) {
            if (line.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) != 0)
                Damaged(n + 1, QStringLiteral("is not \"[playlist]\""));
            header = true;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Covers both a line without "=" (-1) and one with an empty key (0).
        if (equals <= 0) Damaged(n + 1, QStringLiteral("is not a \"key=value\" line"));
        const QString key = line.left(equals).trimmed();
        // Only the first "=" splits the line, so an address ending in "?a=1" stays whole.
        const QString value = line.mid(equals + 1).trimmed();
        if (const int file = PlsNumber(key, QLatin1String("File"), n + 1); file >= 0) {
            entries[file].file = value;
            // The line of the File key is kept because Address runs only after the whole file is
            // read and still has to name it in errors.
            entries[file].line = n + 1;
        } else if (const int title = PlsNumber(key, QLatin1String("Title"), n + 1); title >= 0) {
            entries[title].title = value;
        }
    }
    // Reached without a header when the file is empty or holds only blank lines and comments.
    if (!header) Damaged(1, QStringLiteral("is not \"[playlist]\""));
    Playlist playlist;
    for (const Entry& entry : entries) {
        if (Full(playlist)) break;
        // A number that has a title but no file is dropped here.
        if (!entry.file.isEmpty()) Add(playlist, entry.title, Address(entry.file, baseDir, entry.line, false));
    }
    return playlist;
}

Playlist ReadXspf(const QByteArray& bytes, const QString& baseDir) {
    Playlist playlist;
    QXmlStreamReader xml(bytes);
    QStringList path;  // the names of the open elements
    QString location, title;
    int locationLine = 0;
    while (!xml.atEnd() && !Full(playlist)) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (path.isEmpty() && xml.name() != QLatin1String("playlist"))
                Damaged(int(xml.lineNumber()), QStringLiteral("does not start an XSPF playlist"));
            path << xml.name().toString();
            // The whole path is compared, not the element's name alone, so the playlist's title
            // and a track's title are told apart and titles elsewhere are ignored.
            const QString at = path.join(QLatin1Char('/'));
            if (at == QLatin1String("playlist/title")) {
                playlist.name = Title(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                // readElementText has read past the end tag, so the loop gets no EndElement for it
                // and the name must come off here. The same holds in the two branches below.
                path.removeLast();
            } else if (at == QLatin1String("playlist/trackList/track/title")) {
                title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                path.removeLast();
            } else if (at == QLatin1String("playlist/trackList/track/location")) {
                locationLine = int(xml.lineNumber());
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // A track may offer several locations; the first one is played.
                if (location.isEmpty()) location = text;
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The path still holds "track" here, as its name is removed only below. The entry is
            // added at the end tag because title and location may come in either order.
            if (path.join(QLatin1Char('/')) == QLatin1String("playlist/trackList/track")) {
                if (!location.trimmed().isEmpty()) Add(playlist, title, Address(location, baseDir, locationLine, true));
                // Cleared even when the track gave no entry, so nothing carries over to the next
                // one.
                location.clear();
                title.clear();
            }
            if (!path.isEmpty()) path.removeLast();
        }
    }
    // atEnd is also true after a parse error, so the loop ending does not yet mean the document
    // was read whole. An empty file ends up here too.
    if (xml.hasError() && !Full(playlist)) Damaged(int(xml.lineNumber()), xml.errorString());
    return playlist;
}

// Replaces line breaks and tabs by spaces: a break in a title would start a new line in M3U8, and
// XML 1.0 forbids most of these characters.
QString OneLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return text;
}

}  // namespace

const QStringList& MediaFileEndings() {
    static const QStringList kEndings = {"flv", "mp4", "m4v", "mkv", "webm", "avi", "mov", "wmv", "mpg", "mpeg",
                                         "ts",  "ogv", "3gp", "mp3", "m4a", "ogg", "opus", "flac", "wav"};
    return kEndings;
}

QString MediaFileFilter() {
    QStringList patterns;
    for (const QString& ending : MediaFileEndings()) patterns << QStringLiteral("*.") + ending;
    return QStringLiteral("Videos (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString TitleForAddress(const QString& address) {
    // Only the last ending goes: "a.b.mp4" gives "a.b".
    if (!HasScheme(address)) return QFileInfo(address).completeBaseName();
    // The query is not part of the name: a path ending in "/v/clip.mp4?x=1" gives "clip.mp4". A
    // path that ends in a slash has no name, so the whole address is shown.
    const QString file = QUrl(address).fileName();
    return file.isEmpty() ? address : file;
}

std::optional<PlaylistFormat> PlaylistFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Both endings mean the same format here, since DecodeText finds the encoding from the bytes.
    if (suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8")) return PlaylistFormat::M3u;
    if (suffix == QLatin1String("pls")) return PlaylistFormat::Pls;
    if (suffix == QLatin1String("xspf")) return PlaylistFormat::Xspf;
    return std::nullopt;
}

Playlist ReadPlaylist(const QByteArray& bytes, PlaylistFormat format, const QString& baseDir) {
    switch (format) {
        case PlaylistFormat::Pls: return ReadPls(bytes, baseDir);
        case PlaylistFormat::Xspf: return ReadXspf(bytes, baseDir);
        case PlaylistFormat::M3u: break;
    }
    return ReadM3u(bytes, baseDir);
}

Playlist ReadPlaylistFile(const QString& path) {
    const QFileInfo info(path);
    const std::optional<PlaylistFormat> format = PlaylistFormatOf(path);
    if (!format) throw AppError(QStringLiteral("\"%1\" is not a playlist this program reads.").arg(path));
    QFile file(path);
    // A missing file has size 0, passes this test and is reported by open below with the system's
    // reason.
    if (info.size() > kMaxPlaylistBytes)
        throw AppError(QStringLiteral("The playlist \"%1\" is too large to read.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read the playlist \"%1\": %2.").arg(path, file.errorString()));
    Playlist playlist;
    // Capped at the same limit, so a file that grows after the size test still cannot fill the
    // memory.
    const QByteArray bytes = file.read(kMaxPlaylistBytes);
    // Must come before parsing: read as a plain M3U, the segments would each become an entry.
    if (*format == PlaylistFormat::M3u && IsHlsIndex(bytes)) {
        // An HLS index is one video made of its segments, not a list of them.
        playlist.entries.append({Title(info.completeBaseName()), info.absoluteFilePath()});
        playlist.name = info.completeBaseName();
        return playlist;
    }
    try {
        playlist = ReadPlaylist(bytes, *format, info.absolutePath());
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("The playlist \"%1\" is damaged: %2.").arg(path, e.Message()));
    }
    if (playlist.name.isEmpty()) playlist.name = info.completeBaseName();
    // Refused addresses are an error only when nothing else is left. A playlist that simply has no
    // entries is returned empty without complaint.
    if (!playlist.refused.isEmpty()) {
        const QString why = RefusedAddressSentence(playlist.refused.first(), AddressOrigin::User);
        if (playlist.entries.isEmpty())
            throw AppError(QStringLiteral("The playlist \"%1\" holds nothing the player opens. %2").arg(path, why));
        qWarning("The playlist \"%s\": %lld entries left out. %s", qUtf8Printable(path),
                 qlonglong(playlist.refused.size()), qUtf8Printable(why));
    }
    return playlist;
}

bool IsHlsIndex(const QByteArray& bytes) {
    // The tags only an HLS index carries; a plain M3U never has them.
    static const char* const kTags[] = {"#EXT-X-TARGETDURATION", "#EXT-X-MEDIA-SEQUENCE", "#EXT-X-STREAM-INF",
                                        "#EXT-X-ENDLIST", "#EXT-X-PLAYLIST-TYPE", "#EXT-X-KEY", "#EXT-X-MAP"};
    // Only the first 64 KiB are searched. A cut through a multi-byte character does not matter, as
    // the tags are ASCII and read alike in UTF-8 and Latin-1.
    const QString text = DecodeText(bytes.left(64 * 1024));
    for (const char* tag : kTags)
        if (text.contains(QLatin1String(tag), Qt::CaseInsensitive)) return true;
    return false;
}

bool IsHlsIndexFile(const QString& path) {
    // An unknown extension gives no format, which also compares unequal to M3u, so such files are
    // not even opened.
    if (PlaylistFormatOf(path) != PlaylistFormat::M3u) return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsHlsIndex(file.read(64 * 1024));
}

QByteArray WriteM3u8(const Playlist& playlist) {
    QString text = QStringLiteral("#EXTM3U\n");
    if (!playlist.name.isEmpty()) text += QStringLiteral("#PLAYLIST:%1\n").arg(OneLine(playlist.name));
    for (const PlaylistEntry& entry : playlist.entries) {
        // A path holding "#" is cut there by other players: it goes as a file
        // address, where "#" is "%23". Other paths stay paths, as they are read
        // most widely.
        const QString address = !HasScheme(entry.address) && entry.address.contains(QLatin1Char('#'))
                                    ? QString::fromUtf8(QUrl::fromLocalFile(entry.address).toEncoded())
                                    : entry.address;
        // -1 stands where ExtinfTitle wants a number, and the comma after it is the first, so the
        // title "A, B" is read back whole. Both texts go in with one arg call, so a "%2" in a
        // title is not filled in.
        text += QStringLiteral("#EXTINF:-1,%1\n%2\n").arg(OneLine(entry.title), OneLine(address));
    }
    return text.toUtf8();
}

QByteArray WriteXspf(const Playlist& playlist) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // With no element open yet, the namespace applies to the next one started, which is
    // "playlist".
    xml.writeDefaultNamespace(QStringLiteral("http://xspf.org/ns/0/"));
    xml.writeStartElement(QStringLiteral("playlist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!playlist.name.isEmpty()) xml.writeTextElement(QStringLiteral("title"), OneLine(playlist.name));
    xml.writeStartElement(QStringLiteral("trackList"));
    for (const PlaylistEntry& entry : playlist.entries) {
        xml.writeStartElement(QStringLiteral("track"));
        // A location is a URI: a local file becomes a file address; other
        // addresses are percent-encoded as a URI must be (a space is "%20");
        // what is encoded already stays as it is.
        const QString location =
            HasScheme(entry.address)
                ? QString::fromUtf8(QUrl(entry.address, QUrl::TolerantMode).toEncoded())
                : QString::fromUtf8(QUrl::fromLocalFile(entry.address).toEncoded());
        xml.writeTextElement(QStringLiteral("location"), OneLine(location));
        xml.writeTextElement(QStringLiteral("title"), OneLine(entry.title));
        xml.writeEndElement();
    }
    // Also closes trackList and playlist, which are still open.
    xml.writeEndDocument();
    return bytes;
}

void WritePlaylistFile(const QString& path, const Playlist& playlist) {
    // An extension that stands for no format compares unequal as well, so it gets M3U8.
    const bool xspf = PlaylistFormatOf(path) == PlaylistFormat::Xspf;
    const QByteArray bytes = xspf ? WriteXspf(playlist) : WriteM3u8(playlist);
    if (WriteIfChanged(path, bytes) == Written::Failed)
        throw AppError(QStringLiteral("Unable to write to %1").arg(path));
}
