#include "play/PlayPopups.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace {
PlayPopups* g_installed = nullptr;

const char* popupName(int tag) {
    switch (tag) {
        case kTagQuit:
            return "quit";
        case kTagShop:
            return "coin shop";
        case kTagHelp:
            return "help";
        case kTagPause:
            return "pause";
        case kTagLevelFailed:
            return "level failed";
        case kTagPlayOn:
            return "out of moves";
        case kTagLevelComplete:
            return "level complete";
        default:
            return "unknown";
    }
}
}  // namespace

PlayPopups* PlayPopups::get() {
    return g_installed ? g_installed : &StandInPlayPopups::instance();
}

void PlayPopups::install(PlayPopups* popups) {
    // Only the pointer is kept, so the factory must outlive its use here; call this with null
    // before destroying it.
    g_installed = popups;
}

StandInPlayPopups& StandInPlayPopups::instance() {
    static StandInPlayPopups standIn;
    return standIn;
}

eng::Node* StandInPlayPopups::createPopup(int tag, PlayScene*, HelpLayerDelegate* helpDelegate) {
    // Keeps only whether a delegate was given, so the record holds no pointer that could go stale.
    requests_.push_back({tag, helpDelegate != nullptr});
    eng::logDebug("play: %s popup (tag %d) requested; no popup is built yet", popupName(tag), tag);
    auto* node = eng::Node::create();
    node->setName(popupName(tag));
    return node;
}
