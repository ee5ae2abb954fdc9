// The game's shared rule vocabulary, kept below the board so that the game
// data, the board, the play scene, the screens and the launch all read one
// copy: game modes, the frozen covers, child tags and z orders of the play
// scene's and the map's popups, and the daily mission ids.
#pragma once

// ---- game modes: a level's "gameModeName" ----
// Any other mode (1, or 0 when missing) counts moves.
using GameMode = int;
constexpr GameMode kGameModeTime = 2;     // seconds instead of moves
constexpr GameMode kGameModeIce = 3;      // moves, and the frozen-cover goal
constexpr GameMode kGameModeTimeIce = 4;  // seconds, and the frozen-cover goal
constexpr GameMode kGameModeDirty = 5;    // fruit may arrive dirty

inline bool isTimeMode(GameMode mode) {
    return mode == kGameModeTime || mode == kGameModeTimeIce;
}
inline bool hasFrozenCoverGoal(GameMode mode) {
    return mode == kGameModeIce || mode == kGameModeTimeIce;
}
inline bool hasDirtyFruit(GameMode mode) {
    return mode == kGameModeDirty;
}

// ---- frozen covers: the "tile_jelly" codes the frozen-cover goal counts ----
constexpr int kFrozenCoverIce = 1;
constexpr int kFrozenCoverIce2 = 2;
constexpr int kFrozenCoverIce3 = 5;

inline bool isFreezeCover(int cover) {
    return cover == kFrozenCoverIce || cover == kFrozenCoverIce2 || cover == kFrozenCoverIce3;
}

// ---- the play scene: child tags and z orders ----
enum PlaySceneTag {
    kTagTargetTips = 10,  // the goal banner
    kTagTeach = 100,      // the lesson, or the guide's finger
    kTagGuideShade = 101,
    kTagGuideBubble = 102,
    kTagQuit = 103,
    kTagShop = 104,
    kTagHelp = 105,
    kTagPause = 106,
    kTagLevelFailed = 107,
    kTagPlayOn = 108,  // the out-of-moves popup
    kTagLevelComplete = 109,
};
// Popups, the goal banner and the end-of-level effects.
constexpr int kPopupZ = 50;
// The quit popup that the pause popup opens as it leaves.
constexpr int kQuitFromPauseZ = 100;

// ---- the map: child tags ----
enum MapSceneTag {
    kTagMapBuyLife = 101,
    kTagMapShop = 102,
    kTagMapSettings = 103,
    kTagMapGift = 104,
    kTagMapLevelGoal = 105,
    kTagMapDailyGift = 107,  // while it is open the map refuses touches and buttons
};

// ---- daily missions: what each counter counts ----
// 0 and 1 are rows of the missions screen that nothing counts; 8 is counted
// but takes no part in the daily reset or the points.
using MissionType = int;
constexpr MissionType kMissionTodayCandy = 2;
constexpr MissionType kMissionStripeBomb = 3;
constexpr MissionType kMissionAreaBomb = 4;
constexpr MissionType kMissionColorBomb = 5;
constexpr MissionType kMissionLevelStart = 6;
constexpr MissionType kMissionStripeArea = 7;
constexpr MissionType kMissionStripeStripe = 8;
