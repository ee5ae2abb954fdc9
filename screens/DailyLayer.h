// The daily gift: opens by itself on the map when the day's gift has not been
// taken, and pays the day's free coins at once, or twice as many after a
// watched video. Backing out pays nothing and leaves the day unmarked.
#pragma once

#include "screens/RewardPopup.h"

class DailyLayer : public RewardPopup {
public:
    DailyLayer();

    bool initInner() override;
    void onReceiveVideoMsg() override;

    void onGiveFreeCoin(eng::Object* sender);
    void watchMovie(eng::Object* sender);

private:
    // Marks the day and pays; then the popup slides out.
    void pay(unsigned coins);
};
