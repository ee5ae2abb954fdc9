/*
 * Compares the view's frame size with a table of exact sizes and keeps the resulting class for the
 * life of the process. The class is worked out once, inside the first getInstance(), so the view
 * must exist by then for its size to count. initScreenParams() reads that stored class when it
 * chooses the content scale.
 */
#include "core/DeviceManager.h"

namespace {
eng::Size frameSize() {
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    return view ? view->getFrameSize() : eng::Size();
}
}  // namespace

DeviceManager* DeviceManager::getInstance() {
    static DeviceManager* instance = [] {
        auto* d = new DeviceManager();
        eng::Size s = frameSize();
        d->device_ = classify(s.width, s.height);
        return d;
    }();
    return instance;
}

int DeviceManager::classify(float width, float height) {
    struct Entry {
        float w, h;
        int cls;
    };
    // Sizes are portrait, width first: 640 x 1136 matches Devc_iPhone5, while 1136 x 640 matches
    // no row and gives Devc_Other.
    static const Entry table[] = {{1536, 2048, Devc_iPadRetina}, {768, 1024, Devc_iPad},
                                  {1080, 1920, Devc_1080P},      {720, 1280, Devc_720P},
                                  {640, 1136, Devc_iPhone5},     {640, 960, Devc_iPhone4},
                                  {750, 1334, Devc_iPhone6},     {1242, 2208, Devc_iPhone6Plus}};
    for (const Entry& e : table)
        if (width == e.w && height == e.h) return e.cls;
    return Devc_Other;
}

void DeviceManager::cclogPlatformName() {
    (void)frameSize();
}

int DeviceManager::getPlatform() {
    cclogPlatformName();
    return device_;
}

void DeviceManager::initScreenParams(float width, float height, eng::ResolutionPolicy policy) {
    auto* director = eng::Director::getInstance();
    if (eng::GLView* view = director->getOpenGLView()) view->setDesignResolutionSize(width, height, policy);
    (void)frameSize();
    // The class stored at creation decides here, not the width and height passed in.
    if (device_ == Devc_iPadRetina || device_ == Devc_iPhone6 || device_ == Devc_iPhone6Plus)
        director->setContentScaleFactor(2.f);
}
