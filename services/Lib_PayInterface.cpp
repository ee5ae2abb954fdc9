#include "services/Lib_PayInterface.h"

#include "services/Lib_GameAbout.h"

namespace Pelorin {

Lib_PayInterface* Lib_PayInterface::create() {
    Lib_MyClass* made = VELDRAN_newKjhgfdInstance(g_sPayName);
    auto* pay = dynamic_cast<Lib_PayInterface*>(made);
    if (made && !pay) delete made;
    return pay;
}

void Lib_PayInterface::payResult(int goodId, bool ok) {
    Lib_GameAbout::getInstance()->payResult(goodId, ok);
}

}  // namespace Pelorin
