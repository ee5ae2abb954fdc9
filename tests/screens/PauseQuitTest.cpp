// The pause and quit popups over a running level: the switches, the back key
// with the quit popup above the pause popup, and leaving for the map.
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "screens/MapScene.h"
#include "screens/PauseLayer.h"
#include "screens/QuitLayer.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

// Starts a level with play(), opens the pause or quit popup over it and checks what closes, in
// which order and with which sounds. takeEffects() hands over the recorded effects and empties the
// list, so it is also called just to drop earlier ones. Popups leave with a slide and stay
// children of the scene meanwhile; several tests press again in that gap, where a second press
// must do nothing. The steps in seconds are chosen around the ends of these slides.
class PauseQuitTest : public sidetest::SidePopupsTest {
protected:
    // Returns the popup after it has slid in and with its opening sounds dropped, so a test's next
    // takeEffects() starts from an empty list. The result is null if no popup opened, which
    // callers have to check.
    PauseLayer* pause() {
        scene_->onPause(nullptr);
        auto* p = dynamic_cast<PauseLayer*>(scene_->getChildByTag(kTagPause));
        fmtest::stepSeconds(0.5f);
        takeEffects();
        return p;
    }
    // Looks the popup up anew on each call, so it turns null once the popup has left the scene.
    QuitLayer* quit() const { return dynamic_cast<QuitLayer*>(scene_->getChildByTag(kTagQuit)); }
    static DataManager* dm() { return DataManager::getInstance(); }
    // True when the running scene's first child is the map. The check for an empty list comes
    // before front(), which must not be called on one.
    static bool onMap() {
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        return running && !running->getChildren().empty() &&
               dynamic_cast<MapScene*>(running->getChildren().front());
    }
};

TEST_F(PauseQuitTest, PauseSlidesInOverTheLevelAndTheBackKeyClosesIt) {
    ASSERT_NE(play(), nullptr);
    takeEffects();
    scene_->onPause(nullptr);
    auto* p = dynamic_cast<PauseLayer*>(scene_->getChildByTag(kTagPause));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLocalZOrder(), 50);
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_down.mp3"}));
    fmtest::stepSeconds(0.45f);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    EXPECT_NEAR(p->getPanel()->getPositionX(), win.width / 2, 1e-3);
    EXPECT_EQ(p->getOpacity(), 125);

    // Opening and closing the pause popup must not cost a move.
    const int moves = scene_->getMoveLimit();
    pressBack();
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(scene_->getChildByTag(kTagPause), nullptr);
    // On a level without popups the back key opens the quit popup, so this shows that the key did
    // not reach the level as well.
    EXPECT_EQ(scene_->getChildByTag(kTagQuit), nullptr);
    EXPECT_EQ(scene_->getMoveLimit(), moves);
}

TEST_F(PauseQuitTest, BackKeyDuringThePauseSlideAfterQuitClosesOnlyTheQuitPopup) {
    ASSERT_NE(play(), nullptr);
    PauseLayer* p = pause();
    ASSERT_NE(p, nullptr);
    // Holds a reference so that the popup can still be asked for its parent after the scene has
    // let go of it.
    eng::Ref<PauseLayer> keep(p);
    tapNode(findItem(p, "button_quit.png"));
    ASSERT_NE(quit(), nullptr);
    EXPECT_EQ(quit()->getLocalZOrder(), 100);
    // One click for the tap, then the quit popup coming down and the pause popup going up.
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_down.mp3", "remind_up.mp3"}));

    fmtest::stepSeconds(0.1f);
    pressBack();
    // The pause popup is not closed again; the quit popup leaves.
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    // Now 0.45 s after the quit tap, the pause popup is gone. The quit popup began to leave 0.1 s
    // after that tap, is still sliding here, and is gone 0.3 s later.
    fmtest::stepSeconds(0.35f);
    EXPECT_EQ(p->getParent(), nullptr);
    ASSERT_NE(quit(), nullptr);
    fmtest::stepSeconds(0.3f);
    EXPECT_EQ(quit(), nullptr);
    EXPECT_FALSE(onMap());
    EXPECT_EQ(interstitialRequests(), 0);
}

TEST_F(PauseQuitTest, ABackKeyWithOnlyThePausePopupLeftAfterQuitDoesNothingTwice) {
    ASSERT_NE(play(), nullptr);
    PauseLayer* p = pause();
    ASSERT_NE(p, nullptr);
    tapNode(findItem(p, "button_quit.png"));
    takeEffects();
    // Quit and close tapped again while the pause popup slides away.
    p->onQuit(nullptr);
    p->onClose(nullptr);
    p->onKeyBackClicked();
    EXPECT_TRUE(takeEffects().empty());
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(scene_->getChildByTag(kTagPause), nullptr);
    ASSERT_NE(quit(), nullptr);
    // Counting the children finds a second quit popup, which a lookup by tag would hide by
    // returning just one.
    int quits = 0;
    for (eng::Node* child : scene_->getChildren()) quits += child->getTag() == kTagQuit;
    EXPECT_EQ(quits, 1);
}

TEST_F(PauseQuitTest, MusicOffThenOnLoopsTheLevelMusicAndSoundOnlyFlipsItsSwitch) {
    ASSERT_NE(play(), nullptr);
    PauseLayer* p = pause();
    ASSERT_NE(p, nullptr);
    auto* audio = eng::Audio::getInstance();
    // Earlier records are dropped so that the last one below comes from the music button.
    audio->records().clear();

    tapNode(findItem(p, "music_on.png"));
    EXPECT_FALSE(dm()->isMusicOn());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The button is found by the picture it shows, so finding it under this name also proves that
    // the first tap changed the picture.
    tapNode(findItem(p, "music_off.png"));
    EXPECT_TRUE(dm()->isMusicOn());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    ASSERT_FALSE(audio->records().empty());
    EXPECT_EQ(audio->records().back().kind, "music");
    EXPECT_EQ(audio->records().back().file, "game_bg.mp3");
    EXPECT_TRUE(audio->records().back().loop);

    audio->records().clear();
    tapNode(findItem(p, "sound_on.png"));
    EXPECT_FALSE(dm()->isSoundOn());
    EXPECT_TRUE(dm()->isMusicOn());
    EXPECT_TRUE(audio->records().empty());
    tapNode(findItem(p, "button_resume.png"));
    // With the sound off the resume button still closes the popup, but neither the click nor the
    // slide is heard.
    EXPECT_TRUE(takeEffects().empty());
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(scene_->getChildByTag(kTagPause), nullptr);
}

TEST_F(PauseQuitTest, SureGoesToTheMapWithOneInterstitialAndNothingPaidOrTaken) {
    ASSERT_NE(play(), nullptr);
    // Remembered before quitting, as leaving by choice must not touch coins, lives or the level's
    // state.
    const unsigned coins = dm()->getCurCoins(), lives = dm()->getLifeCount();
    const LevelState state = dm()->getCurLevelState();
    scene_->onKeyBackClicked();
    QuitLayer* q = quit();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getLocalZOrder(), PlayScene::kZOverTip);
    fmtest::stepSeconds(0.5f);
    takeEffects();

    tapNode(findItem(q, "quit_sure.png"));
    // The popup is still sliding out, so both calls reach a live object. They must add no sound
    // and no second change of scene.
    q->onSure(nullptr);
    q->onClose(nullptr);
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    fmtest::stepSeconds(0.3f);
    EXPECT_FALSE(onMap());
    // 0.45 s after the tap. The map is not there at 0.3 s, so the scene changes in between, once
    // the slide is over.
    fmtest::stepSeconds(0.15f);
    EXPECT_TRUE(onMap());
    EXPECT_EQ(interstitialRequests(), 1);
    // A further second shows that the advertisement is not requested again once the map runs.
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(interstitialRequests(), 1);
    EXPECT_EQ(dm()->getCurCoins(), coins);
    EXPECT_EQ(dm()->getLifeCount(), lives);
    EXPECT_EQ(dm()->getCurLevelState(), state);
}

TEST_F(PauseQuitTest, CancelAndCloseOnlyDismissTheQuitPopup) {
    for (const char* button : {"quit_cancel.png", "button_close.png"}) {
        SCOPED_TRACE(button);
        ASSERT_NE(play(), nullptr);
        const int moves = scene_->getMoveLimit();
        scene_->onKeyBackClicked();
        ASSERT_NE(quit(), nullptr);
        fmtest::stepSeconds(0.5f);
        tapNode(findItem(quit(), button));
        // The popup is still there after 0.55 s and gone after 0.65 s, so its slide ends between
        // the two.
        fmtest::stepSeconds(0.55f);
        EXPECT_NE(quit(), nullptr);
        fmtest::stepSeconds(0.1f);
        EXPECT_EQ(quit(), nullptr);
        EXPECT_FALSE(onMap());
        EXPECT_EQ(scene_->getMoveLimit(), moves);
        EXPECT_EQ(interstitialRequests(), 0);
    }
}

}  // namespace
