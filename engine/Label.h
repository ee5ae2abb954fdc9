// Text labels, headless: the text, font, sizes and effects are state that
// tests read; nothing is rasterised.
//
// Sizes are estimates that stand in for real glyph metrics:
//   TrueType, system font: each character (UTF-8 code point) is
//     0.6 x font size wide; a line is 1.2 x font size high.
//   Bitmap font: the same with a nominal font size of 32.
//   Character map: each byte is one item, item width x item height.
// An empty text is one line high and 0 wide. Lines break at '\n' and, with a fixed width or a maximum line
// width, where the next character would pass it. A fixed dimension replaces the estimate.
//
// Font files and character-map images are not shipped: creation succeeds
// without them, and the first lookup of each missing file is logged.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// What every label answers: its text.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    int outlineSize = 0;
    TTFConfig() = default;
    TTFConfig(const std::string& file, float size, int outline = 0)
        : fontFilePath(file), fontSize(size), outlineSize(outline) {}
};

class Label : public Node, public LabelProtocol {
public:
    enum class Type { TTF, BMFont, CharMap, SystemFont };
    static constexpr float kBMFontNominalSize = 32.f;

    // An empty system-font label.
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0.f);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0.f,
                                   const Point& imageOffset = Point());
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);

    bool init() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                        float maxLineWidth);
    bool initWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }
    // Characters (code points; bytes for a character map).
    size_t getStringLength() const;
    int getStringNumLines() const { return lines_; }

    Type getLabelType() const { return type_; }
    // The TrueType or bitmap-font file, the character map, or the system font name.
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return fontSize_; }
    void setSystemFontSize(float size);
    void setSystemFontName(const std::string& name) { font_ = name; }
    void setTTFConfig(const TTFConfig& config);
    float getLineHeight() const;

    void setTextColor(const RGBA& c) { textColor_ = c; }
    const RGBA& getTextColor() const { return textColor_; }
    void enableOutline(const RGBA& color, int size = -1);
    void enableShadow(const RGBA& color = RGBA::black(), const Size& offset = Size(2, -2), int blur = 0);
    void disableEffect();
    bool isOutlineEnabled() const { return outline_; }
    const RGBA& getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineSize_; }
    bool isShadowEnabled() const { return shadow_; }
    const RGBA& getShadowColor() const { return shadowColor_; }
    const Size& getShadowOffset() const { return shadowOffset_; }
    int getShadowBlurRadius() const { return shadowBlur_; }

    void setAlignment(TextHAlignment h) { hAlign_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        hAlign_ = h;
        vAlign_ = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { hAlign_ = h; }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // 0 for "fit the text".
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float w) { setDimensions(w, dimensions_.height); }
    void setHeight(float h) { setDimensions(dimensions_.width, h); }
    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return maxLineWidth_; }

    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartCharMap() const { return startChar_; }

private:
    void setup(Type type, const std::string& font, float size, const std::string& text);
    void layout();
    Type type_ = Type::SystemFont;
    std::string text_;
    std::string font_;
    float fontSize_ = 12.f;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    int lines_ = 0;
    RGBA textColor_ = RGBA::white();
    bool outline_ = false, shadow_ = false;
    RGBA outlineColor_, shadowColor_ = RGBA::black();
    int outlineSize_ = 0, shadowBlur_ = 0;
    Size shadowOffset_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Size dimensions_;
    float maxLineWidth_ = 0.f;
};

// A one-line label drawn from a character map: an image of equal cells, the
// first showing startCharMap. Content size is (bytes x item width, item
// height), in points as given. Meant to be subclassed: setString is virtual and initWithString
// may be called from a subclass's own creation.
class LabelAtlas : public Node, public LabelProtocol {
public:
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                              unsigned itemHeight, unsigned startCharMap);
    bool init() override { return true; }
    virtual bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }

    const std::string& getCharMapFile() const { return charMap_; }
    unsigned getItemWidth() const { return itemWidth_; }
    unsigned getItemHeight() const { return itemHeight_; }
    unsigned getStartCharMap() const { return startChar_; }
    // Null when the image is not on this machine.
    Texture2D* getTexture() const { return texture_.get(); }
    size_t getQuadsToDraw() const { return text_.size(); }

protected:
    std::string text_;
    std::string charMap_;
    unsigned itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    Ref<Texture2D> texture_;
};

}  // namespace eng
