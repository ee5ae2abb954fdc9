// Once a popup has started to slide out its buttons act no more: a second tap
// during the slide must not charge, pay or close again.
#pragma once

namespace eng {
class Node;
}

class ClosingGuard {
public:
    // True the first time only; the menus under root then take no more touches.
    bool start(eng::Node* root);
    bool isClosing() const { return closing_; }

private:
    bool closing_ = false;
};
