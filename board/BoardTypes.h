// Value types shared by the board, its pieces, the play scene and the lessons.
// Plain 32-bit integers: level files and goal lists carry the same numbers.
#pragma once

#include <cstdint>

#include "core/GameRules.h"

// Cell kind, from "tile_bg".
enum TileType : int32_t {
    kTileHole = 0,
    kTileNormal = 1,
    kTileEntrance = 2,
    kTileExit = 3,
    kTileAir = 4,
    kTilePortalIn = 5,
    kTilePortalOut = 6,
};

// What a cell holds.
enum ItemType : int32_t {
    kItemEmpty = 0,
    kItemFruit = 1,  // any piece that is not an animal
    kItemAnimal = 2,
};

// Kind of a piece; the same numbers (plus the event codes below) are goal codes.
enum CandyType : int32_t {
    kCandyFirstFruit = 0,
    kCandyLastNormal = 5,  // kinds 0..5 may become dirty
    kCandyFruit6 = 6,
    kCandyColourBomb = 7,  // the colour bomb's face
    kCandyAnimal = 8,
    kCandyStagedLast = 9,    // the next hit clears it
    kCandyStagedFirst = 10,  // a hit turns it into 9
    kCandyBasket = 13,
    kCandyLauncher = 14,
    kCandyBubble = 16,
    kCandyFirecracker = 19,
};

// Random fruit are drawn from kinds 0 to "numberOfColours" - 1, at most this many kinds.
constexpr int kMaxColours = 7;

// Goal codes reported for events rather than pieces.
constexpr int32_t kGoalFlower = 11;
constexpr int32_t kGoalBoss = 12;
constexpr int32_t kGoalSodaCan = 15;
constexpr int32_t kGoalBubble = 16;
constexpr int32_t kGoalJelly = 17;
constexpr int32_t kGoalBottomPanel = 18;  // the goal panel's icon for every bottom piece
constexpr int32_t kGoalAddMove = 50;
constexpr int32_t kGoalIce = 51;
constexpr int32_t kGoalBottomBase = 51;  // + BottomType: 52..57

// "tile_buff".
enum CandyState : int32_t {
    kCandyStateNormal = 0,
    kCandyStateBubble = 1,
};

enum BombType : int32_t {
    kBombNone = 0,
    kBombRow = 1,     // stripe clearing its row (from a vertical four)
    kBombColumn = 2,  // stripe clearing its column (from a horizontal four)
    kBombArea = 3,
    kBombColour = 4,
    kBombCross = 6,      // stripe + stripe
    kBombBigArea = 7,    // area + area
    kBombBigCross = 8,   // stripe + area
    kBombBigColour = 9,  // colour + colour
};

// "tile_jelly": lies under the piece.
enum CoverType : int32_t {
    kCoverNone = 0,
    kCoverIce = 1,
    kCoverIce2 = 2,
    kCoverGrass = 3,
    kCoverDust = 4,
    kCoverIce3 = 5,
    kCoverJelly = 6,
    kCoverSod = 7,
    kCoverSod2 = 8,
};

// "tile_lock": stands over the cell and holds its piece.
enum ObstructType : int32_t {
    kObstructNone = 0,
    kObstructCage = 1,
    kObstructIceBlock = 2,
    kObstructMachine6 = 3,  // fruit machines: 3, 6, 7, 8
    kObstructStone = 4,
    kObstructStone2 = 5,
    kObstructMachine3 = 6,
    kObstructMachine4 = 7,
    kObstructMachine5 = 8,
    kObstructIceMachine = 9,
    kObstructMonster = 10,
    kObstructFlower = 11,
    kObstructBoss = 12,
    kObstructAddMove = 13,
    kObstructBarrel = 14,
    kObstructSodaCan = 15,
    kObstructBubbleMachine = 16,
    kObstructHardStone = 17,
    kObstructHardStone2 = 18,
    kObstructStone3 = 19,
    kObstructStone4 = 20,
    kObstructStone5 = 21,
    kObstructCage2 = 22,
};

// "tile_bottom": a hidden piece whose named cell is the block's lower-left corner.
enum BottomType : int32_t {
    kBottomNone = 0,
    kBottomOne = 1,      // 1 x 1
    kBottomTwoWide = 2,  // 2 x 1
    kBottomTwoHigh = 3,  // 1 x 2
    kBottomFour = 4,     // 2 x 2
    kBottomSixWide = 5,  // 3 x 2
    kBottomSixHigh = 6,  // 2 x 3
};

// "tile_special": the conveyor direction of a cell.
enum TileState : int32_t {
    kTileStateNone = 0,
    kTileStateUp = 1,
    kTileStateDown = 2,
    kTileStateLeft = 3,
    kTileStateRight = 4,
};

// End-of-turn state of the board.
enum GameState : int32_t {
    kGameStatePlaying = 0,
    kGameStateLimitReached = 1,
    kGameStateFiringBombs = 2,
    kGameStateBonus = 3,
    kGameStateFinishPending = 4,
    kGameStateFinished = 5,
};

// The frozen covers are the game data's (isFreezeCover counts them for the goal).
static_assert(kCoverIce == kFrozenCoverIce && kCoverIce2 == kFrozenCoverIce2 &&
                  kCoverIce3 == kFrozenCoverIce3,
              "the board's ice covers are the frozen covers of the game rules");
inline bool isSodCover(int32_t cover) {
    return cover == kCoverSod || cover == kCoverSod2;
}
// Covers that a hit on the cell wears away (the rest never go).
inline bool isHittableCover(int32_t cover) {
    return isFreezeCover(cover) || isSodCover(cover);
}
inline bool isAnimalKind(int32_t kind) {
    return kind == kCandyAnimal || kind == kCandyBasket || kind == kCandyLauncher;
}
