#include "services/Lib_PayJni.h"

#include "engine/Log.h"
#include "lib/Lib_TimeTools.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_GameAbout.h"

namespace Pelorin {

namespace {
// The store layer, or null with a log line naming the dropped answer.
Lib_GameAbout* storeLayer(const char* entry) {
    Lib_GameAbout* about = Lib_GameAbout::peekInstance();
    if (!about) eng::log("store: %s before the store layer started; dropped", entry);
    return about;
}
}  // namespace

void Lib_PayJni::nativePayResult(int goodId, bool ok) {
    if (Lib_GameAbout* about = storeLayer("purchase answer")) about->payResult(goodId, ok);
}

void Lib_PayJni::nativeLoginInResult(bool ok, std::string message) {
    if (Lib_GameAbout* about = storeLayer("login answer"))
        about->VELDRAN_setKjhgfdLoginInOver(ok, std::move(message));
}

void Lib_PayJni::nativeLoginOutResult(bool ok, std::string message) {
    if (Lib_GameAbout* about = storeLayer("logout answer"))
        about->VELDRAN_setKjhgfdLoginOutOver(ok, std::move(message));
}

void Lib_PayJni::nativeDownLoadHeadUrl(std::string url) {
    if (Lib_GameAbout* about = storeLayer("user picture")) about->VELDRAN_loadKjhgfdUserHead(std::move(url));
}

void Lib_PayJni::nativeToContaingGetNetData(float delay) {
    if (Lib_GameAbout* about = storeLayer("cloud-data request"))
        about->VELDRAN_toKjhgfdContaingGetNetData(delay);
}

long long Lib_PayJni::nativeGetNowTime() {
    return Lib_TimeTools::VELDRAN_getKjhgfdTimestamp();
}

void Lib_PayJni::nativeSetCommonInfoUserId(std::string userId) {
    Lib_CommonInfo::VELDRAN_setKjhgfdUserId(std::move(userId));
}

}  // namespace Pelorin
