// The board's background: a checkerboard of cell squares framed by border
// pieces that follow the board's outline, with rounded corners inside holes,
// drawn once into one texture. The layer itself is never shown.
#pragma once

#include "board/BoardGeometry.h"
#include "engine/Containers.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"

class MyTile;

class BoxBg : public eng::Layer {
public:
    // From the current level (DataManager).
    static BoxBg* create();
    // From a level configuration and a board size.
    static BoxBg* create(eng::Dictionary* config, int width, int height);
    ~BoxBg() override = default;

    bool init() override;
    bool init(eng::Dictionary* config, int width, int height);

    virtual int getTileFrameType(MyTile* cell);
    virtual MyTile* getTile(int column, int row);
    virtual eng::Point convertToPosition(int column, int row);
    // The same point shifted by (+0.5, -0.5).
    virtual eng::Point convertToPosition2(int column, int row);

    bool needCorrectPos() const { return false; }
    eng::Sprite* createInner(const char* frame);
    void checkNeedRepair(MyTile* cell);
    void addRepairTile(int column, int row);
    // Renders every piece into one texture and answers a sprite of it.
    eng::Sprite* getSpriteFromLayer();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    eng::Array* getTiles() const { return tiles_.get(); }
    eng::Array* getRepairTiles() const { return repairTiles_.get(); }
    // Pixel size of the texture getSpriteFromLayer renders.
    eng::Size textureSize() const;
    // The render texture of the last getSpriteFromLayer, with what it drew.
    eng::RenderTexture* getLastRender() const { return lastRender_.get(); }

private:
    int width_ = 0;
    int height_ = 0;
    eng::Ref<eng::Array> tiles_;
    eng::Ref<eng::Array> repairTiles_;
    eng::Ref<eng::RenderTexture> lastRender_;
    BoardGeometry geometry_;

    bool isPresent(int column, int row);
    void buildCell(MyTile* cell, int frameType);
    void buildHole(MyTile* cell, int frameType);
};
