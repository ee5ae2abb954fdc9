// Sells lives for coins: raising the life limit by one for 500 coins (which
// fills the lives to the new limit) and filling the lives to the limit for
// 32. With too few coins it opens the coin shop above itself.
#pragma once

#include "engine/Sprite.h"
#include "screens/ClosingGuard.h"
#include "ui/MyLayerColor.h"

// How the opener learns of purchases and of the popup's closing.
class BuyLifeDelegate {
public:
    virtual void onBuyLifeClosed() = 0;
    virtual void updateCoin() = 0;
    virtual void updateLife() = 0;

protected:
    // Never deleted through the interface.
    ~BuyLifeDelegate() = default;
};

class BuyLife : public MyLayerColor {
public:
    static constexpr unsigned kRaiseLimitCoins = 500;
    static constexpr unsigned kFillCoins = 32;

    static BuyLife* create();

    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    void moveToCenter();
    void setBuyLifeDelegate(BuyLifeDelegate* delegate) { delegate_ = delegate; }

    void onAddLimitLife(eng::Object* sender);
    void onFillLife(eng::Object* sender);
    void onClose(eng::Object* sender);
    void onAfterClose();
    // Opens the coin shop above this popup, which stays open beneath it.
    void goToCoinPurchase();

    void setShouldPlayOn(bool playOn) { playOn_ = playOn; }
    void checkShouldPlayOn();
    void showAd() {}

    eng::Sprite* getPanel() const { return panel_; }

private:
    // Both purchases: lives up to the limit, the opener told, and out.
    void fillAndLeave();
    void tooFewCoins();
    void slideOut();

    BuyLifeDelegate* delegate_ = nullptr;  // not owned
    bool playOn_ = false;
    eng::Sprite* panel_ = nullptr;  // child; every widget is in it
    ClosingGuard closing_;
};
