// The application base and the library-load hook.
//
// On a device the app's activity loads the native library; the engine's
// load hook then calls the game's native entry, which creates the
// application delegate. run() asks the delegate for its GL context
// attributes and calls its launch hook.
#pragma once

#include <jni.h>

// The game's native entry. The game library defines it; the load hook calls it.
void android_app_init(JNIEnv* env) __attribute__((weak));

namespace eng {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static void setGLContextAttrs(const GLContextAttrs& a);
    static GLContextAttrs getGLContextAttrs();

    // Context attributes, then the launch hook. False when launching failed.
    bool run();

private:
    static Application* instance_;
};

// Overrides the entry the load hook calls (tests); null restores the default.
using NativeEntry = void (*)(JNIEnv*);
void setNativeEntry(NativeEntry entry);
// Called when the library is loaded: calls the native entry when there is one.
// Answers false when the game defines none.
bool onLibraryLoad(JNIEnv* env = nullptr);

}  // namespace eng
