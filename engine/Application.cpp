/*
 * Keeps the current application, the GL context attributes and the native entry in static storage,
 * so each can be reached without an object at hand. Loading the library calls the entry, and run()
 * lets the application set its attributes before the launch hook, which can then rely on them.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace eng {

Application* Application::instance_ = nullptr;

namespace {
GLContextAttrs g_attrs;
NativeEntry g_entry = nullptr;
}  // namespace

Application::Application() {
    if (instance_) log("Application: a second application replaces the first");
    instance_ = this;
}

Application::~Application() {
    // If a second application has taken over, destroying the first must leave the newer pointer in
    // place.
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() {
    return instance_;
}

void Application::setGLContextAttrs(const GLContextAttrs& a) {
    g_attrs = a;
}
GLContextAttrs Application::getGLContextAttrs() {
    return g_attrs;
}

bool Application::run() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

void setNativeEntry(NativeEntry entry) {
    g_entry = entry;
}

bool onLibraryLoad(JNIEnv* env) {
    // An entry set through setNativeEntry() wins over the game's own.
    NativeEntry entry = g_entry ? g_entry : &::android_app_init;
    // A weak, undefined entry has the address null.
    if (!entry) {
        log("onLibraryLoad: the library defines no native entry");
        return false;
    }
    entry(env);
    return true;
}

}  // namespace eng
