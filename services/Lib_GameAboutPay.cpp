// The store layer's purchases: the pending records and their hand-over from
// the Java threads to the game thread.
#include <algorithm>

#include "engine/Log.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_PayManager.h"

namespace Pelorin {

namespace {
PayRequest* findRequest(std::vector<PayRequest>& requests, int goodId) {
    auto it = std::find_if(requests.begin(), requests.end(),
                           [goodId](const PayRequest& r) { return r.goodId == goodId; });
    return it == requests.end() ? nullptr : &*it;
}
}  // namespace

void Lib_GameAbout::pay(int goodId, int payId) {
    {
        std::lock_guard<std::mutex> lock(m_payMutex);
        PayRequest* request = findRequest(m_vecPayRequests, goodId);
        if (request && request->state != PayRequest::Delivered) {
            eng::logDebug(
                "store: purchase %d of good %d dropped: the good's last purchase is not delivered yet", payId,
                goodId);
            return;
        }
        if (request) {
            request->payId = payId;
            request->state = PayRequest::Waiting;
        } else {
            m_vecPayRequests.push_back({payId, goodId, false, PayRequest::Waiting});
            request = &m_vecPayRequests.back();
        }
        if (!m_pPayInterface) {
            // Left waiting it would block this good until the app restarts.
            eng::log(
                "store: purchase %d of good %d asked before the platform store exists; answered as failed",
                payId, goodId);
            request->ok = false;
            request->state = PayRequest::Answered;
            return;
        }
    }
    // Outside the lock: the platform may answer on this very thread.
    m_pPayInterface->pay(goodId);
}

void Lib_GameAbout::payResult(int goodId, bool ok) {
    std::lock_guard<std::mutex> lock(m_payMutex);
    PayRequest* request = findRequest(m_vecPayRequests, goodId);
    if (!request) {
        eng::log("store: answer for good %d, which was never bought; ignored", goodId);
        return;
    }
    if (request->state != PayRequest::Waiting) {
        eng::log("store: answer for good %d, whose purchase %d was already answered; ignored", goodId,
                 request->payId);
        return;
    }
    request->ok = ok;
    request->state = PayRequest::Answered;
}

std::vector<PayRequest> Lib_GameAbout::pendingPurchases() const {
    std::lock_guard<std::mutex> lock(m_payMutex);
    return m_vecPayRequests;
}

void Lib_GameAbout::deliverPurchases() {
    std::vector<PayRequest> answered;
    {
        std::lock_guard<std::mutex> lock(m_payMutex);
        for (PayRequest& request : m_vecPayRequests) {
            if (request.state != PayRequest::Answered) continue;
            request.state = PayRequest::Delivered;
            answered.push_back(request);
        }
    }
    // Outside the lock, so that a listener may buy again from its result.
    for (const PayRequest& request : answered)
        Lib_PayManager::getInstance()->payResult(request.goodId, request.ok, request.payId);
}

}  // namespace Pelorin
