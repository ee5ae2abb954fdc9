// The level screen: the board and everything around it (top bar with the goal
// panel, score bar with stars, coin button, moves or seconds counter, booster
// bar, pause and help buttons) and the popups that open over the level. One
// colour layer alone in its own scene, made afresh for each level.
//
// The implementation is split by concern:
//   PlayScene.cpp        set-up and layout, observers, the sparkle, the board's side
//   PlaySwap.cpp         touches, the swap and the moves or seconds counter
//   PlayGoals.cpp        goal panel, collection flights and the score bar
//   PlayBoosters.cpp     booster bar, preview and use
//   PlayEnd.cpp          play-on, back key, popup openers and the coin counter
//   PlayGuide.cpp        guide mode: the shade, the bubble and the finger
//   PlayTeach.cpp        the lesson hooks of teaching mode
#pragma once

#include <functional>
#include <string>

#include "board/BoardGeometry.h"
#include "board/BoxHost.h"
#include "engine/Containers.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "play/PlayPopups.h"
#include "ui/MyLayerColor.h"
#include "ui/VQLabelAtlas.h"

class Box;
class MyTile;
class Teaching;

class PlayScene : public MyLayerColor, public HelpLayerDelegate, public BoxHost {
public:
    // Z orders of the scene's own children.
    static constexpr int kZBoard = -1;
    static constexpr int kZBack = 0;
    static constexpr int kZBar = 1;
    static constexpr int kZFlight = 1;
    static constexpr int kZEffect = 2;
    static constexpr int kZMenu = 2;
    static constexpr int kZBoosterTip = 5;
    static constexpr int kZCloseTip = 6;
    // The quit popup from the back key and the shop from the coin button stay
    // above the booster tip and its close button.
    static constexpr int kZOverTip = 7;
    static constexpr int kZPopup = kPopupZ;

    // Tags inside a goal icon.
    static constexpr int kTagGoalLabel = 10;
    static constexpr int kTagGoalCheck = 11;
    // The goal icon the second frozen-cover flight lands on.
    static constexpr int kTagCoverIcon = 50;
    // Action tag of the coin label's roll-up.
    static constexpr int kTagCoinRoll = 300;

    static constexpr int kHighestBoosterKind = 5;
    // No booster button has this kind: the guide waits for none.
    static constexpr int kNoGuideBooster = 6;

    // A scene holding a new play scene of the current level, or null when the
    // level cannot be played (the caller keeps its scene).
    static eng::Scene* createScene();
    static PlayScene* create();
    ~PlayScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    void onHelpLayerClosed() override;
    virtual int jerryGoal();
    virtual void updateTime(float dt);
    virtual void clearBox(float dt);
    virtual void useItem(eng::Object* button);
    virtual void updateCandyNumber(eng::Object* codeText);
    virtual void enterItemUsedMode();
    virtual void exitItemUsedMode();
    int getTimeLimit() const override { return timeLimit_; }
    virtual void setTimeLimit(int seconds) { timeLimit_ = seconds; }
    int getMoveLimit() const override { return moveLimit_; }
    void setMoveLimit(int moves) override { moveLimit_ = moves; }
    virtual bool getIsFirstClick() const { return isFirstClick_; }
    virtual void setIsFirstClick(bool v) { isFirstClick_ = v; }

    // ---- what the board asks of the scene ----
    void updateMoveStep() override;
    eng::Point getCrazyPoint() const override;
    void doNextStep() override;
    void addBoxChild(eng::Node* child, int z, int tag) override;
    eng::Node* getBoxChildByTag(int tag) const override;
    eng::Node* getHostNode() const override;
    bool openResultPopup(int tag) override;

    // ---- set-up (PlayScene.cpp) ----
    void updateTeachState(eng::Object* flag);
    void shineRandomGem(float dt);
    void initTargetTips();
    // The banner has gone: move modes and time modes start the level.
    void onTargetTipsCloseV1();
    void onTargetTipsCloseV2();
    void addTargetTipsEnd(float dt);
    eng::Node* getItemMenu() const { return boosterMenu_; }

    // ---- swap input and counters (PlaySwap.cpp) ----
    MyTile* tileFromLocation(const eng::Point& location);
    void changeTileWithAnimation();
    void afterChangeTile(float dt);
    void tileGoback();
    void renewBox(float dt);
    MyTile* clearTile();

    // ---- goals, flights, score bar (PlayGoals.cpp) ----
    void initLevelGoals(eng::Dictionary* config);
    void initLevelProgress();
    void updateCandySum(eng::Object* payload);
    void dropCandy(eng::Object* payload);
    void updateProgressBar();
    void onCandyNumberUpdateEnd(eng::Node* node);
    // A second frozen-cover flight, to the icon tagged 50; nothing posts its
    // report ("coverType", "coverPositionX", "coverPositionY").
    void updateCoverSum(eng::Object* payload);
    void updateCoverNumber(eng::Object* coverText);

    // ---- boosters (PlayBoosters.cpp) ----
    void initBoosters(eng::Sprite* bar);
    void showBoosterTips();
    void hideBoosterTips();
    void onBoosterTips(eng::Object* sender);
    float toolEffect();
    void setEffectPos(eng::Node* node);
    void addEffectChild(eng::Node* node);
    void onRemove(eng::Node* node);
    void onClearTile(eng::Object* cell);

    // ---- end of level, back key, popups, coins (PlayEnd.cpp) ----
    void playOnGame();
    void candyMoveAway();
    void onKeyBackClickedEnd();
    void onPause(eng::Object* sender);
    void onHelp(eng::Object* sender);
    void onBuyCoin(eng::Object* sender);
    void goToCoinPurchase();
    void updateCoinUI(eng::Object* ignored);
    void updateCurrencyBalance(eng::Object* ignored);
    // Advertising hooks; nothing calls them.
    bool shouldDisplayInterstitial(const char* location);
    void didCacheInterstitial(const char* location);
    void didFailToLoadInterstitial(const char* location);
    void didCloseInterstitial(const char* location);
    void didClickInterstitial(const char* location);
    void showInterstitial();
    void addPubLayer();
    void onAfterShowGameAd();
    void onPauseLayerClose();

    // ---- read access for the lessons, the popups, the host's player and tests ----
    Box* getBox() const { return box_; }
    MyTile* getFirstTile() const { return firstTile_; }
    MyTile* getSecondTile() const { return secondTile_; }
    bool getIsSwapping() const { return isSwapping_; }
    bool getIsItemMode() const { return isItemMode_; }
    int getItemKindInUse() const { return itemKind_; }
    eng::Array* getPreviewTiles() const { return previewTiles_.get(); }
    MyTile* getPreviewTile() const { return previewTile_; }
    int getGameMode() const { return gameMode_; }
    VQLabelAtlas* getMovesLabel() const { return movesLabel_; }
    VQLabelAtlas* getCoinLabel() const { return coinLabel_; }
    eng::Node* getGoalPanel() const { return goalPanel_; }
    eng::ProgressTimer* getScoreBar() const { return scoreBar_; }
    eng::Sprite* getStar(int i) const;
    eng::LayerColor* getDimLayer() const { return dimLayer_; }
    eng::Sprite* getBoosterTip() const { return boosterTip_; }
    eng::MenuItem* getCloseTipButton() const { return closeTipButton_; }
    eng::MenuItem* getPauseButton() const { return pauseButton_; }
    eng::MenuItem* getHelpButton() const { return helpButton_; }
    eng::MenuItem* getCoinButton() const { return coinButton_; }
    int getFlightStagger() const { return flightStagger_; }
    bool getIsBackKeyGuarded() const { return backKeyGuard_; }
    eng::Point getBoxOrigin() const { return {boxX_, boxY_}; }
    // Cell size and margin of the running frame, shared with the board.
    static BoardGeometry geometry();

    // A cell that a touch may choose: no hole, a piece, no obstacle.
    static bool isChoosable(MyTile* cell);

    // The stand-in popups' z orders go through here too.
    bool openPopup(int tag, int z, HelpLayerDelegate* helpDelegate = nullptr);

    // ---- lessons, teaching mode only (PlayTeach.cpp) ----
    // Adds the lesson of the current level under tag 100.
    void initTeach();
    // The lesson's step is done.
    void completeCurStep();
    // The lesson under tag 100; null (logged) when that tag holds something else.
    Teaching* getTeaching() const;
    // In teaching mode with a lesson: whether the lesson lets this cell be touched.
    bool isTouchAllowed(MyTile* cell) const;

    // ---- guide mode (PlayGuide.cpp) ----
    // Nothing in the game turns guide mode on.
    bool getIsGuideMode() const { return isGuideMode_; }
    void setIsGuideMode(bool on) { isGuideMode_ = on; }
    void setGuideAction();
    void setGuideSecondAction();
    void exitGuideMode();
    eng::Array* getShadowNodes();
    eng::Array* getSecondShadowNodes();
    void onAddShadowNode(float dt);
    void checkCanMove(float dt);
    void onGuideFingerStart(eng::Node* finger);
    void onGuideFingerReset(eng::Node* finger);
    void onGuideFingerEnd(eng::Node* finger);
    void onChangeToColored(eng::Node* node);
    void onChangeToNormal(eng::Node* node);
    // The finger under tag 100; null (logged) when that tag holds something else.
    eng::Sprite* getGuideFinger() const;
    int getGuideStep() const { return guideStep_; }
    int getGuideBoosterKind() const { return guideBoosterKind_; }
    MyTile* getGuideCell1() const { return guideCell1_; }
    MyTile* getGuideCell2() const { return guideCell2_; }
    eng::Point getFingerStart() const { return fingerStart_; }
    eng::Point getFingerEnd() const { return fingerEnd_; }
    // The centre of a cell on screen, through the board background's transform.
    eng::Point cellWorldPosition(int col, int row) const;

private:
    using MyLayerColor::initWithColor;

    // One step of the item-mode touches (PlayBoosters.cpp).
    bool previewBegan(MyTile* cell);
    void previewMoved(MyTile* cell);
    void previewEnded(MyTile* cell);
    void buildPreview(MyTile* cell);
    void stopPreviewShine();
    void lineEffect(bool row, float& answer);
    // Marks the end check due when the seconds ran out on a locked board.
    void checkTimeUp(float dt);
    void addGoalIcon(const char* frame, int code, int count, int slot, float labelY);
    // A flight to a goal icon: scale and Bezier path together, the two bumps,
    // then land() and the flyer's removal.
    eng::FiniteTimeAction* goalFlight(const eng::Point& from, eng::Node* icon, float scale,
                                      std::function<void()> land);
    // The icon's count after a landing: what is left, or the check mark once met.
    static void showGoalLeft(eng::Node* icon, int gathered, int target);
    void checkTargetComplete();
    // Guide steps (PlayGuide.cpp).
    void showGuideStep(bool second);
    // The stencil sprites of a guide step (none with the guide off).
    eng::Array* guideHoles(bool second) const;
    void removeGuideNodes();
    void startGuideFinger();

    int timeLimit_ = 0;
    int moveLimit_ = 0;
    bool isFirstClick_ = false;
    Box* box_ = nullptr;  // child
    MyTile* firstTile_ = nullptr;
    MyTile* secondTile_ = nullptr;
    bool isSwapping_ = false;
    VQLabelAtlas* movesLabel_ = nullptr;
    int gameMode_ = 0;
    eng::Node* goalPanel_ = nullptr;
    eng::Sprite* topBar_ = nullptr;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    bool isItemMode_ = false;
    int itemKind_ = 0;
    eng::Ref<eng::Array> previewTiles_;
    MyTile* previewTile_ = nullptr;
    eng::LayerColor* dimLayer_ = nullptr;
    int armedTag_ = 0;
    VQLabelAtlas* coinLabel_ = nullptr;
    eng::Menu* boosterMenu_ = nullptr;
    eng::ProgressTimer* scoreBar_ = nullptr;
    float boxX_ = 0.f;
    float boxY_ = 0.f;
    int highestBoosterKind_ = kHighestBoosterKind;
    eng::Sprite* stars_[3] = {nullptr, nullptr, nullptr};
    bool isGuideMode_ = false;
    int guideStep_ = 0;
    int guideBoosterKind_ = kNoGuideBooster;
    MyTile* guideCell1_ = nullptr;
    MyTile* guideCell2_ = nullptr;
    eng::Point fingerStart_;
    eng::Point fingerEnd_;
    int curLevel_ = 0;
    bool backKeyGuard_ = false;
    eng::Size visSize_;
    eng::Point visOrigin_;
    float bannerHeight_ = 0.f;
    eng::Sprite* boosterTip_ = nullptr;
    eng::MenuItem* closeTipButton_ = nullptr;
    eng::MenuItem* pauseButton_ = nullptr;
    eng::MenuItem* helpButton_ = nullptr;
    eng::MenuItem* coinButton_ = nullptr;
    eng::Menu* closeTipMenu_ = nullptr;
    int flightStagger_ = 0;
    // The seconds ran out while the board was locked; the end check waits.
    bool timeUpPending_ = false;
    eng::Size topBarSize_;
    float topBarScaleX_ = 1.f;
};
