/*
 * Turns the bytes of an RSS, RDF or Atom document into a Feed in one streaming pass. FeedScan::Run
 * pulls the XML tokens and hands them to Start, Text and End, which share the path of open
 * elements, the text gathered since the last tag and the entry being filled. An empty result means
 * the document is no feed; a thrown FeedRefused carries a sentence saying why the document was
 * turned down. An entry is kept only when its chosen address passes IsWebAddress.
 */
#include "sources/feed_reader.h"

#include "platform/address_kind.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <utility>

namespace {

const QString kMediaNamespace = QStringLiteral("http://search.yahoo.com/mrss/");

// A missing type counts as playable, so an enclosure that names none is still taken. The mpegurl
// test lets in playlists such as application/x-mpegurl, which are neither video/ nor audio/.
bool IsPlayableType(const QString& type) {
    return type.isEmpty() || type.startsWith(QLatin1String("video/")) || type.startsWith(QLatin1String("audio/")) ||
           type.contains(QLatin1String("mpegurl"), Qt::CaseInsensitive);
}

// Gives an invalid date when neither form fits; Run relies on that to tell whether every entry is
// dated.
QDateTime ReadDate(const QString& text) {
    const QString trimmed = text.trimmed();
    QDateTime date = QDateTime::fromString(trimmed, Qt::RFC2822Date);
    if (!date.isValid()) date = QDateTime::fromString(trimmed, Qt::ISODate);
    return date;
}

// An entry as its elements arrive; the best address wins once it ends.
struct EntryParts {
    QString id, title, link, enclosure, media;
    QDateTime published;

    // The address is the enclosure, else the media content, else the link. The id and the title
    // fall back to that address, so it has to be settled first: an entry with only a link gets the
    // link as address, id and title.
    FeedEntry Take() const {
        FeedEntry entry;
        entry.address = !enclosure.isEmpty() ? enclosure : !media.isEmpty() ? media : link;
        entry.id = id.isEmpty() ? entry.address : id;
        entry.title = title.simplified();
        if (entry.title.isEmpty()) entry.title = entry.address;
        entry.published = published;
        return entry;
    }
};

class FeedScan {
public:
    FeedScan(const QByteArray& document, const QString& source, const FeedLimits& limits)
        : xml_(document), source_(source), limits_(limits) {}

    std::optional<Feed> Run() {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
                case QXmlStreamReader::DTD:
                    // An HTML doctype marks a web page, so the caller gets the empty result and
                    // not a refusal.
                    if (xml_.dtdName().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0) return std::nullopt;
                    // Declared entities are how a small document grows into a
                    // huge one; no feed needs them.
                    if (!xml_.entityDeclarations().isEmpty() || xml_.text().contains(QLatin1String("<!ENTITY")))
                        Refuse(QStringLiteral("The feed %1 declares entities of its own; it was not read.").arg(source_));
                    break;
                case QXmlStreamReader::StartElement:
                    if (!Start()) return std::nullopt;
                    break;
                case QXmlStreamReader::Characters: Text(); break;
                case QXmlStreamReader::EndElement: End(); break;
                case QXmlStreamReader::EntityReference:
                    Refuse(QStringLiteral("The feed %1 uses entities of its own; it was not read.").arg(source_));
                    break;
                default: break;
            }
        }
        // What is no XML at all before its first element is a page, not a feed.
        if (xml_.hasError() && kind_ == Kind::Unknown) return std::nullopt;
        if (xml_.hasError())
            Refuse(QStringLiteral("The feed %1 is broken at line %2 (%3).")
                       .arg(source_)
                       .arg(xml_.lineNumber())
                       .arg(xml_.errorString()));
        if (kind_ == Kind::Unknown) return std::nullopt;
        // A feed with no entries at all passes as an empty one; a feed whose three entries were
        // all dropped in End is refused.
        if (seenEntries_ > 0 && feed_.entries.isEmpty())
            Refuse(QStringLiteral("The feed %1 gives no video address for any of its entries.").arg(source_));
        // Newest first, but one undated entry is enough to keep the document's order for the whole
        // feed. The sort is stable, so entries with equal dates stay as they came.
        const bool allDated = std::all_of(feed_.entries.cbegin(), feed_.entries.cend(),
                                          [](const FeedEntry& entry) { return entry.published.isValid(); });
        if (allDated)
            std::stable_sort(feed_.entries.begin(), feed_.entries.end(),
                             [](const FeedEntry& a, const FeedEntry& b) { return a.published > b.published; });
        feed_.title = feed_.title.simplified();
        // The result is moved out of the scan, so Run works once per FeedScan.
        return std::move(feed_);
    }

private:
    enum class Kind { Unknown, Rss, Atom };

    [[noreturn]] void Refuse(const QString& sentence) { throw FeedRefused(sentence); }

    // False when the first element says this is no feed.
    bool Start() {
        const QStringView name = xml_.name();
        if (kind_ == Kind::Unknown) {
            if (name == QLatin1String("rss") || name == QLatin1String("RDF")) kind_ = Kind::Rss;
            else if (name == QLatin1String("feed")) kind_ = Kind::Atom;
            else return false;
        }
        // Each start element is pushed here and popped in End, so that End can see an element's
        // parent.
        path_.append(name.toString());
        text_.clear();
        const bool entryStart = name == QLatin1String(kind_ == Kind::Atom ? "entry" : "item");
        if (entryStart) {
            // Counted at the start tag, before anything of the entry is kept: with a limit of 100
            // the 101st entry ends the reading.
            if (++seenEntries_ > limits_.maxEntries)
                Refuse(QStringLiteral("The feed %1 has more than %2 entries; it was not read.")
                           .arg(source_)
                           .arg(limits_.maxEntries));
            entry_ = EntryParts();
            inEntry_ = true;
            return true;
        }
        if (!inEntry_) return true;
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QString type = attributes.value(QLatin1String("type")).toString().toLower();
        if (xml_.namespaceUri() == kMediaNamespace && name == QLatin1String("content")) {
            const QString medium = attributes.value(QLatin1String("medium")).toString();
            // Without a medium the type must be given and playable, stricter than for an
            // enclosure; a medium of "image" is passed over whatever its type.
            const bool video = medium == QLatin1String("video") || medium == QLatin1String("audio") ||
                               (medium.isEmpty() && !type.isEmpty() && IsPlayableType(type));
            if (video && entry_.media.isEmpty()) entry_.media = attributes.value(QLatin1String("url")).toString();
        } else if (name == QLatin1String("enclosure") && IsPlayableType(type) && entry_.enclosure.isEmpty()) {
            entry_.enclosure = attributes.value(QLatin1String("url")).toString();
        } else if (kind_ == Kind::Atom && name == QLatin1String("link")) {
            const QString rel = attributes.value(QLatin1String("rel")).toString();
            const QString href = attributes.value(QLatin1String("href")).toString();
            // An Atom link without rel counts as "alternate", the entry's page. In each role the
            // first link wins.
            if (rel == QLatin1String("enclosure") && IsPlayableType(type) && entry_.enclosure.isEmpty())
                entry_.enclosure = href;
            else if ((rel.isEmpty() || rel == QLatin1String("alternate")) && entry_.link.isEmpty())
                entry_.link = href;
        }
        return true;
    }

    void Text() {
        // One text may arrive in several pieces, so the sum is tested before appending: with a
        // limit of 1000, 900 characters held and 200 arriving are refused.
        if (xml_.text().size() > limits_.maxTextChars || text_.size() + xml_.text().size() > limits_.maxTextChars)
            Refuse(QStringLiteral("The feed %1 holds a text longer than %2 characters; it was not read.")
                       .arg(source_)
                       .arg(limits_.maxTextChars));
        text_ += xml_.text();
    }

    void End() {
        if (path_.isEmpty()) return;
        const QString name = path_.takeLast();
        const QString parent = path_.isEmpty() ? QString() : path_.last();
        // Taking the text empties text_, so a child's text is not credited to its parent when that
        // ends.
        const QString text = std::exchange(text_, QString()).trimmed();
        const bool entryEnd = name == QLatin1String(kind_ == Kind::Atom ? "entry" : "item");
        if (entryEnd && inEntry_) {
            inEntry_ = false;
            const FeedEntry entry = entry_.Take();
            if (IsWebAddress(entry.address)) feed_.entries.append(entry);
            return;
        }
        if (!inEntry_) {
            // The parent is checked because other elements have titles too: the one in an RSS
            // channel's image has the parent "image" and is not the feed's.
            const bool feedTitle = name == QLatin1String("title") &&
                                   (parent == QLatin1String("channel") || parent == QLatin1String("feed"));
            if (feedTitle && feed_.title.isEmpty()) feed_.title = text;
            return;
        }
        // Only direct children describe the entry; a title nested deeper, as in an Atom entry's
        // source element, is passed over.
        const bool direct = parent == QLatin1String(kind_ == Kind::Atom ? "entry" : "item");
        if (!direct) return;
        // An "updated" date fills in only while no valid date is held, and a later "published"
        // replaces it, so the publishing date wins in either order.
        if (name == QLatin1String("title")) entry_.title = text;
        else if (name == QLatin1String("guid") || name == QLatin1String("id")) entry_.id = text;
        else if (name == QLatin1String("link") && kind_ == Kind::Rss && entry_.link.isEmpty()) entry_.link = text;
        else if (name == QLatin1String("pubDate") || name == QLatin1String("published") ||
                 (name == QLatin1String("updated") && !entry_.published.isValid()))
            entry_.published = ReadDate(text);
    }

    QXmlStreamReader xml_;
    QString source_;
    FeedLimits limits_;
    Kind kind_ = Kind::Unknown;
    QStringList path_;
    QString text_;
    bool inEntry_ = false;
    EntryParts entry_;
    // Counts entries started, including those dropped for their address, which is how Run tells an
    // empty feed from an unusable one.
    qsizetype seenEntries_ = 0;
    Feed feed_;
};

}  // namespace

bool IsWebAddress(const QString& address) {
    const QString scheme = AddressScheme(address);
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && QUrl(address).isValid() &&
           !QUrl(address).host().isEmpty() && !address.contains('\n') && !address.contains('\r');
}

std::optional<Feed> ReadFeed(const QByteArray& document, const QString& source, const FeedLimits& limits) {
    return FeedScan(document, source, limits).Run();
}
