/*
 * Loads a skeletal animation by its base name and starts one of its movements by index.
 */
#include <string>

#include "board/MultiCellPieces.h"
#include "core/DataManager.h"
#include "engine/Armature.h"

eng::Node* MyArmatureHelper::createArmature(const char* name) {
    if (!name) return nullptr;
    const std::string base(name);
    // The file data is registered first because Armature::create looks the armature up by name.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(base + "0.png", base + "0.plist",
                                                                 base + ".ExportJson");
    eng::Armature* armature = eng::Armature::create(base);
    if (armature && DataManager::getInstance()->getIsIpad()) armature->setScale(1.14f);
    return armature;
}

void MyArmatureHelper::play(eng::Node* armature, int index) {
    // A null node or one of another class fails the cast, and nothing plays.
    if (auto* a = dynamic_cast<eng::Armature*>(armature)) a->getAnimation()->playWithIndex(index);
}
