// The child of the kill test: plays sample level 1 with the host's player in
// a loop, counting in both stores as it goes, until it is killed.
//
//   save_kill_child DATA_DIR ASSETS_DIR SEED
//
// Each frame raises the settings counter "killCount" and flushes; every third
// frame credits one coin. Every 20 frames it waits for a durable point and,
// when that holds, prints "durable COUNT COINS": values the parent may rely on
// being on disk whatever moment the kill comes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "host/library/HostPlayer.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_kill_child DATA_DIR ASSETS_DIR SEED\n");
        return 2;
    }
    eng::LogRecorder::setEcho(false);
    eng::NotificationCenter::getInstance()->setRecording(false);
    eng::Clock::setFixedMs(1'790'000'000'000);
    eng::Random::seed(std::strtoull(argv[3], nullptr, 10));
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(argv[1]);
    files->setAssetRoots({argv[2]});
    files->setSearchPaths({"xhdpi", "xhdpi/Animations", "level", "effect"});
    auto* director = eng::Director::getInstance();
    eng::GLView* view = eng::GLView::create("kill");
    view->setFrameSize(720.f, 1280.f);
    view->setDesignResolutionSize(852.f, 1136.f, eng::ResolutionPolicy::NoBorder);
    director->setOpenGLView(view);
    director->runWithScene(eng::Scene::create());

    auto* ud = eng::UserDefault::getInstance();
    DataManager* dm = DataManager::getInstance();
    HostPlayer& player = HostPlayer::instance();
    for (long frame = 1;; ++frame) {
        if (!player.isPlaying()) player.start(1);
        HostPlayer::injectTouches(player.next());
        director->step(kFrame);
        ud->setIntegerForKey("killCount", ud->getIntegerForKey("killCount", 0) + 1);
        ud->flush();
        if (frame % 3 == 0) dm->giveCurCoins(1);
        if (frame % 20 == 0 && eng::SaveWriter::instance().waitUntilDurable("kill test")) {
            std::printf("durable %d %u\n", ud->getIntegerForKey("killCount", 0), dm->getCurCoins());
            std::fflush(stdout);
        }
        if (eng::LogRecorder::lines().size() > 1000) eng::LogRecorder::clear();
    }
}
