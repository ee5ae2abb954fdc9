/*
 * Keeps the current user's details in statics and fills them from a JSON text. The user id is
 * private and goes through a mutex; the other fields are plain statics, used without a lock.
 */
#include "services/Lib_CommonInfo.h"

#include <mutex>

#include "engine/Log.h"
#include "services/Lib_JsonText.h"

namespace Pelorin {

namespace {
std::mutex g_userIdMutex;
}

const std::string Lib_CommonInfo::m_sDefaultUserID = "QBLTUsersManager";
// Copies the default above, so it must stay below it: statics of one file are initialised in order
// of definition.
std::string Lib_CommonInfo::m_sUserId = Lib_CommonInfo::m_sDefaultUserID;
std::string Lib_CommonInfo::m_sUserName;
std::string Lib_CommonInfo::m_sSystemLanague;
bool Lib_CommonInfo::m_bIsNetLogin = false;
bool Lib_CommonInfo::m_bIsDebug = false;

void Lib_CommonInfo::VELDRAN_setKjhgfdCommonInfo(std::string json) {
    m_bIsNetLogin = false;
    if (json.empty()) return;
    Json::Value root;
    if (!VELDRAN_parseKjhgfdJson(json, root) || !root.isObject()) {
        eng::log("common info: the text is not a JSON object; kept as it was");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_userIdMutex);
        if (VELDRAN_readKjhgfdString(root["userid"], m_sUserId)) m_bIsNetLogin = true;
        // An empty "userid" falls back to the default and does not count as a platform login. A
        // missing key keeps the earlier id.
        if (m_sUserId.empty()) {
            m_sUserId = m_sDefaultUserID;
            m_bIsNetLogin = false;
        }
    }
    VELDRAN_readKjhgfdString(root["UserName"], m_sUserName);
    const Json::Value& debug = root["IsDebug"];
    // Debug is on for -1 and off for any other int, such as 0 or 1; a missing key keeps the old
    // flag.
    if (debug.isInt()) m_bIsDebug = debug.asInt() == -1;
    VELDRAN_readKjhgfdString(root["SystemLanaguage"], m_sSystemLanague);
}

std::string Lib_CommonInfo::VELDRAN_getKjhgfdUserId() {
    std::lock_guard<std::mutex> lock(g_userIdMutex);
    return m_sUserId;
}

void Lib_CommonInfo::VELDRAN_setKjhgfdUserId(std::string userId) {
    std::lock_guard<std::mutex> lock(g_userIdMutex);
    m_sUserId = std::move(userId);
}

}  // namespace Pelorin
