// The game data: current level and goals, score, coins, lives, boosters,
// switches, advertisement pacing, gifts and the level configuration. It is the
// only code that touches the user-default store and the encrypted store, and
// the common way to play music and sound effects.
#pragma once

#include <cstdint>
#include <string>

#include "core/GameRules.h"
#include "engine/Containers.h"
#include "engine/Object.h"

namespace eng {
class Animation;
}

class SoundEffectHelper;

namespace fmtest {
struct TeachingSwitch;
}

// Stored state of one level.
using LevelState = int;
constexpr LevelState kLevelLocked = 0;
constexpr LevelState kLevelOpen = 1;
constexpr LevelState kLevelOneStar = 2;
constexpr LevelState kLevelTwoStars = 3;
constexpr LevelState kLevelThreeStars = 4;

// 1 remove one cell, 2 clear its row, 3 clear its column, 4 clear one colour;
// 0 is five extra moves and has no button.
using BoosterKind = int;

constexpr unsigned kMaxLevel = 1200;
// A larger level file is not read: the level has no configuration.
constexpr size_t kMaxLevelFileBytes = 1u << 20;

class DataManager {
public:
    static DataManager* getInstance();
    // Drops the singleton so that the next getInstance() loads the stores
    // again; tests use it between cases.
    static void purgeInstance();

    virtual ~DataManager();

    virtual unsigned getCurLevelGoal() const { return levelGoal_; }
    virtual void setCurLevelGoal(unsigned v) { levelGoal_ = v; }
    virtual eng::Array* getCandyTarget() const { return candyTarget_.get(); }
    virtual void setCandyTarget(eng::Array* targets);
    virtual eng::Array* getCandyGather() const { return candyGather_.get(); }
    virtual unsigned getCurJerryGoal() const { return jerryGoal_; }
    virtual void setCurJerryGoal(unsigned v) { jerryGoal_ = v; }
    virtual unsigned getCurJerryClear() const { return jerryClear_; }
    virtual void setCurJerryClear(unsigned v) { jerryClear_ = v; }
    virtual unsigned getCurLevelScore() const { return score_; }
    virtual void setCurLevelScore(unsigned v) { score_ = v; }
    virtual std::string getCurDate() const { return curDate_; }
    virtual void setCurDate(const std::string& d) { curDate_ = d; }
    virtual unsigned getFreeCoinsCount() const { return freeCoins_; }
    virtual void setFreeCoinsCount(unsigned v) { freeCoins_ = v; }
    virtual eng::Array* getBoosters() const { return boosters_.get(); }
    virtual void setBoosters(eng::Array* boosters);
    virtual bool getIsMonsterBeKilled() const { return monsterKilled_; }
    virtual void setIsMonsterBeKilled(bool v) { monsterKilled_ = v; }
    virtual bool getIsIpad() const { return isIpad_; }
    virtual void setIsIpad(bool v) { isIpad_ = v; }

    // ---- levels ----
    unsigned getCurLevel();
    void setCurLevel(unsigned n);
    unsigned getFarthest();
    // Raises the farthest level (at most 1200) and opens it; anything else is ignored.
    void setFarthest(unsigned n);
    LevelState getCurLevelState();
    void setCurLevelState(LevelState s);
    LevelState getLevelState(int level);
    // Teaching mode runs the lessons of levels 1 to 8. Nothing in the game
    // turns it on; only the tests do (fmtest::TeachingSwitch).
    bool getIsTeaching() const { return teaching_; }
    eng::Array* getItemStates();

    // ---- level configuration ----
    // The dictionary of the current level's file, loaded once per level
    // change; null when the file is missing or broken.
    eng::Dictionary* getCurLevelConfig();
    // "level%03u.txt" of the level number.
    static std::string levelFileName(unsigned level);
    GameMode getGameMode();
    int getBoxWidth();
    int getBoxHeight();
    // Cells with a board cell under a freeze cover (1, 2 or 5).
    unsigned getJerryGoal();

    // ---- goals and score ----
    // "candyNum" of the first goal/gathered entry of that kind, -1 when none.
    int getCandyTargetNum(int candyType);
    int getCandyGatherNum(int candyType);
    void setCandyGather(int n, int candyType);
    // Whether a piece of this kind is one of the level's goals.
    bool isFruitInTargets(int candyType);
    bool isCompleteGather();
    eng::Array* randomArrayItems(eng::Array* items);

    // ---- coins (encrypted store) ----
    unsigned getCurCoins() const { return coins_; }
    unsigned getCurCoinsFromDatabase();
    void flushCoins();
    // Never goes below 0.
    void takeCurCoins(unsigned n);
    void giveCurCoinsToDatabase(unsigned n);
    void giveCurCoins(unsigned n);

    // ---- lives (encrypted store) ----
    unsigned getLifeLimit();
    void giveLifeLimit(unsigned n);
    void takeLifeLimit(unsigned n);
    void giveLife(unsigned n);
    // Lowers the stored count (not below 0); a take from a full count starts
    // the refill period now, a running period is kept.
    void takeLife(unsigned n);
    // Lives after the refill of the elapsed periods.
    unsigned getLifeCount();
    uint64_t getLastCutLifeTime();

    // ---- advertisement clock ----
    uint64_t getLastPlayTime();
    void setLastPlayTime();
    void resetLastPlayTime();
    bool getIsShowAd();
    int getIsBuyAnyCoin();
    void setIsBuyAnyCoin(unsigned v);

    // ---- gifts and flags ----
    bool isSendCoins();
    void resetLastSendDate();
    int getMovieState();
    void setMovieState(int s);
    bool VELDRAN_getKjhgfdIsRate();
    void VELDRAN_setKjhgfdIsRate(bool v);
    bool VELDRAN_getKjhgfdIsPlayRewardView() const { return playRewardView_; }
    void VELDRAN_setKjhgfdIsPlayRewardView(bool v) { playRewardView_ = v; }
    bool getIsFirstPurchase();
    void setIsFirstPurchase(bool v);
    bool getIsFirstLaunched();
    int getIsTestMode();
    bool isUnlocked() const { return false; }
    void setUnlocked(bool) {}

    // ---- display values ----
    void setBannerHeight(float h);
    float getBannerHeight();
    float getTheBoxScaleNum() const { return boxScale_; }
    void setTheBoxScaleNum(float s) { boxScale_ = s; }
    float getBMScale() const { return 0.5f; }
    float getLabelAtlasScale() const { return 0.5f; }

    // ---- shop prices ----
    std::string getPriceByDesc(const char* desc);
    void setPriceByDesc(const char* desc, const std::string& price);
    // Null when nothing is stored.
    eng::String* getPriceByKey(const char* key);
    void setPriceByKey(const char* key, const std::string& price);

    // ---- sound and animation ----
    void playMusic(const char* file);
    // Effect id, or 0 when sound is off or the same effect just started.
    unsigned playEffect(const char* file);
    bool isMusicOn();
    void setMusicOn(bool on);
    bool isSoundOn();
    void setSoundOn(bool on);
    // Shared by every caller with the same four values: play it, do not change it.
    eng::Animation* animationWithFrame(const char* prefix, int from, int to, float delay);

protected:
    DataManager() = default;
    void init();
    void initBoosters();
    void loadStores();

private:
    unsigned curLevel_ = 0;
    unsigned levelGoal_ = 0;
    eng::Ref<eng::Array> candyTarget_;
    eng::Ref<eng::Array> candyGather_;
    unsigned jerryGoal_ = 0;
    unsigned jerryClear_ = 0;
    unsigned score_ = 0;
    std::string curDate_;
    unsigned freeCoins_ = 10;
    eng::Ref<eng::Dictionary> levelConfig_;
    eng::Ref<eng::Array> boosters_;
    bool monsterKilled_ = false;
    bool isIpad_ = false;
    unsigned coins_ = 0;
    eng::Ref<SoundEffectHelper> sound_;
    float boxScale_ = 1.f;
    bool playRewardView_ = false;
    bool teaching_ = false;
    friend struct fmtest::TeachingSwitch;

    void storeCoins();
    unsigned storedLives();
    void setLastCutLifeTime(uint64_t ms);
};
