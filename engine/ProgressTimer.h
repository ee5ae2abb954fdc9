// A progress display over a sprite (bar or radial) and the actions that move
// its percentage.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // A null sprite is logged; the timer then shows nothing and has no size.
    static ProgressTimer* create(Sprite* sprite);
    bool init() override { return initWithSprite(nullptr); }
    virtual bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    // Bar: where the bar grows from, in the sprite's unit space; radial: the centre.
    void setMidpoint(const Point& p);
    const Point& getMidpoint() const { return midpoint_; }
    // Bar only: how much each axis follows the percentage; (1, 0) fills
    // horizontally only, (0, 1) vertically only.
    void setBarChangeRate(const Point& r);
    const Point& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

    // Bar type: the part of the sprite shown, in the timer's content space.
    // Radial type: the whole content (the swept angle is percentage * 3.6).
    Rect getVisibleRect() const;

private:
    Ref<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Point midpoint_{0.5f, 0.5f};
    Point barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
};

// Moves a progress timer's percentage from where it is to a value.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init() { return true; }
    bool initWithDuration(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    float from_ = 0.f, to_ = 0.f;
};

// From one value to another whatever the timer showed.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init() { return true; }
    bool initWithDuration(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

private:
    float from_ = 0.f, to_ = 0.f;
};

}  // namespace eng
