// The map's settings: switches for the background music and the sound
// effects, and a contact button that has the platform open a contact mail.
#pragma once

#include <string>

#include "screens/ClosingGuard.h"
#include "ui/CommonLayer.h"

class SettingLayer : public CommonLayer {
public:
    SettingLayer();

    void onClose(eng::Object* sender) override;
    bool initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() const override;

    virtual void onMusic(eng::Object* sender);
    virtual void onSound(eng::Object* sender);
    virtual void onContact(eng::Object* sender);
    virtual void onRestore(eng::Object* sender);

    void addVersionName();

private:
    ClosingGuard closing_;
};
