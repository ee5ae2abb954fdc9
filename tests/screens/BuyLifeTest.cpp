// The buy-lives popup: the two purchases at their coin limits, the shop when
// coins run short, the delegate, the interstitial on closing without a life,
// one charge per popup, and the back key under the shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Platform.h"
#include "screens/BuyLife.h"
#include "screens/PurchaseLayer.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

// Opens the buy-lives popup over a host scene, taps its buttons and compares coins, lives, life
// limit, message boxes, sounds and delegate calls with what is expected. A purchase takes effect
// at the tap, while the popup leaves the host only after its slide, so the tests look both before
// and after about half a second. Several of them press again during that slide, when the popup is
// still there but must not act.
constexpr const char* kTooFew = "You don't have enough coins. You can get coins here!";
constexpr const char* kFull = "You life is full!";

// One list for all three calls, so the tests can check their order and not just their number.
struct RecordingDelegate : BuyLifeDelegate {
    void onBuyLifeClosed() override { calls.push_back("closed"); }
    void updateCoin() override { calls.push_back("coin"); }
    void updateLife() override { calls.push_back("life"); }
    std::vector<std::string> calls;
};

class BuyLifeTest : public sidetest::SidePopupsTest {
protected:
    // The popup gets tag 101, and the tests take a null getChildByTag(101) to mean that it has
    // closed. The delegate is set before the popup is shown.
    BuyLife* open(BuyLifeDelegate* delegate = nullptr) {
        openHost();
        BuyLife* b = BuyLife::create();
        if (b) b->setBuyLifeDelegate(delegate);
        return show(b, nullptr, 101, 3);
    }
    // Finds the shop by its type among the host's direct children; null means that none is open.
    PurchaseLayer* shop() const {
        for (eng::Node* child : host_->getChildren())
            if (auto* p = dynamic_cast<PurchaseLayer*>(child)) return p;
        return nullptr;
    }
    static DataManager* dm() { return DataManager::getInstance(); }
};

struct PurchaseCase {
    const char* name;
    const char* button;
    unsigned coins, lives;
    // Expected afterwards.
    unsigned coinsAfter, livesAfter, limitAfter;
    bool closes;
    // Compared with kTooFew by address when the shop is checked, so a row must name that constant
    // and not repeat its text.
    const char* message;  // null: none
};

TEST_F(BuyLifeTest, PurchasesAtTheirCoinLimits) {
    // Raising costs 500, lifts the limit from 5 to 6 and fills the lives: 700 coins and 2 lives
    // become 200 and 6. Filling costs 32 and goes up to the limit. Full lives are checked before
    // coins, as the last row shows: with 0 coins it still reports full lives and opens no shop.
    const PurchaseCase cases[] = {
        {"raise with 500", "get_live_upgrade.png", 500, 5, 0, 6, 6, true, nullptr},
        {"raise with 499", "get_live_upgrade.png", 499, 5, 499, 5, 5, false, kTooFew},
        {"raise with few lives", "get_live_upgrade.png", 700, 2, 200, 6, 6, true, nullptr},
        {"fill with 32", "get_live_fill.png", 32, 2, 0, 5, 5, true, nullptr},
        {"fill with 31", "get_live_fill.png", 31, 2, 31, 2, 5, false, kTooFew},
        {"fill when full", "get_live_fill.png", 1000, 5, 1000, 5, 5, false, kFull},
        {"fill when full, no coins", "get_live_fill.png", 0, 5, 0, 5, 5, false, kFull},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A raise leaves the limit at 6 and later rows expect 5, so no state may carry over.
        freshInstall();
        setCoins(c.coins);
        setLives(c.lives);
        ASSERT_EQ(dm()->getLifeCount(), c.lives);
        eng::messageBoxRecords().clear();
        BuyLife* b = open();
        ASSERT_NE(b, nullptr);
        // Empties the recorded sounds, so the first one found below comes from the tap.
        takeEffects();

        tapNode(findItem(b, c.button));
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(dm()->getCurCoins(), c.coinsAfter);
        EXPECT_EQ(dm()->getLifeCount(), c.livesAfter);
        EXPECT_EQ(dm()->getLifeLimit(), c.limitAfter);
        EXPECT_EQ(host_->getChildByTag(101) == nullptr, c.closes);
        EXPECT_EQ(messageBoxTexts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // Too few coins opens the shop beside the popup; nothing else does.
        EXPECT_EQ(shop() != nullptr, c.message == kTooFew);
        EXPECT_EQ(takeEffects().front(), "click.mp3");
    }
}

TEST_F(BuyLifeTest, TheDelegateHearsLivesThenCoinsAndTheCloseAfterTheSlide) {
    setCoins(100);
    setLives(1);
    RecordingDelegate delegate;
    BuyLife* b = open(&delegate);
    ASSERT_NE(b, nullptr);
    tapNode(findItem(b, "get_live_fill.png"));
    // Both calls have come by the end of the tap; the close is heard only once the slide is over.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"life", "coin"}));
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"life", "coin", "closed"}));
    EXPECT_EQ(host_->getChildByTag(101), nullptr);
}

TEST_F(BuyLifeTest, ASecondTapDuringTheSlideChargesNothingMore) {
    // One charge each: 1200 - 500 = 700 and 600 - 32 = 568. Closing charges nothing.
    struct Case {
        const char* button;
        unsigned coins, coinsAfter;
    };
    // Coins enough for a second purchase of either kind, which must not happen.
    for (const Case& c : {Case{"get_live_upgrade.png", 1200, 700}, Case{"get_live_fill.png", 600, 568},
                          Case{"button_close.png", 600, 600}}) {
        SCOPED_TRACE(c.button);
        freshInstall();
        setCoins(c.coins);
        setLives(1);
        BuyLife* b = open();
        ASSERT_NE(b, nullptr);
        eng::MenuItem* button = findItem(b, c.button);
        tapNode(button);
        // Read after the first tap, so a raise that was paid for counts and a second one would
        // show.
        const unsigned limit = dm()->getLifeLimit();
        fmtest::stepSeconds(0.1f);
        tapNode(button);
        // Calling the handlers directly goes past the buttons, so the popup itself has to refuse,
        // whichever handler comes.
        b->onAddLimitLife(nullptr);
        b->onFillLife(nullptr);
        b->onClose(nullptr);
        EXPECT_EQ(dm()->getCurCoins(), c.coinsAfter);
        EXPECT_EQ(dm()->getLifeLimit(), limit);
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(host_->getChildByTag(101), nullptr);
        EXPECT_EQ(interstitialRequests(), 0);
    }
}

TEST_F(BuyLifeTest, ClosingWithNoLifeLeftAsksForOneInterstitial) {
    struct Case {
        unsigned lives;
        int interstitials;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.lives << " lives");
        freshInstall();
        setLives(c.lives);
        // Compared as a difference, because the first case has already made a request.
        const int before = interstitialRequests();
        BuyLife* b = open();
        ASSERT_NE(b, nullptr);
        takeEffects();
        tapNode(findItem(b, "button_close.png"));
        // A back press during the slide may add neither a sound nor a second request.
        pressBack();
        EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
        fmtest::stepSeconds(0.45f);
        EXPECT_EQ(host_->getChildByTag(101), nullptr);
        EXPECT_EQ(interstitialRequests() - before, c.interstitials);
    }
}

TEST_F(BuyLifeTest, TheShopOpensAboveAndTakesTheBackKeyFirst) {
    // 10 coins are fewer than the 32 a fill costs, so the tap opens the shop.
    setCoins(10);
    setLives(1);
    BuyLife* b = open();
    ASSERT_NE(b, nullptr);
    tapNode(findItem(b, "get_live_fill.png"));
    PurchaseLayer* p = shop();
    ASSERT_NE(p, nullptr);
    const auto& children = host_->getChildren();
    // The shop must stand later than the popup among the host's children, which puts it above.
    EXPECT_GT(std::find(children.begin(), children.end(), p), std::find(children.begin(), children.end(), b));
    fmtest::stepSeconds(0.5f);

    // A tap on the shop's close reaches the shop, not the popup beneath.
    pressBack();
    fmtest::stepSeconds(0.2f);
    pressBack();  // the shop still slides out above
    // 0.2 + 0.3 = 0.5 s after the first press the shop has gone. The popup is still there, so the
    // second press did not fall through to it.
    fmtest::stepSeconds(0.3f);
    EXPECT_EQ(shop(), nullptr);
    ASSERT_EQ(host_->getChildByTag(101), b);
    pressBack();
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(host_->getChildByTag(101), nullptr);
}

}  // namespace
