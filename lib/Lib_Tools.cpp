/*
 * Helpers that change or measure scene nodes, build animations and list files in the app package.
 * Those that visit children walk a retained copy of the child list. The colour switch draws
 * sprites through programs kept in the engine's cache, one for each set of grey weights and one
 * for normal colour. Null nodes, and widgets that are not buttons where a button is needed, are
 * passed over without a message. The scale helpers work out the new position from the current
 * scale, so that step comes before the scale changes.
 */
#include "lib/Lib_Tools.h"

#include "engine/Animation.h"
#include "engine/GLProgram.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/UIButton.h"
#include "engine/ZipReader.h"
#include "lib/Lib_StringTools.h"

namespace Pelorin {

namespace {

// Cannot meet a grey key, since those are made of numbers and underscores only.
constexpr const char* kNormalProgramKey = "my_gray_normal";
constexpr const char* kAssetsPrefix = "assets/";

// Passes position, colour and texture coordinate on. a_addColor is declared
// for callers that set it; the fragment stages do not read it.
const char* const kGreyVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "uniform vec3 a_addColor;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "varying vec3 v_addColor;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_addColor = a_addColor;\n"
    "}\n";

// A printf format, not finished shader text: the three weights are filled in before compiling, and
// any other percent sign added here would have to be doubled. Alpha passes through unchanged.
const char* const kGreyFragment =
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() {\n"
    "    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
    "    float g = c.r * %.3f + c.g * %.3f + c.b * %.3f;\n"
    "    gl_FragColor = vec4(g, g, g, c.a);\n"
    "}\n";

// The cached program under key, made from the two stages when missing.
eng::GLProgram* cachedProgram(const std::string& key, const std::string& fragment) {
    // A hit returns at once without looking at fragment, so a key must stand for one fragment text
    // only. A program that could not be created is not cached, and the next call tries again.
    auto* cache = eng::GLProgramCache::getInstance();
    if (auto* program = cache->getGLProgram(key)) return program;
    auto* program = eng::GLProgram::createWithByteArrays(kGreyVertex, fragment.c_str());
    if (!program) return nullptr;
    // Attribute locations take effect at link time, so they are bound before link; uniform
    // locations exist only after it, so updateUniforms follows.
    program->bindAttribLocation(eng::GLProgram::kAttributeNamePosition,
                                eng::GLProgram::kVertexAttribPosition);
    program->bindAttribLocation(eng::GLProgram::kAttributeNameColor, eng::GLProgram::kVertexAttribColor);
    program->bindAttribLocation(eng::GLProgram::kAttributeNameTexCoord,
                                eng::GLProgram::kVertexAttribTexCoord);
    program->link();
    program->updateUniforms();
    cache->addGLProgram(program, key);
    return program;
}

// A retained copy, so that the loops survive children leaving the tree.
std::vector<eng::Ref<eng::Node>> childrenOf(eng::Node* node) {
    const auto& children = node->getChildren();
    return std::vector<eng::Ref<eng::Node>>(children.begin(), children.end());
}

// Null for a null widget as well as for one that is not a button, so callers need just one test.
eng::ui::Button* asButton(eng::ui::Widget* widget) {
    return dynamic_cast<eng::ui::Button*>(widget);
}

eng::ui::TextureResType resType(bool fromFrameCache) {
    return fromFrameCache ? eng::ui::TextureResType::Plist : eng::ui::TextureResType::Local;
}

// Exactly one int conversion (flags, width and precision allowed) and "%%"
// escapes: anything else would read arguments that are not there.
bool isOneIntFormat(const std::string& format) {
    // In "walk_%02d.png" the 0 is a flag, the 2 a width and the d the conversion, which makes one.
    // "%s" and "%ld" are refused, because the character after flags, width and precision must be
    // one of kinds.
    int conversions = 0;
    const std::string flags = "-+ #0";
    const std::string kinds = "diouxX";
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // Steps onto the character after the percent sign. For "%%" the loop's own step then
        // passes the second sign; a lone sign at the end of the text fails the test below.
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && flags.find(format[i]) != std::string::npos) ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i < format.size() && format[i] == '.')
            for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9';) ++i;
        if (i >= format.size() || kinds.find(format[i]) == std::string::npos) return false;
        ++conversions;
    }
    return conversions == 1;
}

// The sizes are compared first, because the subtraction would wrap for a text shorter than the
// suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Reaches the node and its direct children only; deeper nodes keep their setting, unlike with
// VELDRAN_setKjhgfdOpacity.
void Lib_Tools::VELDRAN_setKjhgfdCascadeOpacityEnabled(eng::Node* node, bool enabled) {
    if (!node) return;
    node->setCascadeOpacityEnabled(enabled);
    for (auto& child : childrenOf(node)) child->setCascadeOpacityEnabled(enabled);
}

// Gives the whole subtree the same opacity. The value replaces each node's own and is not scaled
// by it, so differences between the children are lost.
void Lib_Tools::VELDRAN_setKjhgfdOpacity(eng::Node* node, uint8_t opacity) {
    if (!node) return;
    // The list is taken before the node itself is changed, and the loops below use that same list.
    const auto children = childrenOf(node);
    node->setOpacity(opacity);
    for (auto& child : children) {
        if (child->getChildrenCount() == 0) {
            child->setOpacity(opacity);
        } else {
            VELDRAN_setKjhgfdOpacity(child.get(), opacity);
        }
    }
    if (dynamic_cast<eng::ui::Widget*>(node))
        for (auto& child : children) child->setOpacity(opacity);
}

void Lib_Tools::VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget* widget, const std::string& normal,
                                                const std::string& pressed, const std::string& disabled,
                                                bool fromFrameCache) {
    if (auto* button = asButton(widget))
        button->loadTextures(normal, pressed, disabled, resType(fromFrameCache));
}

// Leaves the picture for the disabled state as it is.
void Lib_Tools::VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget* widget, const std::string& normal,
                                                const std::string& pressed, bool fromFrameCache) {
    if (auto* button = asButton(widget)) {
        button->loadTextureNormal(normal, resType(fromFrameCache));
        button->loadTexturePressed(pressed, resType(fromFrameCache));
    }
}

// Changes the normal picture only; the pressed and disabled ones stay.
void Lib_Tools::VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget* widget, const std::string& normal,
                                                bool fromFrameCache) {
    if (auto* button = asButton(widget)) button->loadTextureNormal(normal, resType(fromFrameCache));
}

void Lib_Tools::VELDRAN_loadKjhgfdButtonAllTexture(eng::ui::Widget* widget, const std::string& name,
                                                   bool fromFrameCache) {
    VELDRAN_loadKjhgfdButtonTexture(widget, name, name, name, fromFrameCache);
}

void Lib_Tools::VELDRAN_loadKjhgfdSpriteTexture(eng::Sprite* sprite, const std::string& name,
                                                bool fromFrameCache) {
    if (!sprite) return;
    // name is a frame name in the first case and a texture name in the second.
    if (fromFrameCache) {
        sprite->setSpriteFrame(name);
    } else {
        sprite->setTexture(name);
    }
}

// Gives one sprite the grey or the normal program. Widgets and labels are left out and keep the
// programs they have; their children are the business of VELDRAN_switchKjhgfdColor.
void Lib_Tools::VELDRAN_setKjhgfdNodeColor(eng::Node* node, bool grey, const eng::RGBA& weights) {
    if (!node || dynamic_cast<eng::ui::Widget*>(node) || dynamic_cast<eng::LabelProtocol*>(node)) return;
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) return;  // nothing else draws through a program here
    eng::GLProgram* program;
    if (grey) {
        // The weights are bytes that stand for 0 to 1: 76, 150 and 29 give the key "76_150_29" and
        // the factors 0.298, 0.588 and 0.114. They are not normalised: a sum of 255 keeps white
        // white, and a smaller one darkens the picture. The alpha of weights is not used.
        const std::string key =
            Lib_StringTools::VELDRAN_formatKjhgfd("%d_%d_%d", weights.r, weights.g, weights.b);
        const std::string fragment = Lib_StringTools::VELDRAN_formatKjhgfd(
            kGreyFragment, weights.r / 255.0, weights.g / 255.0, weights.b / 255.0);
        program = cachedProgram(key, fragment);
    } else {
        // The sprite's earlier program is not remembered, so switching grey off sets this common
        // one, even on a sprite that had a program of its own.
        program = cachedProgram(kNormalProgramKey, eng::GLProgram::kPositionTextureColorFrag);
    }
    // Without a program the sprite goes on drawing with the one it has.
    if (program) sprite->setGLProgram(program);
}

// Walks the whole subtree, children before their parent. A widget or label is not changed itself,
// but sprites below it are.
void Lib_Tools::VELDRAN_switchKjhgfdColor(eng::Node* node, bool grey, const eng::RGBA& weights) {
    if (!node) return;
    for (auto& child : childrenOf(node)) VELDRAN_switchKjhgfdColor(child.get(), grey, weights);
    VELDRAN_setKjhgfdNodeColor(node, grey, weights);
}

eng::Point Lib_Tools::VELDRAN_getKjhgfdRelativePosition(eng::Node* node, eng::Node* target) {
    if (!node || !node->getParent() || !target) return eng::Point();
    // A node's position is given in its parent's space, so the parent, not the node, converts it
    // to world space. That is why a node without a parent gets the default point.
    return target->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
}

eng::Point Lib_Tools::VELDRAN_getKjhgfdRelativePosition(const eng::Point& point, eng::Node* node,
                                                        eng::Node* target) {
    if (!node || !target) return eng::Point();
    // Here point lies in the node's own space, so the node itself converts it and needs no parent.
    return target->convertToNodeSpace(node->convertToWorldSpace(point));
}

eng::Animation* Lib_Tools::VELDRAN_getKjhgfdSimpleAnimation(const std::string& format, const int& first,
                                                            const int& count, float duration,
                                                            bool fromFrameCache) {
    auto* animation = eng::Animation::create();
    // Checked before any formatting, since each name is made with exactly one int argument. A
    // refused format yields an animation without frames, not null.
    if (!isOneIntFormat(format)) {
        eng::log("Lib_Tools: frame name format \"%s\" needs exactly one integer conversion", format.c_str());
        return animation;
    }
    // The end is computed in long long, so first + count cannot overflow. First 1 and count 3 give
    // the numbers 1, 2 and 3; a count of 0 or less gives none.
    for (long long i = first; i < static_cast<long long>(first) + count; ++i) {
        const std::string name = Lib_StringTools::VELDRAN_formatKjhgfd(format.c_str(), static_cast<int>(i));
        eng::SpriteFrame* frame = nullptr;
        if (fromFrameCache) {
            frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        } else if (auto* sprite = eng::Sprite::create(name)) {
            frame = sprite->getSpriteFrame();
        }
        // A picture that is not found is left out and the rest still play.
        if (frame) animation->addSpriteFrame(frame);
    }
    // Divides by the count asked for, not by the frames found: 1.2 seconds for 4 frames is 0.3
    // each, and with one missing the animation lasts 0.9. The test avoids a division by zero.
    animation->setDelayPerUnit(count > 0 ? duration / static_cast<float>(count) : 0.f);
    return animation;
}

eng::Animate* Lib_Tools::VELDRAN_getKjhgfdSimpleAnimate(const std::string& format, const int& first,
                                                        const int& count, float duration,
                                                        bool fromFrameCache) {
    return eng::Animate::create(
        VELDRAN_getKjhgfdSimpleAnimation(format, first, count, duration, fromFrameCache));
}

// Finds the position at which the given point of the node stays in place on the screen while the
// scale changes. The point is in fractions of the node's size, like the anchor; rotation is not
// taken into account.
eng::Point Lib_Tools::VELDRAN_getKjhgfdScaleNodePoint(eng::Node* node, float scaleX, float scaleY,
                                                      const eng::Point& point) {
    if (!node) return eng::Point();
    const float cx = node->getScaleX(), cy = node->getScaleY();
    const eng::Size& size = node->getContentSize();
    const eng::Point& anchor = node->getAnchorPoint();
    const eng::Point& position = node->getPosition();
    // Distance from the anchor to the point at the current scale. With width 100, anchor 0.5,
    // point 1 and a scale going from 1 to 2, dx is 50 and would grow to 100, so the node moves by
    // -50 and its right edge stays. A point on the anchor moves nothing.
    const float dx = (point.x - anchor.x) * size.width * cx;
    const float dy = (point.y - anchor.y) * size.height * cy;
    // At scale 0 the offset is 0 too; no division by it.
    const float moveX = cx != 0.f ? dx - (scaleX / cx) * dx : 0.f;
    const float moveY = cy != 0.f ? dy - (scaleY / cy) * dy : 0.f;
    return eng::Point(position.x + moveX, position.y + moveY);
}

eng::Point Lib_Tools::VELDRAN_getKjhgfdScaleNodePoint(eng::Node* node, float scale, const eng::Point& point) {
    return VELDRAN_getKjhgfdScaleNodePoint(node, scale, scale, point);
}

void Lib_Tools::VELDRAN_adjustmentKjhgfdNodeScale(eng::Node* node, float scaleX, float scaleY,
                                                  const eng::Point& point) {
    if (!node) return;
    // Must come before the scale is set: afterwards old and new scale would be equal and the move
    // would be 0.
    node->setPosition(VELDRAN_getKjhgfdScaleNodePoint(node, scaleX, scaleY, point));
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

void Lib_Tools::VELDRAN_adjustmentKjhgfdNodeScale(eng::Node* node, float scale, const eng::Point& point) {
    VELDRAN_adjustmentKjhgfdNodeScale(node, scale, scale, point);
}

eng::Sprite* Lib_Tools::VELDRAN_getKjhgfdTextureSprite(eng::Node* node) {
    // A node without an area has nothing to capture.
    if (!node || node->getContentSize().width <= 0.f || node->getContentSize().height <= 0.f) return nullptr;
    eng::Image* image = eng::utils::captureNode(node, 1.f);
    if (!image) return nullptr;
    auto* texture = new eng::Texture2D();
    eng::Sprite* sprite = texture->initWithImage(image) ? eng::Sprite::createWithTexture(texture) : nullptr;
    // These releases give up the references held here, whether or not a sprite was made, so they
    // come after the last use of image and texture.
    image->release();
    texture->release();
    return sprite;
}

// Adds to out without clearing it, so several folders can be gathered in one list; a package that
// cannot be opened adds nothing.
void Lib_Tools::VELDRAN_traversingKjhgfdFolder(std::vector<std::string>& out, const std::string& folder,
                                               const std::string& suffix) {
    // "ui" becomes "assets/ui". A folder that already contains "assets/", at any place, is used
    // unchanged.
    const std::string prefix =
        Lib_StringTools::VELDRAN_isKjhgfdContain(folder, kAssetsPrefix) ? folder : kAssetsPrefix + folder;
    eng::ZipReader package;
    if (!package.open(eng::ZipReader::getPackagePath())) return;
    const std::string assets = kAssetsPrefix;
    for (const auto& name : package.entryNames(prefix)) {
        // An empty name ends the listing; it is not merely skipped.
        if (name.empty()) break;
        // An empty suffix lets every name through.
        if (!suffix.empty() && !endsWith(name, suffix)) continue;
        // Only a real leading "assets/" is cut.
        out.push_back(name.compare(0, assets.size(), assets) == 0 ? name.substr(assets.size()) : name);
    }
}

std::vector<std::string> Lib_Tools::VELDRAN_getKjhgfdAllFolder(const std::string& folder,
                                                               const std::string& suffix) {
    // "png" becomes ".png", so that a name merely ending in those letters does not match. A suffix
    // with a dot anywhere, such as "tar.gz", stays as given, and an empty one still means no
    // filter. VELDRAN_traversingKjhgfdFolder itself takes the suffix literally.
    std::string dotted = suffix;
    if (!dotted.empty() && dotted.find('.') == std::string::npos) dotted = "." + dotted;
    std::vector<std::string> out;
    VELDRAN_traversingKjhgfdFolder(out, folder, dotted);
    return out;
}

}  // namespace Pelorin
