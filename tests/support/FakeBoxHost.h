// The play scene as the board sees it, for the board tests and the benches:
// the board's children go onto one layer, counters and result popups are
// recorded.
#pragma once

#include <vector>

#include "board/BoxHost.h"
#include "engine/Node.h"

namespace fmtest {

class FakeBoxHost : public BoxHost {
public:
    FakeBoxHost() : layer(eng::Layer::create()) {}
    int getMoveLimit() const override { return moves; }
    void setMoveLimit(int m) override { moves = m; }
    int getTimeLimit() const override { return seconds; }
    void updateMoveStep() override { ++moveStepUpdates; }
    eng::Point getCrazyPoint() const override { return {100.f, 1000.f}; }
    void doNextStep() override { ++nextSteps; }
    void addBoxChild(eng::Node* child, int z, int tag) override { layer->addChild(child, z, tag); }
    eng::Node* getBoxChildByTag(int tag) const override { return layer->getChildByTag(tag); }
    eng::Node* getHostNode() const override { return layer.get(); }
    bool openResultPopup(int tag) override {
        popups.push_back(tag);
        return true;
    }

    eng::Ref<eng::Layer> layer;
    int moves = 25;
    int seconds = 0;
    int moveStepUpdates = 0;
    int nextSteps = 0;
    std::vector<int> popups;
};

}  // namespace fmtest
