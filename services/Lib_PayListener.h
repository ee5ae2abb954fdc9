// Base of a screen that sells something. Constructing it registers it with
// the pay manager, which gives it a result slot; pay() starts a purchase and
// payResult() receives its outcome on the game thread. Destroying it clears
// every pay id it issued, so no later answer reaches it.
#pragma once

#include <vector>

namespace Pelorin {

class Lib_PayListener;

// One result slot of the pay manager.
struct Lib_PayListenerUserManager {
    bool m_bIsFree = true;                   // may be given to a new listener
    Lib_PayListener* m_pListener = nullptr;  // not owned
    int m_nPayId = -1;                       // the latest purchase, -1 for none
    std::vector<int> m_vecPayIds;            // every purchase of the current listener
};

class Lib_PayListener {
public:
    Lib_PayListener();
    Lib_PayListener(const Lib_PayListener&) = delete;
    Lib_PayListener& operator=(const Lib_PayListener&) = delete;

    // Answers the purchase's pay id.
    virtual int pay(int goodId);
    virtual void payResult(int goodId, bool ok) = 0;

    void VELDRAN_setKjhgfdUserManager(Lib_PayListenerUserManager* slot);
    Lib_PayListenerUserManager* getUserManager() const { return m_pUserManager; }

    // The next pay id.
    static int g_nID;

protected:
    // Not virtual: a listener is destroyed as the class that derives from it.
    ~Lib_PayListener();

private:
    friend class Lib_PayManager;
    Lib_PayListenerUserManager* m_pUserManager = nullptr;
};

// A listener that ignores its answers.
class Lib_PayLuaListener final : public Lib_PayListener {
public:
    ~Lib_PayLuaListener() {}
    void payResult(int goodId, bool ok) override {}
};

}  // namespace Pelorin
