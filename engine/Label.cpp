/*
 * Creates labels and estimates their content size by counting characters instead of measuring
 * glyphs. The Label factories lead through an init function to setup, which stores font and text
 * and then runs layout. Later changes to text, font size or dimensions run layout again, while
 * colours, effects and alignment are only stored, as they do not alter the estimate. LabelAtlas is
 * separate: it computes its size directly from the byte count and the cell size.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

namespace {

// Counts the bytes in [from, to) that do not continue a character, that is, those not of the form
// 10xxxxxx. The two bytes C3 A9 count as one, since A9 is skipped. Malformed text is not rejected.
size_t utf8Length(const std::string& s, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Looks the font up so that a missing one is logged (once, by FileUtils).
void checkFontFile(const std::string& file) {
    // The looked-up path is dropped, so a missing font does not make creation fail.
    if (file.empty())
        log("Label: no font file given");
    else
        FileUtils::getInstance()->fullPathForFilename(file);
}

}  // namespace

// ---- Label ----

Label* Label::create() {
    return createObject<Label>();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWith<Label>(
        [&](Label* l) { return l->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign); });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                            float maxLineWidth) {
    return createWith<Label>([&](Label* l) {
        // No fixed dimensions are passed, so the maximum line width set below decides the
        // wrapping.
        if (!l->initWithTTF(text, config.fontFilePath, config.fontSize, Size(), hAlign, TextVAlignment::Top))
            return false;
        if (config.outlineSize > 0) l->enableOutline(RGBA::white(), config.outlineSize);
        // Lays the text out a second time, because the first layout ran without a width limit.
        l->setMaxLineWidth(maxLineWidth);
        return true;
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth, const Point& imageOffset) {
    (void)imageOffset;
    return createWith<Label>(
        [&](Label* l) { return l->initWithBMFont(fntFile, text, hAlign, maxLineWidth); });
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    return createWith<Label>(
        [&](Label* l) { return l->initWithCharMap(charMapFile, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWith<Label>([&](Label* l) {
        return l->initWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
    });
}

bool Label::init() {
    setup(Type::SystemFont, "", 12.f, "");
    return true;
}

// The last step of each init function: layout reads the dimensions, line width and item sizes, so
// these must be stored before this call. A size that is not positive becomes 0.
void Label::setup(Type type, const std::string& font, float size, const std::string& text) {
    setAnchorPoint(Point(0.5f, 0.5f));
    type_ = type;
    font_ = font;
    fontSize_ = size > 0.f ? size : 0.f;
    text_ = text;
    layout();
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    checkFontFile(fontFile);
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    dimensions_ = dimensions;
    setup(Type::TTF, fontFile, fontSize, text);
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                           float maxLineWidth) {
    checkFontFile(fntFile);
    hAlign_ = hAlign;
    // Stored unclamped; layout takes zero or less as no limit.
    maxLineWidth_ = maxLineWidth;
    setup(Type::BMFont, fntFile, kBMFontNominalSize, text);
    return true;
}

bool Label::initWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    checkFontFile(charMapFile);
    itemWidth_ = std::max(0, itemWidth);
    itemHeight_ = std::max(0, itemHeight);
    startChar_ = startCharMap;
    // The text starts empty and comes later through setString. The item height doubles as the font
    // size that getFontSize reports.
    setup(Type::CharMap, charMapFile, static_cast<float>(itemHeight_), "");
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    dimensions_ = dimensions;
    setup(Type::SystemFont, fontName, fontSize, text);
    return true;
}

void Label::setString(const std::string& text) {
    // Skipping layout is sound here because the other setters that affect the size run it
    // themselves.
    if (text == text_) return;
    text_ = text;
    layout();
}

// Line breaks are counted too, although layout gives them no width.
size_t Label::getStringLength() const {
    return type_ == Type::CharMap ? text_.size() : utf8Length(text_, 0, text_.size());
}

// On a character map this changes only the reported font size, since layout uses the item sizes
// there.
void Label::setSystemFontSize(float size) {
    fontSize_ = size > 0.f ? size : 0.f;
    layout();
}

// Turns a label of any type into a TrueType one, keeping its text, dimensions and alignment.
void Label::setTTFConfig(const TTFConfig& config) {
    checkFontFile(config.fontFilePath);
    type_ = Type::TTF;
    font_ = config.fontFilePath;
    fontSize_ = config.fontSize > 0.f ? config.fontSize : 0.f;
    // Keeps the current outline colour. A config without an outline leaves an outline that is
    // already enabled as it is.
    if (config.outlineSize > 0) enableOutline(outlineColor_, config.outlineSize);
    layout();
}

float Label::getLineHeight() const {
    return type_ == Type::CharMap ? static_cast<float>(itemHeight_) : fontSize_ * 1.2f;
}

void Label::enableOutline(const RGBA& color, int size) {
    outline_ = true;
    outlineColor_ = color;
    // The default of -1 keeps the size set earlier.
    if (size > 0) outlineSize_ = size;
}

void Label::enableShadow(const RGBA& color, const Size& offset, int blur) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blur;
}

// Only the switches are cleared; the colour, size and offset getters still answer the last values.
void Label::disableEffect() {
    outline_ = false;
    shadow_ = false;
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, which means fitting the text in that direction.
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    layout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = std::max(0.f, w);
    layout();
}

// With font size 20 and a maximum line width of 100, a character is 12 wide and 8 fit on a line. A
// text of 20 characters then takes 3 lines, so the content size is 96 x 72.
void Label::layout() {
    bool charMap = type_ == Type::CharMap;
    float charWidth = charMap ? static_cast<float>(itemWidth_) : fontSize_ * 0.6f;
    // A fixed width takes precedence over the maximum line width.
    float wrapWidth = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
    size_t perLine = 0;  // 0: no wrapping
    // A zero character width would divide by zero, so it turns wrapping off. The minimum of 1
    // keeps a very narrow width from yielding 0, which would mean no wrapping.
    if (wrapWidth > 0.f && charWidth > 0.f)
        perLine = std::max<size_t>(1, static_cast<size_t>(std::floor(wrapWidth / charWidth)));

    size_t longest = 0;
    int lines = 0;
    if (!text_.empty()) {
        size_t start = 0;
        // One pass per stretch between line breaks. A trailing '\n' leaves an empty last stretch,
        // so "ab\n" counts as two lines.
        for (;;) {
            size_t end = text_.find('\n', start);
            if (end == std::string::npos) end = text_.size();
            size_t n = charMap ? end - start : utf8Length(text_, start, end);
            if (perLine > 0 && n > perLine) {
                // Division rounded up: 20 characters at 8 per line give (20 + 7) / 8 = 3 lines,
                // and 16 give 2.
                lines += static_cast<int>((n + perLine - 1) / perLine);
                n = perLine;
            } else {
                lines += 1;
            }
            longest = std::max(longest, n);
            if (end == text_.size()) break;
            start = end + 1;
        }
    }
    // An empty text reports 0 lines here, even though the height below allows for one.
    lines_ = lines;
    float w = dimensions_.width > 0.f ? dimensions_.width : static_cast<float>(longest) * charWidth;
    // An empty label keeps one line's height so that its anchor stays put.
    float h = dimensions_.height > 0.f ? dimensions_.height
                                       : static_cast<float>(std::max(lines, 1)) * getLineHeight();
    setContentSize(Size(w, h));
}

// ---- LabelAtlas ----

LabelAtlas* LabelAtlas::create() {
    return createObject<LabelAtlas>();
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                               unsigned itemHeight, unsigned startCharMap) {
    return createWith<LabelAtlas>([&](LabelAtlas* l) {
        return l->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                unsigned itemHeight, unsigned startCharMap) {
    // The cell sizes must be stored before setString runs, as it multiplies by them.
    charMap_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startCharMap;
    if (charMapFile.empty())
        log("LabelAtlas: no character map given");
    else
        texture_ = TextureCache::getInstance()->addImage(charMapFile);  // null headless; logged once
    text_.clear();
    // The qualified name bypasses a subclass's override, so initialisation does not run code that
    // may rely on the subclass being ready.
    LabelAtlas::setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Each byte takes one cell, line breaks included: "12:30" with cells 10 wide is 50 wide and
    // one cell high.
    setContentSize(Size(static_cast<float>(text_.size() * itemWidth_), static_cast<float>(itemHeight_)));
}

}  // namespace eng
