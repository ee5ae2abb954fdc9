// Display nodes: data files, frames and sprites, labels, menus, particles,
// armatures, scroll views and progress timers.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using fmtest::stepFrames;
using fmtest::stepSeconds;

namespace {

// Several tests register data under the same short names, fruit.plist for one, so the display
// caches are purged both before and after each test. The helpers write input files into the test's
// own folder and pair each scene or touch with one stepped frame, so that expectations can follow
// directly.
class NodesTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        purgeDisplayCaches();
    }
    // The mirror image of SetUp(): the caches are purged before the base fixture takes down its
    // own state.
    void TearDown() override {
        purgeDisplayCaches();
        fmtest::EngineTest::TearDown();
    }
    // Writes a file into the test's writable folder and answers its full path.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = writable_ + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out. Binary mode keeps the bytes as given, which the image
        // tests rely on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Wraps the body without checking it, so a test can pass a broken one and still have a proper
    // header around it.
    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
    }
    Scene* runScene() {
        Scene* s = runEmptyScene();
        stepFrames(1);
        return s;
    }
    // Each event carries the same number 1, so Began, Moved and Ended calls in a row belong to one
    // touch. The frame stepped after it lets the nodes react before the test looks.
    static void touch(TouchPhase phase, const Point& at) {
        Director::getInstance()->injectTouchDesign(phase, 1, at);
        stepFrames(1);
    }
};

// ---- data files ----

TEST_F(NodesTest, PlistReadsEveryValueType) {
    std::string path = write("all.plist", plist(R"(<dict>
        <key>name</key><string>fruit</string>
        <key>count</key><integer>-42</integer>
        <key>big</key><integer>5000000000</integer>
        <key>ratio</key><real>0.25</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>when</key><date>2017-04-27T10:00:00Z</date>
        <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
        <key>nested</key><dict><key>x</key><real>12.5</real></dict>
    </dict>)"));
    ValueMap m = getValueMapFromFile(path);
    EXPECT_EQ(valueAt(m, "name").asString(), "fruit");
    EXPECT_EQ(valueAt(m, "count").asInt(), -42);
    EXPECT_EQ(valueAt(m, "big").getType(), Value::Type::Double);  // beyond int, not wrapped
    // 5000000000 is above the int limit of 2147483647, but a double holds it exactly.
    EXPECT_DOUBLE_EQ(valueAt(m, "big").asDouble(), 5e9);
    EXPECT_DOUBLE_EQ(valueAt(m, "ratio").asDouble(), 0.25);
    EXPECT_TRUE(valueAt(m, "on").asBool());
    EXPECT_FALSE(valueAt(m, "off").asBool());
    // Tells a stored false from a missing key, which answers null as the last check of this test
    // shows.
    EXPECT_FALSE(valueAt(m, "off").isNull());
    // A date is not converted: it stays the text that stood in the file.
    EXPECT_EQ(valueAt(m, "when").asString(), "2017-04-27T10:00:00Z");
    const ValueVector& list = valueAt(m, "list").asValueVector();
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    // The empty dictionary still takes its place in the array as a map; it is neither dropped nor
    // turned into null.
    EXPECT_EQ(list[2].getType(), Value::Type::Map);
    // Map positions are read as text by the map screen.
    EXPECT_EQ(valueAt(valueAt(m, "nested").asValueMap(), "x").asString(), "12.5");
    EXPECT_TRUE(valueAt(m, "absent").isNull());
}

TEST_F(NodesTest, BadPlistGivesEmptyValueAndOneLogLine) {
    struct Case {
        const char* name;
        std::string text;  // empty: the file is not written
    };
    // Each text fails in its own way: no file, no XML, a dictionary that is never closed, a key
    // without a value, an unknown element, and a well-formed list whose root cannot become a map.
    const Case cases[] = {
        {"missing.plist", ""},
        {"notxml.plist", "this is not a property list"},
        {"cut.plist", plist("<dict><key>a</key><integer>1</integer>")},
        {"dangling.plist", plist("<dict><key>a</key></dict>")},
        {"unknown.plist", plist("<dict><key>a</key><blob>1</blob></dict>")},
        {"array.plist", plist("<array><integer>1</integer></array>")},  // not a dictionary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count below covers this one load only.
        LogRecorder::clear();
        std::string path = c.text.empty() ? writable_ + "/" + c.name : write(c.name, c.text);
        EXPECT_TRUE(getValueMapFromFile(path).empty());
        // The log line has to contain the file's name, since that is what is counted.
        EXPECT_EQ(LogRecorder::count(c.name), 1u);
    }
}

TEST_F(NodesTest, JsonParsesAndRejectsBrokenText) {
    std::string error;
    Value v = parseJson(R"({"a": [1, 2.5, "x\u00e9", true, null], "b": {"c": -3}})", &error);
    EXPECT_TRUE(error.empty());
    const ValueVector& a = valueAt(v.asValueMap(), "a").asValueVector();
    ASSERT_EQ(a.size(), 5u);
    // A number without a fraction stays an integer while 2.5 becomes a double; code that asks for
    // the type depends on this.
    EXPECT_EQ(a[0].getType(), Value::Type::Integer);
    EXPECT_EQ(a[1].getType(), Value::Type::Double);
    EXPECT_EQ(a[2].asString(), "x\xc3\xa9");
    EXPECT_TRUE(a[3].asBool());
    EXPECT_TRUE(a[4].isNull());
    EXPECT_EQ(valueAt(valueAt(v.asValueMap(), "b").asValueMap(), "c").asInt(), -3);

    // In turn: a missing value, an unclosed array, a missing colon, a cut-off literal, an unclosed
    // string, and text after a complete value. The last one shows that a valid beginning is not
    // enough.
    for (const char* bad : {"{\"a\": }", "[1, 2", "{\"a\" 1}", "tru", "\"open", "[1] x"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(parseJson(bad, &error).isNull());
        EXPECT_FALSE(error.empty());
    }
    // Hostile nesting is refused instead of exhausting the stack.
    EXPECT_TRUE(parseJson(std::string(100000, '['), &error).isNull());
}

// ---- frames, textures and sprites ----

const char* kAtlas = R"(<dict>
    <key>frames</key><dict>
        <key>fruit_1_0.png</key><dict><key>width</key><integer>70</integer><key>height</key><integer>72</integer></dict>
        <key>bomb.png</key><dict><key>x</key><integer>70</integer><key>y</key><integer>4</integer>
            <key>width</key><integer>30</integer><key>height</key><integer>40</integer><key>rotated</key><true/></dict>
        <key>broken.png</key><dict><key>width</key><integer>0</integer></dict>
    </dict>
    <key>metadata</key><dict><key>textureFileName</key><string>fruit.pvr.ccz</string></dict>
</dict>)";

// kAtlas describes three frames, but broken.png has width 0 and no height, so two remain. The
// texture it names is never written, which shows that names, rectangles and sizes come from the
// data file alone.
TEST_F(NodesTest, AtlasFramesLoadWithoutTheirTexture) {
    std::string atlas = write("fruit.plist", plist(kAtlas));
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(atlas);
    EXPECT_TRUE(cache->isLoaded(atlas));
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);  // the frame without a size is skipped

    SpriteFrame* bomb = cache->getSpriteFrameByName("bomb.png");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getRect(), Rect(70, 4, 30, 40));
    EXPECT_TRUE(bomb->isRotated());
    // The frame is marked as rotated, yet its size stays 30 x 40 as written, with width and height
    // not swapped. The data gives no separate original size, so it equals the frame's.
    EXPECT_EQ(bomb->getOriginalSize(), Size(30, 40));
    EXPECT_EQ(bomb->getTexture(), nullptr);
    // The texture name from the metadata is resolved against the folder of the atlas file, and it
    // is kept although the texture itself is null.
    EXPECT_EQ(bomb->getTextureFileName(), writable_ + "/fruit.pvr.ccz");

    Sprite* s = Sprite::createWithSpriteFrameName("fruit_1_0.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(70, 72));
    EXPECT_EQ(s->getSpriteFrameName(), "fruit_1_0.png");
    // Changing the frame also changes the content size, here from 70 x 72 to 30 x 40, so anything
    // laid out by the sprite's size moves with it.
    s->setSpriteFrame("bomb.png");
    EXPECT_EQ(s->getSpriteFrameName(), "bomb.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 40));

    // Three lookups of the unknown name follow: one in the cache, one while creating a sprite and
    // one while changing a frame.
    LogRecorder::clear();
    EXPECT_EQ(cache->getSpriteFrameByName("fruit_9_0.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("fruit_9_0.png"), nullptr);
    s->setSpriteFrame("fruit_9_0.png");  // unknown: keeps what it shows
    EXPECT_EQ(s->getSpriteFrameName(), "bomb.png");
    EXPECT_EQ(LogRecorder::count("fruit_9_0.png"), 3u);  // one line per failed lookup

    // Unloading takes the atlas's frames out of the cache by file, so a lookup by name finds
    // nothing afterwards.
    cache->removeSpriteFramesFromFile(atlas);
    EXPECT_FALSE(cache->isLoaded(atlas));
    EXPECT_EQ(cache->findSpriteFrame("bomb.png"), nullptr);
    // The sprite keeps its frame alive.
    EXPECT_EQ(s->getSpriteFrame()->getName(), "bomb.png");
}

TEST_F(NodesTest, SpriteFromImageFile) {
    LogRecorder::clear();
    // A missing file gives no sprite at all, unlike the existing file of unknown format further
    // down, which gives one of 1 x 1.
    EXPECT_EQ(Sprite::create("no_such_image.png"), nullptr);
    EXPECT_EQ(LogRecorder::count("no_such_image.png"), 1u);

    // The size comes from the PNG or JPEG header; other files count as 1 x 1.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x1e\0\0\0\x14\x08\x06\0\0\0", 29);
    Sprite* s = Sprite::create(write("tile.png", png));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 30);
    Sprite* other = Sprite::create(write("pack.pvr.ccz", "CCZ!"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getContentSize(), Size(1, 1));

    // A JPEG's size is in its frame header, found past the segments before it.
    const std::string app0("\xff\xe0\x00\x06JFIF", 8);
    const std::string sof0("\xff\xc0\x00\x0b\x08\x04\x70\x02\x80\x01\x01\x11\x00", 13);
    // page.jpg has a segment before the frame header and fill.jpg an extra 0xff byte. noframe.jpg
    // has no frame header and cut.jpg only 6 of its 13 bytes, so both fall back to 1 x 1 instead
    // of failing.
    const struct {
        const char* name;
        std::string bytes;
        Size size;
    } jpegs[] = {
        {"page.jpg", std::string("\xff\xd8", 2) + app0 + sof0, Size(640, 1136)},
        {"fill.jpg", std::string("\xff\xd8\xff", 3) + sof0, Size(640, 1136)},
        {"noframe.jpg", std::string("\xff\xd8", 2) + app0 + std::string("\xff\xd9", 2), Size(1, 1)},
        {"cut.jpg", std::string("\xff\xd8", 2) + sof0.substr(0, 6), Size(1, 1)},
    };
    for (const auto& j : jpegs) {
        Sprite* page = Sprite::create(write(j.name, j.bytes));
        ASSERT_NE(page, nullptr) << j.name;
        EXPECT_EQ(page->getContentSize(), j.size) << j.name;
    }

    // Flipping changes the drawing, not where children sit.
    auto* child = Node::create();
    child->setPosition(5, 6);
    s->addChild(child);
    // Point() is the child's own origin, so this is where the child sits in the world; it must be
    // the same after the flip.
    Point before = child->convertToWorldSpace(Point());
    s->setFlippedX(true);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_EQ(child->convertToWorldSpace(Point()), before);
}

TEST_F(NodesTest, AnimateShowsFramesInTurnAndRestores) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(write("fruit.plist", plist(kAtlas)));
    auto* cache = SpriteFrameCache::getInstance();
    Scene* scene = runScene();
    Sprite* s = Sprite::createWithSpriteFrameName("fruit_1_0.png");
    scene->addChild(s);
    // Two frames of 0.1 s, twice; the first frame comes back at the end.
    Animation* a = Animation::createWithSpriteFrames(
        {cache->findSpriteFrame("bomb.png"), cache->findSpriteFrame("fruit_1_0.png")}, 0.1f, 2);
    // Restoring means going back to the frame shown when the action started. That is bomb.png, set
    // on the next line, while the animation itself ends on fruit_1_0.png, so the fifth name in the
    // list can only come from the restore.
    a->setRestoreOriginalFrame(true);
    s->setSpriteFrame("bomb.png");
    s->runAction(Animate::create(a));
    std::vector<std::string> seen;
    // Two rounds of two 0.1 s frames last 0.4 s, which is 24 frames at 60 a second; 26 steps leave
    // room for the end.
    for (int i = 0; i < 26; ++i) {
        stepFrames(1);
        // Notes a name only when it changes, so the list holds the order of the frames and not how
        // long each was shown.
        if (seen.empty() || seen.back() != s->getSpriteFrameName()) seen.push_back(s->getSpriteFrameName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"bomb.png", "fruit_1_0.png", "bomb.png", "fruit_1_0.png",
                                              "bomb.png"}));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

// ---- labels ----

TEST_F(NodesTest, LabelTextAndEstimatedSizes) {
    LogRecorder::clear();
    Label* ttf = Label::createWithTTF("Full", "fonts/NoSuchFont.ttf", 35);
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(ttf->getString(), "Full");
    // Without the font the width is estimated as characters x 0.6 x font size: 4 x 0.6 x 35 = 84.
    EXPECT_FLOAT_EQ(ttf->getContentSize().width, 4 * 0.6f * 35);
    ttf->setString("12:05\nFull");
    // The longest line decides, not the whole text: "12:05" has 5 characters, so 5 x 0.6 x 35 =
    // 105.
    EXPECT_FLOAT_EQ(ttf->getContentSize().width, 5 * 0.6f * 35);
    EXPECT_EQ(ttf->getStringNumLines(), 2);
    // A width set by hand replaces the estimate.
    ttf->setDimensions(200, 0);
    EXPECT_FLOAT_EQ(ttf->getContentSize().width, 200);

    // A second label in the same missing font logs nothing more.
    Label* again = Label::createWithTTF("+5", "fonts/NoSuchFont.ttf", 80);
    ASSERT_NE(again, nullptr);
    // The log was last cleared before the first label, so this single line stands for both labels.
    EXPECT_EQ(LogRecorder::count("NoSuchFont.ttf"), 1u);
    again->enableOutline(RGBA(177, 78, 8), 2);
    again->setTextColor(RGBA(0, 255, 0));
    EXPECT_TRUE(again->isOutlineEnabled());
    EXPECT_EQ(again->getOutlineSize(), 2);
    EXPECT_EQ(again->getTextColor(), RGBA(0, 255, 0));

    // Each character takes a cell of 40 x 60, so "1200" is 4 x 40 = 160 wide and "7" is 40. The
    // sizes hold although the image was not loaded and the texture is null.
    LabelAtlas* digits = LabelAtlas::create("1200", "number_moves.png", 40, 60, '0');
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getContentSize(), Size(160, 60));
    digits->setString("7");
    EXPECT_EQ(digits->getString(), "7");
    EXPECT_EQ(digits->getContentSize(), Size(40, 60));
    EXPECT_EQ(digits->getStartCharMap(), unsigned('0'));
    EXPECT_EQ(digits->getTexture(), nullptr);
}

// ---- menus ----

class MenuTest : public NodesTest {
protected:
    // Builds a scene with a touch-counting layer and, added after it, a holder node with the menu
    // inside. The extra holder lets a test hide or remove the menu through its parent.
    void SetUp() override {
        NodesTest::SetUp();
        scene_ = runScene();
        // A layer under the menu sees the touches the menu does not claim.
        Layer* under = Layer::create();
        auto* l = under->enableTouch(true);
        // Counts the touches that get past the menu. Answering true claims the touch for the
        // layer.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++underBegan_;
            return true;
        };
        scene_->addChild(under);
        item_ = MenuItem::create([this](Object* sender) {
            ++activated_;
            // item_ is read through this when the callback runs, not when it is made; at that
            // moment create() has not yet returned and item_ is still null.
            EXPECT_EQ(sender, item_);
        });
        item_->setContentSize(Size(100, 50));
        item_->setPosition(Point(0, 200));
        menu_ = Menu::create(item_, nullptr);
        holder_ = Node::create();
        holder_->addChild(menu_);
        scene_->addChild(holder_);
    }
    // The middle of the 100 x 50 item, in world coordinates. It is worked out at each call, so it
    // follows the item if the item or a parent moves.
    Point onItem() const { return item_->convertToWorldSpace(Point(50, 25)); }
    // 300 below the item's lower edge, well outside its 50 points of height.
    Point offItem() const { return item_->convertToWorldSpace(Point(50, -300)); }

    Scene* scene_ = nullptr;
    Node* holder_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItem* item_ = nullptr;
    int activated_ = 0;
    int underBegan_ = 0;
};

TEST_F(MenuTest, TouchesSelectAndActivateItems) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool moveOff;
        int activations;
        // Also decides the check after Began: the item must be selected exactly when the touch did
        // not reach the layer.
        int reachesBelow;  // the menu claimed nothing
    };
    // Dragging off neither activates the item nor passes the touch down, because the menu claimed
    // it at Began. In the disabled and hidden cases the menu claims nothing and the layer gets the
    // touch.
    const Case cases[] = {
        {"tap", [] {}, false, 1, 0},
        {"drag off", [] {}, true, 0, 0},
        {"disabled item", [this] { item_->setEnabled(false); }, false, 0, 1},
        {"hidden item", [this] { item_->setVisible(false); }, false, 0, 1},
        {"hidden parent", [this] { holder_->setVisible(false); }, false, 0, 1},
        {"disabled menu", [this] { menu_->setEnabled(false); }, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so what an earlier setup switched off is switched on again
        // before the next setup runs.
        item_->setEnabled(true);
        item_->setVisible(true);
        holder_->setVisible(true);
        menu_->setEnabled(true);
        activated_ = underBegan_ = 0;
        c.setup();

        touch(TouchPhase::Began, onItem());
        EXPECT_EQ(item_->isSelected(), c.reachesBelow == 0);
        if (c.moveOff) {
            touch(TouchPhase::Moved, offItem());
            EXPECT_FALSE(item_->isSelected());
        }
        // The touch ends where it last was; releasing on the item is what activates it.
        touch(TouchPhase::Ended, c.moveOff ? offItem() : onItem());
        EXPECT_FALSE(item_->isSelected());
        EXPECT_EQ(activated_, c.activations);
        EXPECT_EQ(underBegan_, c.reachesBelow);
    }
    // A touch beside every item passes through.
    underBegan_ = 0;
    touch(TouchPhase::Began, offItem());
    touch(TouchPhase::Ended, offItem());
    EXPECT_EQ(underBegan_, 1);
}

TEST_F(MenuTest, CancelledTouchUnselectsWithoutActivating) {
    touch(TouchPhase::Began, onItem());
    ASSERT_TRUE(item_->isSelected());
    // Cancelled on the item itself, where an Ended would have activated it; the position alone
    // must not count as a click. The menu then waits for the next touch.
    touch(TouchPhase::Cancelled, onItem());
    EXPECT_FALSE(item_->isSelected());
    EXPECT_EQ(activated_, 0);
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item_->setCallback([this](Object*) {
        ++activated_;
        // The menu is removed while it is still handling the end of the touch. Afterwards the test
        // reads only the counter and scene_, not holder_, menu_ or item_, which the scene no
        // longer holds.
        holder_->removeFromParent();
    });
    touch(TouchPhase::Began, onItem());
    touch(TouchPhase::Ended, onItem());
    EXPECT_EQ(activated_, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);  // only the layer below is left
}

TEST_F(NodesTest, ToggleCyclesItsItemsOnActivation) {
    auto* on = MenuItem::create();
    auto* off = MenuItem::create();
    on->setContentSize(Size(40, 40));
    off->setContentSize(Size(60, 30));
    std::vector<size_t> seen;
    // The callback gets the toggle itself as sender and reads the index after the switch: the
    // first activation goes from item 0 to 1 and the second back to 0, hence {1, 0}.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Object* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, on,
        off, nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 2u);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedItem(), off);
    // The toggle takes the size of the item it shows.
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
    // The item not shown has no parent but stays in the list of sub-items, so the next activation
    // can bring it back.
    EXPECT_EQ(on->getParent(), nullptr);
    toggle->activate();
    EXPECT_EQ(seen, (std::vector<size_t>{1, 0}));
    toggle->setEnabled(false);
    toggle->activate();
    EXPECT_EQ(seen.size(), 2u);
    // Disabling passes down to the sub-items, including this one, which is not the one shown at
    // the moment.
    EXPECT_FALSE(off->isEnabled());
}

// ---- particles and armatures ----

TEST_F(NodesTest, ParticleSystemFinishesAndRemovesItself) {
    LogRecorder::clear();
    EXPECT_EQ(ParticleSystemQuad::create("no_such_effect.plist"), nullptr);
    EXPECT_EQ(LogRecorder::count("no_such_effect.plist"), 1u);

    std::string file = write("burst.plist", plist(R"(<dict>
        <key>duration</key><real>0.5</real>
        <key>particleLifespan</key><real>0.2</real>
        <key>particleLifespanVariance</key><real>0.1</real>
        <key>maxParticles</key><integer>30</integer>
    </dict>)"));
    Scene* scene = runScene();
    // The Ref keeps the system alive after it has removed itself from the scene; without it the
    // last checks could read a destroyed object.
    Ref<ParticleSystemQuad> p(ParticleSystemQuad::create(file));
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get());

    // Emission ends at 0.5 s and a particle lives at most 0.2 + 0.1 = 0.3 s, so the last is gone
    // by 0.8 s. The checks fall at 0.45 s, while emitting, at 0.55 s, with particles left, and at
    // 0.85 s, after the end.
    stepSeconds(0.45f);
    EXPECT_TRUE(p->isActive());
    stepSeconds(0.1f);
    EXPECT_FALSE(p->isActive());  // emission over, particles still alive
    EXPECT_EQ(p->getParent(), scene);
    stepSeconds(0.3f);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodesTest, ArmatureReportsMovementEnds) {
    LogRecorder::clear();
    EXPECT_EQ(Armature::create("da bao zha3"), nullptr);
    EXPECT_EQ(LogRecorder::count("da bao zha3"), 1u);

    // The three movements cover one that plays once, one that loops, and one with neither duration
    // nor loop flag, which therefore shows the defaults.
    std::string json =
        write("blast.ExportJson", R"({"armatures": [{"name": "blast", "width": 80, "height": 60,
        "movements": [{"name": "boom", "duration": 0.5}, {"name": "idle", "duration": 0.25, "loop": true},
                      {"name": "plain"}]}]})");
    ArmatureDataManager::getInstance()->addArmatureFileInfo("blast0.png", "blast0.plist", json);
    Scene* scene = runScene();
    Armature* a = Armature::create("blast");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(80, 60));
    EXPECT_EQ(a->getAnimation()->getMovementCount(), 3);
    scene->addChild(a);

    std::vector<std::string> events;
    // The callback records events in the order they arrive, so the lists below check both their
    // number and their order.
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature* who, MovementEventType type, const std::string& id) {
            EXPECT_EQ(who, a);
            const char* kind = type == MovementEventType::Start      ? "start"
                               : type == MovementEventType::Complete ? "complete"
                                                                     : "loop";
            events.push_back(std::string(kind) + ":" + id);
        });
    a->getAnimation()->play("boom");
    // Stops short of the 0.5 s of "boom"; the next 0.1 s crosses it and brings the one complete
    // event.
    stepSeconds(0.45f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:boom"}));
    stepSeconds(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:boom", "complete:boom"}));
    EXPECT_TRUE(a->getAnimation()->isComplete());

    events.clear();
    a->getAnimation()->playWithIndex(1);  // loops as its data says
    // With 0.25 s a round, 0.55 s holds two loop ends, at 0.25 s and 0.5 s. A looping movement
    // reports loop and never complete here, and goes on playing.
    stepSeconds(0.55f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:idle", "loop:idle", "loop:idle"}));
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    events.clear();
    a->getAnimation()->play("plain", -1, 0);  // no duration in the file: one second
    // At 0.95 s only the start has been reported; the further 0.1 s passes the full second and
    // completes the movement.
    stepSeconds(0.95f);
    EXPECT_EQ(events.size(), 1u);
    stepSeconds(0.1f);
    EXPECT_EQ(events.back(), "complete:plain");

    LogRecorder::clear();
    // The armature has three movements, so index 7 is out of range: it costs one log line and
    // nothing else.
    a->getAnimation()->playWithIndex(7);
    EXPECT_EQ(LogRecorder::lines().size(), 1u);
}

// ---- scroll view and progress timer ----

TEST_F(NodesTest, ScrollViewHoldsChildrenInItsContainerAndScrolls) {
    Scene* scene = runScene();
    ScrollView* view = ScrollView::create(Size(300, 200));
    view->setDirection(ScrollView::Direction::Vertical);
    // Without bouncing the offset is clamped while the finger still moves, which the drag below
    // depends on.
    view->setBounceable(false);
    view->setPosition(Point(100, 100));
    view->setContentSize(Size(300, 800));
    scene->addChild(view);
    // Holds the row after removeChild(), so that its parent can still be asked for.
    Ref<Node> row(Node::create());
    view->addChild(row, 3, 42);
    // addChild() on the view puts the node into the container, with order and tag kept. A child's
    // parent is therefore the container and not the view.
    EXPECT_EQ(row->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(42), row);
    EXPECT_EQ(view->getContainer()->getContentSize(), Size(300, 800));
    // View height less content height: 200 - 800 = -600. The widths are equal, so x stays 0.
    EXPECT_EQ(view->minContainerOffset(), Point(0, -600));

    view->setContentOffset(Point(0, -600));
    touch(TouchPhase::Began, Point(200, 150));
    // The finger moves by (30, 40); the view scrolls vertically only, so the offset goes from -600
    // to -560 and x stays 0.
    touch(TouchPhase::Moved, Point(230, 190));  // only the vertical part counts
    EXPECT_EQ(view->getContentOffset(), Point(0, -560));
    EXPECT_TRUE(view->isTouchMoved());
    // 800 more points would lead to 240, past the upper limit of 0.
    touch(TouchPhase::Moved, Point(230, 990));  // clamped at the top of the content
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    touch(TouchPhase::Ended, Point(230, 990));
    EXPECT_FALSE(view->isDragging());

    // A touch outside the view is not its own.
    touch(TouchPhase::Began, Point(50, 50));
    EXPECT_FALSE(view->isDragging());
    touch(TouchPhase::Ended, Point(50, 50));

    // Goes through the view as addChild() did, and takes the row out of the container.
    view->removeChild(row);
    EXPECT_EQ(row->getParent(), nullptr);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
}

TEST_F(NodesTest, NonSwallowingMenuInScrollViewSharesTheTouch) {
    Scene* scene = runScene();
    ScrollView* view = ScrollView::create(Size(300, 200));
    view->setContentSize(Size(300, 600));
    scene->addChild(view);
    int fired = 0;
    MenuItem* item = MenuItem::create([&](Object*) { ++fired; });
    item->setContentSize(Size(80, 40));
    item->setPosition(Point(150, 100));
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Point(0, 0));
    // A swallowing menu would keep the touch it claims to itself, and the view would never see the
    // drag.
    menu->getTouchListener()->setSwallowTouches(false);
    view->addChild(menu);
    ASSERT_EQ(menu->getParent()->getParent(), view);  // the container's parent

    Point on = item->convertToWorldSpace(Point(40, 20));
    touch(TouchPhase::Began, on);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(view->isDragging());  // the view below got the same touch
    touch(TouchPhase::Moved, on + Point(0, 3));
    // Bouncing has not been switched off here, so the offset may go past 0, where the previous
    // test was clamped.
    EXPECT_EQ(view->getContentOffset(), Point(0, 3));
    // The point is worked out again because the item has moved up 3 points with its container.
    touch(TouchPhase::Ended, item->convertToWorldSpace(Point(40, 20)));
    EXPECT_EQ(fired, 1);  // the item moved with the content
}

TEST_F(NodesTest, ButtonClicksOnlyWhenReleasedOnIt) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(write("fruit.plist", plist(kAtlas)));
    Scene* scene = runScene();
    // With the Plist type the names are sprite frames from the cache, so the atlas has to be
    // loaded first. The button takes its size from the normal frame.
    ui::Button* button = ui::Button::create("fruit_1_0.png", "bomb.png", "", ui::TextureResType::Plist);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(70, 72));
    EXPECT_EQ(button->getPressedFileName(), "bomb.png");
    button->setTitleText("Go");
    EXPECT_EQ(button->getTitleText(), "Go");
    button->setPosition(Point(300, 300));
    scene->addChild(button);
    std::vector<ui::TouchEventType> events;
    int clicks = 0;
    button->addTouchEventListener([&](Object*, ui::TouchEventType t) { events.push_back(t); });
    button->addClickEventListener([&](Object*) { ++clicks; });

    // The button is 72 high, so a point 200 above its position lies well outside it.
    Point on(300, 300), off(300, 500);
    touch(TouchPhase::Began, on);
    EXPECT_EQ(button->getDisplayState(), ui::Button::State::Pressed);
    touch(TouchPhase::Ended, on);
    EXPECT_EQ(clicks, 1);
    touch(TouchPhase::Began, on);
    touch(TouchPhase::Moved, off);
    EXPECT_EQ(button->getDisplayState(), ui::Button::State::Normal);
    touch(TouchPhase::Ended, off);
    EXPECT_EQ(clicks, 1);
    using E = ui::TouchEventType;
    // The two touches in one list: released on the button it ends with Ended and a click, released
    // outside with Canceled and no click.
    EXPECT_EQ(events, (std::vector<E>{E::Began, E::Ended, E::Began, E::Moved, E::Canceled}));

    // A disabled button reports no events either, so the list stays at five.
    button->setEnabled(false);
    touch(TouchPhase::Began, on);
    touch(TouchPhase::Ended, on);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(NodesTest, ProgressToMovesThePercentage) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(write("fruit.plist", plist(kAtlas)));
    Scene* scene = runScene();
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("fruit_1_0.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint's x of 0 anchors the bar at its left edge, and the change rate (1, 0) lets only
    // the width follow the percentage.
    bar->setMidpoint(Point(0, 1));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(20);
    scene->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(70, 72));

    bar->runAction(ProgressTo::create(1.f, 80.f));
    stepSeconds(0.5f);
    // Halfway from 20 to 80 is 50. The tolerance is there because the time is made up of whole
    // frames.
    EXPECT_NEAR(bar->getPercentage(), 50.f, 1.f);
    // 1.1 s in total, past the end of the action, which must stop exactly at its target.
    stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80.f);
    // Filling from the left: 80 % of the width, all of the height.
    Rect shown = bar->getVisibleRect();
    EXPECT_FLOAT_EQ(shown.origin.x, 0.f);
    // 80 % of the 70 wide sprite is 56.
    EXPECT_FLOAT_EQ(shown.size.width, 56.f);
    EXPECT_FLOAT_EQ(shown.size.height, 72.f);

    // Values above 100 are clamped, not refused.
    bar->setPercentage(150);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
}

}  // namespace
