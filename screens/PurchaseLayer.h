// The coin shop: five coin packs, each on a button showing its price, bought
// through the store layer. A successful purchase credits the pack's coins;
// the very first one also hides the banner for good.
#pragma once

#include <string>

#include "screens/ClosingGuard.h"
#include "services/Lib_PayListener.h"
#include "ui/CommonLayer.h"

class PurchaseLayer : public CommonLayer, public Pelorin::Lib_PayListener {
public:
    static constexpr int kPackCount = 5;
    // The price labels' size when the prices are not known yet.
    static constexpr int kDefaultPriceFontSize = 29;

    // Registers with the pay manager; the opener then calls init().
    PurchaseLayer();
    ~PurchaseLayer() override;

    void onExit() override;
    void onClose(eng::Object* sender) override;
    void onKeyBackClicked() override;
    bool initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() const override;

    void payResult(int goodId, bool ok) override;
    virtual int getCoinsByTag(int tag);
    // A pack's button: buys good tag + 1.
    virtual void onBuyCoins(eng::Object* sender);
    void onPurchaseStateChange(eng::Object* sender);

    bool isBusy() const { return busy_; }

    // The price labels' size from the price text of good 5: 175 / its length
    // in bytes, the length capped at 7.
    static int priceFontSize(const std::string& lastPackPrice);

private:
    bool busy_ = false;
    ClosingGuard closing_;
};
