// The tests' hold on the services' state, which the game itself never
// changes this way: the analytics switch (the game never turns the reports
// on) and the advertising bridge's reset between cases. Only a test that
// includes this header reaches them; the library the app loads has neither.
#pragma once

#include "engine/Director.h"
#include "engine/Node.h"
#include "services/ADS_api.h"
#include "services/QBLT_Analytics.h"

namespace fmtest {

struct AnalyticsSwitch {
    static void set(bool open) { QBLT_Analytics::m_bIsOpenAnalytics = open; }
};

struct AdsReset {
    // Forgets the callables, a waiting outcome and the poll node.
    static void reset() {
        ADS_api::detachFromJava();
        ADS_api::m_nVedioOutcome.store(0);
        if (ADS_api::g_pTimerNode) {
            eng::Director::getInstance()->getScheduler().unscheduleAllForTarget(ADS_api::g_pTimerNode);
            ADS_api::g_pTimerNode->release();
            ADS_api::g_pTimerNode = nullptr;
        }
    }
};

}  // namespace fmtest
