// The host's player buys one coin pack on the map: the map's coin button, the
// pack's button in the coin shop, the store's answer, then the shop's close.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/CoinPacks.h"
#include "core/DataManager.h"
#include "core/GameRules.h"
#include "core/UIUtils.h"
#include "host/library/HostPlayer.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_PayListener.h"

namespace {
// The store answers on a Java thread, in real time while the frames run as
// fast as they can: while the player waits for it each frame takes its own
// time, and the player gives up this long after the store's delay.
constexpr int kAnswerMarginMs = 5000;
constexpr auto kFrameTime = std::chrono::microseconds(16667);

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void HostPlayer::startBuy(int good, int storeDelayMs) {
    startFlow(0);
    buy_ = Buy::OpenShop;
    buyGood_ = good;
    buyPayId_ = -1;
    buyWaitMs_ = storeDelayMs + kAnswerMarginMs;
}

std::string HostPlayer::buyStep(eng::Node* map) {
    DataManager* dm = DataManager::getInstance();
    eng::Node* shop = map->getChildByTag(kTagMapShop);
    const std::string good = "good " + std::to_string(buyGood_);
    switch (buy_) {
        case Buy::OpenShop:
            if (shop) {
                buy_ = Buy::TapPack;
                return "";
            }
            return tapButton(map, findNamed(map, "coins"),
                             "map: " + std::to_string(dm->getCurCoins()) + " coins, tap the coin button");
        case Buy::TapPack: {
            if (!shop) return "";
            eng::Node* pack = findNamed(shop, "pack" + std::to_string(buyGood_));
            std::string step =
                tapButton(shop, pack,
                          "coin shop: tap " + good + " (" + std::to_string(coinsForGood(buyGood_)) +
                              " coins, price \"" + UIUtils::VELDRAN_getKjhgfdShopPrice(buyGood_) + "\")");
            if (tapPending_) {
                // The tap lands next frame and takes the next pay id.
                buy_ = Buy::Answer;
                buyPayId_ = Pelorin::Lib_PayListener::g_nID;
                coinsBefore_ = dm->getCurCoins();
                buyGiveUp_ = nowMs() + buyWaitMs_;
            }
            return step;
        }
        case Buy::Answer: {
            for (const Pelorin::PayRequest& r : Pelorin::Lib_GameAbout::getInstance()->pendingPurchases()) {
                if (r.goodId != buyGood_ || r.payId < buyPayId_ || r.state != Pelorin::PayRequest::Delivered)
                    continue;
                buy_ = Buy::Close;
                const unsigned coins = dm->getCurCoins();
                return "say coin shop: " + good + (r.ok ? " bought, " : " not bought (the store said no), ") +
                       std::to_string(coins - coinsBefore_) + " coins credited, coins now " +
                       std::to_string(coins);
            }
            if (nowMs() < buyGiveUp_) {
                std::this_thread::sleep_for(kFrameTime);
                return "";
            }
            state_ = State::Done;
            char waited[32];
            std::snprintf(waited, sizeof waited, "%g", buyWaitMs_ / 1000.0);
            return "say stuck: coin shop: no answer from the store for " + good + " within " + waited +
                   " s\nstuck";
        }
        case Buy::Close:
            if (!shop) {
                state_ = State::Done;
                buy_ = Buy::None;
                return "say buy: ended on the map with " + std::to_string(dm->getCurCoins()) + " coins\ndone";
            }
            return tapButton(shop, findNamed(shop, "close"), "coin shop: tap close");
        case Buy::None:
            break;
    }
    return "";
}
