// Stand-ins for the bomb blasts, obstacle reactions, animals and belts that
// the turn calls. Each does the least that keeps a turn moving: no blast
// fires, nothing reacts, and the chain goes on to the clear step.
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Actions.h"
#include "engine/Log.h"

void Box::callAfter(float delay, std::function<void()> fn) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(std::move(fn))));
}

void Box::clearBombs() {
    lock();
    eng::log("clearBombs");
    runAfter(0.125f, [this]() { clearTile(0.f); });
}

void Box::clearBombInBox(float) {
    stopTipsTimer();
    readyToRemove_->removeAllObjects();
    gameState_ = kGameStateFiringBombs;
    forEachCell([this](MyTile* cell) {
        Candy* candy = cell->getItemType() == kItemFruit ? cell->getCandy() : nullptr;
        if (candy && candy->getBombType() != kBombNone) readyToRemove_->addObject(cell);
    });
    clearBombs();
}

float Box::checkColorBomb(MyTile*, MyTile*) {
    return 0.f;
}

float Box::machineChanged(ObstructType, MyTile*, eng::Set*) {
    return 0.f;
}

void Box::checkIsDirtyFruit(float) {
    clearBombs();
}

float Box::dealWithMonsterGen() {
    return 0.f;
}

void Box::resetObstructBomb() {}

float Box::checkObstructBomb() {
    return 0.f;
}

float Box::checkFirecrack() {
    return 0.f;
}

float Box::checkBubbleMachine() {
    return 0.f;
}

void Box::checkAnimalReachedExit() {}

float Box::checkAnimalAction() {
    return 0.f;
}

float Box::checkConveyerBelt() {
    return 0.f;
}
