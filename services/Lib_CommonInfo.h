// The current user, from the Java side's common information (JSON):
// {"userid": "...", "UserName": "...", "IsDebug": -1, "SystemLanaguage": "..."}.
// Game thread, except the user id, which a Java thread may replace: it is
// read and written only under its lock.
#pragma once

#include <string>

namespace Pelorin {

class Lib_CommonInfo {
public:
    Lib_CommonInfo() {}
    ~Lib_CommonInfo() {}

    // Clears m_bIsNetLogin, then takes the keys present with the right type.
    // Text that is empty, does not parse or is not an object changes nothing
    // else.
    static void VELDRAN_setKjhgfdCommonInfo(std::string json);

    // Any thread.
    static std::string VELDRAN_getKjhgfdUserId();
    static void VELDRAN_setKjhgfdUserId(std::string userId);

    static std::string m_sUserName;
    static std::string m_sSystemLanague;
    static const std::string m_sDefaultUserID;
    static bool m_bIsNetLogin;  // a user id came from the platform
    static bool m_bIsDebug;

private:
    static std::string m_sUserId;
};

}  // namespace Pelorin
