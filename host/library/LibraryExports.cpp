// The C interface of libfruitgame.so (see HostApi.h): the host drives the
// engine and the game only through these functions. The Java VM that loads
// the library hands itself over in JNI_OnLoad (app/JavaEntry.cpp).
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Notification.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/ProgressTimer.h"
#include "engine/SaveWriter.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/network/HttpClient.h"
#include "host/HostApi.h"
#include "host/library/HostPlayer.h"
#include "lib/Lib_TimeTools.h"
#include "services/ADS_api.h"

namespace {

// The frame size is kept here because it can be set before any view exists. fm_set_frame_size
// stores it, ensureView gives it to the view it creates, and a later size change goes to the live
// view as well. The host sets size, paths, clock, seed and time servers first, then calls
// fm_library_loaded once, then alternates input with fm_step, and ends with fm_finish.
int g_frameW = 720;
int g_frameH = 1280;
// Set by the first fm_library_loaded and never cleared, so start-up runs at most once per process.
bool g_loaded = false;

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the owner must release it with free, not
    // delete. On a nonzero status the mangled name is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

template <class T>
bool is(eng::Node* n) {
    return dynamic_cast<T*>(n) != nullptr;
}

// The engine class a game class derives from, most derived first.
const char* engineBase(eng::Node* n) {
    // The first match wins, so a derived class must stand before its base. With eng::MenuItem
    // above eng::MenuItemLabel, each label item would be reported as a plain MenuItem.
    static const struct {
        bool (*test)(eng::Node*);
        const char* name;
    } bases[] = {
        {is<eng::TransitionFade>, "eng::TransitionFade"},
        {is<eng::Scene>, "eng::Scene"},
        {is<eng::Menu>, "eng::Menu"},
        {is<eng::LayerColor>, "eng::LayerColor"},
        {is<eng::Layer>, "eng::Layer"},
        {is<eng::MenuItemToggle>, "eng::MenuItemToggle"},
        {is<eng::MenuItemLabel>, "eng::MenuItemLabel"},
        {is<eng::MenuItemSprite>, "eng::MenuItemSprite"},
        {is<eng::MenuItem>, "eng::MenuItem"},
        {is<eng::Sprite>, "eng::Sprite"},
        {is<eng::Label>, "eng::Label"},
        {is<eng::LabelAtlas>, "eng::LabelAtlas"},
        {is<eng::ProgressTimer>, "eng::ProgressTimer"},
    };
    for (auto& b : bases)
        if (b.test(n)) return b.name;
    return "eng::Node";
}

// Keeps a node on one line of the dump: a line break inside a text becomes the two characters \n.
// Backslashes are escaped too, so a text that really holds a backslash and an n stays
// distinguishable.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string fmt(const char* f, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// Writes the node, then its children depth first in getChildren order, indented two blanks a
// level: a grandchild of the scene starts after four.
void dumpNode(eng::Node* n, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    std::string type = demangle(typeid(*n).name());
    out += type;
    // rfind with position 0 tests only the start of the name. A game class gets its engine base in
    // brackets after it, while an engine class stands alone.
    if (type.rfind("eng::", 0) != 0) out += std::string("(") + engineBase(n) + ")";
    out += " tag=" + std::to_string(n->getTag());
    out += " name=" + quoted(n->getName());
    out += fmt(" pos=(%g,%g)", n->getPositionX(), n->getPositionY());
    out += " z=" + std::to_string(n->getLocalZOrder());
    out += n->isVisible() ? " visible=1" : " visible=0";
    if (auto* label = dynamic_cast<eng::LabelProtocol*>(n)) out += " text=" + quoted(label->getString());
    if (auto* sprite = dynamic_cast<eng::Sprite*>(n)) {
        const std::string& frame = sprite->getSpriteFrameName();
        // A sprite without a frame name shows its texture's file name instead.
        out += " frame=" + quoted(frame.empty() ? sprite->getTextureFileName() : frame);
    }
    out += '\n';
    for (eng::Node* c : n->getChildren()) dumpNode(c, depth + 1, out);
}

// Does nothing when the director already has a view, so an existing one keeps its size.
void ensureView() {
    auto* director = eng::Director::getInstance();
    if (director->getOpenGLView()) return;
    // As on the device: the platform makes the view before the game launches.
    eng::GLView* view = eng::GLView::create("host");
    view->setFrameSize(static_cast<float>(g_frameW), static_cast<float>(g_frameH));
    director->setOpenGLView(view);
}

}  // namespace

extern "C" {

int fm_api_version(void) {
    return FM_API_VERSION;
}

void fm_set_frame_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        eng::log("host: frame size %dx%d ignored", width, height);
        return;
    }
    g_frameW = width;
    g_frameH = height;
    if (auto* view = eng::Director::getInstance()->getOpenGLView())
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void fm_set_paths(const char* writable, const char* assets) {
    auto* fu = eng::FileUtils::getInstance();
    if (writable) fu->setWritablePath(writable);
    if (assets) fu->setAssetRoots({assets});
}

// Zero is a valid fixed time; only a negative value selects real time. A fixed clock also follows
// the frames, so it advances with the steps and not with the time they take to run.
void fm_set_clock(int64_t ms) {
    if (ms < 0) {
        eng::Clock::useRealTime();
        return;
    }
    eng::Clock::setFixedMs(ms);
    eng::Clock::setFollowFrames(true);
}

void fm_seed(uint64_t seed) {
    eng::Random::seed(seed);
}

void fm_set_time_servers(const char* primary, const char* secondary) {
    Pelorin::Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(primary ? primary : "", secondary ? secondary : "");
}

void fm_log_echo(int on) {
    eng::LogRecorder::setEcho(on != 0);
}

void fm_log_level(int lowest) {
    // Clamped before the cast, so a number outside the range becomes Verbose or Error and not an
    // enum value without a name.
    const int p = std::clamp(lowest, static_cast<int>(eng::LogPriority::Verbose),
                             static_cast<int>(eng::LogPriority::Error));
    eng::LogRecorder::setEchoPriority(static_cast<eng::LogPriority>(p));
}

// Answers 1 when an application runs, 0 when there is none and an empty scene runs instead, and -1
// when the launch fails. The view must exist before app->run().
int fm_library_loaded(void) {
    if (g_loaded) {
        eng::log("host: the library was already started");
        return eng::Application::getInstance() ? 1 : 0;
    }
    g_loaded = true;
    // Nothing reads the post record here, and it would keep every posted object alive.
    eng::NotificationCenter::getInstance()->setRecording(false);
    ensureView();
    eng::onLibraryLoad(nullptr);
    if (eng::Application* app = eng::Application::getInstance()) {
        if (!app->run()) {
            eng::log("host: the application failed to launch");
            return -1;
        }
        return 1;
    }
    eng::logDebug("host: no application; running an empty scene");
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    return 0;
}

// The answer is read after the frame, so the step in which the game asks to end still runs in full
// and then returns 0.
int fm_step(float dt) {
    auto* director = eng::Director::getInstance();
    director->step(dt);
    return director->isEndRequested() ? 0 : 1;
}

int fm_network_busy(void) {
    return eng::HttpClient::transfersInFlight();
}

void fm_touch(int phase, int id, float x, float y) {
    // Indexed directly by phase, so the order must match the FM_TOUCH_ constants; the range check
    // below keeps the index inside the table.
    static const eng::TouchPhase phases[] = {eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                             eng::TouchPhase::Ended, eng::TouchPhase::Cancelled};
    if (phase < FM_TOUCH_BEGAN || phase > FM_TOUCH_CANCELLED) {
        eng::log("host: unknown touch phase %d ignored", phase);
        return;
    }
    eng::Director::getInstance()->injectTouch(phases[phase], id, eng::Point(x, y));
}

void fm_key(int code, int pressed) {
    eng::Director::getInstance()->injectKey(static_cast<eng::KeyCode>(code), pressed != 0);
}

void fm_background(void) {
    if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

void fm_foreground(void) {
    if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

const char* fm_dump_scene(void) {
    // The static string owns the returned text: the caller must not free it, and must copy it to
    // keep it past the next dump.
    static std::string out;
    out.clear();
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        dumpNode(scene, 0, out);
    else
        out = "(no running scene)\n";
    return out.c_str();
}

const char* fm_game_command(const char* cmd) {
    // A buffer of its own, so a command does not overwrite a dump the caller still holds. The
    // pointer lasts until the next command; a null command is passed on as an empty one.
    static std::string answer;
    answer = HostPlayer::command(cmd ? cmd : "");
    return answer.c_str();
}

// Call last, after the final fm_step. Answers 1 when the save writer's shutdown reports success,
// else 0.
int fm_finish(void) {
    // A Java UI thread that outlives the game calls none of its callables.
    ADS_api::detachFromJava();
    // Before the host removes the data folder.
    const bool saved = eng::SaveWriter::instance().shutdown();
    // A release may pool further objects; they go in the next round.
    auto& pool = eng::AutoreleasePool::instance();
    // An object whose release pools another needs a second round. The limit of 16 ends the loop
    // even if releases keep refilling the pool.
    for (int round = 0; round < 16 && pool.size() > 0; ++round) pool.drain();
    return saved ? 1 : 0;
}

}  // extern "C"
