// Game data: fresh install, levels, lives and their refill, coins, the
// advertisement clock, gifts, goals and sounds.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/Engypter.h"
#include "core/GameUtils.h"
#include "core/JSONConverter.h"
#include "engine/Audio.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"

namespace {

constexpr int64_t kMinute = 60'000;

// The tests place stored state underneath the manager, through the saver or the user defaults,
// then ask the manager and compare both its answer and what it wrote back.
class DataManagerTest : public coretest::CoreTest {
protected:
    DataManager* dm() { return DataManager::getInstance(); }
    eng::UserDefault* ud() { return eng::UserDefault::getInstance(); }
    int64_t now() { return eng::Clock::nowMs(); }
    // Reads the store directly, so the refill and the cut to the limit in getLifeCount cannot hide
    // the stored number. A missing key gives -1, which no case expects.
    int storedLives() { return DataSaver::getInstance()->getInt("qvrCurLife", -1); }
    void setLives(int lives) {
        DataSaver::getInstance()->setInt("qvrCurLife", lives);
        DataSaver::getInstance()->flush();
    }
    // The refill period's start is kept as decimal text in milliseconds; 0 stands for no period
    // running.
    void setLastTime(uint64_t ms) {
        ud()->setStringForKey("lastTime", unsignedLong2Str(ms));
        ud()->flush();
    }
    // Forgets everything in memory; the next use reads the files as a new launch would.
    void relaunch() {
        fmtest::resetGameSingletons();
        ud()->reload();
    }
    // Builds a list of type and count pairs. Goals and gathered counts share this shape, so one
    // builder serves both.
    static eng::Array* goalList(std::initializer_list<std::pair<int, int>> entries) {
        auto* list = eng::Array::create();
        for (auto& e : entries) {
            auto* d = eng::Dictionary::create();
            d->setObject(NumberValue::create(e.first), "candyType");
            d->setObject(NumberValue::create(e.second), "candyNum");
            list->addObject(d);
        }
        return list;
    }
};

// Nothing is stored beforehand, so the values read here are the manager's defaults.
TEST_F(DataManagerTest, FreshInstall) {
    EXPECT_EQ(dm()->getCurLevel(), 1u);
    EXPECT_EQ(dm()->getFarthest(), 1u);
    EXPECT_EQ(dm()->getLevelState(1), kLevelOpen);
    EXPECT_EQ(dm()->getLevelState(2), kLevelLocked);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_EQ(dm()->getLifeLimit(), 5u);
    EXPECT_EQ(dm()->getLifeCount(), 5u);
    EXPECT_TRUE(dm()->getIsFirstPurchase());
    EXPECT_TRUE(dm()->isSendCoins());
    EXPECT_TRUE(dm()->getIsShowAd());
    EXPECT_TRUE(dm()->isMusicOn());
    EXPECT_TRUE(dm()->isSoundOn());
    EXPECT_TRUE(dm()->VELDRAN_getKjhgfdIsRate());
    EXPECT_EQ(dm()->getMovieState(), 0);
    EXPECT_EQ(dm()->getFreeCoinsCount(), 10u);
    EXPECT_EQ(dm()->getCurDate(), getCurrentDate());

    auto* boosters = dm()->getBoosters();
    ASSERT_EQ(boosters->count(), 4u);
    const char* names[] = {"item_removeOne.png", "item_hornBomb.png", "item_vertBomb.png",
                           "item_colorBomb.png"};
    for (size_t i = 0; i < 4; ++i) {
        auto* b = boosters->at<eng::Dictionary>(i);
        EXPECT_EQ(b->valueForKey("boosterName"), names[i]);
        // Kinds count from 1 while the list counts from 0: index 0 holds kind 1, index 3 holds
        // kind 4.
        EXPECT_EQ(b->get<NumberValue>("boosterKind")->intValue(), int(i) + 1);
        EXPECT_EQ(b->get<NumberValue>("boosterNumber")->intValue(), 1);
    }

    // Limit and lives reached the file.
    relaunch();
    // The fallback 0 differs from the expected 5, so a key that was never saved fails the check.
    EXPECT_EQ(DataSaver::getInstance()->getInt("qvrLifeLimit", 0), 5);
    EXPECT_EQ(storedLives(), 5);
}

// The steps run in order on one manager. Setting 1201 while the farthest level is 1 leaves it at
// 1, which shows that a level past the end is refused rather than cut to 1200. A lower level, such
// as 3 after 5, changes nothing.
TEST_F(DataManagerTest, FarthestOnlyRisesUpToTheLastLevel) {
    struct Step {
        unsigned set;
        unsigned farthest;
    };
    for (Step s : {Step{1201, 1}, Step{1, 1}, Step{5, 5}, Step{3, 5}, Step{5, 5}, Step{1200, 1200},
                   Step{1201, 1200}}) {
        dm()->setFarthest(s.set);
        EXPECT_EQ(dm()->getFarthest(), s.farthest) << "after " << s.set;
    }
    EXPECT_EQ(dm()->getLevelState(5), kLevelOpen);
    // Levels are opened one by one: the jumps to 5 and 1200 opened those two, and 3 stays locked
    // although it lies below the farthest level.
    EXPECT_EQ(dm()->getLevelState(3), kLevelLocked);
    EXPECT_EQ(dm()->getLevelState(1200), kLevelOpen);
}

TEST_F(DataManagerTest, CurrentLevelStateReadsTheStoredLevelFirst) {
    ud()->setIntegerForKey("curLevel", 4);
    ud()->setIntegerForKey("levelState4", kLevelTwoStars);
    // A decoy: a lookup made with level 0, before the stored level is read, would answer locked
    // instead of two stars.
    ud()->setIntegerForKey("levelState0", kLevelLocked);
    EXPECT_EQ(dm()->getCurLevelState(), kLevelTwoStars);

    relaunch();
    ud()->setIntegerForKey("curLevel", 6);
    dm()->setCurLevelState(kLevelThreeStars);
    EXPECT_EQ(ud()->getIntegerForKey("levelState6", 0), kLevelThreeStars);
    // The decoy was set without a flush, so the relaunch dropped it. Its absence now shows that
    // the new state went to level 6 and not to level 0.
    EXPECT_FALSE(ud()->hasKey("levelState0"));
}

// A period lasts 1,800,000 ms, half an hour, and each full one adds a life up to the limit of 5.
// After 65 minutes two periods have passed, so 3 lives become 5, and the period start moves to now
// without carrying the spare 5 minutes. One millisecond short of a period changes neither lives
// nor start. Lives above the limit are cut to 5, in the store as well.
TEST_F(DataManagerTest, LifeRefillFollowsTheClock) {
    struct Case {
        const char* name;
        int lives;
        int64_t lastAgo;  // ms before now; INT64_MIN: no period running; negative: in the future
        unsigned answer;
        int stored;
        bool restartsNow;
    };
    const int64_t none = INT64_MIN;
    const Case cases[] = {
        {"65 minutes", 3, 65 * kMinute, 5, 5, true},
        {"29 minutes", 3, 29 * kMinute, 3, 3, false},
        {"just under a period", 3, 1'799'999, 3, 3, false},
        {"one period", 3, 1'800'000, 4, 4, true},
        {"ten hours from empty", 0, 600 * kMinute, 5, 5, true},
        {"no period running", 3, none, 5, 5, false},
        {"full", 5, 10 * kMinute, 5, 5, false},
        {"above the limit", 7, none, 5, 5, true},
        {"clock set back", 3, -60 * kMinute, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case left in memory before new values are stored, so the manager
        // meets each row as a new launch would.
        relaunch();
        setLives(c.lives);
        // The marker must be tested before the subtraction, because now() minus INT64_MIN would
        // overflow.
        const uint64_t last = c.lastAgo == none ? 0 : uint64_t(now() - c.lastAgo);
        setLastTime(last);
        // This call settles the refill, so it has to come first: the two checks after it look at
        // the lives and the period start it wrote back.
        EXPECT_EQ(dm()->getLifeCount(), c.answer);
        EXPECT_EQ(storedLives(), c.stored);
        // Comparing with now() exactly relies on the test clock standing still between calls.
        EXPECT_EQ(dm()->getLastCutLifeTime(), c.restartsNow ? uint64_t(now()) : last);
    }
}

// The period starts two hours in the future. The first read moves the start to now and grants
// nothing, so the next life comes 30 minutes later. Without that move it would take 150 minutes.
TEST_F(DataManagerTest, ClockSetBackRestartsThePeriodAtNow) {
    setLives(2);
    setLastTime(uint64_t(now() + 120 * kMinute));
    EXPECT_EQ(dm()->getLifeCount(), 2u);
    eng::Clock::advanceMs(30 * kMinute);
    EXPECT_EQ(dm()->getLifeCount(), 3u);
}

// The period restarts when the lives were at or above the limit before the take, or when none was
// running; otherwise the running one is kept. Taking 3 from 7 leaves 4 and restarts a period that
// was 10 minutes old, while taking 1 from 4 leaves its period alone. Taking more than there is
// stops at 0.
TEST_F(DataManagerTest, TakeLifeStartsAPeriodWhenTakenFromFull) {
    struct Case {
        const char* name;
        int lives;
        int64_t lastAgo;  // 0: no period running
        unsigned take;
        int after;
        bool restartsNow;
    };
    const Case cases[] = {
        {"from full, none running", 5, 0, 1, 4, true},
        {"from full, an old period", 5, 90 * kMinute, 1, 4, true},
        {"period running", 4, 10 * kMinute, 1, 3, false},
        {"below the limit, none running", 3, 0, 1, 2, true},
        {"never below zero", 0, 10 * kMinute, 1, 0, false},
        {"more than there is", 2, 10 * kMinute, 5, 0, false},
        {"still above the limit", 7, 0, 1, 6, true},
        {"from above to below the limit", 7, 10 * kMinute, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        setLives(c.lives);
        // Here 0 can mark a missing period, since no row needs one that starts exactly now.
        const uint64_t last = c.lastAgo ? uint64_t(now() - c.lastAgo) : 0;
        setLastTime(last);
        dm()->takeLife(c.take);
        EXPECT_EQ(dm()->getLastCutLifeTime(), c.restartsNow ? uint64_t(now()) : last);
        // Reading after a relaunch proves the take reached the file; an unsaved one would show the
        // old number of lives.
        relaunch();
        EXPECT_EQ(storedLives(), c.after) << "flushed";
    }
}

// The first take starts the period at minute 0. The second, at minute 29, must not restart it, so
// the life due at minute 30 still arrives and 3 becomes 4. A restart would leave the count at 3
// until minute 59.
TEST_F(DataManagerTest, TakenLifeComesBackAfterHalfAnHour) {
    EXPECT_EQ(dm()->getLifeCount(), 5u);
    dm()->takeLife(1);
    EXPECT_EQ(dm()->getLifeCount(), 4u);
    eng::Clock::advanceMs(29 * kMinute);
    dm()->takeLife(1);
    EXPECT_EQ(dm()->getLifeCount(), 3u);
    eng::Clock::advanceMs(1 * kMinute);
    EXPECT_EQ(dm()->getLifeCount(), 4u);
}

TEST_F(DataManagerTest, LifeLimitNeverBelowZeroAndReadsAtLeastFive) {
    dm()->giveLifeLimit(2);
    EXPECT_EQ(dm()->getLifeLimit(), 7u);
    dm()->takeLifeLimit(9);
    // The store goes down to 0, since 7 minus 9 is floored, while the getter still answers 5. Both
    // are checked because they differ.
    EXPECT_EQ(DataSaver::getInstance()->getInt("qvrLifeLimit", -1), 0);
    EXPECT_EQ(dm()->getLifeLimit(), 5u);
    // A fresh store holds full lives; a gift goes above them.
    dm()->giveLife(4);
    // Checked in the store because getLifeCount would cut the 9 back to the limit.
    EXPECT_EQ(storedLives(), 9);
}

TEST_F(DataManagerTest, CoinsAreStoredPostedAndNeverNegative) {
    auto* nc = eng::NotificationCenter::getInstance();
    dm()->giveCurCoins(30);
    dm()->takeCurCoins(12);
    EXPECT_EQ(dm()->getCurCoins(), 18u);
    dm()->takeCurCoins(50);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    size_t posts = 0;
    for (auto& p : nc->posts()) posts += p.name == "CoinNumberChanged" && !p.object ? 1u : 0u;
    // One gift and two takes make three posts; the take that was floored at 0 announces itself
    // too.
    EXPECT_EQ(posts, 3u);

    dm()->giveCurCoinsToDatabase(42);
    relaunch();
    EXPECT_EQ(dm()->getCurCoins(), 42u);

    // Observers that read the balance find it already in the store, and a durable point finds it on disk.
    std::vector<int> seenInStore;
    // Only the address of this variable matters: it is the key under which the observer is added
    // and removed.
    int observer = 0;
    nc->addObserver(
        &observer,
        [&](eng::Object*) { seenInStore.push_back(DataSaver::getInstance()->getInt("qvrCurCoin", -1)); },
        "CoinNumberChanged");
    dm()->giveCurCoins(8);
    dm()->takeCurCoins(20);
    // The callback holds a reference to a local vector, so it must be gone before the test ends.
    nc->removeObserver(&observer, "CoinNumberChanged");
    // The balance was 42: 8 more makes 50, then 20 less makes 30.
    EXPECT_EQ(seenInStore, (std::vector<int>{50, 30}));
    ASSERT_TRUE(fmtest::saved());
    // Decrypts and parses the file itself, so the saver's copy in memory cannot answer in its
    // place.
    auto* onDisk = JSONConverter::sharedConverter()->dictionaryFrom(
        Engypter::DecryptionAES(coretest::readFile(storePath())).c_str());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->get<NumberValue>("qvrCurCoin")->intValue(), 30);

    // The store holds ints: a balance beyond them stops at the largest, never wraps.
    dm()->giveCurCoins(INT_MAX);
    // The balance was 30, so the previous gift already went past the largest int. This one adds to
    // a balance standing at that limit.
    dm()->giveCurCoins(5);
    relaunch();
    EXPECT_EQ(dm()->getCurCoins(), unsigned(INT_MAX));

    // A store holding text where the balance belongs starts at 0.
    DataSaver::getInstance()->setString("qvrCurCoin", "many");
    DataSaver::getInstance()->flush();
    relaunch();
    EXPECT_EQ(dm()->getCurCoins(), 0u);
}

// The pause between advertisements is 240,000 ms, tested one millisecond before its end and
// exactly at it. Without a start time an advertisement may show at once.
TEST_F(DataManagerTest, AdvertisementClock) {
    dm()->resetLastPlayTime();
    EXPECT_TRUE(dm()->getIsShowAd());
    dm()->setLastPlayTime();
    const uint64_t start = dm()->getLastPlayTime();
    EXPECT_EQ(start, uint64_t(now()));
    eng::Clock::advanceMs(239'999);
    EXPECT_FALSE(dm()->getIsShowAd());
    // If this second call moved the start, each new play would push the next advertisement further
    // away.
    dm()->setLastPlayTime();
    EXPECT_EQ(dm()->getLastPlayTime(), start) << "a running clock is kept";
    eng::Clock::advanceMs(1);
    EXPECT_TRUE(dm()->getIsShowAd());

    // Clock set back: no time has passed, the pause starts again at now.
    eng::Clock::setFixedMs(int64_t(start) - 60 * kMinute);
    EXPECT_FALSE(dm()->getIsShowAd());
    // The query above moved the start to now, so this check depends on coming after it. The full
    // pause then has to pass again.
    EXPECT_EQ(dm()->getLastPlayTime(), uint64_t(now()));
    eng::Clock::advanceMs(240'000);
    EXPECT_TRUE(dm()->getIsShowAd());
}

TEST_F(DataManagerTest, DailyFreeCoinsAreDueOncePerDay) {
    EXPECT_TRUE(dm()->isSendCoins());
    dm()->resetLastSendDate();
    // The reset makes today's coins count as sent, so they are no longer due; an older date makes
    // them due again.
    EXPECT_FALSE(dm()->isSendCoins());
    ud()->setStringForKey("lastSendDate", "2001-01-01");
    EXPECT_TRUE(dm()->isSendCoins());
    // The stored date is still an old one, so the count alone makes the answer false. 0 and 501
    // are refused, while the fresh install's 10 was accepted.
    for (unsigned count : {0u, 501u}) {
        dm()->setFreeCoinsCount(count);
        EXPECT_FALSE(dm()->isSendCoins()) << count;
    }
}

TEST_F(DataManagerTest, GoalsAndGatheredCounts) {
    dm()->setCandyTarget(goalList({{6, 10}, {2, 4}}));
    dm()->getCandyGather()->addObject(goalList({{6, 0}})->objectAtIndex(0));
    EXPECT_EQ(dm()->getCandyTargetNum(2), 4);
    // A type without an entry answers -1, which keeps it apart from a goal or a count of 0.
    EXPECT_EQ(dm()->getCandyTargetNum(3), -1);
    EXPECT_EQ(dm()->getCandyGatherNum(2), -1);
    EXPECT_TRUE(dm()->isFruitInTargets(6));
    EXPECT_FALSE(dm()->isFruitInTargets(3));
    dm()->setCandyGather(7, 6);
    // The count comes first and the type second. Type 3 has no gathered entry, and the call must
    // leave the entry of type 6 at 7.
    dm()->setCandyGather(9, 3);
    EXPECT_EQ(dm()->getCandyGatherNum(6), 7);
    EXPECT_DOUBLE_EQ(
        dm()->getCandyGather()->at<eng::Dictionary>(0)->get<NumberValue>("candyNum")->doubleValue(), 7);

    dm()->setCandyTarget(eng::Array::create());
    EXPECT_EQ(dm()->getCandyTargetNum(6), -1);
}

// A level is complete when every goal is reached and the cleared covers reach their own goal. A
// missing gathered entry counts as 0 here, although getCandyGatherNum answers -1 for it: it fails
// a goal of 10 and meets a goal of 0. Gathering more than asked does not make up for covers left.
TEST_F(DataManagerTest, CompleteGatherTable) {
    struct Case {
        const char* name;
        eng::Array* goals;
        eng::Array* gathered;
        unsigned jerryGoal, jerryClear;
        bool complete;
    };
    const Case cases[] = {
        {"met", goalList({{6, 10}}), goalList({{6, 10}}), 0, 0, true},
        {"one short", goalList({{6, 10}}), goalList({{6, 9}}), 0, 0, false},
        {"gathered entry missing", goalList({{6, 10}}), goalList({}), 0, 0, false},
        {"missing entry of a zero goal", goalList({{1, 5}, {2, 0}}), goalList({{1, 5}}), 0, 0, true},
        {"covers left", goalList({}), goalList({}), 3, 2, false},
        {"covers cleared", goalList({}), goalList({}), 3, 3, true},
        {"goals met, covers left", goalList({{0, 1}}), goalList({{0, 2}}), 1, 0, false},
    };
    for (const Case& c : cases) {
        dm()->setCandyTarget(c.goals);
        // The gathered list is changed in place, so entries of the previous row must go first or
        // they could meet this row's goals.
        dm()->getCandyGather()->removeAllObjects();
        for (eng::Object* o : *c.gathered) dm()->getCandyGather()->addObject(o);
        dm()->setCurJerryGoal(c.jerryGoal);
        dm()->setCurJerryClear(c.jerryClear);
        EXPECT_EQ(dm()->isCompleteGather(), c.complete) << c.name;
    }
}

TEST_F(DataManagerTest, ShuffleDrawsFromTheRandomSource) {
    auto* items = eng::Array::create();
    for (const char* s : {"a", "b", "c", "d"}) items->addObject(eng::String::create(s));
    // Four items take three draws. Swapping the last unsettled item with the drawn index 0 each
    // time gives dbca, then cbda, then bcda.
    eng::Random::script({0, 0, 0});
    auto* out = dm()->randomArrayItems(items);
    std::string order;
    for (eng::Object* o : *out) order += static_cast<eng::String*>(o)->getString();
    EXPECT_EQ(order, "bcda");
    // The shuffle works on a copy: the list passed in keeps its order.
    EXPECT_EQ(items->at<eng::String>(0)->getString(), "a");
    EXPECT_EQ(dm()->randomArrayItems(eng::Array::create())->count(), 0u);
}

TEST_F(DataManagerTest, PricesAndFlags) {
    EXPECT_EQ(dm()->getPriceByDesc("900 coins"), "$19.99");
    EXPECT_EQ(dm()->getPriceByDesc("a castle"), "$0.99");
    dm()->setPriceByDesc("32 coins", "1,09 €");
    // An unknown description answers with the price of "32 coins", so it follows the change made
    // there. An unknown key answers null instead.
    EXPECT_EQ(dm()->getPriceByDesc("a castle"), "1,09 €");
    EXPECT_EQ(dm()->getPriceByKey("gold"), nullptr);
    dm()->setPriceByKey("gold", "$2.99");
    ASSERT_NE(dm()->getPriceByKey("gold"), nullptr);
    EXPECT_EQ(dm()->getPriceByKey("gold")->getString(), "$2.99");

    // Reading this flag also clears it, and the test mode getter below likewise answers
    // differently the second time. Reordering or repeating these reads changes the results.
    EXPECT_TRUE(dm()->getIsFirstLaunched());
    EXPECT_FALSE(dm()->getIsFirstLaunched());
    EXPECT_EQ(dm()->getIsTestMode(), 0);
    EXPECT_EQ(dm()->getIsTestMode(), 1);
    dm()->setIsFirstPurchase(false);
    relaunch();
    EXPECT_FALSE(dm()->getIsFirstPurchase());
    EXPECT_EQ(dm()->getBannerHeight(), 0.f);
}

TEST_F(DataManagerTest, SoundsFollowTheSwitchesAndTheThrottle) {
    auto* audio = eng::Audio::getInstance();
    EXPECT_NE(dm()->playEffect("click.mp3"), 0u);
    EXPECT_EQ(dm()->playEffect("click.mp3"), 0u) << "same millisecond";
    // Time moves on so that the silence checked next comes from the switch and not from the repeat
    // within one millisecond.
    eng::Clock::advanceMs(30);
    dm()->setSoundOn(false);
    EXPECT_EQ(dm()->playEffect("click.mp3"), 0u);
    EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{"click.mp3"});

    dm()->playMusic("bg.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "bg.mp3");
    dm()->setMusicOn(false);
    dm()->playMusic("map.mp3");
    // Covers two effects: switching music off stopped the running track, and the later request
    // started nothing.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    relaunch();
    EXPECT_FALSE(dm()->isMusicOn());
    EXPECT_FALSE(dm()->isSoundOn());
}

}  // namespace
