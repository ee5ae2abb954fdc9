// Routes each purchase's answer to the listener that asked for it, by pay
// id. An answer whose listener is gone is not lost: a successful one goes to
// the fulfilment the game installs, which credits the good as the shop would.
// Game thread only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "services/Lib_PayListener.h"
#include "services/Lib_Singleton.h"

namespace Pelorin {

// Credits a successfully bought good that no open screen took.
using Lib_PayFulfilment = std::function<void(int goodId)>;

class Lib_PayManager : public Lib_Singleton<Lib_PayManager> {
public:
    // The one manager, made by the first call.
    static Lib_PayManager* getInstance();
    ~Lib_PayManager() override;
    virtual Lib_PayLuaListener* VELDRAN_getKjhgfdPayLuaListener() { return m_pPayLuaListener; }

    // A listener already registered is left as it is; a new one gets the
    // first free slot, or a new slot.
    void VELDRAN_addKjhgfdPayListener(Lib_PayListener* listener);
    // The listener's slot is freed and every pay id it issued is cleared.
    void VELDRAN_removeKjhgfdPayListener(Lib_PayListener* listener);
    // Takes the next pay id, maps it to the listener's slot and asks the
    // store layer. Answers the pay id.
    int pay(int goodId, int payId, Lib_PayListener* listener);
    // Pay id -1 reaches every live listener; another reaches the listener
    // that issued it while it lives. A successful answer that reaches no
    // listener goes to the fulfilment.
    void payResult(int goodId, bool ok, int payId);

    static void VELDRAN_setKjhgfdFulfilment(Lib_PayFulfilment fulfilment);
    static const Lib_PayFulfilment& VELDRAN_getKjhgfdFulfilment();

private:
    Lib_PayManager() = default;
    void fulfil(int goodId, int payId);

    std::vector<Lib_PayListenerUserManager*> m_vecUserManagers;  // owned, in order of creation
    std::set<Lib_PayListener*> m_setListeners;
    std::map<int, Lib_PayListenerUserManager*> m_mapPayIds;
    Lib_PayLuaListener* m_pPayLuaListener = nullptr;
};

}  // namespace Pelorin
