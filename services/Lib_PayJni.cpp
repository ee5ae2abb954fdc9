/*
 * Carries calls from Java into the store layer. Each exported function turns its JNI arguments
 * into plain C++ values and passes them to the matching Lib_PayJni method. Those that carry an
 * answer look up the store layer and record it there, to be taken up by a later update. The clock
 * and the user id bypass the store layer, so they work before it exists.
 */
#include "services/Lib_PayJni.h"

#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "lib/Lib_TimeTools.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_GameAbout.h"

namespace Pelorin {

namespace {
// The store layer, or null with a log line naming the dropped answer.
Lib_GameAbout* storeLayer(const char* entry) {
    // Peeks rather than calling getInstance(), which would construct the engine node on the
    // calling Java thread.
    Lib_GameAbout* about = Lib_GameAbout::peekInstance();
    if (!about) eng::log("store: %s before the store layer started; dropped", entry);
    return about;
}
}  // namespace

// Also reached from Lib_PayInterface::payResult, so native and Java answers share one path. The
// store layer accepts the answer only while that good's purchase is waiting.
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
    // Takes effect at once under the user id's lock, without waiting for an update. It leaves
    // m_bIsNetLogin as it is.
    Lib_CommonInfo::VELDRAN_setKjhgfdUserId(std::move(userId));
}

}  // namespace Pelorin

// ---- JNI entry points of com/vask/pay/JniApi ----

using Pelorin::Lib_PayJni;

extern "C" {

// The Java runtime finds these functions by their exported names, which spell out package, class
// and method; renaming either side alone breaks the link.
JNIEXPORT void JNICALL Java_com_vask_pay_JniApi_nativePayResult(JNIEnv*, jclass, jint goodId, jboolean ok) {
    Lib_PayJni::nativePayResult(goodId, ok != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_vask_pay_JniApi_nativeLoginInResult(JNIEnv* env, jclass, jboolean ok,
                                                                    jstring message) {
    // The text is copied into a std::string here, since the JNIEnv belongs to this thread and the
    // jstring reference ends with the call, while the message is kept for later.
    Lib_PayJni::nativeLoginInResult(ok != JNI_FALSE, eng::JavaBridge::toStdString(env, message));
}

JNIEXPORT void JNICALL Java_com_vask_pay_JniApi_nativeLoginOutResult(JNIEnv* env, jclass, jboolean ok,
                                                                     jstring message) {
    Lib_PayJni::nativeLoginOutResult(ok != JNI_FALSE, eng::JavaBridge::toStdString(env, message));
}

JNIEXPORT void JNICALL Java_com_vask_pay_JniApi_nativeDownLoadHeadUrl(JNIEnv* env, jclass, jstring url) {
    Lib_PayJni::nativeDownLoadHeadUrl(eng::JavaBridge::toStdString(env, url));
}

JNIEXPORT void JNICALL Java_com_vask_pay_JniApi_nativeToContaingGetNetData(JNIEnv*, jclass, jfloat delay) {
    Lib_PayJni::nativeToContaingGetNetData(delay);
}

JNIEXPORT jlong JNICALL Java_com_vask_pay_JniApi_nativeGetNowTime(JNIEnv*, jclass) {
    return static_cast<jlong>(Lib_PayJni::nativeGetNowTime());
}

JNIEXPORT void JNICALL Java_com_vask_pay_JniApi_nativeSetCommonInfoUserId(JNIEnv* env, jclass,
                                                                          jstring userId) {
    Lib_PayJni::nativeSetCommonInfoUserId(eng::JavaBridge::toStdString(env, userId));
}

}  // extern "C"
