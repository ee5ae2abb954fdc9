#include "services/PayAndroid.h"

#include "engine/JavaBridge.h"

namespace Pelorin {

// Named by the link of the game (see services/CMakeLists.txt), so that this
// file's registration is always linked in.
extern "C" void fm_keep_pay_android() {}

namespace {
template <class... A>
bool callVoid(const char* method, const char* signature, const A&... args) {
    return eng::JavaBridge::callStaticVoid(PayAndroid::kJavaClass, method, signature, args...);
}
std::string callString(const char* method) {
    return eng::JavaBridge::callStaticString(PayAndroid::kJavaClass, method, "()Ljava/lang/String;");
}
}  // namespace

Lib_MyClass* PayAndroid::createMyClass() {
    return new PayAndroid();
}

Lib_MyClassInfo* PayAndroid::g_pMyClassInfo = [] {
    static Lib_MyClassInfo info{Lib_PayInterface::g_sPayName, &PayAndroid::createMyClass};
    Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(&info);
    return &info;
}();

void PayAndroid::pay(int goodId) {
    // Without a Java side to ask, no answer would ever come and the good
    // would stay blocked: the purchase is answered as failed instead.
    if (!callVoid("pay", "(I)V", goodId)) payResult(goodId, false);
}
void PayAndroid::VELDRAN_gameKjhgfdExit() {
    callVoid("gameExit", "()V");
}
std::string PayAndroid::VELDRAN_getKjhgfdShopInfo() {
    return callString("getShopInfo");
}
std::string PayAndroid::VELDRAN_getKjhgfdCommonInfo() {
    return callString("getCommonInfo");
}
void PayAndroid::VELDRAN_savaKjhgfdNetData(std::string data, int flag) {
    callVoid("savaNetData", "(Ljava/lang/String;I)V", data, flag);
}
std::string PayAndroid::VELDRAN_getKjhgfdNetSavaData() {
    return callString("getNetSavaData");
}
void PayAndroid::VELDRAN_toKjhgfdGetNetData() {
    callVoid("toGetNetData", "()V");
}
void PayAndroid::VELDRAN_loginKjhgfdAuto() {
    callVoid("loginAuto", "()V");
}
void PayAndroid::VELDRAN_loginKjhgfdHand() {
    callVoid("loginHand", "()V");
}
void PayAndroid::VELDRAN_loginKjhgfdOut() {
    callVoid("loginOut", "()V");
}

}  // namespace Pelorin
