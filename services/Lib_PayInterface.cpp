#include "services/Lib_PayInterface.h"

#include "services/Lib_PayJni.h"

namespace Pelorin {

Lib_PayInterface* Lib_PayInterface::create() {
    Lib_MyClass* made = VELDRAN_newKjhgfdInstance(g_sPayName);
    auto* pay = dynamic_cast<Lib_PayInterface*>(made);
    if (made && !pay) delete made;
    return pay;
}

void Lib_PayInterface::payResult(int goodId, bool ok) {
    // The same path as the Java side's answer: it may come on any thread.
    Lib_PayJni::nativePayResult(goodId, ok);
}

}  // namespace Pelorin
