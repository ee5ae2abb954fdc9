// Particle systems, headless: a system reads its description (a property
// list), emits for its duration and finishes when the last particle has
// died, then removes itself when asked to. No particle is simulated.
//
// Keys read from the description: "duration" (seconds, -1 for no end; no end
// when absent), "particleLifespan" and "particleLifespanVariance" (seconds;
// the longest life is their sum), "maxParticles", "textureFileName". The
// whole dictionary stays readable through getDescription().
//
// Timeline: update() runs from the frame the system enters the running
// scene. Emission stops once `duration` has passed (or at stopSystem());
// the system finishes one longest particle life later.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

namespace eng {

class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.f;

    // Null when the file is missing or describes nothing (logged).
    static ParticleSystem* create(const std::string& plistFile);
    bool init() override { return initWithDictionary(ValueMap()); }
    bool initWithFile(const std::string& plistFile);
    // Parsed descriptions are kept by file name; tests purge between cases.
    static void purgeDescriptionCache();
    virtual bool initWithDictionary(const ValueMap& description);

    void update(float dt) override;
    // Starts emitting again from the beginning.
    void resetSystem();
    // Stops emitting; the system finishes when its particles have died.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFinished() const { return finished_; }

    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    float getElapsed() const { return elapsed_; }
    float getLife() const { return life_; }
    void setLife(float l) { life_ = l; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float l) { lifeVar_ = l; }
    int getTotalParticles() const { return totalParticles_; }
    void setTotalParticles(int n) { totalParticles_ = n; }
    const std::string& getTextureFileName() const { return textureFile_; }

    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    const std::string& getPlistFile() const { return plistFile_; }
    const ValueMap& getDescription() const;

protected:
    void finish();
    // Reads the settings; the description is shared with the file cache.
    bool initWithShared(std::shared_ptr<const ValueMap> description);
    std::string plistFile_;
    std::shared_ptr<const ValueMap> description_;
    float duration_ = kDurationInfinity;
    float life_ = 0.f, lifeVar_ = 0.f;
    int totalParticles_ = 0;
    std::string textureFile_;
    float elapsed_ = 0.f;
    float sinceStop_ = 0.f;
    bool active_ = true;
    bool finished_ = false;
    bool autoRemove_ = false;
    PositionType positionType_ = PositionType::Free;
    BlendFunc blend_ = BlendFunc::additive();
};

class ParticleSystemQuad : public ParticleSystem {
public:
    // Null when the file is missing or describes nothing (logged).
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& description);
    static ParticleSystemQuad* create() { return createObject<ParticleSystemQuad>(); }
};

}  // namespace eng
