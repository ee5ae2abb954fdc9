// The application delegate: launch, view, design resolution, search paths,
// the store layer, the play scene's popups, the first scene, background and
// foreground. It sits above every other game folder so that the launch can
// start all of them.
#pragma once

#include "engine/Application.h"

namespace eng {
class Scene;
}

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

private:
    // Launch steps after the search paths, in this order.
    void startStoreLayer();
    void installPopups();
    eng::Scene* createFirstScene();
};

// The delegate created by the native entry, or null before it ran.
GameApplication* currentGameApplication();
