// The platform's store and account interface. The platform implementation
// registers itself in the class registry under g_sPayName; the store layer
// makes it by that name.
#pragma once

#include <string>

#include "services/Lib_MyClass.h"

namespace Pelorin {

class Lib_PayInterface : public Lib_MyClass {
public:
    // A character array, not a std::string: registrations read it from
    // static initialisers of other files.
    static constexpr char g_sPayName[] = "PAY_ABOUT";

    // A new instance of the registered implementation, or null.
    static Lib_PayInterface* create();

    ~Lib_PayInterface() override {}

    virtual void init() = 0;
    virtual void pay(int goodId) = 0;
    // Hands an answer to the store layer. Nothing calls it: the platform's
    // answer goes to the store layer directly.
    virtual void payResult(int goodId, bool ok);
    virtual void VELDRAN_gameKjhgfdExit() {}
    virtual void VELDRAN_upKjhgfdShopInfo() = 0;
    virtual std::string VELDRAN_getKjhgfdShopInfo() = 0;
    virtual std::string VELDRAN_getKjhgfdCommonInfo() = 0;
    virtual void VELDRAN_savaKjhgfdNetData(std::string data, int flag) = 0;
    virtual std::string VELDRAN_getKjhgfdNetSavaData() = 0;
    virtual void VELDRAN_toKjhgfdGetNetData() = 0;
    virtual void VELDRAN_loginKjhgfdAuto() = 0;
    virtual void VELDRAN_loginKjhgfdHand() = 0;
    virtual void VELDRAN_loginKjhgfdOut() = 0;
};

}  // namespace Pelorin
