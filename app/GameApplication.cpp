/*
 * Brings the game up and carries it through background and foreground by way of one delegate, held
 * in g_app. The native entry creates that delegate; its launch callback then readies the view,
 * search paths, store layer and popups in that order before handing the first scene to the
 * director. Coins are flushed only after that. Going to the background stops animation and music
 * and then waits for the saves.
 */
#include "app/GameApplication.h"

#include <memory>

#include "core/CoinPacks.h"
#include "core/DataManager.h"
#include "core/PlatformUtils.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "engine/Scene.h"
#include "screens/IntroLayer.h"
#include "screens/ScreenPopups.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_PayManager.h"

namespace {
std::unique_ptr<GameApplication> g_app;
int g_live = 0;

// Design units, in a 3:4 portrait shape (852 / 1136 = 0.75); they stay the same whatever frame
// size the device reports.
constexpr float kDesignWidth = 852.f;
constexpr float kDesignHeight = 1136.f;
}  // namespace

void android_app_init(JNIEnv* env) {
    (void)env;
    eng::androidLog(eng::LogPriority::Debug, "main", "%s", __func__);
    // The old delegate goes first so that the engine's current application is the new one.
    g_app.reset();
    // By itself this assignment would construct the new delegate before destroying the old one,
    // and liveCount() would pass through 2.
    g_app = std::make_unique<GameApplication>();
}

// The pointer is borrowed: g_app keeps ownership, and the next android_app_init() destroys the
// object it points to, so callers should ask again and not store it.
GameApplication* currentGameApplication() {
    return g_app.get();
}

GameApplication::GameApplication() {
    ++g_live;
}
GameApplication::~GameApplication() {
    --g_live;
}
int GameApplication::liveCount() {
    return g_live;
}

void GameApplication::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    eng::Application::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    // A view that is already set is kept, and still receives the design resolution below.
    if (!view) {
        view = eng::GLView::create("Quelvaris");
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setProjection(eng::Projection::P2D);
    // PVR images would be marked premultiplied here; the engine treats every texture so.
    director->setAnimationInterval(1.f / 60.f);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::NoBorder);
    const eng::Size frame = view->getFrameSize();
    eng::logDebug("launch: view \"%s\" %.0fx%.0f, design %.0fx%.0f no border, 60 fps",
                  view->getViewName().c_str(), frame.width, frame.height, kDesignWidth, kDesignHeight);

    initSearchPath();
    startStoreLayer();
    // Popups go in before the first scene is even created, so no scene code runs ahead of them.
    installPopups();
    director->runWithScene(createFirstScene());
    eng::logDebug("launch: first scene running");

    initLifeWhenFirstLaunch();
    eng::logDebug("launch: done, coins %u, life limit %u", DataManager::getInstance()->getCurCoins(),
                  DataManager::getInstance()->getLifeLimit());
    return true;
}

void GameApplication::startStoreLayer() {
    // The store layer's singletons are made here, on the game thread; the
    // Java side's answers find them ready.
    installPurchaseFulfilment();
    Pelorin::Lib_PayManager::getInstance();
    Pelorin::Lib_GameAbout::getInstance()->init();
}

void GameApplication::installPopups() {
    ScreenPopups::install();
}

eng::Scene* GameApplication::createFirstScene() {
    return IntroLayer::createScene();
}

// Saves are written off the game thread, so the handler ends by waiting for them, after animation
// and music have been told to stop.
void GameApplication::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::Audio::getInstance()->pauseBackgroundMusic();
    // The system may end a process in the background without a word.
    eng::SaveWriter::instance().waitUntilDurable("background");
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::Audio::getInstance()->resumeBackgroundMusic();
}

void GameApplication::initSearchPath() {
    if (auto* view = eng::Director::getInstance()->getOpenGLView()) (void)view->getFrameSize();
    PlatformUtils::initResourceAndPath();
}

void GameApplication::initThirdPartyModules() {
    initInAppBilling();
}

void GameApplication::initInAppBilling() {
    DataManager* data = DataManager::getInstance();
    if (!data->getIsFirstLaunched()) return;
    // Taking the whole balance before giving 30 makes the result independent of what was there:
    // with 12 coins, 12 are taken and 30 given.
    data->takeCurCoins(data->getCurCoins());
    data->giveCurCoins(30);
    const unsigned limit = data->getLifeLimit();
    // The limit is unsigned, so the test also keeps limit - 5 from wrapping round: 8 takes 3,
    // while 5 or less takes nothing.
    if (limit > 5) data->takeLifeLimit(limit - 5);
}

void GameApplication::initLifeWhenFirstLaunch() {
    DataManager* data = DataManager::getInstance();
    data->getLifeLimit();
    data->flushCoins();
}
