// What the board needs from the scene that plays it. The play scene
// implements it; the board tests and the benches use tests/support/FakeBoxHost.h.
#pragma once

#include "core/GameRules.h"
#include "engine/Node.h"
#include "engine/Types.h"

class BoxHost {
public:
    virtual ~BoxHost() = default;

    // Moves left ("Limit" + 5 at the start) and seconds left.
    virtual int getMoveLimit() const = 0;
    virtual void setMoveLimit(int moves) = 0;
    virtual int getTimeLimit() const = 0;
    // Shows the move counter again after the board changed it.
    virtual void updateMoveStep() = 0;
    // World position where the bonus effects start.
    virtual eng::Point getCrazyPoint() const = 0;
    // Next lesson step (teaching mode only).
    virtual void doNextStep() = 0;

    // The scene's node: parent of the board background, tips and effects.
    virtual void addBoxChild(eng::Node* child, int z, int tag = eng::Node::kInvalidTag) = 0;
    virtual eng::Node* getBoxChildByTag(int tag) const = 0;
    // The node that the board's children live in, for coordinate conversions.
    virtual eng::Node* getHostNode() const = 0;
    // Adds the result popup of that tag (kTagLevelComplete, kTagPlayOn or
    // kTagLevelFailed) at kPopupZ; false when it cannot be shown.
    virtual bool openResultPopup(int tag) = 0;
};
