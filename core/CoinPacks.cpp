/*
 * Looks up a good's coins in one table and credits them in a fixed order: coins, first-purchase
 * flag and banner, then the wait for the save, so that the wait covers both changes.
 */
#include "core/CoinPacks.h"

#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "services/Lib_PayManager.h"
#include "services/QBLT_Advertise.h"

namespace {
constexpr int kPackCoins[] = {32, 200, 420, 900, 2400};
constexpr int kPackCount = static_cast<int>(sizeof kPackCoins / sizeof kPackCoins[0]);
}  // namespace

int coinsForGood(int goodId) {
    // Ids start at 1: good 3 reads kPackCoins[2], 420. Since 0 means an unknown good, no pack may
    // be worth 0.
    return goodId >= 1 && goodId <= kPackCount ? kPackCoins[goodId - 1] : 0;
}

bool creditCoinPack(int goodId) {
    const int coins = coinsForGood(goodId);
    if (coins == 0) {
        eng::log("核对nShopID错误:nShopID=%d", goodId);
        return false;
    }
    DataManager* data = DataManager::getInstance();
    data->giveCurCoins(static_cast<unsigned>(coins));
    // The first pack ever bought removes the banner for good.
    if (data->getIsFirstPurchase()) {
        data->setIsFirstPurchase(false);
        QBLT_Advertise::WOLM_hideBanner();
    }
    // A durable point: the player may rely on coins bought.
    eng::SaveWriter::instance().waitUntilDurable("coins bought");
    return true;
}

void installPurchaseFulfilment() {
    Pelorin::Lib_PayManager::VELDRAN_setKjhgfdFulfilment([](int goodId) { creditCoinPack(goodId); });
}
