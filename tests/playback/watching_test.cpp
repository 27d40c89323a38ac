// The pieces behind the comforts of watching: speed steps, their keys, which
// subtitles a video gets, what a page offers beside its video, chapter marks.
#include "playback/player_keys.h"
#include "playback/progress_bar.h"
#include "playback/subtitle_choice.h"
#include "playback/watching_controls.h"
#include "sources/yt_dlp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Step = WatchingControls::SpeedStep;

// Faster multiplies, so 1.1 goes to 1.21. Results are held between 0.25 and 4: doubling 3 would
// give 6 and gives 4, and halving 0.3 gives 0.25. Slower takes 1 to 0.9, not to 1 / 1.1, so it
// does not exactly undo Faster.
TEST(WatchingSpeed, StepsAsMpvsKeysAndHeldWithinRange) {
    const struct {
        double now;
        Step step;
        double next;
    } cases[] = {
        {1, Step::Faster, 1.1},  {1.1, Step::Faster, 1.21}, {1, Step::Slower, 0.9}, {1, Step::Double, 2},
        {1, Step::Half, 0.5},    {3, Step::Double, 4},      {0.3, Step::Half, 0.25}, {0.26, Step::Slower, 0.25},
        {2.5, Step::Normal, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(WatchingControls::SteppedSpeed(c.now, c.step), c.next) << c.now;
}

// Shift is ignored for signs, whose key code already tells them apart, but it counts for letters
// and arrows: Ctrl+Right is the next chapter, while Ctrl+Shift+Right is nothing.
TEST(WatchingKeys, SpeedTracksChaptersFrameAndOnTop) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        PlayerCommand command;
    } cases[] = {
        {Qt::Key_BracketLeft, Qt::NoModifier, PlayerCommand::SpeedSlower},
        {Qt::Key_BracketRight, Qt::NoModifier, PlayerCommand::SpeedFaster},
        // Signs typed with Shift are the signs themselves.
        {Qt::Key_BraceLeft, Qt::ShiftModifier, PlayerCommand::SpeedHalf},
        {Qt::Key_BraceRight, Qt::NoModifier, PlayerCommand::SpeedDouble},
        {Qt::Key_Backspace, Qt::NoModifier, PlayerCommand::SpeedReset},
        {Qt::Key_V, Qt::NoModifier, PlayerCommand::ToggleSubtitles},
        {Qt::Key_J, Qt::NoModifier, PlayerCommand::CycleSubtitles},
        {Qt::Key_NumberSign, Qt::ShiftModifier, PlayerCommand::CycleAudio},
        {Qt::Key_Right, Qt::ControlModifier, PlayerCommand::NextChapter},
        {Qt::Key_Left, Qt::ControlModifier, PlayerCommand::PreviousChapter},
        {Qt::Key_At, Qt::ShiftModifier, PlayerCommand::NextChapter},
        {Qt::Key_Exclam, Qt::ShiftModifier, PlayerCommand::PreviousChapter},
        {Qt::Key_S, Qt::NoModifier, PlayerCommand::SaveFrame},
        {Qt::Key_T, Qt::ShiftModifier, PlayerCommand::AlwaysOnTop},
        // A letter keeps its Shift: "t" is not "T".
        {Qt::Key_T, Qt::NoModifier, PlayerCommand::None},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, PlayerCommand::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerKey(c.key, c.modifiers, false), c.command) << QKeySequence(c.key).toString().toStdString();
    // The way back from a command to a key gives a single one: the next chapter also answers to
    // "@", but Ctrl+Right is the key reported.
    EXPECT_EQ(KeyOf(PlayerCommand::NextChapter), QKeySequence("Ctrl+Right"));
    EXPECT_EQ(KeyOf(PlayerCommand::SpeedHalf), QKeySequence("{"));
    EXPECT_EQ(KeyOf(PlayerCommand::AlwaysOnTop), QKeySequence("Shift+T"));
}

// English is added as the fallback unless it is already there. "auto" and an empty setting take
// the locale's language without its region, and "C" names no language. A language set by hand is
// lower-cased and keeps its region, while "off" in either case gives an empty list.
TEST(SubtitleChoice, TheWantedLanguages) {
    const struct {
        const char* setting;
        const char* locale;
        QStringList languages;
    } cases[] = {
        {"auto", "de_DE.UTF-8", {"de", "en"}},
        {"auto", "en_GB.UTF-8", {"en"}},
        {"auto", "C.UTF-8", {"en"}},
        {"auto", "", {"en"}},
        {"", "fr_FR", {"fr", "en"}},
        {"off", "de_DE", {}},
        {"OFF", "de_DE", {}},
        {"pt-BR", "de_DE", {"pt-br", "en"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WantedLanguages(c.setting, c.locale), c.languages) << c.setting << c.locale;
}

TEST(SubtitleChoice, FilesBesideAVideoWantedLanguageFirst) {
    QTemporaryDir dir;
    // Empty files will do, since the search goes by name. The brackets must be matched literally
    // and not as a wildcard, and "talk [1]x.srt" shows that sharing the beginning of the name is
    // not enough.
    for (const char* name : {"talk [1].mkv", "talk [1].srt", "talk [1].en.vtt", "talk [1].de.ass", "talk [1].txt",
                             "talk [1]x.srt", "other.srt", "talk.srt"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    const QString video = dir.filePath("talk [1].mkv");
    auto names = [](const QList<SubtitleFile>& files) {
        QStringList out;
        for (const SubtitleFile& f : files) out << QFileInfo(f.address).fileName() + "|" + f.language;
        return out;
    };
    // Only the first wanted language goes ahead of the file that names none: with German and
    // English wanted, the English file still comes after it.
    EXPECT_EQ(names(SubtitlesBeside(video, {"de", "en"})),
              (QStringList{"talk [1].de.ass|de", "talk [1].srt|", "talk [1].en.vtt|en"}));
    EXPECT_EQ(names(SubtitlesBeside(video, {"en"})),
              (QStringList{"talk [1].en.vtt|en", "talk [1].srt|", "talk [1].de.ass|de"}));
    EXPECT_TRUE(SubtitlesBeside(dir.filePath("none.mkv"), {"en"}).isEmpty());
}

// German offers three formats, and vtt is chosen though srt is listed before it. French has just
// ttml and is dropped. A chapter without a start time is dropped as well.
TEST(SubtitleChoice, APagesSubtitlesInTheWantedLanguageCaptionsOnlyWhenAllowed) {
    const QByteArray answer = R"json({"url": "http://v/1.mp4", "title": "T",
        "subtitles": {"de": [{"ext": "json3", "url": "http://s/de.json"}, {"ext": "srt", "url": "http://s/de.srt"},
                             {"ext": "vtt", "url": "http://s/de.vtt", "name": "Deutsch"}],
                      "fr": [{"ext": "ttml", "url": "http://s/fr.ttml"}]},
        "automatic_captions": {"en": [{"ext": "vtt", "url": "http://s/en-auto.vtt", "name": "English (auto)"}],
                               "en-orig": [{"ext": "vtt", "url": "http://s/en-orig.vtt"}]},
        "chapters": [{"start_time": 0, "title": "Intro"}, {"start_time": 61.5, "title": "Main"},
                     {"title": "no start"}]})json";
    const WebVideo video = ReadWebVideo(answer);
    // Of each language one file the engine reads; a language without one is left out.
    EXPECT_EQ(video.tracks.subtitles, (QList<WebSubtitle>{{"de", "http://s/de.vtt", "Deutsch"}}));
    EXPECT_EQ(video.tracks.automaticCaptions.size(), 2);
    EXPECT_EQ(video.tracks.chapters, (QList<Chapter>{{0, "Intro"}, {61.5, "Main"}}));

    // Captions step in when no wanted language has proper subtitles, and "en" also takes in
    // "en-orig". With no language wanted, nothing is offered even with captions allowed.
    const struct {
        QStringList languages;
        bool captions;
        QStringList addresses;
    } cases[] = {
        {{"de", "en"}, false, {"http://s/de.vtt"}},
        {{"fr", "en"}, false, {}},
        {{"fr", "en"}, true, {"http://s/en-auto.vtt", "http://s/en-orig.vtt"}},
        {{}, true, {}},
    };
    for (const auto& c : cases) {
        QStringList addresses;
        for (const SubtitleFile& f : WebSubtitlesFor(video.tracks, c.languages, c.captions)) addresses << f.address;
        EXPECT_EQ(addresses, c.addresses) << c.languages.join(',').toStdString() << c.captions;
    }
}

TEST(ChapterMarks, PlacesOnTheBarAndTheChapterUnderThePointer) {
    const QList<Chapter> chapters{{0, "Intro"}, {25, "Middle"}, {75, "End"}, {120, "Past the end"}};
    // On 200 pixels for 100 seconds, 25 falls at 50 and 75 at 150. The chapter at 0 gets no mark,
    // nor does one that starts past the end; an unknown length gives no marks.
    EXPECT_EQ(ChapterMarks(chapters, 100, 200), (QList<int>{50, 150}));
    EXPECT_TRUE(ChapterMarks(chapters, std::nan(""), 200).isEmpty());
    // A chapter begins on its own mark: pixel 49 is 24.5 seconds and still the first, while pixel
    // 50 is 25 and the second. Without chapters the answer is -1.
    const struct {
        int x;
        int chapter;
    } cases[] = {{0, 0}, {49, 0}, {50, 1}, {149, 1}, {150, 2}, {199, 2}};
    for (const auto& c : cases) EXPECT_EQ(ChapterAt(chapters, 100, c.x, 200), c.chapter) << c.x;
    EXPECT_EQ(ChapterAt({}, 100, 10, 200), -1);
}

TEST(ChapterMarks, DrawnInTheSkinsColoursAgainstWhatTheyCross) {
    QImage empty(200, 8, QImage::Format_RGB32);
    empty.fill(QColor(30, 30, 30));
    QImage played(200, 8, QImage::Format_RGB32);
    played.fill(QColor(200, 120, 0));
    // Filled to pixel 100 of 200, so the first mark falls on the played half and the second on the
    // rest.
    QImage bar = DrawProgressBar(empty, QImage(), played, QImage(), 0, 100);
    DrawChapterMarks(bar, {50, 150}, 100, empty, played);
    EXPECT_EQ(bar.pixelColor(50, 4), QColor(30, 30, 30));    // over the played part
    EXPECT_EQ(bar.pixelColor(150, 4), QColor(200, 120, 0));  // over the rest
    EXPECT_EQ(bar.pixelColor(100, 4), QColor(30, 30, 30));   // untouched
    // The pixel just before the first mark keeps the played colour, so the mark does not spread to
    // its left.
    EXPECT_EQ(bar.pixelColor(49, 4), QColor(200, 120, 0));
}

}  // namespace
