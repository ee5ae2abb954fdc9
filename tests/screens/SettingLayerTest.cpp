// The settings popup: its switches show and store the music and sound
// switches, the music one stops and restarts the map's music.
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "engine/Audio.h"
#include "screens/SettingLayer.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

using sidetest::SidePopupsTest;

// Finds the switches by the picture that the stored state calls for. If picture and store
// disagree, the helper returns null and the tap on it fails the test.
class SettingLayerTest : public SidePopupsTest {
protected:
    SettingLayer* open() {
        openHost();
        // The tag 103 lets the tests ask the host later whether the popup has gone.
        return show(eng::createObject<SettingLayer>(), nullptr, 103);
    }
    eng::MenuItem* musicSwitch(SettingLayer* s) {
        // The store is read at each call, so look the switch up again after every tap instead of
        // keeping the pointer.
        return findItem(s, dm()->isMusicOn() ? "music_on.png" : "music_off.png");
    }
    eng::MenuItem* soundSwitch(SettingLayer* s) {
        return findItem(s, dm()->isSoundOn() ? "sound_on.png" : "sound_off.png");
    }
    static DataManager* dm() { return DataManager::getInstance(); }
};

TEST_F(SettingLayerTest, TheSwitchesShowTheStoredStateFirst) {
    struct Case {
        bool music, sound;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", sound " << c.sound);
        // Both values are stored before the popup is created, as it has to show them from the
        // start.
        dm()->setMusicOn(c.music);
        dm()->setSoundOn(c.sound);
        SettingLayer* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_NE(findItem(s, c.music ? "music_on.png" : "music_off.png"), nullptr);
        // The opposite picture must be absent too, which rules out a switch drawn twice.
        EXPECT_EQ(findItem(s, c.music ? "music_off.png" : "music_on.png"), nullptr);
        EXPECT_NE(findItem(s, c.sound ? "sound_on.png" : "sound_off.png"), nullptr);
        EXPECT_EQ(findItem(s, c.sound ? "sound_off.png" : "sound_on.png"), nullptr);
    }
}

TEST_F(SettingLayerTest, MusicOffStopsTheMapMusicAndOnStartsItLoopedFromTheStart) {
    dm()->playMusic("map_bg.mp3");
    SettingLayer* s = open();
    ASSERT_NE(s, nullptr);
    auto* audio = eng::Audio::getInstance();
    // Drops the record of the music started above, so the last entry read below can only come from
    // the switch.
    audio->records().clear();

    tapNode(musicSwitch(s));
    EXPECT_FALSE(dm()->isMusicOn());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(frameOf(findItem(s, "music_off.png")), "music_off.png");

    tapNode(musicSwitch(s));
    EXPECT_TRUE(dm()->isMusicOn());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    ASSERT_FALSE(audio->records().empty());
    const auto& last = audio->records().back();
    EXPECT_EQ(last.kind, "music");
    EXPECT_EQ(last.file, "map_bg.mp3");
    EXPECT_TRUE(last.loop);
    // Neither tap on the music switch plays an effect.
    EXPECT_TRUE(takeEffects().empty());
}

TEST_F(SettingLayerTest, SoundOffSilencesThePopupsOwnClicksFromTheNextSoundOn) {
    SettingLayer* s = open();
    ASSERT_NE(s, nullptr);
    // Discards whatever opening the popup played.
    takeEffects();
    tapNode(soundSwitch(s));
    EXPECT_FALSE(dm()->isSoundOn());
    EXPECT_TRUE(dm()->isMusicOn());
    tapNode(findItem(s, "settings_contact.png"));
    tapNode(findItem(s, "button_close.png"));
    fmtest::stepSeconds(0.5f);
    // Covers all three taps, so the tap that turns sound off is silent as well.
    EXPECT_TRUE(takeEffects().empty());
    EXPECT_EQ(host_->getChildByTag(103), nullptr);
}

TEST_F(SettingLayerTest, ContactAsksForTheMailWithTheFarthestLevelAndTheBackKeyClosesOnce) {
    dm()->setFarthest(37);
    SettingLayer* s = open();
    ASSERT_NE(s, nullptr);
    takeEffects();
    tapNode(findItem(s, "settings_contact.png"));
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"click.mp3"});
    ASSERT_EQ(java_.count("sendMail"), 1u);
    // The count above is exactly one, so the comparison runs once; the first argument is the
    // farthest level, 37.
    for (const auto& c : java_.calls()) {
        if (c.call.method == "sendMail") {
            EXPECT_EQ(c.call.args.front(), eng::JavaValue(int32_t{37}));
        }
    }
    fmtest::stepSeconds(0.1f);  // the same sound within 0.02 s is dropped
    pressBack();
    fmtest::stepSeconds(0.1f);
    pressBack();
    // Tapped while the popup is closing. Music is on, so a switch that still acted would turn it
    // off, and a second close would add effects to the list.
    tapNode(musicSwitch(s));
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    EXPECT_TRUE(dm()->isMusicOn());
    fmtest::stepSeconds(0.4f);
    EXPECT_EQ(host_->getChildByTag(103), nullptr);
}

}  // namespace
