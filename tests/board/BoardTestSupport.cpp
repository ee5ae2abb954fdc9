/*
 * Prepares a board for a test: a level is put together in memory, written as a JSON file, made the
 * current level and then built into a Box on the fake host. The order is SetUp, useLevel, build,
 * since the board comes from the current level. Notifications and log lines are read through two
 * remembered positions, so each take returns only what is new since the one before.
 */
#include "tests/board/BoardTestSupport.h"

#include <cstdlib>
#include <sstream>

#include "board/CandySum.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/SpriteFrameCache.h"

namespace boardtest {

// Uses the width and height of this moment, so set both before the first grid. An existing grid
// under the key is replaced.
Level& Level::fill(const std::string& key, int value) {
    grids[key] = std::vector<std::vector<int>>(static_cast<size_t>(height),
                                               std::vector<int>(static_cast<size_t>(width), value));
    return *this;
}

Level& Level::set(const std::string& key, int c, int r, int value) {
    if (!grids.count(key)) fill(key, 0);
    // Rows are stored top first, so r is turned over: with a height of 3, r = 0 goes to row 2, the
    // last one. The cell has to lie inside the grid, as nothing checks it here.
    grids[key][static_cast<size_t>(height - 1 - r)][static_cast<size_t>(c)] = value;
    return *this;
}

std::string Level::json() const {
    std::ostringstream o;
    // The head leaves its object open, which is why each later member starts with a comma and the
    // closing brace comes last.
    o << fmtest::levelHead(mode, width, height, colours, limit, goals);
    for (const auto& [key, rows] : grids) {
        o << ", \"" << key << "\": [";
        for (size_t r = 0; r < rows.size(); ++r) {
            o << (r ? ", " : "") << "[";
            for (size_t c = 0; c < rows[r].size(); ++c) o << (c ? ", " : "") << rows[r][c];
            o << "]";
        }
        o << "]";
    }
    for (const auto& e : extra) o << ", " << e;
    o << "}";
    return o.str();
}

void BoardTest::SetUp() {
    fmtest::EngineTest::SetUp();
    useLevelDir();
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* atlas : {"fruit.plist", "fruit2.plist", "fruit3.plist"})
        frames->addSpriteFramesWithFile(atlas);
    runEmptyScene()->addChild(host_.layer.get());
    // Starts past anything already posted or logged, so a test sees only its own entries.
    postsSeen_ = eng::NotificationCenter::getInstance()->posts().size();
    logSeen_ = eng::LogRecorder::lines().size();
}

void BoardTest::TearDown() {
    // The board and the host's nodes go before the base fixture takes its own things down.
    box_.reset();
    host_.layer->removeAllChildren();
    host_.layer->removeFromParent();
    fmtest::EngineTest::TearDown();
}

void BoardTest::useLevel(const Level& level, unsigned n) {
    writeLevelFile(n, level.json());
    DataManager::getInstance()->setCurLevel(n);
    eng::Array* goals = DataManager::getInstance()->getCurLevelConfig()
                            ? DataManager::getInstance()->getCurLevelConfig()->get<eng::Array>("candyTarget")
                            : nullptr;
    // A level without goals, or one whose configuration did not load, gets an empty list, so goals
    // from an earlier level do not stay behind.
    DataManager::getInstance()->setCandyTarget(goals ? goals : eng::Array::create());
}

Box* BoardTest::build() {
    box_ = Box::create(eng::Rect(0, 200, 720, 720), &host_, 2);
    if (box_) host_.layer->addChild(box_.get(), Box::kBoxZ);
    // Discards the reports posted while the board was being built. The result may be null, which
    // callers have to check.
    takeReports();
    return box_.get();
}

std::vector<Report> BoardTest::takeReports() {
    std::vector<Report> out;
    auto& posts = eng::NotificationCenter::getInstance()->posts();
    for (size_t i = postsSeen_; i < posts.size(); ++i) {
        if (posts[i].name != kCandySumChanged) continue;
        auto* d = dynamic_cast<eng::Dictionary*>(posts[i].object.get());
        if (!d) continue;
        out.push_back(
            {std::atoi(d->valueForKey("candyType").c_str()), std::atoi(d->valueForKey("candySum").c_str())});
    }
    // Moves past the skipped posts too, so they are not looked at again.
    postsSeen_ = posts.size();
    return out;
}

std::vector<std::string> BoardTest::takeLog() {
    auto& lines = eng::LogRecorder::lines();
    // If the log has become shorter than the remembered position, the start is held at its end and
    // the result is empty.
    std::vector<std::string> out(lines.begin() + static_cast<long>(std::min(logSeen_, lines.size())),
                                 lines.end());
    logSeen_ = lines.size();
    return out;
}

std::vector<std::string> BoardTest::effectsPlayed() const {
    return eng::Audio::getInstance()->effectsPlayed();
}

void BoardTest::setFrame(float width, float height) {
    auto* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create("test"));
    director->getOpenGLView()->setFrameSize(width, height);
}

}  // namespace boardtest
