// The side popups under test: beside the screens' fixture, a plain running
// scene to open popups on, buttons found by their picture, what the audio
// and the Java side were asked, and a started store layer.
#pragma once

#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/Scene.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/services/StoreTestSupport.h"
#include "tests/support/FakeJava.h"

namespace sidetest {

class SidePopupsTest : public screenstest::ScreensTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A running empty scene with one layer on it, the popups' parent.
    eng::Layer* openHost();
    // Adds the popup to the host (or the given parent) and steps through its slide-in.
    template <class T>
    T* show(T* popup, eng::Node* parent = nullptr, int tag = -1, int z = 0) {
        if (!popup) return nullptr;
        (parent ? parent : host_)->addChild(popup, z, tag);
        fmtest::stepSeconds(0.5f);
        return popup;
    }

    // The menu item in root's subtree whose normal image shows the frame.
    static eng::MenuItem* findItem(eng::Node* root, const std::string& frame);
    static std::string frameOf(const eng::Node* node);
    // Effects played since the last call; the record is then cleared.
    static std::vector<std::string> takeEffects();
    static std::vector<std::string> messageBoxTexts();
    // Interstitials and rewarded videos the game asked the Java side for, and
    // the banner hidden, since the case began.
    int interstitialRequests() const;
    int videoRequests() const;
    int bannerHides() const;
    // Goods the shop asked the store layer for, in order.
    std::vector<int> purchasesAsked() const;
    // The advertising side reports a rewarded video closed, watched to the end or not.
    static void videoEnds(bool watched);
    // A fresh install between the cases of a table: no stored game data.
    void freshInstall();
    // Lives stored, with the refill period started now when below the limit.
    static void setLives(unsigned lives);
    static void setCoins(unsigned coins);

    // The Java side: every call is recorded and none is answered.
    fmtest::FakeJava java_;
    // The store layer, started on a platform that records the purchases asked
    // for, with the launch's fulfilment for answers that find no shop.
    storetest::PlatformRecord platform_;
    std::unique_ptr<storetest::PlatformStandIn> platformStandIn_;
    eng::Scene* hostScene_ = nullptr;
    eng::Layer* host_ = nullptr;
};

}  // namespace sidetest
