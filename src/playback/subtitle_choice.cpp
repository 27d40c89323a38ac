/*
 * Picks and orders the subtitles for a video. WantedLanguages turns the setting and a locale name
 * into a ranked list of codes. SubtitlesBeside uses that list only to sort the files next to a
 * local video, while WebSubtitlesFor uses it to select the one language whose offers it returns.
 * With an empty list the first still returns the files it finds, the second nothing.
 */
#include "playback/subtitle_choice.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QStringList kSubtitleEndings = {QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                      QStringLiteral("vtt")};

// "en" matches "en", "en-US", "en_GB" and "en-orig".
bool LanguageMatches(const QString& code, const QString& wanted) {
    if (code.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    // The size test comes first so that the index after the prefix exists. "eng" does not match
    // "en", because "g" is no separator.
    return code.size() > wanted.size() && code.startsWith(wanted, Qt::CaseInsensitive) &&
           (code[wanted.size()] == QLatin1Char('-') || code[wanted.size()] == QLatin1Char('_'));
}

QList<SubtitleFile> InLanguage(const QList<WebSubtitle>& offered, const QString& wanted) {
    QList<SubtitleFile> files;
    for (const WebSubtitle& subtitle : offered)
        if (LanguageMatches(subtitle.language, wanted))
            files.append({subtitle.address, subtitle.language, subtitle.name.isEmpty() ? subtitle.language : subtitle.name});
    // The language itself before its variants.
    std::stable_sort(files.begin(), files.end(), [&wanted](const SubtitleFile& a, const SubtitleFile& b) {
        // Only an exact match moves ahead, and the stable sort leaves the rest in the page's
        // order: "en-US", "en", "en-GB" becomes "en", "en-US", "en-GB".
        return a.language.compare(wanted, Qt::CaseInsensitive) == 0 &&
               b.language.compare(wanted, Qt::CaseInsensitive) != 0;
    });
    return files;
}

}  // namespace

QString EnvironmentLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        // A variable set to nothing counts as unset, and the next one is asked.
        if (!value.isEmpty()) return value;
    }
    return {};
}

QStringList WantedLanguages(const QString& setting, const QString& localeName) {
    const QString chosen = setting.trimmed().toLower();
    if (chosen == QLatin1String("off")) return {};
    QStringList languages;
    if (chosen.isEmpty() || chosen == QLatin1String("auto")) {
        // "C.UTF-8" is cut to "c" here, which the check below then drops, leaving English alone.
        const QString own = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        // The C and POSIX locales name no language.
        if (!own.isEmpty() && own != QLatin1String("c") && own != QLatin1String("posix")) languages << own;
    } else {
        languages << chosen;
    }
    // English is the fallback for a chosen code too: "fr" gives "fr", "en". The test avoids
    // listing it twice.
    if (!languages.contains(QStringLiteral("en"))) languages << QStringLiteral("en");
    return languages;
}

QList<SubtitleFile> SubtitlesBeside(const QString& videoPath, const QStringList& languages) {
    const QFileInfo video(videoPath);
    const QString name = video.completeBaseName();
    // With no name the prefix test below would shrink to a lone dot and no longer tie a file to
    // this video.
    if (name.isEmpty()) return {};
    QList<SubtitleFile> wanted, plain, others;
    QStringList patterns;
    for (const QString& ending : kSubtitleEndings) patterns << QStringLiteral("*.") + ending;
    // The video's name is matched as text, not as a pattern: it may hold "[" or "*".
    const QFileInfoList candidates = video.dir().entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : candidates) {
        if (!file.fileName().startsWith(name + QLatin1Char('.'))) continue;
        // What stands between the video's name and the ending is the language.
        const QString middle = file.completeBaseName().mid(name.size());
        if (!middle.isEmpty() && !middle.startsWith(QLatin1Char('.'))) continue;
        // For "film.mkv", "film.en.srt" leaves ".en" and so "en"; "film.srt" leaves nothing and
        // counts as having no language.
        const QString language = middle.mid(1);
        const SubtitleFile subtitle{file.absoluteFilePath(), language, file.fileName()};
        // Only the first wanted language lifts a file to the front: with "de", "en", a
        // "film.en.srt" lands among the others. Each group keeps the listing's name order.
        if (language.isEmpty()) plain << subtitle;
        else if (!languages.isEmpty() && LanguageMatches(language, languages.first())) wanted << subtitle;
        else others << subtitle;
    }
    return wanted + plain + others;
}

QList<SubtitleFile> WebSubtitlesFor(const WebVideoTracks& tracks, const QStringList& languages,
                                    bool automaticCaptions) {
    // Language outranks kind: with automatic captions allowed, captions in the first language are
    // taken before written subtitles in the second.
    for (const QString& language : languages) {
        QList<SubtitleFile> files = InLanguage(tracks.subtitles, language);
        if (files.isEmpty() && automaticCaptions) files = InLanguage(tracks.automaticCaptions, language);
        if (!files.isEmpty()) return files;
    }
    return {};
}

QString TrackName(const StreamTrack& track) {
    QString name = track.title.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Track %1").arg(track.id);
    // The suffix is built first so that a title already ending in it, such as "English (en)", does
    // not get it twice.
    const QString language = QStringLiteral(" (%1)").arg(track.language);
    if (!track.language.isEmpty() && !name.endsWith(language)) name += language;
    return name;
}
