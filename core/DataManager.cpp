/*
 * Keeps the player's progress, coins, lives, switches and shop prices behind one shared object,
 * and loads the configuration of the current level. Values live in two stores: UserDefault holds
 * levels, clocks, switches and prices, while DataSaver holds coins, lives, the life limit and the
 * first-purchase flag. init loads both stores before the coin count is taken from them. Some
 * getters write as well: reading the lives may refill or trim them and move the refill clock.
 * Level configurations and frame animations are cached and rebuilt when the level number or the
 * sprite frames change.
 */
#include "core/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/DataSaver.h"
#include "core/GameUtils.h"
#include "core/JSONConverter.h"
#include "core/SoundEffectHelper.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "services/QBLT_Advertise.h"
#include "services/QBLT_Analytics.h"

namespace {
// Created by the first getInstance and deleted by purgeInstance, after which the next getInstance
// starts afresh.
DataManager* g_manager = nullptr;
// The level whose file was loaded last; process-wide like the file cache it guards.
unsigned g_loadedLevel = 0;

// Frame animations by (prefix, first, last, delay), built once and shared:
// every cleared fruit asks for one. Built again when the sprite frames change.
struct FrameRunKey {
    std::string prefix;
    int from, to;
    float delay;
};
// The same key with a borrowed prefix, so that a lookup in the map need not build a std::string.
struct FrameRunView {
    std::string_view prefix;
    int from, to;
    float delay;
};
// is_transparent lets map::find take a FrameRunView directly; without it each lookup would have to
// be given a FrameRunKey.
struct FrameRunLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // Both kinds of prefix are brought to a string_view first, in named variables because
        // std::tie binds to lvalues. Delays are compared exactly, so two slightly different delays
        // make two entries.
        const std::string_view pa(a.prefix), pb(b.prefix);
        return std::tie(pa, a.from, a.to, a.delay) < std::tie(pb, b.from, b.to, b.delay);
    }
};
struct FrameRuns {
    std::map<FrameRunKey, eng::Ref<eng::Animation>, FrameRunLess> runs;
    // Generation of the sprite frame cache that the runs were built from; animationWithFrame drops
    // them all when it differs.
    uint64_t framesGeneration = 0;
};
// Never destroyed: its animations must not be released after the engine is gone.
FrameRuns& frameRuns() {
    static FrameRuns* runs = new FrameRuns();
    return *runs;
}

// Half an hour for each life that comes back.
constexpr uint64_t kLifePeriodMs = 1'800'000;
// Four minutes between the recorded time and the moment getIsShowAd answers true.
constexpr uint64_t kAdPauseMs = 240'000;

// Keys of the saved data: changing one makes the value already stored under it unreachable.
const char* const kCoinKey = "qvrCurCoin";
const char* const kLifeKey = "qvrCurLife";
const char* const kLifeLimitKey = "qvrLifeLimit";
const char* const kFirstPurchaseKey = "VQisFirstPurchase";

// Matched with kPriceDefaults by index, so both lists must keep the same order and length. The
// texts are also the keys under which prices are stored.
const char* const kPriceDescs[] = {"32 coins", "200 coins", "420 coins", "900 coins", "2400 coins"};
const char* const kPriceDefaults[] = {"$0.99", "$4.99", "$9.99", "$19.99", "$49.99"};

eng::UserDefault* ud() {
    return eng::UserDefault::getInstance();
}
DataSaver* store() {
    return DataSaver::getInstance();
}

std::string levelStateKey(unsigned level) {
    char key[32];
    std::snprintf(key, sizeof key, "levelState%u", level);
    return key;
}

// A null object or one that is not a number gives def, since dynamic_cast answers null for both.
int intOf(eng::Object* o, int def = 0) {
    auto* n = dynamic_cast<NumberValue*>(o);
    return n ? n->intValue() : def;
}

// "candyNum" of the first entry of that kind; scans stop at the first missing element.
NumberValue* findEntryNum(eng::Array* list, int candyType) {
    if (!list) return nullptr;
    for (size_t i = 0; i < list->count(); ++i) {
        auto* entry = list->at<eng::Dictionary>(i);
        if (!entry) break;
        // The default of -1 keeps an entry without a "candyType" from passing for kind 0. The
        // number returned is the entry's own, which lets setCandyGather change it in place.
        if (intOf(entry->objectForKey("candyType"), -1) == candyType)
            return entry->get<NumberValue>("candyNum");
    }
    return nullptr;
}

unsigned nonNegative(int v) {
    return v < 0 ? 0u : static_cast<unsigned>(v);
}

// The stores hold ints: a sum beyond their range would read back negative, as 0.
unsigned addStored(unsigned a, unsigned n) {
    // Added in 64 bits so that the sum cannot wrap before it is capped: 2147483600 + 100 gives
    // 2147483647.
    const uint64_t sum = uint64_t(a) + n;
    return static_cast<unsigned>(std::min<uint64_t>(sum, INT_MAX));
}
}  // namespace

DataManager* DataManager::getInstance() {
    if (!g_manager) {
        // The pointer is set before init runs, so a getInstance call made during init finds this
        // object instead of creating another.
        g_manager = new DataManager();
        g_manager->init();
    }
    return g_manager;
}

void DataManager::purgeInstance() {
    delete g_manager;
    g_manager = nullptr;
    // The next manager starts without a configuration; a remembered level number would make
    // getCurLevelConfig return that null instead of reading the file.
    g_loadedLevel = 0;
    frameRuns().runs.clear();
    DataSaver::purgeInstance();
}

DataManager::~DataManager() = default;

void DataManager::init() {
    isIpad_ = false;
    sound_ = SoundEffectHelper::create();
    levelGoal_ = 0;
    levelConfig_ = nullptr;
    candyGather_ = eng::Array::create();
    candyTarget_ = eng::Array::create();
    freeCoins_ = 10;
    boxScale_ = 1.f;
    // The date that isSendCoins compares with and resetLastSendDate records.
    curDate_ = getCurrentDate();
    monsterKilled_ = false;
    initBoosters();
    loadStores();
    // Must follow loadStores, which reads the file the count comes from.
    coins_ = getCurCoinsFromDatabase();
}

// Both stores are read here, at launch, so that no frame has to.
void DataManager::loadStores() {
    eng::UserDefault* settings = ud();
    settings->load();
    DataSaver* saver = store();
    const eng::StoreFileLoad& settingsLoad = settings->lastLoad();
    const eng::StoreFileLoad& storeLoad = saver->loaded();
    // Nothing at all on disk is a first launch and says nothing; one store
    // without the other is worth a line (a damaged one has had its own).
    if (settingsLoad.nothingOnDisk && !storeLoad.nothingOnDisk)
        eng::log("UserDefault: %s is missing; the game starts from the first level",
                 settings->filePath().c_str());
    if (storeLoad.nothingOnDisk && !settingsLoad.nothingOnDisk)
        eng::log("DataSaver: %s is missing; the store starts as on a fresh install, with full lives",
                 saver->getSaveFile().c_str());
    // Past this point the DataSaver store was read from no file at all; a store that was read
    // keeps its lives as they are.
    if (storeLoad.from != eng::StoreFileLoad::From::Nothing) return;
    // A store that starts fresh is a fresh install's, lives at their limit,
    // whatever the settings' refill clock says.
    if (!saver->has(kLifeKey)) {
        // On a fresh store getLifeLimit finds no limit, writes its floor of 5 and answers it, so
        // the game starts with five lives.
        saver->setInt(kLifeKey, static_cast<int>(getLifeLimit()));
        saver->flush();
    }
}

void DataManager::initBoosters() {
    static const char* const names[] = {"item_removeOne.png", "item_hornBomb.png", "item_vertBomb.png",
                                        "item_colorBomb.png"};
    auto* list = eng::Array::createWithCapacity(4);
    // One of each booster, with kinds 1 to 4 in the order of the names.
    for (int i = 0; i < 4; ++i) {
        auto* b = eng::Dictionary::create();
        b->setObject(eng::String::create(names[i]), "boosterName");
        b->setObject(NumberValue::create(1), "boosterNumber");
        b->setObject(NumberValue::create(i + 1), "boosterKind");
        list->addObject(b);
    }
    setBoosters(list);
}

void DataManager::setCandyTarget(eng::Array* targets) {
    candyTarget_ = targets;
}
void DataManager::setBoosters(eng::Array* boosters) {
    boosters_ = boosters;
}

// ---- levels ----

unsigned DataManager::getCurLevel() {
    // Refreshes the copy in curLevel_ on each call. A stored number below 1 counts as level 1,
    // which leaves 0 free to mean that nothing has been read yet.
    int stored = ud()->getIntegerForKey("curLevel", 1);
    curLevel_ = stored < 1 ? 1u : static_cast<unsigned>(stored);
    return curLevel_;
}

// The configuration is not touched here; getCurLevelConfig sees the new number at its next call
// and loads the other file.
void DataManager::setCurLevel(unsigned n) {
    curLevel_ = n;
    ud()->setIntegerForKey("curLevel", static_cast<int>(n));
    ud()->flush();
}

unsigned DataManager::getFarthest() {
    return nonNegative(ud()->getIntegerForKey("farthest", 1));
}

void DataManager::setFarthest(unsigned n) {
    // Progress moves forward only. With 7 stored, 7 is ignored and 8 is stored and opened; a jump
    // to 10 opens level 10 and leaves the states of 8 and 9 alone.
    if (n <= getFarthest() || n > kMaxLevel) return;
    ud()->setIntegerForKey("farthest", static_cast<int>(n));
    ud()->setIntegerForKey(levelStateKey(n).c_str(), kLevelOpen);
    ud()->flush();
}

LevelState DataManager::getCurLevelState() {
    if (curLevel_ == 0) getCurLevel();
    // The current level counts as open when it has no stored state, whereas getLevelState takes
    // such a level as locked unless it is level 1.
    return ud()->getIntegerForKey(levelStateKey(curLevel_).c_str(), kLevelOpen);
}

void DataManager::setCurLevelState(LevelState s) {
    if (curLevel_ == 0) getCurLevel();
    ud()->setIntegerForKey(levelStateKey(curLevel_).c_str(), s);
    ud()->flush();
}

// Builds the same key as levelStateKey, so both read one entry. With nothing stored, level 1 is
// open and level 2 locked.
LevelState DataManager::getLevelState(int level) {
    char key[32];
    std::snprintf(key, sizeof key, "levelState%d", level);
    return ud()->getIntegerForKey(key, level == 1 ? kLevelOpen : kLevelLocked);
}

// Five flags of 1 or 0: the first is set at every level, the others from levels 5, 6, 7 and 8 on.
// At level 6 the result is 1, 1, 1, 0, 0.
eng::Array* DataManager::getItemStates() {
    if (curLevel_ == 0) getCurLevel();
    auto* flags = eng::Array::createWithCapacity(5);
    flags->addObject(NumberValue::create(1));
    for (unsigned from : {5u, 6u, 7u, 8u}) flags->addObject(NumberValue::create(curLevel_ >= from ? 1 : 0));
    return flags;
}

// ---- level configuration ----

std::string DataManager::levelFileName(unsigned level) {
    char name[32];
    // Padded to three digits: level 7 reads "level007.txt".
    std::snprintf(name, sizeof name, "level%03u.txt", level);
    return name;
}

eng::Dictionary* DataManager::getCurLevelConfig() {
    const unsigned level = getCurLevel();
    // Answers the cached result even when it is null, so a file that failed to load is not read
    // and logged again at each call while the level stays the same.
    if (level == g_loadedLevel) return levelConfig_;
    g_loadedLevel = level;
    levelConfig_ = nullptr;

    const std::string name = levelFileName(level);
    auto* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    std::vector<uint8_t> data;
    bool tooBig = false;
    // The read is capped at kMaxLevelFileBytes; tooBig tells an oversized file from a missing one,
    // so that each gets its own log line.
    if (!path.empty()) data = files->getDataFromFile(path, kMaxLevelFileBytes, &tooBig);
    if (tooBig)
        eng::log("level file %s: over %zu MB, the level has no configuration", name.c_str(),
                 kMaxLevelFileBytes >> 20);
    size_t skip = 0;
    // Skips a UTF-8 byte order mark, which is not part of the JSON text. A file with nothing after
    // it yields no configuration.
    if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) skip = 3;
    eng::Dictionary* config = nullptr;
    if (data.size() > skip)
        config = JSONConverter::sharedConverter()->dictionaryFrom(
            reinterpret_cast<const char*>(data.data()) + skip, data.size() - skip);
    if (!config && !tooBig)
        eng::log("level file %s: missing or not a JSON object, the level has no configuration", name.c_str());
    levelConfig_ = config;
    return levelConfig_;
}

GameMode DataManager::getGameMode() {
    auto* config = getCurLevelConfig();
    // Like the two getters below, answers 0 when there is no configuration or the entry is not a
    // number.
    return config ? intOf(config->objectForKey("gameModeName")) : 0;
}

int DataManager::getBoxWidth() {
    auto* config = getCurLevelConfig();
    return config ? intOf(config->objectForKey("boxWidth")) : 0;
}

int DataManager::getBoxHeight() {
    auto* config = getCurLevelConfig();
    return config ? intOf(config->objectForKey("boxHeight")) : 0;
}

unsigned DataManager::getJerryGoal() {
    auto* config = getCurLevelConfig();
    if (!config) return 0;
    auto* bg = config->get<eng::Array>("tile_bg");
    auto* jelly = config->get<eng::Array>("tile_jelly");
    if (!bg || !jelly) return 0;
    // The grids as they are, whatever "boxWidth" and "boxHeight" claim.
    unsigned count = 0;
    // Counts the cells that have both a background tile and a freeze cover. Stopping at the
    // shorter grid and the shorter row keeps uneven data within bounds. If a row's tiles are 1, 0,
    // 1 and all three cells are covered, it adds 2.
    for (size_t r = 0; r < bg->count() && r < jelly->count(); ++r) {
        auto* bgRow = bg->at<eng::Array>(r);
        auto* jellyRow = jelly->at<eng::Array>(r);
        if (!bgRow || !jellyRow) continue;
        for (size_t c = 0; c < bgRow->count() && c < jellyRow->count(); ++c)
            if (intOf(bgRow->objectAtIndex(c)) != 0 && isFreezeCover(intOf(jellyRow->objectAtIndex(c))))
                ++count;
    }
    return count;
}

// ---- goals and score ----

int DataManager::getCandyTargetNum(int candyType) {
    // -1 means the kind is not among the goals, which differs from a goal of 0.
    auto* n = findEntryNum(candyTarget_, candyType);
    return n ? n->intValue() : -1;
}

int DataManager::getCandyGatherNum(int candyType) {
    auto* n = findEntryNum(candyGather_, candyType);
    return n ? n->intValue() : -1;
}

void DataManager::setCandyGather(int n, int candyType) {
    // Changes an existing entry; a kind without one is ignored, not added.
    if (auto* num = findEntryNum(candyGather_, candyType)) num->setValue(n);
}

bool DataManager::isFruitInTargets(int candyType) {
    return findEntryNum(candyTarget_, candyType) != nullptr;
}

bool DataManager::isCompleteGather() {
    if (candyTarget_) {
        // Goals and gathered counts are paired by position, not by kind, so both lists must have
        // the same order. Goals of 10 and 5 with 12 and 4 gathered are not complete: a surplus in
        // one does not help the other.
        for (size_t i = 0; i < candyTarget_->count(); ++i) {
            auto* goal = candyTarget_->at<eng::Dictionary>(i);
            if (!goal) break;
            // A missing gathered entry has collected nothing.
            auto* got = candyGather_ ? candyGather_->at<eng::Dictionary>(i) : nullptr;
            int gathered = got ? intOf(got->objectForKey("candyNum")) : 0;
            if (gathered < intOf(goal->objectForKey("candyNum"))) return false;
        }
    }
    // Reached when every fruit goal is met or there are none; the covers to clear then decide.
    return jerryClear_ >= jerryGoal_;
}

eng::Array* DataManager::randomArrayItems(eng::Array* items) {
    auto* out = eng::Array::create();
    if (!items) return out;
    // Shuffles a copy and leaves the given array in its order. Going down from the end, each place
    // is swapped with a random one at or before it: for three items, index 2 with one of 0 to 2,
    // then index 1 with 0 or 1. A null array gives an empty one.
    for (eng::Object* o : *items) out->addObject(o);
    for (size_t n = out->count(); n >= 2; --n) out->exchangeObjectAtIndex(n - 1, eng::Random::next() % n);
    return out;
}

// ---- coins ----

unsigned DataManager::getCurCoinsFromDatabase() {
    return nonNegative(store()->getInt(kCoinKey, 0));
}

// Takes the count from the store into memory, dropping a count in coins_ that was not stored; it
// writes nothing.
void DataManager::flushCoins() {
    coins_ = getCurCoinsFromDatabase();
}

void DataManager::storeCoins() {
    // The count is written and flushed before the notification goes out, so an observer that reads
    // the store finds the new number.
    store()->setInt(kCoinKey, static_cast<int>(coins_));
    store()->flush();
    eng::NotificationCenter::getInstance()->postNotification("CoinNumberChanged");
}

void DataManager::takeCurCoins(unsigned n) {
    // Taking more than there is leaves 0 instead of wrapping round: 30 coins less 50 is 0. Callers
    // that need the full price paid must compare first.
    coins_ = n > coins_ ? 0 : coins_ - n;
    storeCoins();
}

void DataManager::giveCurCoinsToDatabase(unsigned n) {
    coins_ = addStored(coins_, n);
    storeCoins();
}

// For gifts: credits the coins and also reports them to analytics, which giveCurCoinsToDatabase
// does not.
void DataManager::giveCurCoins(unsigned n) {
    giveCurCoinsToDatabase(n);
    QBLT_Analytics::getCoinsBonus(static_cast<int>(n), ANALYTICS_BONUS_ID_COIN_GIFT);
}

// ---- lives ----

unsigned DataManager::getLifeLimit() {
    int stored = store()->getInt(kLifeLimitKey, 0);
    // The limit is never answered below 5. A lower or missing value is replaced in the store too,
    // so this read may write.
    if (stored <= 4) {
        store()->setInt(kLifeLimitKey, 5);
        store()->flush();
        return 5;
    }
    return static_cast<unsigned>(stored);
}

// Both start from the limit as read (at least 5), so that a limit bought
// before the first read is not lost to the floor.
void DataManager::giveLifeLimit(unsigned n) {
    store()->setInt(kLifeLimitKey, static_cast<int>(addStored(getLifeLimit(), n)));
    store()->flush();
}

void DataManager::takeLifeLimit(unsigned n) {
    const unsigned limit = getLifeLimit();
    // May store less than 5, but the next getLifeLimit lifts it again: 3 taken from 6 stores 3,
    // which then reads as 5.
    store()->setInt(kLifeLimitKey, static_cast<int>(n > limit ? 0 : limit - n));
    store()->flush();
}

// The bare stored count. getLifeCount is the one that applies refills and the limit.
unsigned DataManager::storedLives() {
    return nonNegative(store()->getInt(kLifeKey, 0));
}

// Does not look at the limit; a surplus stays stored until getLifeCount trims it.
void DataManager::giveLife(unsigned n) {
    store()->setInt(kLifeKey, static_cast<int>(addStored(storedLives(), n)));
    store()->flush();
}

void DataManager::takeLife(unsigned n) {
    const unsigned before = storedLives();
    // Stops at 0 when more is taken than there is.
    const unsigned after = n > before ? 0 : before - n;
    store()->setInt(kLifeKey, static_cast<int>(after));
    store()->flush();
    // A take from a full count starts the refill period; one already running
    // is kept. A count below the limit with no period would be filled at
    // once by getLifeCount, handing the taken life back, so that starts one too.
    const unsigned limit = getLifeLimit();
    // With a limit of 5, going from 5 to 4 starts the clock; going on to 3 keeps it, so a second
    // loss does not delay the first refill.
    if (before >= limit || (after < limit && getLastCutLifeTime() == 0))
        setLastCutLifeTime(getCurrentTimeMills());
}

uint64_t DataManager::getLastCutLifeTime() {
    // "0", also the default, means that no refill period is running.
    return str2UnsignedLong(ud()->getStringForKey("lastTime", "0"));
}

void DataManager::setLastCutLifeTime(uint64_t ms) {
    ud()->setStringForKey("lastTime", unsignedLong2Str(ms));
    ud()->flush();
}

unsigned DataManager::getLifeCount() {
    const unsigned lives = storedLives();
    const unsigned limit = getLifeLimit();
    if (lives >= limit) {
        // Trimming through takeLife also restarts the refill clock, because the count before it
        // was at or above the limit.
        if (lives > limit) takeLife(lives - limit);
        return limit;
    }
    const uint64_t last = getLastCutLifeTime();
    if (last == 0) {
        // Below the limit with no period running there is nothing to wait for, so the lives are
        // filled up at once.
        giveLife(limit - lives);
        return limit;
    }
    const uint64_t now = getCurrentTimeMills();
    if (now < last) {
        // The clock was set back: no time has passed, the period starts again.
        setLastCutLifeTime(now);
        return lives;
    }
    // Cannot wrap, as a clock reading earlier than last has returned above.
    const uint64_t elapsed = now - last;
    if (elapsed < kLifePeriodMs) return lives;
    setLastCutLifeTime(now);
    // Whole periods count. With 2 lives, a limit of 5 and 70 minutes gone, 4200000 / 1800000 is 2
    // and the count becomes 4; after ten hours it would be 22 and is held at 5.
    const uint64_t count = std::min<uint64_t>(limit, lives + elapsed / kLifePeriodMs);
    if (count > lives) giveLife(static_cast<unsigned>(count - lives));
    return static_cast<unsigned>(count);
}

// ---- advertisement clock ----

uint64_t DataManager::getLastPlayTime() {
    return str2UnsignedLong(ud()->getStringForKey("lastPlayTime", "0"));
}

void DataManager::setLastPlayTime() {
    // A running pause is kept: a new time is recorded only after resetLastPlayTime has put the "0"
    // back.
    if (getLastPlayTime() != 0) return;
    ud()->setStringForKey("lastPlayTime", unsignedLong2Str(getCurrentTimeMills()));
    ud()->flush();
}

void DataManager::resetLastPlayTime() {
    ud()->setStringForKey("lastPlayTime", "0");
    ud()->flush();
}

bool DataManager::getIsShowAd() {
    const uint64_t last = getLastPlayTime();
    const uint64_t now = getCurrentTimeMills();
    if (now < last) {
        // The clock was set back: no time has passed, the pause starts again.
        ud()->setStringForKey("lastPlayTime", unsignedLong2Str(now));
        ud()->flush();
        return false;
    }
    // The bound is included: 239999 ms is too early, 240000 is enough. With "0" stored, the
    // difference is the whole clock reading.
    return now - last >= kAdPauseMs;
}

int DataManager::getIsBuyAnyCoin() {
    return ud()->getIntegerForKey("isBuyAnyCoin", 0);
}

void DataManager::setIsBuyAnyCoin(unsigned v) {
    ud()->setIntegerForKey("isBuyAnyCoin", static_cast<int>(v));
    ud()->flush();
}

// ---- gifts and flags ----

bool DataManager::isSendCoins() {
    // No gift without a known date or with an amount outside 1 to 500.
    if (curDate_.empty() || freeCoins_ < 1 || freeCoins_ > 500) return false;
    const std::string last = ud()->getStringForKey("lastSendDate", "");
    return last.empty() || last != curDate_;
}

void DataManager::resetLastSendDate() {
    // Marks the gift of curDate_ as given; isSendCoins answers false from then on while curDate_
    // stays the same.
    ud()->setStringForKey("lastSendDate", curDate_);
    ud()->flush();
}

int DataManager::getMovieState() {
    return ud()->getIntegerForKey("movieState", 0);
}

void DataManager::setMovieState(int s) {
    ud()->setIntegerForKey("movieState", s);
    ud()->flush();
}

bool DataManager::VELDRAN_getKjhgfdIsRate() {
    return ud()->getBoolForKey("IsRate", true);
}
void DataManager::VELDRAN_setKjhgfdIsRate(bool v) {
    ud()->setBoolForKey("IsRate", v);
}

bool DataManager::getIsFirstPurchase() {
    // True until a purchase clears it, so it means that nothing has been bought yet.
    // getBannerHeight relies on this sense.
    return store()->getBool(kFirstPurchaseKey, true);
}

void DataManager::setIsFirstPurchase(bool v) {
    store()->setBool(kFirstPurchaseKey, v);
    store()->flush();
}

bool DataManager::getIsFirstLaunched() {
    const bool first = ud()->getBoolForKey("isFirstLaunched", true);
    // Asking uses the answer up: the next call gets false, so a caller that needs it twice must
    // keep it.
    if (first) ud()->setBoolForKey("isFirstLaunched", false);
    return first;
}

int DataManager::getIsTestMode() {
    const int mode = ud()->getIntegerForKey("isTestMode", 0);
    ud()->setIntegerForKey("isTestMode", 1);
    ud()->flush();
    return mode;
}

// ---- display values ----

void DataManager::setBannerHeight(float h) {
    ud()->setFloatForKey("bHeight", h);
    ud()->flush();
}

float DataManager::getBannerHeight() {
    // The first purchase removes the banner for good.
    return getIsFirstPurchase() ? QBLT_Advertise::WOLM_getBannerViewHeight() : 0.f;
}

// ---- shop prices ----

std::string DataManager::getPriceByDesc(const char* desc) {
    // A null or unknown description falls back to the first pack. "420 coins" picks index 2 and
    // answers the stored price, or "$9.99" when none is stored.
    size_t pick = 0;
    for (size_t i = 0; desc && i < 5; ++i)
        if (std::string(desc) == kPriceDescs[i]) {
            pick = i;
            break;
        }
    return ud()->getStringForKey(kPriceDescs[pick], kPriceDefaults[pick]);
}

void DataManager::setPriceByDesc(const char* desc, const std::string& price) {
    // The description itself is the key, which is where getPriceByDesc looks before it uses its
    // default.
    if (desc) ud()->setStringForKey(desc, price);
}

eng::String* DataManager::getPriceByKey(const char* key) {
    if (!key) return nullptr;
    const std::string price = ud()->getStringForKey(key, "0");
    // "0" stands for no price, so callers must be ready for null.
    return price == "0" ? nullptr : eng::String::create(price);
}

void DataManager::setPriceByKey(const char* key, const std::string& price) {
    if (!key) return;
    ud()->setStringForKey(key, price);
    ud()->flush();
}

// ---- sound ----

void DataManager::playMusic(const char* file) {
    auto* audio = eng::Audio::getInstance();
    // Stops the current music in every case, so a null file or music switched off leaves silence.
    audio->stopBackgroundMusic();
    if (file && isMusicOn()) audio->playBackgroundMusic(file, true);
}

unsigned DataManager::playEffect(const char* file) {
    // Answers 0 when nothing is played. The helper is asked last, so a call with sound off never
    // reaches it.
    if (!file || !isSoundOn() || !sound_->effectCanPlay(file)) return 0;
    return eng::Audio::getInstance()->playEffect(file, false);
}

bool DataManager::isMusicOn() {
    return ud()->getBoolForKey("musicOn", true);
}

void DataManager::setMusicOn(bool on) {
    // Stores the switch and nothing more; music already playing is neither stopped nor started
    // here.
    ud()->setBoolForKey("musicOn", on);
    ud()->flush();
}

bool DataManager::isSoundOn() {
    return ud()->getBoolForKey("soundOn", true);
}

void DataManager::setSoundOn(bool on) {
    ud()->setBoolForKey("soundOn", on);
    ud()->flush();
}

eng::Animation* DataManager::animationWithFrame(const char* prefix, int from, int to, float delay) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    FrameRuns& known = frameRuns();
    // New or removed sprite frames change the generation, and animations built from the old ones
    // are dropped before the lookup.
    if (known.framesGeneration != cache->generation()) {
        known.runs.clear();
        known.framesGeneration = cache->generation();
    }
    const std::string_view name = prefix ? prefix : "";
    auto it = known.runs.find(FrameRunView{name, from, to, delay});
    // The same object goes to every caller with this key, so a change made to it would show up
    // wherever it is used.
    if (it != known.runs.end()) return it->second.get();

    std::vector<eng::SpriteFrame*> frames;
    // Both ends are included: the prefix "a_" from 1 to 3 asks for a_1.png, a_2.png and a_3.png. A
    // null prefix or from > to gives an animation without frames.
    for (int i = from; prefix && i <= to; ++i) {
        char frameName[256];
        std::snprintf(frameName, sizeof frameName, "%s%i.png", prefix, i);
        // A frame the cache does not have is left out, which shortens the animation instead of
        // failing it.
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(frameName)) frames.push_back(frame);
    }
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay, 1);
    // The stored key owns a copy of the prefix; the view used for the lookup points into the
    // caller's text and may not outlive this call.
    known.runs.emplace(FrameRunKey{std::string(name), from, to, delay}, animation);
    return animation;
}
