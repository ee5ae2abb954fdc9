// The native halves of the com/vask/pay/JniApi entry points
// (Java_com_vask_pay_JniApi_*, exported from the library): what each entry
// does once its Java arguments are plain values. The Java side calls them on
// its own threads; they only record the answer for the store layer's update
// (or read the clock), and never create an engine object: an answer that
// comes before the store layer exists is dropped with a log line.
#pragma once

#include <string>

namespace Pelorin {

class Lib_PayJni {
public:
    Lib_PayJni() = delete;

    static void nativePayResult(int goodId, bool ok);
    static void nativeLoginInResult(bool ok, std::string message);
    static void nativeLoginOutResult(bool ok, std::string message);
    static void nativeDownLoadHeadUrl(std::string url);
    static void nativeToContaingGetNetData(float delay);
    static long long nativeGetNowTime();
    static void nativeSetCommonInfoUserId(std::string userId);
};

}  // namespace Pelorin
