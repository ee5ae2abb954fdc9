#include "play/LevelStart.h"

#include "core/DataManager.h"
#include "engine/Containers.h"
#include "engine/SaveWriter.h"
#include "play/PlayScene.h"

namespace play {

void publishLevelGoals(eng::Dictionary* config, GameMode mode) {
    DataManager* dm = DataManager::getInstance();
    dm->setCurJerryGoal(hasFrozenCoverGoal(mode) ? dm->getJerryGoal() : 0);
    dm->setCurJerryClear(0);
    dm->setCandyTarget(config ? config->get<eng::Array>("candyTarget") : nullptr);
}

eng::Scene* startLevel(unsigned level) {
    DataManager* dm = DataManager::getInstance();
    dm->setCurLevel(level);
    publishLevelGoals(dm->getCurLevelConfig(), dm->getGameMode());
    eng::Scene* scene = PlayScene::createScene();
    // A durable point: the life taken to start the level is on disk before it runs.
    eng::SaveWriter::instance().waitUntilDurable("level start");
    return scene;
}

}  // namespace play
