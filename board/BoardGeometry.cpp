/*
 * Measures the board from the view's frame size, read afresh on each call.
 */
#include "board/BoardGeometry.h"

#include "engine/Director.h"

BoardGeometry BoardGeometry::current() {
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    // 3 x 720 is below 2 x 1280, so this gives the 70-pixel cells.
    if (!view) return forFrame(720.f, 1280.f);
    eng::Size frame = view->getFrameSize();
    return forFrame(frame.width, frame.height);
}
