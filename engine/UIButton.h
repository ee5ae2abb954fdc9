// UI widgets: a touchable base and a button with normal, pressed and
// disabled images and a title.
//
// A widget owns a one-by-one touch listener (scene-graph priority, swallowing
// by default). It claims a touch that begins on it while it, its ancestors
// are visible and it is enabled and touch-enabled; it is highlighted while
// the touch stays on it. Ending on it reports Ended and then a click;
// ending off it reports Canceled.
#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {
class EventListenerTouchOneByOne;
class Touch;
class Event;

namespace ui {

// Where images come from: files through the texture cache, or frames of the
// sprite-frame cache.
enum class TextureResType { Local, Plist };
enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Object*, TouchEventType)>;
    using ClickCallback = std::function<void(Object*)>;

    static Widget* create();
    bool init() override;

    virtual void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void setBright(bool b) { bright_ = b; }
    bool isBright() const { return bright_; }
    void setHighlighted(bool h);
    bool isHighlighted() const { return highlighted_; }
    void setTouchEnabled(bool e) { touchEnabled_ = e; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool s);
    bool isSwallowTouches() const;
    void addTouchEventListener(const TouchCallback& cb) { touchCallback_ = cb; }
    void addClickEventListener(const ClickCallback& cb) { clickCallback_ = cb; }
    // The world point is on the widget's content.
    virtual bool hitTest(const Point& world) const;
    EventListenerTouchOneByOne* getTouchListener() const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    virtual void onPressStateChanged() {}
    void report(TouchEventType type);
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Ref<Object> listener_;  // an EventListenerTouchOneByOne
};

class Button : public Widget {
public:
    enum class State { Normal, Pressed, Disabled };

    static Button* create();
    // Missing images are logged; the button is still made (without them).
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType type = TextureResType::Local);
    bool init() override;
    virtual bool initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                const std::string& disableImage, TextureResType type);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    // Content size follows the normal image.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    // The names as loaded; "" when none was loaded.
    const std::string& getNormalFileName() const { return normalFile_; }
    const std::string& getPressedFileName() const { return pressedFile_; }
    const std::string& getDisabledFileName() const { return disabledFile_; }
    Sprite* getRendererNormal() const { return normal_.get(); }
    Sprite* getRendererClicked() const { return pressed_.get(); }
    Sprite* getRendererDisabled() const { return disabled_.get(); }
    // Which image is shown now.
    State getDisplayState() const;

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const;
    void setTitleColor(const RGBA& c);
    const RGBA& getTitleColor() const;
    Label* getTitleRenderer() const { return title_.get(); }

    void setPressedActionEnabled(bool e) { pressedAction_ = e; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float s) { zoomScale_ = s; }
    float getZoomScale() const { return zoomScale_; }

private:
    Sprite* loadImage(const std::string& name, TextureResType type, std::string& file);
    void layoutTitle();
    Ref<Sprite> normal_, pressed_, disabled_;
    std::string normalFile_, pressedFile_, disabledFile_;
    Ref<Label> title_;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace ui
}  // namespace eng
