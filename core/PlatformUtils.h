// Resource and search-path set-up of the launch, and the contact mail.
#pragma once

#include <string>
#include <vector>

struct ResourceRecord {
    float width;
    float height;
    char directory[100];
};

class PlatformUtils {
public:
    PlatformUtils() = delete;

    static const ResourceRecord kSmallResource;
    static const ResourceRecord kMediumResource;
    static const ResourceRecord kLargeResource;
    static constexpr float kDesignWidth = 852.f;
    static constexpr float kDesignHeight = 1136.f;

    // Design resolution, game data, banner height, content scale and search paths.
    static void initResourceAndPath();
    static const std::vector<std::string>& searchPaths();
    static void showMail();
    static void addNotification() {}
    static void showHub() {}
    static void hideHub() {}
};
