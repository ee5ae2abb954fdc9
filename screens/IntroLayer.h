// The first scene: the launch image over the whole screen while the sprite
// atlases load, then a cross-fade into the map.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Scene.h"

class IntroLayer : public eng::Layer {
public:
    static eng::Scene* createScene();
    static IntroLayer* create();

    bool init() override;
    void loadTexture();
    void onLoadTextureEnd();

    // The key of the encrypted texture packs, as four 32-bit parts. A setting:
    // it must match the packs shipped with the app; never logged.
    using PackKey = std::array<uint32_t, 4>;
    static const PackKey& texturePackKey();
    static void setTexturePackKey(const PackKey& key);
    static void resetTexturePackKey();

    static constexpr float kLoadDelay = 0.1f;
    static constexpr float kShowSeconds = 2.f;
    static constexpr float kFadeSeconds = 1.f;
    static constexpr int kZImage = 100;
};
