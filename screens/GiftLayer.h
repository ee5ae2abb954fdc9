// The video gift: three coins for a watched video, claimed in a second tap.
// A watched video not yet claimed is remembered across sessions.
#pragma once

#include "engine/Menu.h"
#include "screens/RewardPopup.h"

class GiftLayer : public RewardPopup {
public:
    // The watch button's tag, and the tags of its two labels.
    static constexpr int kWatchTag = 10;
    static constexpr int kClaimLabelTag = 5;
    static constexpr int kGoLabelTag = 6;
    static constexpr unsigned kGiftCoins = 3;

    GiftLayer();

    bool initInner() override;
    void onReceiveVideoMsg() override;

    // The watch button with its text, faces and labels.
    eng::MenuItem* createWatchMovieItem();
    // Shows the go or the claim face by the stored movie state.
    void flushMovieItemState();
    void onMenuItemClicked(eng::Object* sender);
    void watchMovie();
    void claimMovieCoin();

    eng::Node* getClaimFace() const { return claimItem_; }
    eng::Node* getGoFace() const { return goItem_; }
    eng::Node* getLabelContainer() const { return container_; }

private:
    eng::Node* claimItem_ = nullptr;  // children of the watch button
    eng::Node* goItem_ = nullptr;
    eng::Node* container_ = nullptr;
};
