// The store layer's start, per-frame hand-over, login and pass-throughs.
#include "services/Lib_GameAbout.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "lib/Lib_MathTools.h"
#include "lib/Lib_TimeTools.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_PayManager.h"
#include "services/Lib_ShopInfo.h"

namespace Pelorin {

namespace {
// Guards the making of the singleton; later calls find the pointer in the atomic and skip the
// lock.
std::mutex g_singleMutex;
constexpr int kUpdatePriority = 11;
}  // namespace

std::atomic<Lib_GameAbout*> Lib_GameAbout::_single{nullptr};

Lib_GameAbout* Lib_GameAbout::getInstance() {
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the constructed object. The second load, under the lock, catches a thread that made the
    // object while this one waited.
    Lib_GameAbout* single = _single.load(std::memory_order_acquire);
    if (single) return single;
    std::lock_guard<std::mutex> lock(g_singleMutex);
    single = _single.load(std::memory_order_relaxed);
    if (!single) {
        single = new Lib_GameAbout();
        _single.store(single, std::memory_order_release);
    }
    return single;
}

Lib_GameAbout* Lib_GameAbout::peekInstance() {
    return _single.load(std::memory_order_acquire);
}

void Lib_GameAbout::purgeInstance() {
    // The pointer is swapped out before anything is torn down, so a JNI entry that peeks from here
    // on gets null and drops its answer.
    Lib_GameAbout* single = _single.exchange(nullptr, std::memory_order_acq_rel);
    // A request still in flight would call back into the destroyed node.
    Lib_TimeTools::g_pGetNetCallback = nullptr;
    if (single) single->release();
    delete Lib_PayManager::_pSingle;
    Lib_PayManager::_pSingle = nullptr;
    Lib_PayListener::g_nID = 0;
    Lib_ShopInfo::m_mapShopInfos.clear();
    // Uses the setter because the user id has a lock; the fields below are game-thread data and
    // are reset directly.
    Lib_CommonInfo::VELDRAN_setKjhgfdUserId(Lib_CommonInfo::m_sDefaultUserID);
    Lib_CommonInfo::m_sUserName.clear();
    Lib_CommonInfo::m_sSystemLanague.clear();
    Lib_CommonInfo::m_bIsNetLogin = false;
    Lib_CommonInfo::m_bIsDebug = false;
}

Lib_GameAbout::~Lib_GameAbout() = default;

bool Lib_GameAbout::init() {
    // A repeated init() succeeds without sending a second time request. The flag is set after the
    // base init, so a failed base init can be tried again.
    if (m_bIsInit) return true;
    if (!eng::Node::init()) return false;
    m_bIsInit = true;
    eng::logDebug("store: asking for the network time");
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime([this](bool answered, long long difference) {
        VELDRAN_initKjhgfdAsynTimeHandle(answered, difference);
    });
    return true;
}

bool Lib_GameAbout::init(std::string a) {
    return init();
}

bool Lib_GameAbout::init(std::string a, std::string b) {
    return init();
}

// Finishes the launch whether or not the time request succeeded; answered only decides
// m_bIsAsynNetTime. Until this has run there is no platform interface, so pay() answers a purchase
// as failed.
void Lib_GameAbout::VELDRAN_initKjhgfdAsynTimeHandle(bool answered, long long difference) {
    // A later request made without a callback of its own would call this again.
    if (m_bIsAsynaTimeOver) return;
    m_pPayInterface.reset(Lib_PayInterface::create());
    if (m_pPayInterface) m_pPayInterface->init();
    m_bIsAsynNetTime = answered;
    m_bIsAsynaTimeOver = true;
    Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(Lib_TimeTools::VELDRAN_getKjhgfdTimestamp());
    Lib_ShopInfo::VELDRAN_initKjhgfdinitShopInfo();
    // Scheduled after the interface and the shop table are in place. A login answer recorded
    // earlier stays in its state field until the first update delivers it.
    eng::Director::getInstance()->getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this,
                                                                kUpdatePriority, false);
    // Needs the interface made above. Without one the text is empty, and the call just clears
    // m_bIsNetLogin.
    Lib_CommonInfo::VELDRAN_setKjhgfdCommonInfo(VELDRAN_getKjhgfdCommonInfo());
    eng::logDebug("store: started, network time %s, %s platform store, %zu shop goods",
                  answered ? "answered" : "not answered", m_pPayInterface ? "with" : "without",
                  Lib_ShopInfo::VELDRAN_getKjhgfdAllGoodInfos().size());
}

void Lib_GameAbout::update(float dt) {
    // Several requests made before this frame merge into one. The frame that asks returns early,
    // so login, cloud-data and purchase work waits for the next update. m_bIsAsynNetTime stays
    // false until the new answer comes.
    if (m_bIsResync) {
        m_bIsResync = false;
        m_bIsAsynNetTime = false;
        Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(
            [this](bool answered, long long) { m_bIsAsynNetTime = answered; });
        return;
    }
    deliverLoginAnswers();
    runCloudDataFetch(dt);
    deliverPurchases();
}

// Takes the recorded answers under the lock and marks them delivered, then posts them after the
// lock is released. An observer may therefore start another login or read the result, both of
// which lock m_loginMutex, without a deadlock. If both answers came in one frame, the login is
// posted before the logout.
void Lib_GameAbout::deliverLoginAnswers() {
    bool login = false, logout = false, success = false;
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        if (m_nLoginState > 0) {
            m_nLoginState = 0;
            login = true;
            success = m_bIsLoginSuc;
        }
        if (m_nLogoutState > 0) {
            m_nLogoutState = 0;
            logout = true;
        }
    }
    auto* centre = eng::NotificationCenter::getInstance();
    if (login) {
        // Refreshed before the notification, so that observers find the new user's details. A
        // failed login skips the refresh.
        if (success) Lib_CommonInfo::VELDRAN_setKjhgfdCommonInfo(VELDRAN_getKjhgfdCommonInfo());
        centre->postNotification("MESSAGE_LOGIN_RESULT");
    }
    if (logout) centre->postNotification("MESSAGE_LOGIN_OUT_RESULT");
}

void Lib_GameAbout::runCloudDataFetch(float dt) {
    bool fetch = false;
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        if (m_bIsGetNetData) {
            // The test comes before the subtraction, so the fetch runs on the update after the
            // delay has run out. With a delay of 0.5 and frames of 0.3 the rest goes 0.5, 0.2, 0,
            // and the third update fetches. A zero, negative or NaN delay fetches on the next
            // update.
            if (!(m_fGetNetDataDelay > 0.f)) {
                m_bIsGetNetData = false;
                fetch = true;
            } else {
                m_fGetNetDataDelay = std::max(0.f, m_fGetNetDataDelay - dt);
            }
        }
    }
    // Called without the lock, so a platform that arms another fetch from inside the call does not
    // block on m_loginMutex.
    if (fetch) VELDRAN_toKjhgfdGetNetData();
}

void Lib_GameAbout::VELDRAN_toKjhgfdContaingGetNetData(float delay) {
    // Arming again before the fetch has run replaces the remaining delay; it does not queue a
    // second fetch.
    std::lock_guard<std::mutex> lock(m_loginMutex);
    m_bIsGetNetData = true;
    m_fGetNetDataDelay = delay;
}

void Lib_GameAbout::VELDRAN_asynKjhgfdNetTime() {
    if (m_bIsAsynaTimeOver) m_bIsResync = true;
}

// ---- login ----

void Lib_GameAbout::startLogin(void (Lib_PayInterface::*login)(), int* answerState) {
    {
        // The old message and state are reset before the platform is called, so an answer given
        // during the call is not wiped out afterwards.
        std::lock_guard<std::mutex> lock(m_loginMutex);
        m_sLoginMessage.clear();
        *answerState = -1;
    }
    // Outside the lock, because a platform that answers on this thread enters a setter that takes
    // the same mutex.
    if (m_pPayInterface) (m_pPayInterface.get()->*login)();
}

void Lib_GameAbout::VELDRAN_loginKjhgfdAuto() {
    startLogin(&Lib_PayInterface::VELDRAN_loginKjhgfdAuto, &m_nLoginState);
}

void Lib_GameAbout::VELDRAN_loginKjhgfdHand() {
    startLogin(&Lib_PayInterface::VELDRAN_loginKjhgfdHand, &m_nLoginState);
}

void Lib_GameAbout::VELDRAN_loginKjhgfdOut() {
    startLogin(&Lib_PayInterface::VELDRAN_loginKjhgfdOut, &m_nLogoutState);
}

// The result, message and state change under one lock, so the update cannot see half an answer. A
// second answer before the next update replaces the first, and one notification is posted for
// both.
void Lib_GameAbout::VELDRAN_setKjhgfdLoginInOver(bool ok, std::string message) {
    std::lock_guard<std::mutex> lock(m_loginMutex);
    m_bIsLoginSuc = ok;
    m_sLoginMessage = std::move(message);
    m_nLoginState = 1;
}

void Lib_GameAbout::VELDRAN_setKjhgfdLoginOutOver(bool ok, std::string message) {
    std::lock_guard<std::mutex> lock(m_loginMutex);
    // A successful logout ends the login but leaves the message alone. A failed one keeps
    // m_bIsLoginSuc and puts its text in the message field shared with login.
    if (ok) {
        m_bIsLoginSuc = false;
    } else {
        m_sLoginMessage = std::move(message);
    }
    m_nLogoutState = 1;
}

// Tells the delivery state, not success: -1 before an answer, 1 until the update takes it, 0
// afterwards. It is already 0 when observers of MESSAGE_LOGIN_RESULT run.
int Lib_GameAbout::VELDRAN_getKjhgfdLoginResult() {
    std::lock_guard<std::mutex> lock(m_loginMutex);
    return m_nLoginState;
}

bool Lib_GameAbout::VELDRAN_getKjhgfdIsLoginSuc() {
    std::lock_guard<std::mutex> lock(m_loginMutex);
    return m_bIsLoginSuc;
}

// Holds the text of the last login answer, successful or not, or of a failed logout; starting any
// login or logout empties it.
std::string Lib_GameAbout::VELDRAN_getKjhgfdIsLoginError() {
    std::lock_guard<std::mutex> lock(m_loginMutex);
    return m_sLoginMessage;
}

// ---- pass-throughs ----

void Lib_GameAbout::VELDRAN_gameKjhgfdExit() {
    if (m_pPayInterface) m_pPayInterface->VELDRAN_gameKjhgfdExit();
}

std::string Lib_GameAbout::VELDRAN_getKjhgfdShopInfo() {
    return m_pPayInterface ? m_pPayInterface->VELDRAN_getKjhgfdShopInfo() : std::string();
}

void Lib_GameAbout::VELDRAN_upKjhgfdShopInfo() {
    if (m_pPayInterface) m_pPayInterface->VELDRAN_upKjhgfdShopInfo();
}

std::string Lib_GameAbout::VELDRAN_getKjhgfdCommonInfo() {
    return m_pPayInterface ? m_pPayInterface->VELDRAN_getKjhgfdCommonInfo() : std::string();
}

bool Lib_GameAbout::VELDRAN_savaKjhgfdData(std::string data, int flag) {
    // The return value reports on the text alone; the outcome of the platform's save is not part
    // of it.
    if (data.empty()) return false;
    if (m_pPayInterface) m_pPayInterface->VELDRAN_savaKjhgfdNetData(std::move(data), flag);
    return true;
}

std::string Lib_GameAbout::VELDRAN_getKjhgfdNetSavaData() {
    return m_pPayInterface ? m_pPayInterface->VELDRAN_getKjhgfdNetSavaData() : std::string();
}

void Lib_GameAbout::VELDRAN_toKjhgfdGetNetData() {
    if (m_pPayInterface) m_pPayInterface->VELDRAN_toKjhgfdGetNetData();
}

}  // namespace Pelorin
