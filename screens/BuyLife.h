// What the opener of the buy-lives popup hears: the popup closed, coins or
// lives changed.
#pragma once

class BuyLifeDelegate {
public:
    virtual void onBuyLifeClosed() = 0;
    virtual void updateCoin() = 0;
    virtual void updateLife() = 0;
};
