// The lessons of levels 1 to 8, shown only in teaching mode: a layer over the
// play screen that darkens everything but the cells (or the booster button)
// of the current step, with a pointing hand, a speech bubble and the mascot.
// While a lesson runs only the cells its step names take touches.
//
// Lessons 1 to 4 teach swaps (SwapLesson), lessons 5 to 8 the boosters: pick
// the booster, then use it on a cell (BoosterLesson). Each lesson class only
// chooses its script; the scripts are in TeachingLessons.cpp.
#pragma once

#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Containers.h"
#include "engine/Scene.h"

namespace eng {
class LayerColor;
class Sprite;
}  // namespace eng

class Box;
class MyTile;

// A board cell of a script: column, row (row 0 at the bottom).
struct LessonCell {
    int col;
    int row;
};

class Teaching : public eng::Layer {
public:
    // No flag, step count and current step 1, the visible area taken.
    bool init() override;

    // A filled green square one cell wide centred on (0, 0): a stencil piece.
    virtual eng::Node* tileNode();
    virtual bool getIsTeaching() const { return teaching_; }
    // Sets the flag and posts "TeachStateChanged" with it.
    virtual void setIsTeaching(bool on);
    virtual int getCurStep() const { return curStep_; }
    // Stops the board's hint and sets the flag, without a notification; each
    // lesson then draws its step.
    virtual void doCurStepIn(Box* board);
    // The next step, or the end of the lesson after the last one.
    virtual void completeCurStep();
    // The cells the current step lets the player touch (a new set).
    virtual eng::Set* validTileIn(Box* board) = 0;

    // The hand goes back to where its loop starts (only the swap lessons run it).
    virtual void onSwapPos(eng::Node* hand);

    int getStepCount() const { return stepCount_; }
    // 1 to 8.
    int getLesson() const { return lesson_; }
    const eng::Point& getHandStart() const { return handStart_; }

protected:
    // The flag goes off (posted) and the layer leaves its parent.
    void endLesson();
    // The board does not fit the script: one log line, and the lesson ends.
    void abandon(const std::string& why);
    // Whether the step may be drawn on this board; why not in `why`.
    virtual bool fits(Box* board, std::string& why) = 0;
    // fits(), and the base's step start; false when the lesson was abandoned.
    bool beginStep(Box* board);

    // ---- drawing shared by the lessons ----
    // The cell's centre in world space, through the board background.
    static eng::Point cellWorld(Box* board, LessonCell cell);
    // One cell of the board on screen (the board's display scale applied).
    static float cellPitch(Box* board);
    // An inverted clipping node over a black layer of opacity 125 (z 1); the
    // layer is answered through `shade`.
    eng::Node* makeShade(eng::Node* stencil, float alphaThreshold, eng::LayerColor*& shade);
    // The bubble with the step's text at heightFactor of the shade (+ banner).
    void addBubble(eng::LayerColor* shade, const char* text, float heightFactor, bool mirrored);
    // The mascot at (x, y) of the shade's size (+ banner in y).
    void addMascot(eng::LayerColor* shade, const eng::Point& at);
    // The hand on the lesson layer.
    eng::Sprite* addHand(const eng::Point& at, const eng::Point& anchor);
    // The hand's pulse: to 1.2 in 0.5 s and back in 1 s, for ever.
    static void pulse(eng::Node* hand);

    int stepCount_ = 1;
    bool teaching_ = false;
    int curStep_ = 1;
    eng::Point visOrigin_;
    eng::Size visSize_;
    int lesson_ = 0;
    eng::Point handStart_;
};

// One swap step: the highlighted cells, the two the player may touch (the
// hand's cell first), the hand's swipe in cells and its time, and the words.
// The board fits the step when the swap is a move and, without bombs named,
// the highlighted cells but the hand's then hold one kind of fruit (the line
// the step announces); with bombs named, those cells hold bombs.
struct SwapStep {
    std::vector<LessonCell> highlighted;
    LessonCell hand;
    LessonCell onto;
    std::vector<LessonCell> bombs;
    eng::Point swipe;
    float time;
    const char* text;
    float bubbleHeight;
    bool mirrored;
    eng::Point mascot;
};

class SwapLesson : public Teaching {
public:
    void doCurStepIn(Box* board) override;
    eng::Set* validTileIn(Box* board) override;

    // The step shown or next (null outside the script).
    const SwapStep* currentStep() const;

protected:
    bool initLesson(int lesson, std::vector<SwapStep> steps, bool taggedShade);
    bool fits(Box* board, std::string& why) override;

    std::vector<SwapStep> steps_;
    // Lessons 2 to 4 tag their shade 100.
    bool taggedShade_ = false;
};

// The booster of the lesson, its words for picking it, and the cell it is
// used on with the words for that.
struct BoosterScript {
    BoosterKind kind;
    const char* pickText;
    eng::Point pickMascot;
    LessonCell target;
    const char* useText;
    float useBubbleHeight;
    eng::Point useMascot;
};

class BoosterLesson : public Teaching {
public:
    void doCurStepIn(Box* board) override;
    eng::Set* validTileIn(Box* board) override;

    const BoosterScript& getScript() const { return script_; }

protected:
    bool initLesson(int lesson, const BoosterScript& script);
    bool fits(Box* board, std::string& why) override;
    // The booster button of the lesson's kind in the play scene's booster
    // menu; the others are disabled when `disableOthers`.
    eng::Node* lessonButton(bool disableOthers) const;
    void drawPick();
    void drawUse(Box* board);

    BoosterScript script_{};
};

class Teaching1 : public SwapLesson {
public:
    static Teaching1* create();
    bool init() override;
};

class Teaching2 : public SwapLesson {
public:
    static Teaching2* create();
    bool init() override;
};

class Teaching3 : public SwapLesson {
public:
    static Teaching3* create();
    bool init() override;
};

class Teaching4 : public SwapLesson {
public:
    static Teaching4* create();
    bool init() override;
};

class Teaching5 : public BoosterLesson {
public:
    static Teaching5* create();
    bool init() override;
};

class Teaching6 : public BoosterLesson {
public:
    static Teaching6* create();
    bool init() override;
};

class Teaching7 : public BoosterLesson {
public:
    static Teaching7* create();
    bool init() override;
};

class Teaching8 : public BoosterLesson {
public:
    static Teaching8* create();
    bool init() override;
};

class TeachingCreater {
public:
    // The lesson of a level, initialised and autoreleased; null for a level
    // without one (or when it cannot be made).
    static Teaching* createTeaching(int level);
};
