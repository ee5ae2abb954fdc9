// The platform store interface on Android: each operation calls a static
// method of the Java class com/vask/pay/JniApi, looked up on every call. A
// method that cannot be found is not called; its result is "", and a
// purchase that reached no Java side is answered as failed.
#pragma once

#include <string>

#include "services/Lib_MyClass.h"
#include "services/Lib_PayInterface.h"

namespace Pelorin {

class PayAndroid : public Lib_PayInterface {
public:
    // The Java class every operation calls.
    static constexpr char kJavaClass[] = "com/vask/pay/JniApi";

    // Registered under Lib_PayInterface::g_sPayName before the program starts.
    static Lib_MyClassInfo* g_pMyClassInfo;
    static Lib_MyClass* createMyClass();

    void init() override {}
    void pay(int goodId) override;
    void VELDRAN_gameKjhgfdExit() override;
    void VELDRAN_upKjhgfdShopInfo() override {}
    std::string VELDRAN_getKjhgfdShopInfo() override;
    std::string VELDRAN_getKjhgfdCommonInfo() override;
    void VELDRAN_savaKjhgfdNetData(std::string data, int flag) override;
    std::string VELDRAN_getKjhgfdNetSavaData() override;
    void VELDRAN_toKjhgfdGetNetData() override;
    void VELDRAN_loginKjhgfdAuto() override;
    void VELDRAN_loginKjhgfdHand() override;
    void VELDRAN_loginKjhgfdOut() override;
};

}  // namespace Pelorin
