// Classifies the view's frame size into device classes. Nothing uses it.
#pragma once

#include "engine/Director.h"

enum DeviceClass {
    Devc_iPadRetina = 0,
    Devc_iPad = 1,
    Devc_1080P = 2,
    Devc_720P = 3,
    Devc_iPhone4 = 4,
    Devc_iPhone5 = 5,
    Devc_iPhone6 = 6,
    Devc_iPhone6Plus = 7,
    Devc_Other = 8,
};

class DeviceManager {
public:
    static DeviceManager* getInstance();
    int getPlatform();
    void initScreenParams(float width, float height, eng::ResolutionPolicy policy);
    // The class of a frame size in pixels, compared exactly.
    static int classify(float width, float height);

private:
    DeviceManager() = default;
    void cclogPlatformName();
    int device_ = Devc_Other;
};
