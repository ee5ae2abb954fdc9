/*
 * Checks how the frame's size sets the cell size and margin, how those turn a column and row into
 * a position, and how a board is scaled and its tiles looked up. The first tests need just a
 * frame, while the later ones build a whole board from a level. A frame must be set before the
 * geometry is read, because the current geometry follows it.
 */
#include <gtest/gtest.h>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Sprite.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

struct FrameCase {
    const char* name;
    float width, height;
    float cell, margin;
};

class GeometryTest : public boardtest::BoardTest, public ::testing::WithParamInterface<FrameCase> {};

// For the 720 by 1280 frame, cell (2, 3) has its centre at x = 2.5 x 70 + 5 = 180 and y = 3.5 x 70
// + 5 = 250.
TEST_P(GeometryTest, CellSizeAndCentresFollowTheFrame) {
    const FrameCase& f = GetParam();
    setFrame(f.width, f.height);
    BoardGeometry g = BoardGeometry::current();
    EXPECT_FLOAT_EQ(g.cell, f.cell);
    EXPECT_FLOAT_EQ(g.margin, f.margin);
    EXPECT_FLOAT_EQ(g.half(), f.cell / 2.f);
    eng::Point p = Box::convertToPosition(2, 3);
    EXPECT_FLOAT_EQ(p.x, 2.5f * f.cell + f.margin);
    EXPECT_FLOAT_EQ(p.y, 3.5f * f.cell + f.margin);
}

// 640 by 960 is exactly 2:3 and still gets 70, while one unit more in width gives 82. The two 3:4
// frames differ in cell size, so the ratio alone does not decide it.
INSTANTIATE_TEST_SUITE_P(
    Frames, GeometryTest,
    ::testing::Values(FrameCase{"W720H1280", 720, 1280, 70, 5}, FrameCase{"W768H1024", 768, 1024, 82, 6},
                      FrameCase{"W1536H2048", 1536, 2048, 81.5f, 6}, FrameCase{"W640H960", 640, 960, 70, 5},
                      FrameCase{"W720H1080", 720, 1080, 70, 5}, FrameCase{"W641H960", 641, 960, 82, 6}),
    fmtest::caseName);

// 1440 x 3 equals 2160 x 2, so the border itself counts as narrow; 1441 x 3 = 4323 is just past
// 4320. The extra is twice the margin, 12 for 6 and 10 for 5.
TEST(BoardGeometry, TwoToThreeIsNarrowAndAHairWiderIsNot) {
    EXPECT_TRUE(BoardGeometry::isNarrowFrame(640, 960));
    EXPECT_TRUE(BoardGeometry::isNarrowFrame(1440, 2160));
    EXPECT_FALSE(BoardGeometry::isNarrowFrame(1441, 2160));
    EXPECT_FLOAT_EQ(BoardGeometry::forFrame(1441, 2160).extra, 12.f);
    EXPECT_FLOAT_EQ(BoardGeometry::forFrame(640, 960).extra, 10.f);
}

class BoardScaleTest : public boardtest::BoardTest {};

// The longer side decides: 5 by 7 gives 9 / 7, and 9 by 4 gives 1, times the extra 0.8.
TEST_F(BoardScaleTest, SmallBoardsAreBlownUpToNineCellsAndTheExtraScaleApplies) {
    struct Case {
        int w, h;
        float extra;
        float scale;
    } cases[] = {{8, 8, 1.f, 9.f / 8.f}, {9, 9, 0.9f, 0.9f}, {5, 7, 1.f, 9.f / 7.f}, {9, 4, 0.8f, 0.8f}};
    unsigned n = 901;
    for (const Case& c : cases) {
        boardtest::Level level;
        level.width = c.w;
        level.height = c.h;
        level.fill("tile_bg", 1).fill("tile_candy", 0);
        useLevel(level, n++);
        DataManager::getInstance()->setTheBoxScaleNum(c.extra);
        Box* box = build();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->getBoxScale(), c.scale) << c.w << "x" << c.h;
        // The background carries the scale, so the pieces placed on it grow with it.
        EXPECT_FLOAT_EQ(box->getBoxBg()->getScale(), c.scale);
    }
}

// Columns and rows run from 0 to 2 here, so 3 is the first index outside. A hole still has a tile,
// so a null check alone does not tell whether a cell can be played.
TEST_F(BoardScaleTest, GetTileAnswersNullOutsideAndHolesInside) {
    boardtest::Level level;
    level.fill("tile_bg", 1).fill("tile_candy", 0).set("tile_bg", 1, 1, 0);
    useLevel(level);
    Box* box = build();
    EXPECT_EQ(box->getTile(-1, 0), nullptr);
    EXPECT_EQ(box->getTile(3, 0), nullptr);
    EXPECT_EQ(box->getTile(0, 3), nullptr);
    ASSERT_NE(box->getTile(1, 1), nullptr);
    EXPECT_EQ(box->getTile(1, 1)->getTileType(), kTileHole);
    EXPECT_EQ(box->getTile(2, 1)->getX(), 2);
    EXPECT_EQ(box->getTile(2, 1)->getY(), 1);
}

}  // namespace
