// The play scene's side of the lessons: the lesson of the level, its steps
// when the board is ready, and the cells its step lets the player touch.
#include "board/Box.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Log.h"
#include "play/PlayParts.h"
#include "play/PlayScene.h"
#include "play/Teaching.h"

void PlayScene::initTeach() {
    Teaching* lesson = TeachingCreater::createTeaching(curLevel_);
    if (!lesson) return;
    addChild(lesson, 0, kTagTeach);
}

Teaching* PlayScene::getTeaching() const {
    return play::taggedChild<Teaching>(this, kTagTeach, "lesson");
}

void PlayScene::doNextStep() {
    Teaching* lesson = getTeaching();
    if (!lesson) return;
    // A lesson that does not fit the board leaves its parent during the call.
    eng::Ref<Teaching> keep(lesson);
    lesson->doCurStepIn(box_);
}

void PlayScene::completeCurStep() {
    Teaching* lesson = getTeaching();
    if (!lesson) return;
    eng::Ref<Teaching> keep(lesson);
    lesson->completeCurStep();
}

bool PlayScene::isTouchAllowed(MyTile* cell) const {
    if (!box_ || !box_->getIsTeaching()) return true;
    Teaching* lesson = getTeaching();
    if (!lesson) return true;
    eng::Set* allowed = lesson->validTileIn(box_);
    return cell && allowed && allowed->containsObject(cell);
}
