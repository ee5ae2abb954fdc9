// The store and account layer: one engine node, never added to a scene, that
// owns the platform store interface and hands the platform's answers from
// the Java threads to the game thread.
//
// At launch it asks for the network time; once the answer or the final
// failure is in, it makes the platform interface, seeds the random
// generator, reads the shop description and the common information and
// starts its per-frame update. The Java side's answers (purchases, login and
// logout, a delayed cloud-data fetch) are only recorded by the JNI entries;
// the update delivers them on the game thread.
//
// Threads: payResult, VELDRAN_setKjhgfdLoginInOver,
// VELDRAN_setKjhgfdLoginOutOver and VELDRAN_toKjhgfdContaingGetNetData may be
// called from any thread; everything else runs on the game thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "services/Lib_PayInterface.h"

namespace eng {
class Object;
}

namespace Pelorin {

class Lib_NetRespond;

// One purchase of a good, from the request to the delivery of its answer.
struct PayRequest {
    enum State : int { Waiting = -1, Delivered = 0, Answered = 1 };
    int payId;
    int goodId;
    bool ok;
    int state;
};

class Lib_GameAbout : public eng::Node {
public:
    // Made by the first call, on the game thread (at launch); never destroyed.
    static Lib_GameAbout* getInstance();
    // The singleton if it has been made, else null; never makes it, so a Java
    // thread that comes first creates no engine object.
    static Lib_GameAbout* peekInstance();
    // Drops the store layer: the singleton, the network-time callback bound
    // to it, the pay manager and its pay ids, the shop table and the common
    // information, so that the next getInstance() starts afresh (tests).
    static void purgeInstance();

    ~Lib_GameAbout() override;

    // The start: asks for the network time once. The texts are not used.
    bool init() override;
    bool init(std::string a);
    bool init(std::string a, std::string b);
    // The network time's answer or final failure; acts on the first call only.
    void VELDRAN_initKjhgfdAsynTimeHandle(bool answered, long long difference);
    void update(float dt) override;

    // ---- purchases ----
    // Records the purchase and asks the platform. A good whose earlier
    // purchase is not yet delivered drops the request. Without a platform
    // interface the purchase is answered as failed on the next update.
    void pay(int goodId, int payId);
    // The platform's answer; only a waiting purchase takes it. Any thread.
    void payResult(int goodId, bool ok);
    // The pending purchases, a copy (tests).
    std::vector<PayRequest> pendingPurchases() const;

    // ---- platform pass-throughs (nothing without an interface) ----
    void VELDRAN_gameKjhgfdExit();
    std::string VELDRAN_getKjhgfdShopInfo();
    void VELDRAN_upKjhgfdShopInfo();
    std::string VELDRAN_getKjhgfdCommonInfo();
    // False for an empty text.
    bool VELDRAN_savaKjhgfdData(std::string data, int flag);
    std::string VELDRAN_getKjhgfdNetSavaData();
    void VELDRAN_toKjhgfdGetNetData();
    // Arms the cloud-data fetch for the first frame after the delay. Any thread.
    void VELDRAN_toKjhgfdContaingGetNetData(float delay);

    // ---- login ----
    void VELDRAN_loginKjhgfdAuto();
    void VELDRAN_loginKjhgfdHand();
    void VELDRAN_loginKjhgfdOut();
    // The platform's login and logout answers. Any thread.
    void VELDRAN_setKjhgfdLoginInOver(bool ok, std::string message);
    void VELDRAN_setKjhgfdLoginOutOver(bool ok, std::string message);
    void VELDRAN_loadKjhgfdUserHead(std::string url) {}
    void VELDRAN_loadKjhgfdUserHeadCallback(Lib_NetRespond* respond) {}
    int VELDRAN_getKjhgfdLoginResult();
    bool VELDRAN_getKjhgfdIsLoginSuc();
    std::string VELDRAN_getKjhgfdIsLoginError();

    // ---- network time ----
    bool VELDRAN_getKjhgfdIsAsynNetTime() const { return m_bIsAsynNetTime; }
    bool VELDRAN_getKjhgfdIsAsynaTimeOver() const { return m_bIsAsynaTimeOver; }
    // Asks for the network time again on the next update; ignored before the
    // first result.
    void VELDRAN_asynKjhgfdNetTime();

    Lib_PayInterface* getPayInterface() const { return m_pPayInterface.get(); }

    static std::atomic<Lib_GameAbout*> _single;

protected:
    Lib_GameAbout() = default;

private:
    void startLogin(void (Lib_PayInterface::*login)(), int* answerState);
    void deliverLoginAnswers();
    void runCloudDataFetch(float dt);
    void deliverPurchases();

    mutable std::mutex m_payMutex;
    std::vector<PayRequest> m_vecPayRequests;  // in order of first request

    std::mutex m_loginMutex;
    bool m_bIsLoginSuc = false;
    int m_nLoginState = -1;   // -1 nothing to deliver, 1 waiting for the update, 0 delivered
    int m_nLogoutState = -1;  // the same for logout
    std::string m_sLoginMessage;
    float m_fGetNetDataDelay = 0.f;
    bool m_bIsGetNetData = false;

    bool m_bIsAsynNetTime = false;
    bool m_bIsInit = false;
    bool m_bIsAsynaTimeOver = false;
    bool m_bIsResync = false;
    std::unique_ptr<Lib_PayInterface> m_pPayInterface;
};

}  // namespace Pelorin
