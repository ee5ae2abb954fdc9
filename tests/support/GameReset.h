// One reset for every game singleton, run by the engine fixture before and
// after each case.
#pragma once

namespace fmtest {

// Forgets the advertising bridge's pending calls and video outcome, turns
// analytics off and drops its records; drops the store layer (its node, pay
// manager, shop table and common information), its fulfilment, the time
// servers and the learned time difference; drops the game data, the encrypted
// store and the daily missions (the next getInstance() loads them again from
// the writable folder), brings the store cipher settings back, and puts the
// play scene's popups back to the stand-in with no requests recorded. Only the
// layers the test executable links are touched.
void resetGameSingletons();

}  // namespace fmtest
