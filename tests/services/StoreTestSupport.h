// A clean store layer per case, a platform store interface that records what
// it is asked, and a listener that records what it receives. Header only, so
// that the suites above the store layer can use it too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/Lib_GameAbout.h"
#include "services/Lib_PayInterface.h"
#include "services/Lib_PayListener.h"
#include "services/Lib_PayManager.h"
#include "tests/engine/LoopbackHttpServer.h"
#include "tests/support/EngineFixture.h"

namespace storetest {

// What the stand-in platform was asked, and what it answers.
struct PlatformRecord {
    int made = 0;
    int inits = 0;
    std::vector<int> pays;
    int exits = 0;
    int shopRefreshes = 0;
    int fetches = 0;
    std::vector<std::string> logins;  // "auto", "hand", "out"
    std::vector<std::pair<std::string, int>> saves;
    std::string shopInfo;
    std::string commonInfo;
    std::string netSavaData;
    std::function<void(int)> onPay;  // called after each pay, on the game thread
};

class FakePay : public Pelorin::Lib_PayInterface {
public:
    static inline PlatformRecord* record = nullptr;
    static Pelorin::Lib_MyClass* make() {
        ++record->made;
        return new FakePay();
    }

    void init() override { ++record->inits; }
    void pay(int goodId) override {
        record->pays.push_back(goodId);
        if (record->onPay) record->onPay(goodId);
    }
    void VELDRAN_gameKjhgfdExit() override { ++record->exits; }
    void VELDRAN_upKjhgfdShopInfo() override { ++record->shopRefreshes; }
    std::string VELDRAN_getKjhgfdShopInfo() override { return record->shopInfo; }
    std::string VELDRAN_getKjhgfdCommonInfo() override { return record->commonInfo; }
    void VELDRAN_savaKjhgfdNetData(std::string data, int flag) override {
        record->saves.emplace_back(data, flag);
    }
    std::string VELDRAN_getKjhgfdNetSavaData() override { return record->netSavaData; }
    void VELDRAN_toKjhgfdGetNetData() override { ++record->fetches; }
    void VELDRAN_loginKjhgfdAuto() override { record->logins.push_back("auto"); }
    void VELDRAN_loginKjhgfdHand() override { record->logins.push_back("hand"); }
    void VELDRAN_loginKjhgfdOut() override { record->logins.push_back("out"); }
};

// Puts FakePay under the platform's registry name, or takes every
// implementation away; the registered one comes back at the end.
class PlatformStandIn {
public:
    explicit PlatformStandIn(PlatformRecord& record) {
        FakePay::record = &record;
        Pelorin::Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(nullptr);  // makes the map if there is none
        auto& map = *Pelorin::Lib_MyClass::g_pMapMyClassInfo;
        auto it = map.find(Pelorin::Lib_PayInterface::g_sPayName);
        registered_ = it != map.end() ? it->second : nullptr;
        setPresent(true);
    }
    ~PlatformStandIn() {
        auto& map = *Pelorin::Lib_MyClass::g_pMapMyClassInfo;
        if (registered_) {
            map[Pelorin::Lib_PayInterface::g_sPayName] = registered_;
        } else {
            map.erase(Pelorin::Lib_PayInterface::g_sPayName);
        }
        FakePay::record = nullptr;
    }
    PlatformStandIn(const PlatformStandIn&) = delete;
    PlatformStandIn& operator=(const PlatformStandIn&) = delete;

    void setPresent(bool present) {
        static Pelorin::Lib_MyClassInfo info{Pelorin::Lib_PayInterface::g_sPayName, &FakePay::make};
        auto& map = *Pelorin::Lib_MyClass::g_pMapMyClassInfo;
        if (present) {
            map[Pelorin::Lib_PayInterface::g_sPayName] = &info;
        } else {
            map.erase(Pelorin::Lib_PayInterface::g_sPayName);
        }
    }

private:
    Pelorin::Lib_MyClassInfo* registered_ = nullptr;
};

struct Received {
    int goodId;
    bool ok;
    bool operator==(const Received& o) const { return goodId == o.goodId && ok == o.ok; }
};

class RecordingListener : public Pelorin::Lib_PayListener {
public:
    // Tests derive from it and own it through unique_ptr.
    virtual ~RecordingListener() = default;
    void payResult(int goodId, bool ok) override { received.push_back({goodId, ok}); }
    std::vector<Received> received;
};

// init() and the start handler, on the network time's failure when no
// servers are set (the request fails in the next frame).
inline Pelorin::Lib_GameAbout* startStore() {
    auto* about = Pelorin::Lib_GameAbout::getInstance();
    about->init();
    fmtest::stepUntil([about] { return about->VELDRAN_getKjhgfdIsAsynaTimeOver(); }, 2.0);
    return about;
}

class StoreTest : public fmtest::EngineTest {
protected:
    // The engine fixture drops the store layer before and after each case.
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        Pelorin::Lib_PayManager::VELDRAN_setKjhgfdFulfilment(
            [this](int goodId) { fulfilled.push_back(goodId); });
    }
    void TearDown() override {
        fmtest::EngineTest::TearDown();
        standIn_.reset();
    }
    // The stand-in platform from now on (or none registered at all).
    void usePlatform(bool present = true) {
        if (!standIn_) standIn_ = std::make_unique<PlatformStandIn>(platform);
        standIn_->setPresent(present);
    }

    PlatformRecord platform;
    std::vector<int> fulfilled;  // what the fulfilment was handed

private:
    std::unique_ptr<PlatformStandIn> standIn_;
};

}  // namespace storetest
