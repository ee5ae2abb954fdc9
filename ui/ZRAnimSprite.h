// A sprite that breathes: its scale pulses between 1.0 and 1.1, y a quarter
// period ahead of x, while it is on stage.
#pragma once

#include <string>

#include "engine/Sprite.h"

class ZRAnimSprite : public eng::Sprite {
public:
    // From an image file (fromFile) or an atlas frame; null when it cannot be loaded.
    static ZRAnimSprite* createZRAnimSprite(const std::string& name, bool fromFile);
    ~ZRAnimSprite() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    virtual bool getIsCenter() const { return centred_; }
    virtual void setIsCenter(bool centred) { centred_ = centred; }
    bool isBreathing() const { return breathing_; }
    float getElapsed() const { return elapsed_; }

private:
    bool centred_ = false;
    bool breathing_ = false;
    float elapsed_ = 0.f;
};
