// Building the board from the level configuration, its geometry and its lock.
#include <algorithm>
#include <cstdio>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/BoxBg.h"
#include "board/Candy.h"
#include "board/CandySum.h"
#include "board/ConveyerBelt.h"
#include "board/CoverItem.h"
#include "board/LevelData.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"

namespace {
constexpr int kMaxBoardSide = 9;
// Draws for one random fruit at set-up: the first and up to 50 redraws.
constexpr int kFillDraws = 51;

DataManager* data() {
    return DataManager::getInstance();
}

// A size outside the range is logged and pulled to the nearest limit: 12 becomes 9 and -1 becomes
// 0. A size of 0 is accepted and gives a board without cells.
int clampSide(int n, const char* what) {
    if (n < 0 || n > kMaxBoardSide) {
        int clamped = std::max(0, std::min(n, kMaxBoardSide));
        eng::log("Box: level %s %d is outside 0..%d, using %d", what, n, kMaxBoardSide, clamped);
        return clamped;
    }
    return n;
}

// The lesson random table.
const int kLessonRandom[58] = {1,  2,  5,   4,   1,  2,    6,  8, 7,   5,   1, 23, 444,  2, 1,
                               2,  44, 4,   3,   4,  1,    34, 5, 123, 514, 5, 1,  45,   2, 112,
                               6,  5,  12,  8,   9,  6,    1,  5, 69,  4,   1, 5,  3646, 6, 65,
                               65, 8,  498, 465, 48, 9846, 6,  4, 694, 694, 6, 46, 46};
}  // namespace

Box* Box::create(const eng::Rect& rect, BoxHost* layer, int unused) {
    return eng::createObject<Box>(rect, layer, unused);
}

Box::~Box() = default;

// Fails only if the node itself cannot be set up; a missing level or background is logged and the
// set-up goes on. The steps build on each other: cells come before pieces, pieces before bombs and
// states, and obstacles before the large pieces that stand on them.
bool Box::init(const eng::Rect& rect, BoxHost* layer, int) {
    if (!eng::Node::init()) return false;
    // 1. Flags, counters and containers.
    isLocked_ = false;
    rect_ = rect;
    layer_ = layer;
    gameState_ = kGameStatePlaying;
    score_ = 0;
    portalIn_ = eng::Array::create();
    portalOut_ = eng::Array::create();
    lineClear_ = eng::Set::create();
    bombQueue_ = eng::Array::create();
    beltSprites_ = eng::Array::create();
    beltIn_ = eng::Array::create();
    beltOut_ = eng::Array::create();
    readyToRemove_ = eng::Set::create();
    surroundings_ = eng::Set::create();
    bonusList_ = eng::Array::create();
    isPlayerMove_ = false;
    isTeaching_ = false;
    firstTurnMonster_ = true;
    // This flag lives in the shared DataManager rather than in the board, so it has to be reset
    // for each new board.
    data()->setIsMonsterBeKilled(false);
    randomTag_ = 0;
    bonusConversions_ = 0;
    content_ = eng::Array::create();

    // 2. The level, read once, and its size.
    config_ = data()->getCurLevelConfig();
    gameMode_ = level::readInt(config_.get(), "gameModeName");
    eng::Dictionary* config = config_.get();
    if (!config) eng::log("Box: level %u has no configuration, the board is empty", data()->getCurLevel());
    width_ = clampSide(level::readInt(config, "boxWidth"), "boxWidth");
    height_ = clampSide(level::readInt(config, "boxHeight"), "boxHeight");

    // 3. The background sprite, just off the left edge.
    eng::Sprite* bg = nullptr;
    if (BoxBg* builder = BoxBg::create(config, width_, height_)) bg = builder->getSpriteFromLayer();
    if (!bg) {
        eng::log("Box: the background could not be built, using an empty sprite");
        // The later steps add their sprites to boxBg_ without testing it, so there must be a
        // sprite even when the background fails.
        bg = eng::Sprite::create();
    }
    boxBg_ = bg;
    if (bg->getTexture()) bg->getTexture()->setAliasTexParameters();
    bg->setFlippedY(true);
    if (layer_) layer_->addBoxChild(bg, 0);
    // For a 640 point wide area this is x = -320. The height is already that of the area's middle,
    // so moveToCenter slides the board purely sideways.
    bg->setPosition(-rect_.size.width / 2.f, rect_.origin.y + rect_.size.height / 2.f);
    boxScale_ = BoardGeometry::displayScale(width_, height_) * data()->getTheBoxScaleNum();
    bg->setScale(boxScale_);

    // 4. Cells and pieces, the slide in, the animals to drop.
    initTiles();
    // Holds the cells that a lesson has filled already. They are placed before the random fill, so
    // that initCandys can leave them alone and draw around them.
    eng::Ref<eng::Array> guide(initGuideTile());
    initCandys(guide.get());
    initBombs();
    initBuffs();
    initObstructBomb();
    initMonsterBoss();
    initPortal();
    initBottomTile();
    initTileSpecial();
    moveToCenter();
    // Comes after the pieces are placed, because it counts the animals already on the board.
    initDrop();

    // 5. The refill countdown; 6. the refill engine.
    schedule(&Box::onCheckRepair, 1.f / 60.f);
    createRepairPart();
    return true;
}

// ---------------------------------------------------------------- geometry

MyTile* Box::getTile(int col, int row) const {
    // Null stands for "outside the board" and also for a board whose content does not exist yet,
    // so callers can ask for neighbours at the edges without checking first.
    if (col < 0 || row < 0 || col >= width_ || row >= height_ || !content_) return nullptr;
    // The content holds cells only (forEachCell relies on it as well).
    return static_cast<MyTile*>(content_->objectAtIndex(static_cast<size_t>(col + row * width_)));
}

eng::Point Box::convertToPosition(int col, int row) {
    return BoardGeometry::current().cellCentre(col, row);
}

void Box::moveToCenter() {
    if (!boxBg_) return;
    eng::Point centre(rect_.getMidX(), rect_.getMidY());
    boxBg_->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(0.4f, centre)));
}

void Box::moveToOutside() {
    if (!boxBg_) return;
    // One and a half window widths, so 960 for a window 640 wide: the board leaves to the right,
    // having come in from the left.
    float x = 1.5f * eng::Director::getInstance()->getWinSize().width;
    boxBg_->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(0.4f, {x, rect_.getMidY()})));
}

// ---------------------------------------------------------------- lock

void Box::unlock() {
    // Released before the move search runs; the search's answer is not used here.
    isLocked_ = false;
    isHaveAnyMatched(0.f);
}

void Box::unlockTimes(float delay) {
    // The callback holds its own reference, so the board stays alive until the delayed call has
    // run or the action is dropped. It lowers flightCount_ and leaves isLocked_ alone.
    eng::Ref<Box> self(this);
    runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                    eng::CallFunc::create([self]() { self->onUnlockTimes(); })));
}

void Box::onUnlockTimes() {
    // Stops at 0, so a surplus call cannot drive the count negative.
    if (flightCount_ > 0) --flightCount_;
}

// ---------------------------------------------------------------- set-up steps

Candy* Box::placeCandy(MyTile* cell, CandyType kind, bool dirty) {
    // Creates the piece, hangs it on the background and links it to the cell. The caller sets the
    // item type beforehand; if no piece can be made, the type goes back to empty, so the cell does
    // not claim a piece it lacks.
    Candy* candy = Candy::create(kind, kBombNone, dirty);
    if (!candy) {
        eng::log("Box: no piece of kind %d for cell (%d, %d), the cell stays empty", kind, cell->getX(),
                 cell->getY());
        cell->setItemType(kItemEmpty);
        return nullptr;
    }
    candy->setPosition(convertToPosition(cell->getX(), cell->getY()));
    boxBg_->addChild(candy, kZCandy);
    cell->setCandy(candy);
    return candy;
}

// Sets up only the cells and what each is meant to hold; the pieces come later in initGuideTile
// and initCandys. All item types are therefore known before the first random kind is drawn.
void Box::initTiles() {
    eng::Dictionary* config = config_.get();
    int colours = level::readInt(config, "numberOfColours", 1);
    // The lower limit of 1 matters beyond bad level data: drawKind takes a remainder by this
    // number.
    numberOfColours_ = std::max(1, std::min(colours, kMaxColours));
    if (numberOfColours_ != colours)
        eng::log("Box: numberOfColours %d is outside 1..%d, using %d", colours, kMaxColours,
                 numberOfColours_);
    remainingStep_ = level::readInt(config, "Limit");
    isTeaching_ = data()->getIsTeaching();
    shuffleTries_ = 0;

    level::Grid bg(config, "tile_bg", height_);
    level::Grid candy(config, "tile_candy", height_);
    content_ = eng::Array::createWithCapacity(static_cast<size_t>(width_ * height_));
    // The cells must be added row by row, each row from the left, because getTile finds them at
    // col + row * width_. On a board 9 wide, cell (2,3) has index 29.
    for (int r = 0; r < height_; ++r) {
        for (int c = 0; c < width_; ++c) {
            int code = bg.at(c, r);
            if (code < kTileHole || code > kTilePortalOut) {
                eng::log("Box: tile_bg %d at (%d, %d) is not a cell kind, using a hole", code, c, r);
                code = kTileHole;
            }
            auto type = static_cast<TileType>(code);
            MyTile* cell = MyTile::create(eng::Vec2(static_cast<float>(c), static_cast<float>(r)), type);
            cell->setBoxBg(boxBg_.get());
            if (type == kTileExit) {
                if (auto* marker = eng::Sprite::createWithSpriteFrameName("exitIndict.png")) {
                    eng::Point at = convertToPosition(c, r);
                    // Moves the marker down by half a cell plus half its own height, so its top
                    // edge meets the cell's bottom edge. With 70 point cells and a marker 20 high,
                    // that is 35 + 10 = 45 points below the centre.
                    at.y -= BoardGeometry::current().half() + marker->getContentSize().height / 2.f;
                    marker->setPosition(at);
                    boxBg_->addChild(marker, kZBelt);
                    marker->runAction(eng::RepeatForever::create(
                        eng::Sequence::create(eng::FadeTo::create(1.f, 125), eng::FadeTo::create(1.f, 255))));
                }
            }
            content_->addObject(cell);
            // Holes and air never hold a piece, whatever the level says.
            int item = candy.at(c, r);
            // Code 0 leaves the cell empty, 2 and the animal kinds make it an animal cell, and
            // other codes, including 1 for a random fruit, make it a fruit cell.
            if (type == kTileHole || type == kTileAir || item == 0) {
                cell->setItemType(kItemEmpty);
            } else if (item == 2 || isAnimalKind(item)) {
                cell->setItemType(kItemAnimal);
            } else {
                cell->setItemType(kItemFruit);
            }
        }
    }
}

// The order of the four numbers is fixed: initGuideTile reads them back by index.
eng::Array* Box::getGuideConfig(int col, int row, int kind, int bomb) {
    auto* entry = eng::Array::create();
    for (int v : {col, row, kind, bomb}) entry->addObject(NumberValue::create(v));
    return entry;
}

// Gives null outside lesson mode and for levels other than 1 to 3, which initGuideTile takes as
// "no fixed pieces".
eng::Array* Box::getCandyGuide(int levelNumber) {
    if (!data()->getIsTeaching()) return nullptr;
    // Each row is column, row, kind and bomb code: {0, 3, 4, 0} puts a piece of kind 4 at column
    // 0, row 3, with bomb code 0.
    static const int kLevel1[][4] = {{0, 3, 4, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0},
                                     {1, 2, 1, 0}, {1, 3, 1, 0}, {2, 2, 4, 0}};
    static const int kLevel2[][4] = {{0, 2, 3, 0}, {1, 2, 1, 0}, {2, 2, 3, 0}, {3, 2, 1, 0},
                                     {4, 2, 1, 0}, {2, 3, 1, 0}, {3, 3, 1, 0}, {1, 4, 1, 0}};
    static const int kLevel3[][4] = {{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 1, 0, 0},
                                     {5, 1, 0, 0}, {3, 2, 0, 0}, {3, 0, 1, 0}};
    const int(*rows)[4] = nullptr;
    size_t n = 0;
    if (levelNumber == 1) rows = kLevel1, n = sizeof kLevel1 / sizeof kLevel1[0];
    if (levelNumber == 2) rows = kLevel2, n = sizeof kLevel2 / sizeof kLevel2[0];
    if (levelNumber == 3) rows = kLevel3, n = sizeof kLevel3 / sizeof kLevel3[0];
    if (!rows) return nullptr;
    auto* list = eng::Array::create();
    for (size_t i = 0; i < n; ++i)
        list->addObject(getGuideConfig(rows[i][0], rows[i][1], rows[i][2], rows[i][3]));
    return list;
}

// Returns the cells it filled, or an empty array when there is no lesson, but not null. Entries
// outside the board are skipped.
eng::Array* Box::initGuideTile() {
    auto* guide = eng::Array::create();
    eng::Array* entries = getCandyGuide(static_cast<int>(data()->getCurLevel()));
    if (!entries) return guide;
    for (eng::Object* o : *entries) {
        auto* e = static_cast<eng::Array*>(o);
        auto v = [e](size_t i) { return e->at<NumberValue>(i)->intValue(); };
        MyTile* cell = getTile(v(0), v(1));
        // Holes and air never hold a piece, a lesson's board no more than any.
        if (!cell || cell->getTileType() == kTileHole || cell->getTileType() == kTileAir) continue;
        guide->addObject(cell);
        // The lesson overrides the level here: a cell that the level left empty becomes a fruit
        // cell too.
        cell->setItemType(kItemFruit);
        if (Candy* piece = placeCandy(cell, static_cast<CandyType>(v(2)), false)) {
            if (v(3) != kBombNone) piece->changeToBomb(static_cast<BombType>(v(3)), false);
        }
    }
    return guide;
}

// Looks only two cells down and two to the left, because the board is filled from the bottom row
// up and from left to right, so the other sides are still open. With kind 2 on (0,0) and (1,0),
// kind 2 is refused on (2,0); with kind 3 on (1,0) it is allowed.
bool Box::isMatchedForeCandy(CandyType kind, int col, int row) const {
    auto lines = [kind](MyTile* far, MyTile* near) {
        if (!far || far->getItemType() != kItemFruit || !far->getCandy() ||
            far->getCandy()->getCandyType() != kind)
            return false;
        // A cell between the two that holds no fruit counts as lining up as well, so the same kind
        // is also refused across an empty or animal cell.
        if (!near || near->getItemType() != kItemFruit) return true;
        return near->getCandy() && near->getCandy()->getCandyType() == kind;
    };
    if (row >= 2 && lines(getTile(col, row - 2), getTile(col, row - 1))) return true;
    if (col >= 2 && lines(getTile(col - 2, row), getTile(col - 1, row))) return true;
    return false;
}

bool Box::isMatchedForeCandy(CandyType kind, int col, int row, eng::Array* guide) const {
    if (guide) {
        // Lesson pieces stand before the fill reaches them, so they can already lie to the right
        // or above. One of the same kind right beside the cell is enough for a refusal; this is
        // stricter than the two-cell look below and to the left.
        for (MyTile* next : {getTile(col + 1, row), getTile(col, row + 1)}) {
            if (next && guide->containsObject(next) && next->getCandy() &&
                next->getCandy()->getCandyType() == kind)
                return true;
        }
    }
    return isMatchedForeCandy(kind, col, row);
}

int Box::getMyRandom() {
    // Moves on before reading, so the first draw after set-up is entry 1, which is 2. Entry 0
    // comes up only after the wrap, when 58 turns into 0. As init sets the counter to 0, a lesson
    // starts with the same sequence each time.
    ++randomTag_;
    if (randomTag_ > 57) randomTag_ %= 58;
    if (randomTag_ < 0) randomTag_ = 0;
    return kLessonRandom[randomTag_];
}

// Draws until linesUp accepts a kind. When the draws run out, the last kind is kept even though it
// lines up.
CandyType Box::drawKind(const std::function<bool(CandyType)>& linesUp) {
    const auto colours = static_cast<uint32_t>(std::max(1, numberOfColours_));
    CandyType kind = kCandyFirstFruit;
    // Lesson boards draw from their table; both stop after the same number of
    // draws so that a board of one colour still fills.
    for (int draw = 0; draw < kFillDraws; ++draw) {
        uint32_t r = isTeaching_ ? static_cast<uint32_t>(getMyRandom()) : eng::Random::next();
        // The remainder maps a draw to the kinds from 0 to colours - 1: with 5 colours, the table
        // value 444 gives kind 4.
        kind = static_cast<CandyType>(r % colours);
        if (!linesUp(kind)) break;
    }
    return kind;
}

CandyType Box::drawFillKind(int col, int row, eng::Array* guide) {
    return drawKind([&](CandyType kind) { return isMatchedForeCandy(kind, col, row, guide); });
}

namespace {
// A cover or an obstacle of a level code on the cell's centre; an unknown
// code is logged and left out.
template <class Item, class Kind, class Store>
void placeDecoration(eng::Node* bg, MyTile* cell, int code, int z, const char* key, const char* what,
                     Store&& store) {
    if (code == 0) return;
    Item* item = Item::create(static_cast<Kind>(code));
    if (!item) {
        eng::log("Box: %s %d at (%d, %d) is not %s, ignored", key, code, cell->getX(), cell->getY(), what);
        return;
    }
    item->setPosition(Box::convertToPosition(cell->getX(), cell->getY()));
    bg->addChild(item, z);
    // The cell learns of the item only once it exists and hangs on the background. A refused code
    // thus leaves the cell as it was, not with a type that has no item.
    store(static_cast<Kind>(code), item);
}
}  // namespace

void Box::initCandys(eng::Array* guide) {
    eng::Dictionary* config = config_.get();
    level::Grid candy(config, "tile_candy", height_);
    level::Grid jelly(config, "tile_jelly", height_);
    level::Grid lock(config, "tile_lock", height_);
    const bool dirtMode = hasDirtyFruit(gameMode_);
    // Goes through the cells in content order, bottom row first and each row from the left, which
    // isMatchedForeCandy relies on.
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getTileType() == kTileHole) continue;
        const int c = cell->getX(), r = cell->getY();
        const int code = candy.at(c, r);
        const bool holds = cell->getItemType() != kItemEmpty;
        if (holds && code == 2) {
            placeCandy(cell, kCandyAnimal, false);
        } else if (holds && code != 0 && !(guide && guide->containsObject(cell))) {
            CandyType kind;
            if (code != 1) {
                kind = static_cast<CandyType>(code);
                if (kind == kCandyBasket) basketLevel_ = true;
            } else {
                kind = drawFillKind(c, r, guide);
            }
            bool dirty = false;
            // Only randomly drawn pieces can be dirty, with a chance of one in eight: the mask
            // keeps the values 0 to 7 and only 0 counts. The number is drawn only if the other
            // conditions hold, so other cells do not use one up.
            if (dirtMode && kind != kCandyFruit6 && code == 1)
                dirty = isTeaching_ ? eng::Random::rand() % 8 == 0 : (eng::Random::next() & 7u) == 0;
            placeCandy(cell, kind, dirty);
        }

        // Covers and obstacles do not depend on a piece: a cell left empty, even an air cell, can
        // get them too.
        placeDecoration<CoverItem, CoverType>(boxBg_.get(), cell, jelly.at(c, r), kZCover, "tile_jelly",
                                              "a cover", [cell](CoverType type, CoverItem* item) {
                                                  cell->setCoverType(type);
                                                  cell->setCoverItem(item);
                                              });
        placeDecoration<Obstruct, ObstructType>(boxBg_.get(), cell, lock.at(c, r), kZObstruct, "tile_lock",
                                                "an obstacle", [cell](ObstructType type, Obstruct* item) {
                                                    cell->setObstructType(type);
                                                    cell->setObstruct(item);
                                                });
    }
    // The lesson's cells are needed only during the fill; from here on, the array that init holds
    // is empty.
    if (guide) guide->removeAllObjects();
}

void Box::initBombs() {
    // Each entry is column, row and bomb type.
    for (const auto& e : level::readList(config_.get(), "bomb", 3)) {
        if (e.empty()) continue;
        MyTile* cell = getTile(e[0], e[1]);
        if (!cell) {
            eng::log("Box: start bomb at (%d, %d) is outside the board, skipped", e[0], e[1]);
            continue;
        }
        if (e[2] < kBombRow || e[2] > kBombColour) {
            eng::log("Box: start bomb type %d at (%d, %d) is not 1..4, skipped", e[2], e[0], e[1]);
            continue;
        }
        Candy* piece = cell->getCandy();
        // A bomb needs a matchable fruit to turn into. On an animal or an empty cell the entry is
        // dropped without a log line.
        if (cell->getItemType() == kItemFruit && piece && piece->getIsMatchable())
            piece->changeToBomb(static_cast<BombType>(e[2]), true);
    }
}

void Box::initBuffs() {
    level::Grid buff(config_.get(), "tile_buff", height_);
    if (!buff.exists()) return;
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        int v = buff.at(cell->getX(), cell->getY());
        // Cells without a fruit are passed over before the code is checked, so a wrong code is
        // logged only where a fruit stands.
        if (v == 0 || cell->getItemType() != kItemFruit || !cell->getCandy()) continue;
        if (v != kCandyStateBubble) {
            eng::log("Box: tile_buff %d at (%d, %d) is not a state, ignored", v, cell->getX(), cell->getY());
            continue;
        }
        cell->getCandy()->setCandyState(kCandyStateBubble);
    }
}

namespace {
// Lower-left cells of the 2 x 2 blocks of one obstacle kind, columns from the
// left and each column from the bottom; a block that would leave the board is
// skipped.
template <class Fn>
void forEachBlock(Box* box, ObstructType kind, Fn&& fn) {
    // Cells already used by a block are remembered, so its other three cells do not start blocks
    // of their own. Since the scan goes from the left and from the bottom, the first cell met is
    // the lower left one: a block found at (3,4) takes (3,5), (4,4) and (4,5) with it. Two blocks
    // stacked in rows 0 to 3 are found at rows 0 and 2.
    std::vector<MyTile*> taken;
    for (int c = 0; c < box->getWidth(); ++c) {
        for (int r = 0; r < box->getHeight(); ++r) {
            MyTile* cell = box->getTile(c, r);
            if (cell->getObstructType() != kind || std::find(taken.begin(), taken.end(), cell) != taken.end())
                continue;
            MyTile* parts[4] = {cell, box->getTile(c, r + 1), box->getTile(c + 1, r),
                                box->getTile(c + 1, r + 1)};
            if (!parts[1] || !parts[2] || !parts[3]) {
                eng::log("Box: the 2 x 2 piece at (%d, %d) does not fit on the board, skipped", c, r);
                // Only this cell is marked as used; its neighbours can still begin a block that
                // fits.
                taken.push_back(cell);
                continue;
            }
            taken.insert(taken.end(), parts, parts + 4);
            fn(cell, parts);
        }
    }
}

// Makes one piece per 2 x 2 block of the obstacle kind, centred on the block,
// and registers the block's cells of that kind with it.
template <class Piece, class Make>
void placeBlocks(Box* box, ObstructType kind, const char* what, Make&& make) {
    forEachBlock(box, kind, [&](MyTile* corner, MyTile* const* parts) {
        Piece* piece = make();
        if (!piece) {
            eng::log("Box: the %s at (%d, %d) could not be made", what, corner->getX(), corner->getY());
            return;
        }
        const float half = BoardGeometry::current().half();
        // The corner cell's centre plus half a cell each way is the point where the four cells
        // meet: a corner centred on (105, 105) with 70 point cells gives (140, 140).
        piece->setPosition(Box::convertToPosition(corner->getX(), corner->getY()) + eng::Point(half, half));
        box->getBoxBg()->addChild(piece, Box::kZObstruct);
        for (int i = 0; i < 4; ++i) {
            if (parts[i]->getObstructType() == kind) piece->addParts(parts[i]);
        }
    });
}
}  // namespace

void Box::initObstructBomb() {
    placeBlocks<ObstructBomb>(this, kObstructBarrel, "bomb barrel", [this]() {
        ObstructBomb* barrel = ObstructBomb::create();
        // The barrel knows its board before placeBlocks registers the four cells with it.
        if (barrel) barrel->setBox(this);
        return barrel;
    });
}

void Box::initMonsterBoss() {
    eng::Dictionary* config = config_.get();
    placeBlocks<MonsterBoss>(this, kObstructBoss, "boss", [this, config]() {
        MonsterBoss* boss = MonsterBoss::create();
        if (!boss) return boss;
        // A missing life value is only logged; the boss is still made and placed.
        if (!level::hasKey(config, "bloodOfMonster"))
            eng::log("Box: the level has a boss but no bloodOfMonster");
        boss->setLife(level::readInt(config, "bloodOfMonster"));
        boss->setBox(this);
        return boss;
    });
}

// Needs both lists; if either is missing, the board has no portals. Entrance and exit belong
// together by their index in the level's lists.
void Box::initPortal() {
    eng::Dictionary* config = config_.get();
    if (!level::hasKey(config, "portalsIn") || !level::hasKey(config, "portalsOut")) return;
    auto ins = level::readList(config, "portalsIn", 2);
    auto outs = level::readList(config, "portalsOut", 2);
    if (ins.size() != outs.size())
        eng::log("Box: %zu portal entrances and %zu exits, pairing the first %zu", ins.size(), outs.size(),
                 std::min(ins.size(), outs.size()));
    const float half = BoardGeometry::current().half();
    for (size_t i = 0; i < std::min(ins.size(), outs.size()); ++i) {
        MyTile* in = ins[i].empty() ? nullptr : getTile(ins[i][0], ins[i][1]);
        MyTile* out = outs[i].empty() ? nullptr : getTile(outs[i][0], outs[i][1]);
        if (!in || !out) {
            eng::log("Box: portal pair %zu names a cell outside the board, skipped", i);
            continue;
        }
        // Both arrays grow together, and a bad pair is skipped as a whole. This keeps equal
        // indexes paired, which the refill engine depends on when it links the portals.
        portalIn_->addObject(in);
        portalOut_->addObject(out);
        struct Marker {
            MyTile* cell;
            int animation;
            float dy;
        };
        // The entrance's marker sits on the cell's lower edge, where pieces leave, and the exit's
        // on the upper edge, where they come in. The two play different animations of the same
        // armature.
        for (const Marker& m : {Marker{in, 1, -half}, Marker{out, 0, half}}) {
            auto* holder = eng::Node::create();
            if (eng::Node* armature = MyArmatureHelper::createArmature("20170427 chuansongmen")) {
                holder->addChild(armature);
                MyArmatureHelper::play(armature, m.animation);
            }
            holder->setPosition(convertToPosition(m.cell->getX(), m.cell->getY()) + eng::Point(0.f, m.dy));
            boxBg_->addChild(holder, kZPortal);
        }
    }
}

void Box::initBottomTile() {
    level::Grid bottom(config_.get(), "tile_bottom", height_);
    if (!bottom.hasRows()) return;
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        int v = bottom.at(cell->getX(), cell->getY());
        // A cell that already has a bottom type is passed over, so one that got its type while an
        // earlier cell was handled does not get a second piece.
        if (!BottomTile::checkIsBottomTileType(v) || cell->getBottomType() != kBottomNone) continue;
        if (BottomTile* piece = BottomTile::create(static_cast<BottomType>(v))) {
            piece->initWithBox(this, cell->getX(), cell->getY());
        } else {
            eng::log("Box: bottom piece %d at (%d, %d) could not be made", v, cell->getX(), cell->getY());
        }
    }
}

// Works in three passes: directions and belts, then the jumps between belts, then the corners. The
// corners come last because they compare neighbouring directions and need the list of jump exits.
void Box::initTileSpecial() {
    eng::Dictionary* config = config_.get();
    level::Grid special(config, "tile_special", height_);
    if (special.hasRows()) {
        for (eng::Object* o : *content_) {
            auto* cell = static_cast<MyTile*>(o);
            int v = special.at(cell->getX(), cell->getY());
            if (v == kTileStateNone) continue;
            if (v < kTileStateUp || v > kTileStateRight || cell->getTileType() == kTileHole ||
                cell->getTileType() == kTileAir) {
                eng::log("Box: tile_special %d at (%d, %d) is not a belt direction on a cell, ignored", v,
                         cell->getX(), cell->getY());
                continue;
            }
            cell->setTileState(static_cast<TileState>(v));
            // The direction is set on the cell first; a cell that then offers no belt sprite keeps
            // its direction without one.
            if (ConveyerBelt* belt = cell->getTileSpecialSprite()) {
                belt->setPosition(convertToPosition(cell->getX(), cell->getY()));
                boxBg_->addChild(belt, kZBelt);
                beltSprites_->addObject(belt);
            }
        }
    }
    if (level::hasKey(config, "conveyorBeltsIn") && level::hasKey(config, "conveyorBeltsOut")) {
        auto ins = level::readList(config, "conveyorBeltsIn", 2);
        auto outs = level::readList(config, "conveyorBeltsOut", 2);
        // Stricter than the portals: if the lists differ in length, no jump is set up at all,
        // instead of pairing the first ones.
        if (ins.size() == outs.size()) {
            for (size_t i = 0; i < ins.size(); ++i) {
                MyTile* in = ins[i].empty() ? nullptr : getTile(ins[i][0], ins[i][1]);
                MyTile* out = outs[i].empty() ? nullptr : getTile(outs[i][0], outs[i][1]);
                if (!in || !out) {
                    eng::log("Box: belt jump %zu names a cell outside the board, skipped", i);
                    continue;
                }
                // Entry and exit share an index, so both are added or neither.
                beltIn_->addObject(in);
                beltOut_->addObject(out);
            }
        } else {
            eng::log("Box: %zu belt entries and %zu belt exits, no belt jumps", ins.size(), outs.size());
        }
    }
    if (!special.hasRows()) return;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            if (!cell->checkHasDirection()) continue;
            MyTile* next = getNextTileByDirection(cell);
            // The next cell becomes a corner if its direction differs from that of the cell
            // feeding it: a belt running right into one that runs up turns from right to up. A
            // jump's exit is left out, as its pieces arrive through the jump and not from the cell
            // beside it.
            if (next && !beltOut_->containsObject(next) && next->getTileState() != cell->getTileState() &&
                next->getConveyerBelt())
                next->getConveyerBelt()->changeToConner(cell->getTileState(), next->getTileState());
        }
    }
}

// Works out how many animals must still come in during play and how many moves lie between them.
// The first goal for the animal kind is used, and later ones are ignored.
void Box::initDrop() {
    animalsToDrop_ = 0;
    animalAdded_ = false;
    if (eng::Array* goals = data()->getCandyTarget()) {
        for (eng::Object* o : *goals) {
            auto* goal = dynamic_cast<eng::Dictionary*>(o);
            if (!goal || level::readInt(goal, "candyType", -1) != kCandyAnimal) continue;
            animalsToDrop_ = level::readInt(goal, "candyNum");
            animalAdded_ = true;
            break;
        }
    }
    // Uses the full goal, before the animals already on the board are taken off: 30 moves and a
    // goal of 3 give an interval of 10, even if one animal is there from the start and only 2 are
    // still to come. The test above zero also prevents a division by zero.
    if (animalsToDrop_ > 0 && layer_) dropInterval_ = layer_->getMoveLimit() / animalsToDrop_;
    movesSinceDrop_ = 0;
    // Only the animals that count for the goal lower the number still to drop.
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getItemType() == kItemAnimal && cell->getCandy() &&
            cell->getCandy()->getCandyType() == kCandyAnimal)
            --animalsToDrop_;
    }
    // More animals on the board than the goal asks for, such as 3 for a goal of 2, would leave -1.
    if (animalsToDrop_ < 0) animalsToDrop_ = 0;
}

// ---------------------------------------------------------------- start of play

bool Box::isFruitInTargets(Candy* candy) const {
    return candy && data()->isFruitInTargets(candy->getCandyType());
}

// Gives the starting pieces what later ones get on landing: a fruit on grass that counts for a
// goal is worth one more, as in the refill's checkOnGrass. A fruit on dust becomes dirty instead.
// Then play is handed on through haveMore.
void Box::initCandyValue() {
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        Candy* piece = cell->getItemType() == kItemFruit ? cell->getCandy() : nullptr;
        if (!piece) continue;
        if (cell->getCoverType() == kCoverGrass && isFruitInTargets(piece)) {
            piece->setCandyAdd(piece->getCandyAdd() + 1);
        } else if (cell->getCoverType() == kCoverDust) {
            piece->dirtyFruit();
        }
    }
    haveMore(0.f);
}

// The position comes in the background's own coordinates and is turned into world coordinates
// before posting, so the receiver does not depend on the board's place or scale.
void Box::updateCandySum(int code, int count, const eng::Point& position) {
    postCandySum(code, count, worldPositionIn(boxBg_.get(), position), true);
}
