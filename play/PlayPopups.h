// The one place where the play scene gets its popups: pause, help, quit, the
// coin shop and the three results of a level. The popups themselves belong to
// the map-and-popups screens, which install their factory here; until they do,
// a stand-in records every request and answers a bare tagged node, so that the
// scene's checks by child tag behave as they will with the real popups.
#pragma once

#include <vector>

#include "core/GameRules.h"
#include "play/HelpLayerDelegate.h"

namespace eng {
class Node;
}

class PlayScene;

class PlayPopups {
public:
    virtual ~PlayPopups() = default;

    // The popup of that tag, made and initialised for the scene, or null when
    // it cannot be shown. helpDelegate is only given with the help popup.
    virtual eng::Node* createPopup(int tag, PlayScene* scene, HelpLayerDelegate* helpDelegate) = 0;

    // The installed factory, or the stand-in.
    static PlayPopups* get();
    // Not owned; null brings the stand-in back.
    static void install(PlayPopups* popups);
};

// Records and logs each request; answers an empty node.
class StandInPlayPopups : public PlayPopups {
public:
    struct Request {
        int tag;
        bool withHelpDelegate;
    };

    eng::Node* createPopup(int tag, PlayScene* scene, HelpLayerDelegate* helpDelegate) override;

    static StandInPlayPopups& instance();
    const std::vector<Request>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<Request> requests_;
};
