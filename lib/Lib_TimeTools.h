// Calendar records, the device clock and the network time.
//
// Times are UTC, either as a Lib_MyTime record or as milliseconds since
// 1970-01-01 00:00:00. The network time comes from the Date header of an
// HTTPS answer; the difference to the device clock is kept and added to every
// later reading of the current time.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

namespace Pelorin {

// (answered, network minus device time in ms)
using Lib_NetTimeCallback = std::function<void(bool, long long)>;

// Plain UTC calendar fields; nothing checks their ranges.
struct Lib_MyTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    Lib_MyTime() = default;
    explicit Lib_MyTime(long long milliseconds) { VELDRAN_setKjhgfdTime(milliseconds); }

    // Milliseconds since 1970. A year before 1970 gives 0; other fields out of
    // range simply add in (day 0 is the day before the 1st; month 13 is the
    // January after). Saturates at the limits of long long.
    long long VELDRAN_toKjhgfdTimestamp() const;
    // All seven fields from milliseconds since 1970 (before 1970 too, by the
    // same calendar).
    void VELDRAN_setKjhgfdTime(long long milliseconds);
    // Reads the text VELDRAN_toKjhgfdString writes ("2026-12-21 1:33:48:0").
    // A date piece with fewer than three numbers or a time piece with fewer
    // than four stops the parse; fields not reached keep their values.
    void VELDRAN_setKjhgfdTime(const std::string& text);
    std::string VELDRAN_toKjhgfdString() const;
};

class Lib_TimeTools {
public:
    Lib_TimeTools() {}
    ~Lib_TimeTools() {}

    // Network minus device time in ms; 0 until the first answer. Written on
    // the game thread, read from any thread.
    static std::atomic<long long> g_nTimeDiffent;
    // The callback of the last request made with a non-empty one.
    static Lib_NetTimeCallback g_pGetNetCallback;

    // The device clock now, as UTC fields.
    static Lib_MyTime VELDRAN_getKjhgfdLocalTimes();
    static long long VELDRAN_getKjhgfdLocalTimestamp();
    // The game's current time: device time plus the learned difference.
    // Safe from any thread.
    static long long VELDRAN_getKjhgfdTimestamp();
    static Lib_MyTime VELDRAN_getKjhgfdNowTime();
    static Lib_MyTime VELDRAN_getKjhgfdTimeWithTimestamp(long long milliseconds);

    // The two time servers (HTTPS root pages). Empty by default: an empty
    // address fails at once without traffic.
    static void VELDRAN_setKjhgfdTimeServers(const std::string& primary, const std::string& secondary);
    static const std::string& VELDRAN_getKjhgfdPrimaryServer();
    static const std::string& VELDRAN_getKjhgfdSecondaryServer();

    // Asks the primary server, then once the secondary after a failure, and
    // ends in exactly one call of the callback (an empty callback calls the
    // one kept from before). Game thread only.
    static void VELDRAN_asynKjhgfdNetTime(Lib_NetTimeCallback callback);
    static void VELDRAN_sendKjhgfdAsynNetTime(std::string address, Lib_NetTimeCallback callback);
    // Handles the answer on the game thread.
    static void VELDRAN_getKjhgfdNetTimeCallback(eng::HttpClient* client, eng::HttpResponse* response);
};

}  // namespace Pelorin
