// The background's pieces by the shape of the board around each cell.
#include <gtest/gtest.h>

#include "board/BoxBg.h"
#include "board/MyTile.h"
#include "core/JSONConverter.h"
#include "engine/Sprite.h"
#include "tests/board/BoardTestSupport.h"

namespace {

// Checks which background sprite a cell gets from the cells around it. make() writes rows of
// digits into a level's tile_bg grid, passes the level through JSON and builds a BoxBg from it.
// frame() and piece() then read the frame number and the sprite name of one cell from bg_, so they
// speak for the latest make() and need one before them. Rows are written top first while cell
// coordinates count from the bottom: in a board of three rows, rows[0] is row 2.
class BoxBgTest : public boardtest::BoardTest {
protected:
    // rows: top row first, one character per cell ('1' cell, '0' hole, '4' air).
    BoxBg* make(const std::vector<std::string>& rows) {
        boardtest::Level level;
        level.height = static_cast<int>(rows.size());
        level.width = static_cast<int>(rows[0].size());
        level.fill("tile_bg", 0);
        for (int r = 0; r < level.height; ++r)
            for (int c = 0; c < level.width; ++c)
                level.grids["tile_bg"][static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    rows[static_cast<size_t>(r)][static_cast<size_t>(c)] - '0';
        config_ = JSONConverter::sharedConverter()->dictionaryFrom(level.json().c_str());
        bg_ = BoxBg::create(config_.get(), level.width, level.height);
        return bg_.get();
    }
    int frame(int c, int r) { return bg_->getTileFrameType(bg_->getTile(c, r)); }
    // Gives an empty name for a cell without a sprite, which is how a hole with no rounded corner
    // is told apart.
    std::string piece(int c, int r) {
        auto* s = dynamic_cast<eng::Sprite*>(bg_->getTile(c, r)->getTileBg());
        return s ? s->getSpriteFrameName() : "";
    }
    eng::Ref<eng::Dictionary> config_;
    eng::Ref<BoxBg> bg_;
};

TEST_F(BoxBgTest, SingleCellIsTheFourSidedPieceWithItsSquareCentred) {
    BoxBg* bg = make({"1"});
    EXPECT_EQ(frame(0, 0), 16);
    auto* piece = dynamic_cast<eng::Sprite*>(bg->getTile(0, 0)->getTileBg());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getSpriteFrameName(), "bg_4.png");
    EXPECT_EQ(piece->getPosition(), bg->convertToPosition(0, 0));
    EXPECT_EQ(piece->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    ASSERT_EQ(piece->getChildrenCount(), 1u);
    auto* square = dynamic_cast<eng::Sprite*>(piece->getChildren()[0]);
    EXPECT_EQ(square->getSpriteFrameName(), "bgColor_0.png");
    // A child's position is measured in its parent's own space, so the parent's anchor in points
    // is the spot where the piece stands, here the centre of the cell.
    EXPECT_EQ(square->getPosition(), piece->getAnchorPointInPoints());
}

TEST_F(BoxBgTest, FullBoardUsesEdgeAndCornerPieces) {
    make({"111", "111", "111"});
    // Rows listed top first: (0, 2) is the top-left cell.
    // Pieces are named by the sides they border.
    const int expected[3][3] = {{6, 4, 8}, {2, 1, 3}, {7, 5, 9}};  // [top..bottom][left..right]
    const char* pieces[3][3] = {{"bg_2_left_up.png", "bg_1_up.png", "bg_2_right_up.png"},
                                {"bg_1_left.png", "bgColor_0.png", "bg_1_right.png"},
                                {"bg_2_left_down.png", "bg_1_down.png", "bg_2_right_down.png"}};
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            // The table runs top row first, hence 2 - row: expected[0][0] = 6 belongs to cell (0,
            // 2).
            EXPECT_EQ(frame(c, 2 - row), expected[row][c]) << c << "," << 2 - row;
            EXPECT_EQ(piece(c, 2 - row), pieces[row][c]) << c << "," << 2 - row;
        }
    }
    EXPECT_TRUE(bg_->getRepairTiles()->empty());
    // A corner piece lines up its inner edges with the cell's and reaches out on the others.
    const BoardGeometry g = BoardGeometry::current();
    auto* bottomLeft = bg_->getTile(0, 0)->getTileBg();
    EXPECT_EQ(bottomLeft->getAnchorPoint(), eng::Point(1.f, 1.f));
    // Anchor (1, 1) is the piece's top right corner, and half a cell added to the centre on both
    // axes gives the cell's top right corner. The two meet there, and whatever the picture is
    // larger than the cell sticks out to the left and below.
    EXPECT_EQ(bottomLeft->getPosition(), bg_->convertToPosition(0, 0) + eng::Point(g.half(), g.half()));
    auto* square = bottomLeft->getChildren()[0];
    EXPECT_EQ(square->getAnchorPoint(), eng::Point(1.f, 1.f));
    EXPECT_EQ(square->getPosition(), bottomLeft->getAnchorPointInPoints());
}

TEST_F(BoxBgTest, HolesGetOneRoundedCornerPerCornerWithBothNeighbours) {
    // pieces counts the corner sprites and first names the one that carries the rest. A corner
    // needs both neighbours beside it: left and up give one, while left and right alone share no
    // corner and give none.
    struct Case {
        std::vector<std::string> rows;
        int frame;
        size_t pieces;
        const char* first;
    } cases[] = {
        {{"111", "101", "111"}, 17, 4, "bg_null_left_up.png"},
        {{"111", "141", "111"}, 17, 4, "bg_null_left_up.png"},    // air is drawn as a hole
        {{"000", "101", "000"}, 0, 0, ""},                        // only left and right
        {{"010", "000", "010"}, 0, 0, ""},                        // only up and down
        {{"110", "100", "000"}, 22, 1, "bg_null_left_up.png"},    // left and up
        {{"000", "101", "111"}, 20, 2, "bg_null_left_down.png"},  // left, right and down
    };
    for (const Case& c : cases) {
        make(c.rows);
        EXPECT_EQ(frame(1, 1), c.frame) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
        eng::Node* node = bg_->getTile(1, 1)->getTileBg();
        // The first corner is the cell's node and the others are its children, so four corners
        // count as 1 + 3; no node counts as 0.
        EXPECT_EQ(node ? 1 + node->getChildrenCount() : 0, c.pieces);
        EXPECT_EQ(piece(1, 1), c.first);
        if (node) {
            EXPECT_EQ(node->getPosition(), bg_->convertToPosition2(1, 1));
        }
    }
    // The two cells checked here gave frames 4 and 2 on the full board; with air in the middle
    // they gain a border on that side and become 11 and 10.
    make({"111", "141", "111"});
    EXPECT_EQ(frame(1, 2), 11);  // the cell above the air borders it like a hole
    EXPECT_EQ(frame(0, 1), 10);
}

TEST_F(BoxBgTest, CellsMeetingOnlyAtACornerBothGetARepairSquare) {
    make({"01", "10"});
    ASSERT_EQ(bg_->getRepairTiles()->count(), 2u);
    auto* first = bg_->getRepairTiles()->at<eng::Sprite>(0);
    auto* second = bg_->getRepairTiles()->at<eng::Sprite>(1);
    EXPECT_EQ(first->getPosition(), bg_->convertToPosition(1, 1));   // added for (0, 0)
    EXPECT_EQ(second->getPosition(), bg_->convertToPosition(0, 0));  // added for (1, 1)
    EXPECT_EQ(first->getSpriteFrameName(), "bgColor_0.png");
    EXPECT_EQ(frame(0, 1), 25);  // the hole between them: right and down present
}

TEST_F(BoxBgTest, TextureSizeAndDrawingOrder) {
    make(std::vector<std::string>(9, "111111111"));
    eng::Sprite* sprite = bg_->getSpriteFromLayer();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(bg_->getLastRender()->getPixelsWide(), 641);
    EXPECT_EQ(bg_->getLastRender()->getPixelsHigh(), 640);

    make({"101", "000", "101"});
    bg_->getSpriteFromLayer();
    const auto& drawn = bg_->getLastRender()->getDrawRecords();
    ASSERT_FALSE(drawn.empty());
    // Present cells (each with its square) come before the holes' corners.
    size_t firstCorner = drawn.size(), lastSquare = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].frameName.rfind("bg_null", 0) == 0) firstCorner = std::min(firstCorner, i);
        if (drawn[i].frameName.rfind("bgColor", 0) == 0) lastSquare = i;
    }
    EXPECT_LT(lastSquare, firstCorner);

    // The frame is changed before make() so that the new background is built for the larger cells:
    // 9 * 82 + 12 = 750 high and one more, 751, wide.
    setFrame(768, 1024);
    make(std::vector<std::string>(9, "111111111"));
    bg_->getSpriteFromLayer();
    EXPECT_EQ(bg_->getLastRender()->getPixelsWide(), 9 * 82 + 12 + 1);
    EXPECT_EQ(bg_->getLastRender()->getPixelsHigh(), 9 * 82 + 12);
}

}  // namespace
