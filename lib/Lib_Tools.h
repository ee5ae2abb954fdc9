// Helpers on the scene graph: opacity and grey rendering of node trees,
// button and sprite images, positions between nodes, frame animations,
// scaling about a point, snapshots and the listing of packed assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng {
class Node;
class Sprite;
class Animation;
class Animate;
namespace ui {
class Widget;
}
}  // namespace eng

namespace Pelorin {

class Lib_Tools {
public:
    Lib_Tools() = delete;

    // On the node and each direct child.
    static void VELDRAN_setKjhgfdCascadeOpacityEnabled(eng::Node* node, bool enabled);
    // On the whole tree.
    static void VELDRAN_setKjhgfdOpacity(eng::Node* node, uint8_t opacity);

    // When the widget is a button. fromFrameCache: frames already in the
    // sprite-frame cache; otherwise image files.
    static void VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget* widget, const std::string& normal,
                                                const std::string& pressed, const std::string& disabled,
                                                bool fromFrameCache);
    static void VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget* widget, const std::string& normal,
                                                const std::string& pressed, bool fromFrameCache);
    static void VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget* widget, const std::string& normal,
                                                bool fromFrameCache);
    static void VELDRAN_loadKjhgfdButtonAllTexture(eng::ui::Widget* widget, const std::string& name,
                                                   bool fromFrameCache);
    static void VELDRAN_loadKjhgfdSpriteTexture(eng::Sprite* sprite, const std::string& name,
                                                bool fromFrameCache);

    // Grey (each channel weighted by weight / 255, summed) or normal
    // rendering through a cached shader program. Widgets and labels are left
    // alone; only sprites carry a program.
    static void VELDRAN_setKjhgfdNodeColor(eng::Node* node, bool grey, const eng::RGBA& weights);
    // The same for every node of the tree, children first.
    static void VELDRAN_switchKjhgfdColor(eng::Node* node, bool grey, const eng::RGBA& weights);

    // The node's position in the target's space; (0, 0) without a parent or target.
    static eng::Point VELDRAN_getKjhgfdRelativePosition(eng::Node* node, eng::Node* target);
    // A point of the node's space in the target's space; (0, 0) for a null node or target.
    static eng::Point VELDRAN_getKjhgfdRelativePosition(const eng::Point& point, eng::Node* node,
                                                        eng::Node* target);

    // Frames named by format filled with first .. first + count - 1, played
    // in duration. The format must hold exactly one integer conversion
    // (such as "fx_%02d.png"); otherwise the animation has no frames. Missing
    // frames are skipped.
    static eng::Animation* VELDRAN_getKjhgfdSimpleAnimation(const std::string& format, const int& first,
                                                            const int& count, float duration,
                                                            bool fromFrameCache);
    static eng::Animate* VELDRAN_getKjhgfdSimpleAnimate(const std::string& format, const int& first,
                                                        const int& count, float duration,
                                                        bool fromFrameCache);

    // The position that keeps point (in the node's unit space, 0 to 1 across
    // its content) where it is when the node takes the new scale.
    static eng::Point VELDRAN_getKjhgfdScaleNodePoint(eng::Node* node, float scaleX, float scaleY,
                                                      const eng::Point& point);
    static eng::Point VELDRAN_getKjhgfdScaleNodePoint(eng::Node* node, float scale, const eng::Point& point);
    // Moves the node there and sets the scale.
    static void VELDRAN_adjustmentKjhgfdNodeScale(eng::Node* node, float scaleX, float scaleY,
                                                  const eng::Point& point);
    static void VELDRAN_adjustmentKjhgfdNodeScale(eng::Node* node, float scale, const eng::Point& point);

    // A new (autoreleased, unattached) sprite showing a snapshot of the node;
    // null for a null node or an empty content size.
    static eng::Sprite* VELDRAN_getKjhgfdTextureSprite(eng::Node* node);

    // Appends the names of the package's assets under folder ("image" or
    // "assets/image") that end with suffix (any when empty), without their
    // "assets/" prefix.
    static void VELDRAN_traversingKjhgfdFolder(std::vector<std::string>& out, const std::string& folder,
                                               const std::string& suffix);
    // The same as a new list; a suffix without a dot gets one ("png" is ".png").
    static std::vector<std::string> VELDRAN_getKjhgfdAllFolder(const std::string& folder,
                                                               const std::string& suffix);
};

}  // namespace Pelorin
