// Platform services: the clock, the random source and the message box.
// All three are scriptable so that time-based and random rules can be tested.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// One clock for the whole process. Real by default; tests and the host can
// fix it and advance it by hand.
class Clock {
public:
    // Wall time in milliseconds since 1970.
    static int64_t nowMs();
    // Monotonic seconds.
    static double monotonicSeconds();
    // Freezes wall time at ms; it then moves only with advanceMs() and, when
    // followFrames is set, with every engine frame's dt.
    static void setFixedMs(int64_t ms);
    static void advanceMs(int64_t ms);
    static void useRealTime();
    static bool isFixed();
    // Called by the director each frame.
    static void onFrame(float dt);
    static void setFollowFrames(bool follow);

    // The device's offset from UTC in seconds (east of Greenwich positive):
    // read from the C library's local time once, at the first call, and kept
    // for the life of the process. A fixed offset (tests) takes its place
    // until useDeviceUtcOffset().
    static int32_t utcOffsetSeconds();
    static void setFixedUtcOffsetSeconds(int32_t seconds);
    static void useDeviceUtcOffset();
    // The offset the C library's local time has at ms since 1970, also
    // where a 32-bit time_t cannot hold ms (after January 2038); 0 when the
    // C library has no answer.
    static int32_t deviceUtcOffsetAt(int64_t ms);
};

// Stands in for arc4random() and rand(). Seedable; tests can script the next
// draws, which are consumed before the generator.
class Random {
public:
    static uint32_t next();               // arc4random()
    static uint32_t uniform(uint32_t n);  // arc4random_uniform(n), 0 when n == 0
    static int rand();                    // rand(), 0..RAND_MAX
    static void srand(unsigned seed);
    static void seed(uint64_t seed);
    static void script(const std::vector<uint32_t>& draws);
    static size_t scriptedLeft();
    static void clearScript();
    static uint64_t drawCount();
};

struct MessageBoxRecord {
    std::string text;
    std::string title;
};

// Records and logs; headless there is no dialog.
void messageBox(const std::string& text, const std::string& title);
std::vector<MessageBoxRecord>& messageBoxRecords();

}  // namespace eng
