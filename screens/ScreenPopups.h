// The one place where the play scene and the map get their popups, one entry
// per tag: the three results of a level here, pause, quit, coin shop, help
// and the map's own popups with the feature popups.
#pragma once

#include "play/PlayPopups.h"

namespace eng {
class Node;
}
class BuyLifeDelegate;

class ScreenPopups : public PlayPopups {
public:
    eng::Node* createPopup(int tag, PlayScene* scene, HelpLayerDelegate* helpDelegate) override;

    static ScreenPopups& instance();
    // Makes these the play scene's popups.
    static void install();

    // The map's popups by their tag (101 buy lives without delegate, 102 coin
    // shop, 103 settings, 104 video gift, 107 daily gift); null when that
    // popup cannot be shown.
    static eng::Node* createMapPopup(int tag);
    // The buy-lives popup for a level start without lives (with the goal
    // popup as delegate) or a retry without lives (told to play on).
    static eng::Node* createBuyLife(BuyLifeDelegate* delegate, bool shouldPlayOn);
    // The popup no longer tells that delegate anything.
    static void clearBuyLifeDelegate(eng::Node* buyLife);
};
