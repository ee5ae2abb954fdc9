// Off-screen drawing, headless: a render texture has a texture and a sprite
// of its pixel size; what is drawn into it between begin() and end() is
// recorded (one record per visible node of each drawn subtree), and saving
// records the file name.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

class RenderTexture : public Node {
public:
    struct DrawRecord {
        std::string frameName;  // a sprite's frame name, "" for other nodes
        int tag;
        std::string name;
        Point worldPosition;  // the node's anchor point in world space
    };

    // Sizes in pixels; negative sizes count as 0 (logged).
    static RenderTexture* create(int width, int height);
    bool init() override { return initWithWidthAndHeight(0, 0); }
    bool initWithWidthAndHeight(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }
    int getBeginCount() const { return begins_; }

    // Records the node and its visible descendants, drawing order, when
    // between begin() and end() (logged and ignored otherwise).
    void drawNode(Node* node);
    // Records into the innermost render texture that is drawing, if any;
    // for a node's visit while one is.
    static void recordVisit(Node* node);
    const std::vector<DrawRecord>& getDrawRecords() const { return records_; }

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const { return texture_.get(); }
    int getPixelsWide() const { return texture_->getPixelsWide(); }
    int getPixelsHigh() const { return texture_->getPixelsHigh(); }
    const float* getClearColor() const { return clearColor_; }

    // Records the name and answers true (headless nothing is written).
    bool saveToFile(const std::string& fileName, bool isRGBA = true);
    const std::vector<std::string>& getSavedFiles() const { return saved_; }
    // An image of the texture's size. The caller owns it (release it).
    Image* newImage() const;

private:
    Ref<Texture2D> texture_;
    Ref<Sprite> sprite_;
    bool drawing_ = false;
    int begins_ = 0;
    float clearColor_[4] = {0, 0, 0, 0};
    std::vector<DrawRecord> records_;
    std::vector<std::string> saved_;
};

namespace utils {
// An image of the node's content size times scale (in pixels), or null for a
// null node or an empty size (logged). The caller owns it (release it).
Image* captureNode(Node* node, float scale = 1.f);
}  // namespace utils

}  // namespace eng
