/*
 * Builds one background sprite per board cell and flattens them into a single texture. init reads
 * the level's "tile_bg" codes into a grid of tiles, then a second pass turns the four direct
 * neighbours of each cell into a bit mask, looks up a frame type and hands the cell to buildCell
 * or buildHole. The grid must be complete before that second pass, because frame types and repair
 * patches depend on neighbours in every direction. Each tile keeps the sprite made for it, and
 * getSpriteFromLayer later draws these and the repair squares in a fixed order.
 */
#include "board/BoxBg.h"

#include <cstdio>

#include "board/LevelData.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

namespace {
// Neighbour bits.
constexpr int kL = 1, kR = 2, kU = 4, kD = 8;

// The anchor and the offset work together to pin one edge of the picture to the same edge of the
// cell. Type 2 has anchor (1, 0.5) and dx 1: the middle of its right edge sits half a cell right
// of the centre, so any extra width hangs out to the left. A null frame stands for a cell that
// needs no border.
struct Piece {
    const char* frame;
    eng::Point anchor;
    float dx, dy;  // offset of the position from the cell centre, in half cells
};

// Border pieces of present cells by frame type (2..16).
const Piece kCellPieces[17] = {
    {nullptr, {}, 0, 0},
    {nullptr, {0.5f, 0.5f}, 0, 0},
    {"bg_1_left.png", {1.f, 0.5f}, 1, 0},
    {"bg_1_right.png", {0.f, 0.5f}, -1, 0},
    {"bg_1_up.png", {0.5f, 0.f}, 0, -1},
    {"bg_1_down.png", {0.5f, 1.f}, 0, 1},
    {"bg_2_left_up.png", {1.f, 0.f}, 1, -1},
    {"bg_2_left_down.png", {1.f, 1.f}, 1, 1},
    {"bg_2_right_up.png", {0.f, 0.f}, -1, -1},
    {"bg_2_right_down.png", {0.f, 1.f}, -1, 1},
    {"bg_2_left_right.png", {0.5f, 0.5f}, 0, 0},
    {"bg_2_up_down.png", {0.5f, 0.5f}, 0, 0},
    {"bg_3_d.png", {0.5f, 0.f}, 0, -1},
    {"bg_3_up.png", {0.5f, 1.f}, 0, 1},
    {"bg_3_right.png", {1.f, 0.5f}, 1, 0},
    {"bg_3_left.png", {0.f, 0.5f}, -1, 0},
    {"bg_4.png", {0.5f, 0.5f}, 0, 0},
};

const char* const kLU = "bg_null_left_up.png";
const char* const kLD = "bg_null_left_down.png";
const char* const kRU = "bg_null_right_up.png";
const char* const kRD = "bg_null_right_down.png";

// Corner pieces of holes by frame type (17..25).
const char* const kHolePieces[9][4] = {
    {kLU, kLD, kRU, kRD},
    {kRU, kRD, nullptr, nullptr},
    {kLU, kLD, nullptr, nullptr},
    {kLD, kRD, nullptr, nullptr},
    {kLU, kRU, nullptr, nullptr},
    {kLU, nullptr, nullptr, nullptr},
    {kLD, nullptr, nullptr, nullptr},
    {kRU, nullptr, nullptr, nullptr},
    {kRD, nullptr, nullptr, nullptr},
};

// Frame types by the present neighbours (bits L 1, R 2, U 4, D 8): of a
// present cell, and of a hole (0: a hole with nothing to round off).
constexpr int kCellFrameByNeighbours[16] = {
    16,  // none
    15,  // L
    14,  // R
    11,  // L R
    13,  // U
    9,   // L U
    7,   // R U
    5,   // L R U
    12,  // D
    8,   // L D
    6,   // R D
    4,   // L R D
    10,  // U D
    3,   // L U D
    2,   // R U D
    1,   // L R U D
};
// A hole needs corner pieces only where two sides that meet in a corner are both present. L and R
// together give mask 3 and type 0, while L and U give mask 5 and type 22, which is entry 22 - 17 =
// 5 of kHolePieces, the single left-up corner.
constexpr int kHoleFrameByNeighbours[16] = {
    0,   // none
    0,   // L
    0,   // R
    0,   // L R
    0,   // U
    22,  // L U
    24,  // R U
    21,  // L R U
    0,   // D
    23,  // L D
    25,  // R D
    20,  // L R D
    0,   // U D
    19,  // L U D
    18,  // R U D
    17,  // L R U D
};

// Column and row must not be negative, since -1 % 2 is -1 in C++ and would name another frame.
std::string checkerFrame(int column, int row) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "bgColor_%d.png", (column + row) % 2);
    return buf;
}
}  // namespace

BoxBg* BoxBg::create() {
    return eng::createObject<BoxBg>();
}

BoxBg* BoxBg::create(eng::Dictionary* config, int width, int height) {
    return eng::createObject<BoxBg>(config, width, height);
}

bool BoxBg::init() {
    DataManager* data = DataManager::getInstance();
    return init(data->getCurLevelConfig(), data->getBoxWidth(), data->getBoxHeight());
}

bool BoxBg::init(eng::Dictionary* config, int width, int height) {
    if (!eng::Layer::init()) return false;
    // Negative sizes become 0 here, so the product cast to size_t below cannot wrap to a huge
    // capacity.
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    geometry_ = BoardGeometry::current();
    tiles_ = eng::Array::createWithCapacity(static_cast<size_t>(width_ * height_));
    repairTiles_ = eng::Array::create();
    level::Grid bg(config, "tile_bg", height_);
    // Rows outside and columns inside give the order that getTile indexes by: column + row *
    // width_.
    for (int r = 0; r < height_; ++r) {
        for (int c = 0; c < width_; ++c) {
            int code = bg.at(c, r);
            // Air is drawn like a hole.
            TileType type = code == kTileAir || code < kTileHole || code > kTilePortalOut
                                ? kTileHole
                                : static_cast<TileType>(code);
            tiles_->addObject(MyTile::create(eng::Vec2(static_cast<float>(c), static_cast<float>(r)), type));
        }
    }
    // Starts only after the whole grid is filled; a cell looks at tiles to its right and above,
    // which come later in the list.
    for (eng::Object* o : *tiles_) {
        auto* cell = static_cast<MyTile*>(o);
        int frameType = getTileFrameType(cell);
        if (cell->getTileType() != kTileHole) {
            checkNeedRepair(cell);
            buildCell(cell, frameType);
        } else if (frameType != 0) {
            // A hole of type 0 gets no sprite, and its missing background is skipped when the
            // texture is drawn.
            buildHole(cell, frameType);
        }
    }
    return true;
}

MyTile* BoxBg::getTile(int column, int row) {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return nullptr;
    return tiles_->at<MyTile>(static_cast<size_t>(column + row * width_));
}

// A place outside the board counts as absent, so cells on the rim get a border there just as they
// do beside a hole.
bool BoxBg::isPresent(int column, int row) {
    MyTile* cell = getTile(column, row);
    return cell && cell->getTileType() != kTileHole;
}

// Row + 1 is the upper neighbour. Cell (0, 0) of a full 2 by 2 board has R and U, mask 2 + 4 = 6,
// which gives type 7 and the left-down border.
int BoxBg::getTileFrameType(MyTile* cell) {
    if (!cell) return 0;
    const int c = cell->getX(), r = cell->getY();
    int n = (isPresent(c - 1, r) ? kL : 0) | (isPresent(c + 1, r) ? kR : 0) | (isPresent(c, r + 1) ? kU : 0) |
            (isPresent(c, r - 1) ? kD : 0);
    return cell->getTileType() != kTileHole ? kCellFrameByNeighbours[n] : kHoleFrameByNeighbours[n];
}

eng::Point BoxBg::convertToPosition(int column, int row) {
    return geometry_.cellCentre(column, row);
}

eng::Point BoxBg::convertToPosition2(int column, int row) {
    return convertToPosition(column, row) + eng::Point(0.5f, -0.5f);
}

eng::Sprite* BoxBg::createInner(const char* frame) {
    return eng::Sprite::createWithSpriteFrameName(frame);
}

void BoxBg::buildCell(MyTile* cell, int frameType) {
    const int c = cell->getX(), r = cell->getY();
    const Piece& piece = kCellPieces[frameType];
    const eng::Point centre = convertToPosition(c, r);
    eng::Sprite* square = createInner(checkerFrame(c, r).c_str());
    if (!piece.frame) {
        if (!square) return;
        square->setAnchorPoint(piece.anchor);
        square->setPosition(centre);
        addChild(square);
        cell->setTileBg(square);
        return;
    }
    eng::Sprite* border = createInner(piece.frame);
    // Without its border picture the cell gets no background at all; the checker square is not
    // added alone.
    if (!border) return;
    border->setAnchorPoint(piece.anchor);
    border->setPosition(centre + eng::Point(piece.dx * geometry_.half(), piece.dy * geometry_.half()));
    if (square) {
        square->setAnchorPoint(piece.anchor);
        // The square's anchor is placed on the border's anchor point, in the border's own
        // coordinates. Both pictures therefore meet at the same edge or corner of the cell,
        // whatever their sizes.
        square->setPosition(border->getAnchorPointInPoints());
        border->addChild(square);
    }
    addChild(border);
    cell->setTileBg(border);
}

// Takes types 17 to 25 only; the caller filters out 0, which would index before the table.
void BoxBg::buildHole(MyTile* cell, int frameType) {
    const char* const* pieces = kHolePieces[frameType - 17];
    eng::Sprite* first = createInner(pieces[0]);
    if (!first) return;
    first->setPosition(convertToPosition2(cell->getX(), cell->getY()));
    const eng::Size& s = first->getContentSize();
    // Further corners are centred on the first one and hang under it, so the tile still has a
    // single background node. The list of pieces ends at the first null.
    for (int i = 1; i < 4 && pieces[i]; ++i) {
        if (eng::Sprite* more = createInner(pieces[i])) {
            more->setPosition(s.width * 0.5f, s.height * 0.5f);
            first->addChild(more);
        }
    }
    addChild(first);
    cell->setTileBg(first);
}

// Handles two present cells that touch only at a corner, with holes on both other sides of that
// corner. Each of the pair finds the other: with (2, 2) and (3, 3), the call for (2, 2) patches
// (3, 3) and the call for (3, 3) patches (2, 2).
void BoxBg::checkNeedRepair(MyTile* cell) {
    const int c = cell->getX(), r = cell->getY();
    const int diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : diagonals) {
        MyTile* diagonal = getTile(c + d[0], r + d[1]);
        MyTile* vertical = getTile(c, r + d[1]);
        MyTile* horizontal = getTile(c + d[0], r);
        if (!diagonal || !vertical || !horizontal) continue;
        if (vertical->getTileType() == kTileHole && horizontal->getTileType() == kTileHole &&
            diagonal->getTileType() != kTileHole)
            addRepairTile(c + d[0], r + d[1]);
    }
}

void BoxBg::addRepairTile(int column, int row) {
    eng::Sprite* square = createInner(checkerFrame(column, row).c_str());
    if (!square) return;
    square->setPosition(convertToPosition(column, row));
    addChild(square);
    repairTiles_->addObject(square);
}

eng::Size BoxBg::textureSize() const {
    const float e = geometry_.extra;
    return {static_cast<float>(width_) * geometry_.cell + e + 1.f,
            static_cast<float>(height_) * geometry_.cell + e};
}

eng::Sprite* BoxBg::getSpriteFromLayer() {
    const eng::Size size = textureSize();
    eng::RenderTexture* target =
        eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target) return nullptr;
    target->begin();
    // Cells go first and holes second, so the rounded corners of a hole lie over the borders of
    // the cells around it.
    for (bool holes : {false, true}) {
        for (eng::Object* o : *tiles_) {
            auto* cell = static_cast<MyTile*>(o);
            if ((cell->getTileType() == kTileHole) == holes && cell->getTileBg())
                target->drawNode(cell->getTileBg());
        }
    }
    // Patches come last, to lie over border and corner pieces that reach into their cell.
    for (eng::Object* o : *repairTiles_) target->drawNode(static_cast<eng::Node*>(o));
    target->end();
    // Held here until the next call replaces it, so getLastRender can still be read after this
    // returns.
    lastRender_ = target;
    return eng::Sprite::createWithTexture(target->getTexture());
}
