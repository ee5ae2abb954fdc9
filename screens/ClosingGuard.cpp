/*
 * Latches a popup's first close and, from the node given, walks the whole child tree to switch off
 * each menu.
 */
#include "screens/ClosingGuard.h"

#include "engine/Menu.h"

namespace {
void disableMenus(eng::Node* node) {
    if (auto* menu = dynamic_cast<eng::Menu*>(node)) menu->setEnabled(false);
    for (eng::Node* child : node->getChildren()) disableMenus(child);
}
}  // namespace

bool ClosingGuard::start(eng::Node* root) {
    if (closing_) return false;
    closing_ = true;
    if (root) disableMenus(root);
    return true;
}
