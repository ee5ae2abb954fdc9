/*
 * Turns a LevelText into a level file, makes that level current and runs its play scene in a test
 * view, so that tests can step frames and send touches at cells. A level goes through in a fixed
 * order: file written, level made current, goals published, then start() builds the scene and
 * play() lets it settle. The helpers that aim at or look up cells read scene_, so they need a
 * start() that succeeded.
 */
#include "tests/play/PlayTestSupport.h"

#include <sstream>

#include "board/Box.h"
#include "board/CandySum.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "play/LevelStart.h"

namespace playtest {

// The top row comes first, so (2, 2) and (3, 2) are the 4 and the 3 in the middle of 33435;
// swapped, they give 33345.
const std::vector<std::string> kStandardBoard = {"34563", "45634", "33435", "56345", "63456"};

namespace {
std::string grid(const std::vector<std::string>& rows) {
    std::ostringstream o;
    o << "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        o << (r ? ", " : "") << "[";
        for (size_t c = 0; c < rows[r].size(); ++c) o << (c ? ", " : "") << rows[r][c];
        o << "]";
    }
    o << "]";
    return o.str();
}
}  // namespace

std::string LevelText::json() const {
    // The first row sets the width for the whole level, so the rows must be equally long.
    const size_t h = candy.size(), w = h ? candy[0].size() : 0;
    std::vector<std::string> cells = bg.empty() ? std::vector<std::string>(h, std::string(w, '1')) : bg;
    std::ostringstream o;
    o << fmtest::levelHead(mode, static_cast<int>(w), static_cast<int>(h), colours, limit, goals)
      << ", \"tile_bg\": " << grid(cells) << ", \"tile_candy\": " << grid(candy);
    if (!extra.empty()) o << ", " << extra;
    o << "}";
    return o.str();
}

void PlayTest::SetUp() {
    fmtest::EngineTest::SetUp();
    eng::LogRecorder::setEcho(false);
    useLevelDir();
    for (const char* atlas : {"UI.plist", "fruit.plist", "fruit2.plist", "fruit3.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    setFrame(720.f, 1280.f);
}

void PlayTest::TearDown() {
    scene_ = nullptr;
    fmtest::EngineTest::TearDown();
}

void PlayTest::setFrame(float width, float height) {
    frame_ = eng::Size(width, height);
    auto* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    if (!view) {
        view = eng::GLView::create("test");
        director->setOpenGLView(view);
    }
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(852.f, 1136.f, eng::ResolutionPolicy::NoBorder);
}

void PlayTest::useLevelText(unsigned number, const std::string& json) {
    writeLevelFile(number, json);
    makeCurrent(number);
}

void PlayTest::makeCurrent(unsigned number) {
    DataManager* dm = DataManager::getInstance();
    dm->setCurLevel(number);
    // Reads the config of the current level, so setCurLevel() has to come first.
    play::publishLevelGoals(dm->getCurLevelConfig(), dm->getGameMode());
}

unsigned PlayTest::useLevel(const LevelText& levelText) {
    unsigned number = nextLevel_++;
    useLevelText(number, levelText.json());
    return number;
}

PlayScene* PlayTest::start() {
    // A reset between cases drops the view with everything else.
    setFrame(frame_.width, frame_.height);
    eng::Scene* scene = PlayScene::createScene();
    // Clears the pointer too, so a failed start does not leave scene_ on an earlier scene.
    if (!scene) return scene_ = nullptr;
    eng::Director::getInstance()->runWithScene(scene);
    fmtest::stepFrames(1);
    scene_ = dynamic_cast<PlayScene*>(scene->getChildren().front());
    return scene_;
}

PlayScene* PlayTest::play(const LevelText& levelText) {
    useLevel(levelText);
    if (!start()) return nullptr;
    fmtest::stepSeconds(4.5f);
    return scene_;
}

PlayScene* PlayTest::playNumber(unsigned n) {
    makeCurrent(n);
    if (!start()) return nullptr;
    fmtest::stepSeconds(4.5f);
    return scene_;
}

// Rows count up from the bottom edge. With a pitch of 70, column 2 is centred 2.5 * 70 = 175 from
// the board's left edge.
eng::Point PlayTest::cellPoint(int c, int r) const {
    Box* box = scene_->getBox();
    const float pitch = PlayScene::geometry().cell * box->getBoxScale();
    const eng::Rect rect = box->getRect();
    return {rect.origin.x + (static_cast<float>(c) + 0.5f) * pitch,
            rect.origin.y + (static_cast<float>(r) + 0.5f) * pitch};
}

// A phase gets a frame of its own, and all phases share touch id 1, so Began, Moved and Ended
// belong to one finger.
void PlayTest::touch(eng::TouchPhase phase, const eng::Point& at) {
    eng::Director::getInstance()->injectTouchDesign(phase, 1, at);
    fmtest::stepFrames(1);
}

void PlayTest::tap(int c, int r) {
    touch(eng::TouchPhase::Began, cellPoint(c, r));
    touch(eng::TouchPhase::Ended, cellPoint(c, r));
}

// The caller sends Ended, which lets a test check the board while the finger is still down.
void PlayTest::drag(int c1, int r1, int c2, int r2) {
    touch(eng::TouchPhase::Began, cellPoint(c1, r1));
    touch(eng::TouchPhase::Moved, cellPoint(c2, r2));
}

void PlayTest::report(int code, int count, const eng::Point& at) {
    postCandySum(code, count, at);
}

void PlayTest::pressBack() {
    auto* director = eng::Director::getInstance();
    director->injectKey(eng::KeyCode::Escape, true);
    director->injectKey(eng::KeyCode::Escape, false);
    fmtest::stepFrames(1);
}

MyTile* PlayTest::cell(int c, int r) const {
    return scene_->getBox()->getTile(c, r);
}

}  // namespace playtest
