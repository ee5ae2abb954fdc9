/* The C interface libfruitgame.so offers to whatever loads it: the host
 * program here, standing in for the phone and the app's Java side.
 *
 * Call order: the setters (frame size, paths, clock, seed), then
 * fm_library_loaded() once, then fm_step() per frame with input in between,
 * and fm_finish() last.
 * Strings returned by the library stay valid until the next call of the same
 * function. */
#ifndef FM_HOST_API_H
#define FM_HOST_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FM_EXPORT __attribute__((visibility("default")))

/* Answers FM_API_VERSION of the library; the host refuses a different one. */
#define FM_API_VERSION 6
FM_EXPORT int fm_api_version(void);

/* The screen in pixels. Applied to the view now, or when it is created. */
FM_EXPORT void fm_set_frame_size(int width, int height);
/* Writable folder and asset root; null leaves a value as it is. */
FM_EXPORT void fm_set_paths(const char* writable, const char* assets);
/* ms >= 0 fixes the wall clock at ms since 1970, then moving with the frames;
 * a negative value uses real time. */
FM_EXPORT void fm_set_clock(int64_t ms);
FM_EXPORT void fm_seed(uint64_t seed);
/* The network-time servers asked at launch, primary then secondary; null or
 * empty leaves one unset (a request to it fails at once, without traffic). */
FM_EXPORT void fm_set_time_servers(const char* primary, const char* secondary);
FM_EXPORT void fm_log_echo(int on);
/* Log lines below this priority are recorded but not echoed: FM_LOG_DEBUG
 * echoes every line, FM_LOG_WARN only warnings and errors. */
enum { FM_LOG_DEBUG = 3, FM_LOG_WARN = 5 };
FM_EXPORT void fm_log_level(int lowest);

/* The Java side loaded the library: the game's native entry runs, then the
 * application launches. Without an application an empty scene runs so that
 * frames still step. Answers 1 when the game launched, 0 when there was no
 * application, -1 when its launch failed. */
FM_EXPORT int fm_library_loaded(void);

/* One frame of dt seconds. Answers 0 once the game asked to end, else 1. */
FM_EXPORT int fm_step(float dt);
/* Network transfers under way whose answers the game has not taken yet. A
 * host stepping faster than real time keeps game time from running ahead of
 * real time while this is above 0, so a server gets the seconds the game's
 * time-outs allow it. */
FM_EXPORT int fm_network_busy(void);

/* phase: FM_TOUCH_*; x, y in screen pixels, origin top left. */
enum { FM_TOUCH_BEGAN = 0, FM_TOUCH_MOVED = 1, FM_TOUCH_ENDED = 2, FM_TOUCH_CANCELLED = 3 };
FM_EXPORT void fm_touch(int phase, int id, float x, float y);
/* An engine key code; the device's back key is the escape code. */
FM_EXPORT void fm_key(int code, int pressed);
/* The app going to the background and coming back. */
FM_EXPORT void fm_background(void);
FM_EXPORT void fm_foreground(void);

/* The running scene's tree, one node per line, children indented. */
FM_EXPORT const char* fm_dump_scene(void);
/* Game-side hooks; answers "unknown" for a command it does not know.
 *   "play N"  starts level N directly: "ok", or "error " and why.
 *   "flow K"  plays from the running screen through K level plays: "ok",
 *             or "error " and why.
 *   "buy G [MS]"  from the running screen to the map, then buys coin pack
 *             G (1 to 5) in the coin shop, the store answering after MS
 *             milliseconds (300 when not given): "ok", or "error " and why.
 *   "player"  the scripted player's next step, one line each: "say TEXT",
 *             then at most one of "touch began|moved|ended X Y" (screen
 *             pixels), "done" (the level ended) or "stuck" (the player
 *             cannot go on); empty while it waits.
 *   "unfinished"  the player's outcome line for a run whose time ran out,
 *             without the time: "outcome: unfinished", with its level. */
FM_EXPORT const char* fm_game_command(const char* cmd);

/* The host is done: every save is on disk (or the disk gave up within a
 * bounded wait, which is logged; the library's unload waits the same way),
 * then objects still waiting in the autorelease pool (made since the last
 * frame, such as a scene that never ran) are released. Answers 1 when every
 * save is on disk, 0 when some progress was not saved (a write failed or the
 * disk did not answer). */
FM_EXPORT int fm_finish(void);

/* Every function above, for loaders that look them up by name. */
#define FM_HOST_API_FUNCTIONS(X) \
    X(fm_api_version)            \
    X(fm_set_frame_size)         \
    X(fm_set_paths)              \
    X(fm_set_clock)              \
    X(fm_seed)                   \
    X(fm_set_time_servers)       \
    X(fm_log_echo)               \
    X(fm_log_level)              \
    X(fm_library_loaded)         \
    X(fm_step)                   \
    X(fm_network_busy)           \
    X(fm_touch)                  \
    X(fm_key)                    \
    X(fm_background)             \
    X(fm_foreground)             \
    X(fm_dump_scene)             \
    X(fm_game_command)           \
    X(fm_finish)

#ifdef __cplusplus
}
#endif

#endif /* FM_HOST_API_H */
