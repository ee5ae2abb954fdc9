// The coin packs the shop sells (goods 1 to 5) and how a bought one is
// credited. The coin shop and the store layer's fulfilment (a purchase
// answered after its shop closed) credit through the same function, so a
// pack is worth the same either way.
#pragma once

// Coins of a pack by good id: 32, 200, 420, 900, 2400 for goods 1 to 5; 0
// for any other id.
int coinsForGood(int goodId);

// Credits a bought pack as the coin shop does: its coins through DataManager
// (stored at once, "CoinNumberChanged" posted) and, for the first pack ever,
// the first-purchase flag cleared and the banner hidden. A good the shop does
// not sell credits nothing, writes the shop's log line and answers false.
// A durable point: the credited coins are on disk when it returns.
bool creditCoinPack(int goodId);

// Makes creditCoinPack the store layer's fulfilment; done at launch.
void installPurchaseFulfilment();
