/*
 * Turns a popup tag into a newly created layer, with one switch for the play scene and another for
 * the map. install hands the single instance to PlayPopups, which reaches createPopup through the
 * virtual call, while the map's functions are static and need no instance. Creation results pass
 * through made, so a failure is logged and reaches the caller as null.
 */
#include "screens/ScreenPopups.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "screens/BuyLife.h"
#include "screens/DailyLayer.h"
#include "screens/GiftLayer.h"
#include "screens/HelpLayer.h"
#include "screens/LevelCompleteLayer.h"
#include "screens/LevelFailedLayer.h"
#include "screens/LevelProgressLayer.h"
#include "screens/MapScene.h"
#include "screens/PauseLayer.h"
#include "screens/PurchaseLayer.h"
#include "screens/QuitLayer.h"
#include "screens/SettingLayer.h"

namespace {
// Passes the pointer on unchanged, null included, so callers must test the result. The conversion
// to eng::Node needs the full class of T, hence the include of each popup's header.
template <class T>
eng::Node* made(T* popup, const char* what) {
    if (!popup) eng::log("screens: the %s popup could not be made", what);
    return popup;
}

}  // namespace

ScreenPopups& ScreenPopups::instance() {
    // Built on first use and kept until the program ends, so the pointer given to PlayPopups stays
    // valid.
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
        case kTagQuit:
            return made(QuitLayer::create(), "quit");
        case kTagShop:
            return made(eng::createObject<PurchaseLayer>(), "coin shop");
        case kTagHelp: {
            HelpLayer* help = eng::createObject<HelpLayer>();
            // The delegate is set before the popup is handed out; the null test is needed here
            // because made only logs a failure afterwards.
            if (help) help->setDelegate(helpDelegate);
            return made(help, "help");
        }
        case kTagPause:
            return made(PauseLayer::create(), "pause");
        default:
            // An unknown tag gives the same null as a failed creation, and only the log text tells
            // them apart.
            eng::log("screens: no play-scene popup has tag %d", tag);
            return nullptr;
    }
}

eng::Node* ScreenPopups::createMapPopup(int tag) {
    switch (tag) {
        case kTagMapBuyLife:
            return createBuyLife(nullptr, false);
        case kTagMapShop:
            return made(eng::createObject<PurchaseLayer>(), "coin shop");
        case kTagMapSettings:
            return made(eng::createObject<SettingLayer>(), "settings");
        case kTagMapGift:
            return made(eng::createObject<GiftLayer>(), "video gift");
        case kTagMapDailyGift:
            return made(eng::createObject<DailyLayer>(), "daily gift");
        default:
            eng::log("screens: no map popup has tag %d", tag);
            return nullptr;
    }
}

eng::Node* ScreenPopups::createBuyLife(BuyLifeDelegate* delegate, bool shouldPlayOn) {
    BuyLife* buyLife = BuyLife::create();
    // Both settings are skipped when creation failed, and made below then logs it.
    if (buyLife) {
        buyLife->setBuyLifeDelegate(delegate);
        buyLife->setShouldPlayOn(shouldPlayOn);
    }
    return made(buyLife, "buy lives");
}

void ScreenPopups::clearBuyLifeDelegate(eng::Node* buyLife) {
    // A null pointer or a node of another class is left alone. The node must still be alive,
    // because the cast reads its type.
    if (auto* popup = dynamic_cast<BuyLife*>(buyLife)) popup->setBuyLifeDelegate(nullptr);
}
