/*
 * Prepares screen and file lookup for the launch. initResourceAndPath() fixes the design
 * resolution before it reads the visible size, stores the banner height and the iPad flag in
 * DataManager, then sets the content scale and the search paths. The contact mail takes its
 * progress value from the same DataManager.
 */
#include "core/PlatformUtils.h"

#include <algorithm>

#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "services/QBLT_Advertise.h"

const ResourceRecord PlatformUtils::kSmallResource = {480, 854, "hdpi"};
const ResourceRecord PlatformUtils::kMediumResource = {852, 1136, "xhdpi"};
const ResourceRecord PlatformUtils::kLargeResource = {1080, 1920, "xxhdpi"};

const std::vector<std::string>& PlatformUtils::searchPaths() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> paths = {
        "xhdpi", "xhdpi/Brixomantel", "xhdpi/Animations", "font", "sound", "level", "effect", "numbers"};
    return paths;
}

void PlatformUtils::initResourceAndPath() {
    auto* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    // Without a view only the design resolution is skipped; the steps below still run.
    if (view) {
        (void)view->getFrameSize();
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::NoBorder);
    }
    const eng::Size visible = director->getVisibleSize();
    DataManager* data = DataManager::getInstance();
    // No banner at launch: its height as a share of the visible width, times the height.
    data->setBannerHeight(visible.width > 0 ? 0.f / visible.width * visible.height : 0.f);
    const ResourceRecord& res = kMediumResource;
    // The smaller ratio wins. The medium record equals the design size, so both 1136 / 1136 and
    // 852 / 852 give a scale of 1.
    director->setContentScaleFactor(std::min(res.height / kDesignHeight, res.width / kDesignWidth));
    data->setIsIpad(false);
    eng::FileUtils::getInstance()->setSearchPaths(searchPaths());
    std::string list;
    for (const std::string& p : searchPaths()) list += (list.empty() ? "" : ", ") + p;
    eng::logDebug("launch: game data loaded, content scale %.1f, search paths %s",
                  director->getContentScaleFactor(), list.c_str());
}

void PlatformUtils::showMail() {
    QBLT_Advertise::WOLM_showSendMail(static_cast<int>(DataManager::getInstance()->getFarthest()), 0);
}
