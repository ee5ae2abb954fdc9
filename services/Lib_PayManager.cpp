/*
 * Gives each listener a reusable slot and uses it to lead a purchase's answer back to its asker. A
 * listener takes a slot when constructed; pay() maps the pay id to that slot before asking
 * Lib_GameAbout, and payResult() looks the id up, or walks the slots for -1. Destroying the
 * listener removes its ids and frees the slot, so a later success for them goes to the installed
 * fulfilment and a later failure is only logged. Slots are kept for reuse until the manager is
 * deleted.
 */
#include "services/Lib_PayManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "services/Lib_GameAbout.h"

namespace Pelorin {

namespace {
// The fulfilment lives outside the manager, in a static built on first use, so it can be installed
// before a manager exists and outlasts the deletion of one.
Lib_PayFulfilment& fulfilmentSlot() {
    static Lib_PayFulfilment fulfilment;
    return fulfilment;
}
}  // namespace

// ---- Lib_PayListener ----

int Lib_PayListener::g_nID = 0;

Lib_PayListener::Lib_PayListener() {
    Lib_PayManager::getInstance()->VELDRAN_addKjhgfdPayListener(this);
}

Lib_PayListener::~Lib_PayListener() {
    Lib_PayManager::getInstance()->VELDRAN_removeKjhgfdPayListener(this);
}

// g_nID is passed by value before the manager raises it: with g_nID at 7 this request goes out as
// 7 and returns 7, and the next one gets 8.
int Lib_PayListener::pay(int goodId) {
    return Lib_PayManager::getInstance()->pay(goodId, g_nID, this);
}

void Lib_PayListener::VELDRAN_setKjhgfdUserManager(Lib_PayListenerUserManager* slot) {
    m_pUserManager = slot;
    if (!slot) return;
    slot->m_bIsFree = false;
    slot->m_pListener = this;
}

// ---- Lib_PayManager ----

Lib_PayManager* Lib_PayManager::getInstance() {
    if (!_pSingle) _pSingle = new Lib_PayManager();
    return _pSingle;
}

// Listeners may outlive the manager, so their slot pointers are cleared before the slots are
// deleted; pay() then treats them as having no slot.
Lib_PayManager::~Lib_PayManager() {
    for (Lib_PayListener* listener : m_setListeners) listener->m_pUserManager = nullptr;
    for (Lib_PayListenerUserManager* slot : m_vecUserManagers) delete slot;
    delete m_pPayLuaListener;
    if (_pSingle == this) _pSingle = nullptr;
}

void Lib_PayManager::VELDRAN_addKjhgfdPayListener(Lib_PayListener* listener) {
    if (!listener || !m_setListeners.insert(listener).second) return;
    auto free = std::find_if(m_vecUserManagers.begin(), m_vecUserManagers.end(),
                             [](const Lib_PayListenerUserManager* slot) { return slot->m_bIsFree; });
    if (free != m_vecUserManagers.end()) {
        listener->VELDRAN_setKjhgfdUserManager(*free);
        return;
    }
    auto* slot = new Lib_PayListenerUserManager();
    m_vecUserManagers.push_back(slot);
    listener->VELDRAN_setKjhgfdUserManager(slot);
}

void Lib_PayManager::VELDRAN_removeKjhgfdPayListener(Lib_PayListener* listener) {
    if (!listener || m_setListeners.erase(listener) == 0) return;
    Lib_PayListenerUserManager* slot = listener->m_pUserManager;
    if (!slot) return;
    // The next listener of this slot must not receive these answers.
    for (int payId : slot->m_vecPayIds) {
        auto it = m_mapPayIds.find(payId);
        // An id since mapped to another slot belongs to that slot's listener, so an entry is
        // erased only while it still points here.
        if (it != m_mapPayIds.end() && it->second == slot) m_mapPayIds.erase(it);
    }
    slot->m_vecPayIds.clear();
    slot->m_nPayId = -1;
    slot->m_pListener = nullptr;
    slot->m_bIsFree = true;
}

int Lib_PayManager::pay(int goodId, int payId, Lib_PayListener* listener) {
    Lib_PayListener::g_nID = Lib_PayListener::g_nID + 1;
    Lib_PayListenerUserManager* slot = listener ? listener->m_pUserManager : nullptr;
    // Every pay id the listener issued stays mapped while it lives: a request
    // the store layer drops must not orphan the answer of the one before.
    if (slot && !slot->m_bIsFree && slot->m_nPayId != payId) {
        m_mapPayIds[payId] = slot;
        slot->m_nPayId = payId;
        slot->m_vecPayIds.push_back(payId);
    }
    // PayAndroid::pay can answer a failure before it returns, so the id has to be mapped by now.
    Lib_GameAbout::getInstance()->pay(goodId, payId);
    return payId;
}

void Lib_PayManager::payResult(int goodId, bool ok, int payId) {
    bool reached = false;
    if (payId == -1) {
        // A listener's result may destroy listeners: walk a copy, check each slot.
        const std::vector<Lib_PayListenerUserManager*> slots = m_vecUserManagers;
        for (Lib_PayListenerUserManager* slot : slots) {
            if (slot->m_bIsFree || !slot->m_pListener) continue;
            reached = true;
            slot->m_pListener->payResult(goodId, ok);
        }
    } else {
        // The mapping stays after an answer, so a second answer to the same id reaches the same
        // listener while it lives.
        auto it = m_mapPayIds.find(payId);
        Lib_PayListenerUserManager* slot = it == m_mapPayIds.end() ? nullptr : it->second;
        if (slot && !slot->m_bIsFree && slot->m_pListener) {
            reached = true;
            slot->m_pListener->payResult(goodId, ok);
        }
    }
    if (reached) return;
    if (ok) {
        fulfil(goodId, payId);
    } else {
        eng::logDebug("store: failed purchase %d of good %d: its shop is closed", payId, goodId);
    }
}

void Lib_PayManager::fulfil(int goodId, int payId) {
    const Lib_PayFulfilment& fulfilment = fulfilmentSlot();
    // Calling an empty std::function throws, so without a fulfilment the purchase ends in a log
    // line and the good is not credited.
    if (!fulfilment) {
        eng::log("store: purchase %d of good %d succeeded with its shop closed, and nothing credits it",
                 payId, goodId);
        return;
    }
    eng::logDebug("store: purchase %d of good %d succeeded with its shop closed; crediting it", payId,
                  goodId);
    fulfilment(goodId);
}

void Lib_PayManager::VELDRAN_setKjhgfdFulfilment(Lib_PayFulfilment fulfilment) {
    fulfilmentSlot() = std::move(fulfilment);
}

const Lib_PayFulfilment& Lib_PayManager::VELDRAN_getKjhgfdFulfilment() {
    return fulfilmentSlot();
}

}  // namespace Pelorin
