// Built into each test executable: FM_TEST_HAS_<LAYER> names the layers it links.
#include "tests/support/GameReset.h"

#ifdef FM_TEST_HAS_SERVICES
#include "lib/Lib_TimeTools.h"
#include "services/ADS_api.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_PayManager.h"
#include "services/QBLT_Analytics.h"
#include "services/UsageStats.h"
#include "tests/support/ServicesAccess.h"
#endif
#ifdef FM_TEST_HAS_CORE
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/DataSaver.h"
#include "core/StoreSettings.h"
#endif
#ifdef FM_TEST_HAS_PLAY
#include "play/PlayPopups.h"
#endif

namespace fmtest {

// The layer macros decide at compile time which blocks exist, so an executable without a layer
// needs none of its symbols. The fixture calls this twice per case, the first time possibly before
// any of these singletons was made.
void resetGameSingletons() {
#ifdef FM_TEST_HAS_SERVICES
    fmtest::AdsReset::reset();
    fmtest::AnalyticsSwitch::set(false);
    UsageStats::clearRecords();
    Pelorin::Lib_GameAbout::purgeInstance();
    // StoreTest's fulfilment captures its fixture; left set, it would point to a destroyed object
    // in the next case.
    Pelorin::Lib_PayManager::VELDRAN_setKjhgfdFulfilment(nullptr);
    Pelorin::Lib_TimeTools::VELDRAN_setKjhgfdTimeServers("", "");
    // A difference learned in one case must not carry over into the next.
    Pelorin::Lib_TimeTools::g_nTimeDiffent = 0;
#endif
#ifdef FM_TEST_HAS_CORE
    DataManager::purgeInstance();
    DataSaver::purgeInstance();
    DailyMissionManager::purgeInstance();
    resetStoreCipherSettings();
#endif
#ifdef FM_TEST_HAS_PLAY
    PlayPopups::install(nullptr);
    StandInPlayPopups::instance().clear();
#endif
}

}  // namespace fmtest
