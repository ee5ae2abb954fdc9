// Every skeletal animation the board plays, by the names and numbers its code
// uses, is in our own animation files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Box.h"
#include "board/Obstruct.h"
#include "core/JSONConverter.h"
#include "engine/Armature.h"
#include "engine/Log.h"
#include "tests/board/TurnTestSupport.h"

namespace {

using boardtest::Level;

void collectArmatures(eng::Node* node, std::vector<eng::Armature*>& out) {
    if (auto* a = dynamic_cast<eng::Armature*>(node)) out.push_back(a);
    for (eng::Node* child : node->getChildren()) collectArmatures(child, out);
}

class ArmatureNames : public boardtest::PictureTest {};

TEST_F(ArmatureNames, EveryMovementTheBoardPlaysIsInOurFiles) {
    eng::LogRecorder::clear();
    // The portals' markers play movements 1 (entrance) and 0 (exit).
    buildPicture({"123", "231", "312"},
                 [](Level& l) { l.extra.push_back("\"portalsIn\": [[0, 2]], \"portalsOut\": [[2, 0]]"); });
    std::vector<eng::Armature*> portals;
    collectArmatures(box_->getBoxBg(), portals);
    ASSERT_EQ(portals.size(), 2u);

    // The soda can plays its first movement; the bubble machine its first,
    // then one per charge up to the third.
    eng::Ref<Obstruct> can(Obstruct::create(kObstructSodaCan));
    eng::Ref<Obstruct> machine(Obstruct::create(kObstructBubbleMachine));
    std::vector<eng::Armature*> obstacles;
    collectArmatures(can.get(), obstacles);
    collectArmatures(machine.get(), obstacles);
    ASSERT_EQ(obstacles.size(), 2u);
    for (int charge = 1; charge <= 3; ++charge) {
        machine->setInfluencedCount(charge);
        machine->influencedBySurrounding();
        EXPECT_EQ(obstacles[1]->getAnimation()->getCurrentMovementID(),
                  obstacles[1]->getArmatureData().movements.at(static_cast<size_t>(charge)).name);
    }

    // The big blast plays its movement by name.
    auto* at = eng::Dictionary::create();
    at->setObject(NumberValue::create(100.f), "posX");
    at->setObject(NumberValue::create(100.f), "posY");
    box_->onAddClearAllAramature(at);
    std::vector<eng::Armature*> blasts;
    for (eng::Node* child : host_.layer->getChildren())
        if (auto* a = dynamic_cast<eng::Armature*>(child)) blasts.push_back(a);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->getArmatureName(), "da bao zha3");
    EXPECT_EQ(blasts[0]->getAnimation()->getCurrentMovementID(), "da bao zha3");

    for (eng::Armature* a : {portals[0], portals[1], obstacles[0], obstacles[1], blasts[0]})
        EXPECT_TRUE(a->getAnimation()->isPlaying()) << a->getArmatureName();
    for (const std::string& line : eng::LogRecorder::lines())
        EXPECT_EQ(line.rfind("Armature:", 0), std::string::npos) << line;
}

}  // namespace
