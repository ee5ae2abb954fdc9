// Turn-cycle entry points that the set-up already starts. They stand in until
// the turn cycle and the refill engine are built, which replace this file.
#include "board/Box.h"

void Box::haveMore(float) {}

void Box::onCheckRepair(float) {}

// Until the move search exists every board counts as having a move.
bool Box::isHaveAnyMatched(float) {
    isLocked_ = false;
    return true;
}

void Box::createRepairPart() {}
