// Menu items from atlas frames, the price text and frame animations.
#include <gtest/gtest.h>

#include "core/UIUtils.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/core/CoreFixture.h"

namespace {

// Fills the shared frame cache with five frames of 100 by 40, which the tests then ask for by
// name. Menu items are built with the fixture itself as target, so a press is seen through
// pressedBy_.
class UIUtilsTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        auto* cache = eng::SpriteFrameCache::getInstance();
        for (const char* name : {"btn_play.png", "btn_play_on.png", "star1.png", "star2.png", "star3.png"})
            cache->addSpriteFrame(eng::SpriteFrame::create("ui.png", eng::Rect(0, 0, 100, 40)), name);
    }
    void TearDown() override {
        // The cache outlives the test, so its frames are removed here; otherwise a later test
        // could find names it never added.
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        coretest::CoreTest::TearDown();
    }

public:
    // Public because each test is a class derived from the fixture, and C++ does not let it form
    // &UIUtilsTest::onPress from a protected member.
    void onPress(eng::Object* sender) { pressedBy_ = sender; }
    eng::Object* pressedBy_ = nullptr;
};

TEST_F(UIUtilsTest, PressedLookIsTheFrameGrownAndGrey) {
    auto* item = UIUtils::createMenuItemSpriteWithAnim("btn_play.png", this, &UIUtilsTest::onPress);
    ASSERT_NE(item, nullptr);
    auto* normal = static_cast<eng::Node*>(item->getNormalImage());
    auto* pressed = static_cast<eng::Node*>(item->getSelectedImage());
    EXPECT_FLOAT_EQ(normal->getScaleX(), 1.f);
    EXPECT_EQ(normal->getColor(), eng::RGBA::white());
    // The 100 by 40 frame grows by a twentieth to 105 by 42. Its position is the centre of the
    // normal frame, 50 and 20, so it spreads evenly to all sides.
    EXPECT_FLOAT_EQ(pressed->getScaleX(), 1.05f);
    EXPECT_EQ(pressed->getColor(), eng::RGBA::gray());
    // Grown about its centre, not its corner.
    EXPECT_EQ(pressed->getPosition(), eng::Point(50, 20));
    item->activate();
    EXPECT_EQ(pressedBy_, item);
}

TEST_F(UIUtilsTest, PlainItemsAndMissingFrames) {
    auto* plain = UIUtils::createMenuItemSprite("btn_play.png");
    ASSERT_NE(plain, nullptr);
    // Without the animated variant the pressed look keeps its normal size.
    EXPECT_FLOAT_EQ(static_cast<eng::Node*>(plain->getSelectedImage())->getScaleX(), 1.f);
    auto* two = UIUtils::createMenuItemSprite("btn_play.png", "btn_play_on.png", this, &UIUtilsTest::onPress);
    ASSERT_NE(two, nullptr);
    auto* onFrame = static_cast<eng::Sprite*>(two->getSelectedImage())->getSpriteFrame();
    EXPECT_EQ(onFrame, eng::SpriteFrameCache::getInstance()->findSpriteFrame("btn_play_on.png"));
    // A missing frame gives no item at all, even when only the pressed one is missing, so callers
    // have to check for null.
    EXPECT_EQ(UIUtils::createMenuItemSpriteWithAnim("nope.png", nullptr), nullptr);
    EXPECT_EQ(UIUtils::createMenuItemSprite("btn_play.png", "nope.png"), nullptr);
}

TEST_F(UIUtilsTest, PriceTextDropsLettersOnly) {
    struct Case {
        const char* des;
        const char* price;
    };
    // Digits, punctuation, currency signs and spaces stay: "4,99 EUR" keeps its trailing blank,
    // and the yen sign, several bytes long in UTF-8, comes through whole.
    for (Case c : {Case{"US$4.99", "$4.99"}, Case{"4,99 EUR", "4,99 "}, Case{"", ""}, Case{"¥600", "¥600"}})
        EXPECT_EQ(UIUtils::priceFromDescription(c.des), c.price) << c.des;
    EXPECT_EQ(UIUtils::VELDRAN_getKjhgfdShopPrice(1), "") << "no shop description yet";
}

TEST_F(UIUtilsTest, AnimationTakesTheNumberedFrames) {
    eng::Animation* anim = DataManager::getInstance()->animationWithFrame("star", 1, 3, 0.1f);
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->getFrames().size(), 3u);
    // Both ends of the range count: 1 to 3 gives star1, star2 and star3, so index 2 holds
    // star3.png.
    EXPECT_EQ(anim->getFrames()[2]->getSpriteFrame(),
              eng::SpriteFrameCache::getInstance()->findSpriteFrame("star3.png"));
    EXPECT_FLOAT_EQ(anim->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(anim->getLoops(), 1u);
    // A range that runs backwards gives an animation without frames, not null.
    EXPECT_EQ(DataManager::getInstance()->animationWithFrame("star", 3, 1, 0.1f)->getFrames().size(), 0u);
}

}  // namespace
