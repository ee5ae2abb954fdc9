#include "screens/ScreenPopups.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "screens/LevelCompleteLayer.h"
#include "screens/LevelFailedLayer.h"
#include "screens/LevelProgressLayer.h"
#include "screens/MapScene.h"

namespace {
template <class T>
eng::Node* made(T* popup, const char* what) {
    if (!popup) eng::log("screens: the %s popup could not be made", what);
    return popup;
}

eng::Node* notBuilt(const char* what, int tag) {
    eng::log("screens: the %s popup (tag %d) is not built yet", what, tag);
    return nullptr;
}
}  // namespace

ScreenPopups& ScreenPopups::instance() {
    static ScreenPopups popups;
    return popups;
}

void ScreenPopups::install() {
    PlayPopups::install(&instance());
}

eng::Node* ScreenPopups::createPopup(int tag, PlayScene* scene, HelpLayerDelegate* helpDelegate) {
    switch (tag) {
        case kTagLevelFailed:
            return made(eng::createObject<LevelFailedLayer>(), "level failed");
        case kTagPlayOn:
            return made(eng::createObject<LevelProgressLayer>(), "out of moves");
        case kTagLevelComplete:
            return made(eng::createObject<LevelCompleteLayer>(), "level complete");
        // Pause, quit, coin shop and help come with the feature popups; until
        // then the stand-in keeps their tags taken.
        case kTagQuit:
        case kTagShop:
        case kTagHelp:
        case kTagPause:
            return StandInPlayPopups::instance().createPopup(tag, scene, helpDelegate);
        default:
            eng::log("screens: no play-scene popup has tag %d", tag);
            return nullptr;
    }
}

eng::Node* ScreenPopups::createMapPopup(int tag) {
    switch (tag) {
        case kTagMapBuyLife:
            return createBuyLife(nullptr, false);
        case kTagMapShop:
            return notBuilt("coin shop", tag);
        case kTagMapSettings:
            return notBuilt("settings", tag);
        case kTagMapGift:
            return notBuilt("video gift", tag);
        case kTagMapDailyGift:
            return notBuilt("daily gift", tag);
        default:
            eng::log("screens: no map popup has tag %d", tag);
            return nullptr;
    }
}

eng::Node* ScreenPopups::createBuyLife(BuyLifeDelegate* delegate, bool shouldPlayOn) {
    (void)delegate;
    (void)shouldPlayOn;
    return notBuilt("buy lives", kTagMapBuyLife);
}

void ScreenPopups::clearBuyLifeDelegate(eng::Node* buyLife) {
    (void)buyLife;
}
