/*
 * Gives the popup tests a bare scene to stand on and lets them see what the game asked for. Set-up
 * replaces the platform before the store starts, so that purchases land in platform_, and
 * tear-down gives it back before the engine goes. Tests open the host first, add a popup to it,
 * find buttons by picture, and then read the recorded effects, message boxes and Java calls.
 */
#include "tests/screens/SidePopupsTestSupport.h"

#include <cstdio>

#include "core/CoinPacks.h"
#include "core/DataManager.h"
#include "core/DataSaver.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "services/QBLT_Advertise.h"

namespace sidetest {

void SidePopupsTest::SetUp() {
    ScreensTest::SetUp();
    platformStandIn_ = std::make_unique<storetest::PlatformStandIn>(platform_);
    storetest::startStore();
    installPurchaseFulfilment();
}

void SidePopupsTest::TearDown() {
    platformStandIn_.reset();
    // Both nodes belong to the running scene, which does not outlive the tear-down; clearing the
    // pointers keeps a later case from using them.
    host_ = nullptr;
    hostScene_ = nullptr;
    ScreensTest::TearDown();
}

eng::Layer* SidePopupsTest::openHost() {
    setFrame(frame_.width, frame_.height);
    hostScene_ = eng::Scene::create();
    host_ = eng::Layer::create();
    hostScene_->addChild(host_);
    eng::Director::getInstance()->runWithScene(hostScene_);
    fmtest::stepFrames(1);
    return host_;
}

std::string SidePopupsTest::frameOf(const eng::Node* node) {
    // A toggle is resolved to the item it shows now, and that item to its normal image, by calling
    // itself again. Nodes without a picture give an empty string.
    if (auto* toggle = dynamic_cast<const eng::MenuItemToggle*>(node))
        return frameOf(toggle->getSelectedItem());
    if (auto* item = dynamic_cast<const eng::MenuItemSprite*>(node)) return frameOf(item->getNormalImage());
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) return sprite->getSpriteFrameName();
    return "";
}

eng::MenuItem* SidePopupsTest::findItem(eng::Node* root, const std::string& frame) {
    if (!root) return nullptr;
    if (auto* item = dynamic_cast<eng::MenuItem*>(root)) {
        if (frameOf(item) == frame) return item;
        // The search must not go down into a toggle, or it would find the item for the state that
        // is not shown.
        if (dynamic_cast<eng::MenuItemToggle*>(root)) return nullptr;
    }
    for (eng::Node* child : root->getChildren())
        if (eng::MenuItem* found = findItem(child, frame)) return found;
    return nullptr;
}

std::vector<std::string> SidePopupsTest::takeEffects() {
    auto* audio = eng::Audio::getInstance();
    std::vector<std::string> played = audio->effectsPlayed();
    // This empties the whole audio record, music entries included.
    audio->records().clear();
    return played;
}

std::vector<std::string> SidePopupsTest::messageBoxTexts() {
    std::vector<std::string> texts;
    for (const auto& r : eng::messageBoxRecords()) texts.push_back(r.text);
    return texts;
}

namespace {
// Calls of the Java method whose first argument is `first`.
int callsWith(const fmtest::FakeJava& java, const char* method, eng::JavaValue first) {
    int n = 0;
    // The argument list is checked for being empty before its first element is read; each match
    // adds one.
    for (const auto& c : java.calls())
        n += c.call.method == method && !c.call.args.empty() && c.call.args.front() == first;
    return n;
}
}  // namespace

int SidePopupsTest::interstitialRequests() const {
    // Interstitials and rewarded videos go through the same Java method and differ in the first
    // argument, 1 here and 0 for videos.
    return callsWith(java_, "runOnUIMainThread", int32_t{1});
}

int SidePopupsTest::bannerHides() const {
    return callsWith(java_, "hideBannerAd_Google", true);
}

std::vector<int> SidePopupsTest::purchasesAsked() const {
    return platform_.pays;
}

int SidePopupsTest::videoRequests() const {
    return callsWith(java_, "runOnUIMainThread", int32_t{0});
}

void SidePopupsTest::videoEnds(bool watched) {
    QBLT_Advertise::WOLM_showRewardVideoComplete(watched);
}

void SidePopupsTest::freshInstall() {
    // The order matters: first the objects holding game data go, then pending writes finish, then
    // the files are deleted, and last the defaults are read again from the file that no longer
    // exists.
    DataManager::purgeInstance();
    DataSaver::purgeInstance();
    // Saves still on their way would bring the files back.
    eng::SaveWriter::instance().waitUntilDurable("fresh install");
    for (const char* file : {DataSaver::kFileName, eng::UserDefault::fileName()})
        std::remove((writable_ + "/" + file).c_str());
    eng::UserDefault::getInstance()->reload();
}

void SidePopupsTest::setLives(unsigned lives) {
    DataManager* dm = DataManager::getInstance();
    const unsigned now = dm->getLifeCount();
    // The amounts are unsigned, so each difference is taken only where it is positive; 2 - 5 would
    // wrap to a huge number. Equal values change nothing.
    if (lives > now) dm->giveLife(lives - now);
    if (lives < now) dm->takeLife(now - lives);
}

void SidePopupsTest::setCoins(unsigned coins) {
    DataManager* dm = DataManager::getInstance();
    const unsigned now = dm->getCurCoins();
    if (coins > now) dm->giveCurCoinsToDatabase(coins - now);
    if (coins < now) dm->takeCurCoins(now - coins);
}
}  // namespace sidetest
