// Helpers of the bomb, combination, reaction, belt and animal tests: bombs
// laid on a picture board, daily-mission counts, and covers and obstacles.
#pragma once

#include <string>
#include <vector>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DailyMissionManager.h"
#include "tests/board/TurnTestSupport.h"

namespace boardtest {

class BlastTest : public PictureTest {
protected:
    void TearDown() override {
        eng::Random::clearScript();
        PictureTest::TearDown();
    }

    // The fruit on (c, r) carries the bomb, with its look.
    void arm(int c, int r, BombType bomb) {
        Candy* fruit = at(c, r)->getCandy();
        ASSERT_NE(fruit, nullptr) << c << ", " << r;
        if (bomb >= kBombRow && bomb <= kBombColour) {
            fruit->changeToBomb(bomb, false);
        } else {
            fruit->setBombType(bomb);
        }
    }
    BombType bombAt(int c, int r) const {
        Candy* fruit = at(c, r)->getCandy();
        return fruit ? fruit->getBombType() : kBombNone;
    }
    static int missions(MissionType type) {
        return DailyMissionManager::getInstance()->getEventHappenedTimes(type);
    }
    int coverAt(int c, int r) const { return at(c, r)->getCoverType(); }
    int obstacleAt(int c, int r) const { return at(c, r)->getObstructType(); }
    void inRemoveSet(std::initializer_list<CellAt> cells) {
        for (const CellAt& a : cells) box_->getReadyToRemoveTiles()->addObject(at(a.c, a.r));
    }
    // Steps until (c, r) holds no piece; the game time then, or -1.
    double untilEmpty(int c, int r, float seconds = 3.f) {
        return stepUntil([this, c, r]() { return at(c, r)->getItemType() == kItemEmpty; }, seconds);
    }
};

}  // namespace boardtest
