/*
 * Turns settings text into a Settings value and back, and checks both directions. Reading goes
 * from an IniFile plus the program folder, which supplies the base for default skin and list
 * paths. Writing is compared byte for byte, then read again through the same IniFile. Unusable
 * values fall back to defaults, while a volume outside its range is pulled to the nearest limit.
 */
#include "app/settings.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, MissingFileGivesEveryDefault) {
    TempHome home;
    IniFile ini(home.File("settings.ini"));
    const Settings s = Settings::Read(ini, home.Dir());
    EXPECT_EQ(s.left, 434);
    EXPECT_EQ(s.top, 234);
    EXPECT_TRUE(s.display && s.next && s.logo);
    EXPECT_EQ(s.skin, home.Dir() + "skins/metal.tsz");
    EXPECT_EQ(s.list, home.Dir() + "data/data.tvr");
}

// Numbers may be hex, so 0x10 and $10 both give 16, but 12px is not a number and left stays at
// 434. Section and key names match in any case. The two empty values differ: skin= falls back to
// the metal skin, while list= stays empty.
TEST(Settings, StoredValues) {
    const struct {
        const char* file;
        int left;
        bool display, next, logo;
        const char* skin;  // relative to the program folder unless absolute
        const char* list;
    } cases[] = {
        {"[main]\nleft=0x10\ndisplay=0\nnext=2\nlogo=yes\nskin=\nlist=\n", 16, false, true, true, "skins/metal.tsz", ""},
        {"[Main]\nLeft=$10\nSkin=/x/a.tsz\nLIST=/x/b.tvr\n", 16, true, true, true, "/x/a.tsz", "/x/b.tvr"},
        {"[main]\nleft=12px\ndisplay=1\nnext=0\nlogo=0\n", 434, true, false, false, "skins/metal.tsz", "data/data.tvr"},
        {"\x01\x02garbage\xff\n[main\nleft\n", 434, true, true, true, "skins/metal.tsz", "data/data.tvr"},
    };
    for (const auto& c : cases) {
        TempHome home;
        home.Write("settings.ini", c.file);
        const Settings s = Settings::Read(IniFile(home.File("settings.ini")), home.Dir());
        // Dir() ends in a slash, so a relative name is simply appended. The !*p test keeps an
        // expected empty list from becoming the home folder itself.
        const auto path = [&](const char* p) { return *p == '/' || !*p ? QString(p) : home.Dir() + p; };
        EXPECT_EQ(s.left, c.left) << c.file;
        EXPECT_EQ(s.display, c.display) << c.file;
        EXPECT_EQ(s.next, c.next) << c.file;
        EXPECT_EQ(s.logo, c.logo) << c.file;
        EXPECT_EQ(s.skin, path(c.skin)) << c.file;
        EXPECT_EQ(s.list, path(c.list)) << c.file;
    }
}

TEST(Settings, WritesTheKeysInOrder) {
    TempHome home;
    IniFile ini(home.File("settings.ini"));
    Settings s;
    s.left = -5;
    s.top = 20;
    s.display = false;
    s.skin = "/s/k.tsz";
    s.list = "/l/d.tvr";
    s.volume = 35;
    s.mute = true;
    s.Write(ini);
    // The whole text is compared, so a renamed, added or reordered key fails here. Fields not set
    // above show their defaults, such as next=1 and quality=1080.
    EXPECT_EQ(home.Read("settings.ini"), "[main]\nleft=-5\ntop=20\nlist=/l/d.tvr\ndisplay=0\nnext=1\nlogo=1\nskin=/s/k.tsz\n"
                                         "volume=35\nmute=1\nkeepaspect=1\nrepeat=off\nshuffle=0\nspeed=1\n"
                                         "subtitles=auto\nautoCaptions=0\nquality=1080\nontop=0\n");
    // Written again over an older file, the keys stay in place.
    s.left = 7;
    s.Write(ini);
    // The 7 has to win over the -5 left by the first write.
    EXPECT_EQ(Settings::Read(ini, home.Dir()).left, 7);
}

TEST(Settings, HowToWatchIsKept) {
    TempHome home;
    IniFile ini(home.File("settings.ini"));
    Settings s;
    // Values follow member order: speed, subtitles, automaticCaptions, quality, alwaysOnTop. They
    // all differ from the defaults, so a field lost on the way shows up.
    s.watching = {1.25, "de", true, "720", true};
    s.Write(ini);
    const WatchingChoices read = Settings::Read(ini, home.Dir()).watching;
    EXPECT_DOUBLE_EQ(read.speed, 1.25);
    EXPECT_EQ(read.subtitles, "de");
    EXPECT_TRUE(read.automaticCaptions);
    EXPECT_EQ(read.quality, "720");
    EXPECT_TRUE(read.alwaysOnTop);
    // Written by hand, "autoCaptions" and "quality" as the user spells them.
    home.Write("settings.ini", "[main]\nautocaptions=1\nquality=best\nsubtitles=off\n");
    // The lower-case autocaptions must still match the key that Write spells autoCaptions. Speed
    // is absent from the text and so reads as 1.
    const WatchingChoices byHand = Settings::Read(IniFile(home.File("settings.ini")), home.Dir()).watching;
    EXPECT_TRUE(byHand.automaticCaptions);
    EXPECT_EQ(byHand.quality, "best");
    EXPECT_EQ(byHand.subtitles, "off");
    EXPECT_DOUBLE_EQ(byHand.speed, 1);
}

// Volume is held to 0 through 130: 400 becomes 130 and -3 becomes 0, while "loud" is no number and
// gives the default 100. Repeat words match in any case, and an unknown one means Off.
TEST(Settings, VolumeMuteAspectRepeatAndShuffle) {
    const struct {
        const char* file;
        int volume;
        bool mute, keepAspect;
        RepeatMode repeat;
        bool shuffle;
    } cases[] = {
        {"[main]\n", 100, false, true, RepeatMode::Off, false},
        {"[main]\nvolume=45\nmute=1\nkeepaspect=0\n", 45, true, false, RepeatMode::Off, false},
        {"[main]\nvolume=400\n", 130, false, true, RepeatMode::Off, false},
        {"[main]\nvolume=-3\n", 0, false, true, RepeatMode::Off, false},
        {"[main]\nvolume=loud\n", 100, false, true, RepeatMode::Off, false},
        {"[main]\nrepeat=one\nshuffle=1\n", 100, false, true, RepeatMode::One, true},
        {"[main]\nrepeat=All\n", 100, false, true, RepeatMode::All, false},
        {"[main]\nrepeat=twice\nshuffle=maybe\n", 100, false, true, RepeatMode::Off, false},
    };
    for (const auto& c : cases) {
        TempHome home;
        home.Write("settings.ini", c.file);
        const Settings s = Settings::Read(IniFile(home.File("settings.ini")), home.Dir());
        EXPECT_EQ(s.volume, c.volume) << c.file;
        EXPECT_EQ(s.mute, c.mute) << c.file;
        EXPECT_EQ(s.keepAspect, c.keepAspect) << c.file;
        EXPECT_EQ(s.repeat, c.repeat) << c.file;
        EXPECT_EQ(s.shuffle, c.shuffle) << c.file;
    }
}

}  // namespace
