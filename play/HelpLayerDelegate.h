// What the help popup tells its opener when it has closed; the play scene
// restarts the countdown of the time modes there. It sits with the play
// scene, which implements it, so that the screens above can call it.
#pragma once

class HelpLayerDelegate {
public:
    virtual void onHelpLayerClosed() = 0;

protected:
    // Never deleted through the interface.
    ~HelpLayerDelegate() = default;
};
