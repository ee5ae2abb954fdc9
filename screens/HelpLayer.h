// The play screen's help: four picture pages with previous and next buttons
// and a page counter. When it has slid out it tells its delegate, through
// which the play scene restarts the countdown it stopped for the reading.
#pragma once

#include <array>
#include <string>

#include "play/HelpLayerDelegate.h"
#include "screens/ClosingGuard.h"
#include "ui/CommonLayer.h"

class VQLabelAtlas;

class HelpLayer : public CommonLayer {
public:
    static constexpr int kPageCount = 4;
    // Pages carry tags 1 to 4 in the background, their counters the page tag + 10.
    static constexpr int kCounterTagOffset = 10;

    HelpLayer();

    void onClose(eng::Object* sender) override;
    bool initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() const override;

    virtual void onPrev(eng::Object* sender);
    virtual void onNext(eng::Object* sender);

    void setDelegate(HelpLayerDelegate* delegate) { delegate_ = delegate; }
    int getCurrentPage() const { return page_; }

private:
    void showPage(int page);

    int page_ = 1;
    std::array<VQLabelAtlas*, kPageCount> counters_{};  // in the background
    HelpLayerDelegate* delegate_ = nullptr;             // not owned
    ClosingGuard closing_;
    bool closed_ = false;
};
