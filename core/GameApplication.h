// The application delegate: launch, view, design resolution, search paths,
// first scene, background and foreground.
#pragma once

#include "engine/Application.h"

class GameApplication : public eng::Application {
public:
    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    virtual void initSearchPath();
    virtual void initThirdPartyModules();
    virtual void initInAppBilling();
    virtual void initLifeWhenFirstLaunch();

    // Delegates alive now (tests check that a second entry replaces the first).
    static int liveCount();
};

// The delegate created by the native entry, or null before it ran.
GameApplication* currentGameApplication();
