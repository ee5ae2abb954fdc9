/*
 * Exercises the node, sprite, button, animation and asset listing helpers of Lib_Tools against the
 * engine's own objects. The tests build small node trees, call a helper and read the result back
 * from the nodes or from the engine caches. Those caches, the asset roots and the package path
 * belong to the whole process, so the fixture prepares and clears them around each test. Images
 * come from named sprite frames or from files written to the writable folder, and a flag on the
 * helpers chooses between the two.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/FileUtils.h"
#include "engine/GLProgram.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UIButton.h"
#include "engine/ZipReader.h"
#include "lib/Lib_Tools.h"
#include "tests/engine/TestZip.h"
#include "tests/support/EngineFixture.h"

using Pelorin::Lib_Tools;

namespace {

class NodeHelpers : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        // Programs are cached by name, so one left by another test would be found again and upset
        // the lookups and counts.
        eng::GLProgramCache::getInstance()->reset();
        // Makes files written by a test visible to helpers that load by relative name.
        eng::FileUtils::getInstance()->setAssetRoots({writable_});
    }
    // The test's own entries are cleared first, while the engine set up by the base class is still
    // there.
    void TearDown() override {
        eng::ZipReader::setPackagePath("");
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::GLProgramCache::getInstance()->reset();
        fmtest::EngineTest::TearDown();
    }
    // node -> child -> grandchild, and a leaf child.
    eng::Node* tree() {
        // Parents hold their children, but nothing here retains the root, so a test should finish
        // with the tree before it steps frames.
        auto* root = eng::Node::create();
        child = eng::Node::create();
        grandchild = eng::Node::create();
        leaf = eng::Node::create();
        root->addChild(child);
        root->addChild(leaf);
        child->addChild(grandchild);
        return root;
    }
    // The name is the key that the helpers look up; the texture and the 8 by 8 area only fill the
    // frame.
    void addFrame(const std::string& name) {
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create("atlas.png", eng::Rect(0, 0, 8, 8)), name);
    }
    eng::Node* child = nullptr;
    eng::Node* grandchild = nullptr;
    eng::Node* leaf = nullptr;
};

}  // namespace

TEST_F(NodeHelpers, CascadeOpacityFollowsTheFlagOnTheNodeAndItsChildren) {
    auto* root = tree();
    // Turning the flag on first means the second pass really has to clear it. The grandchild stays
    // off both times, as the helper goes one level down and no further.
    for (bool on : {true, false}) {
        Lib_Tools::VELDRAN_setKjhgfdCascadeOpacityEnabled(root, on);
        EXPECT_EQ(root->isCascadeOpacityEnabled(), on);
        EXPECT_EQ(child->isCascadeOpacityEnabled(), on);
        EXPECT_EQ(leaf->isCascadeOpacityEnabled(), on);
        EXPECT_FALSE(grandchild->isCascadeOpacityEnabled());
    }
    Lib_Tools::VELDRAN_setKjhgfdCascadeOpacityEnabled(nullptr, true);
}

TEST_F(NodeHelpers, OpacityReachesTheWholeTree) {
    auto* root = tree();
    // Unlike the cascade flag, opacity is set on each level, so the grandchild gets it too.
    Lib_Tools::VELDRAN_setKjhgfdOpacity(root, 100);
    for (auto* n : {root, child, grandchild, leaf}) EXPECT_EQ(n->getOpacity(), 100);
}

TEST_F(NodeHelpers, GreyProgramsAreCachedByWeights) {
    auto* a = eng::Sprite::create();
    auto* b = eng::Sprite::create();
    auto* c = eng::Sprite::create();
    // The three weights form the cache name, such as "76_150_29". Sprites a and b therefore share
    // one program, while c gets its own.
    Lib_Tools::VELDRAN_setKjhgfdNodeColor(a, true, eng::RGBA(76, 150, 29));
    Lib_Tools::VELDRAN_setKjhgfdNodeColor(b, true, eng::RGBA(76, 150, 29));
    Lib_Tools::VELDRAN_setKjhgfdNodeColor(c, true, eng::RGBA(255, 0, 0));
    auto* cache = eng::GLProgramCache::getInstance();
    ASSERT_NE(a->getGLProgram(), nullptr);
    EXPECT_EQ(a->getGLProgram(), b->getGLProgram());
    EXPECT_EQ(a->getGLProgram(), cache->getGLProgram("76_150_29"));
    EXPECT_EQ(c->getGLProgram(), cache->getGLProgram("255_0_0"));
    EXPECT_NE(a->getGLProgram(), c->getGLProgram());

    auto* grey = a->getGLProgram();
    // The weights are written into the shader as shares of 255 with three decimals: 76 / 255 is
    // 0.298, 150 / 255 is 0.588 and 29 / 255 is 0.114.
    EXPECT_NE(grey->getFragmentSource().find("c.r * 0.298 + c.g * 0.588 + c.b * 0.114"), std::string::npos);
    EXPECT_NE(grey->getVertexSource().find("uniform vec3 a_addColor"), std::string::npos);
    // Attribute bindings take effect only when a program is linked, so the slots must be bound
    // before that step.
    EXPECT_EQ(grey->getAttribLocation(eng::GLProgram::kAttributeNamePosition), 0);
    EXPECT_EQ(grey->getAttribLocation(eng::GLProgram::kAttributeNameColor), 1);
    EXPECT_EQ(grey->getAttribLocation(eng::GLProgram::kAttributeNameTexCoord), 2);
    EXPECT_TRUE(grey->isLinked());

    // Switching grey off installs a plain program cached under a fixed name, and the weights play
    // no part in it.
    Lib_Tools::VELDRAN_setKjhgfdNodeColor(a, false, eng::RGBA());
    ASSERT_EQ(a->getGLProgram(), cache->getGLProgram("my_gray_normal"));
    EXPECT_EQ(a->getGLProgram()->getFragmentSource(), eng::GLProgram::kPositionTextureColorFrag);
}

TEST_F(NodeHelpers, SwitchColorGreysEverySpriteOfTheTreeButSkipsWidgetsAndLabels) {
    auto* root = eng::Sprite::create();
    auto* inner = eng::Sprite::create();
    auto* deep = eng::Sprite::create();
    auto* label = eng::Label::create();
    root->addChild(inner);
    inner->addChild(deep);
    root->addChild(eng::ui::Button::create());
    // Creating a label may give null, and the sprites can be checked without one.
    if (label) root->addChild(label);
    // Counted after the button and label exist, so programs that their creation may add are left
    // out. The recursive call must then add exactly one, shared by the three sprites.
    const size_t programs = eng::GLProgramCache::getInstance()->size();
    Lib_Tools::VELDRAN_switchKjhgfdColor(root, true, eng::RGBA(10, 20, 30));
    auto* grey = eng::GLProgramCache::getInstance()->getGLProgram("10_20_30");
    ASSERT_NE(grey, nullptr);
    for (auto* s : {root, inner, deep}) EXPECT_EQ(s->getGLProgram(), grey);
    EXPECT_EQ(eng::GLProgramCache::getInstance()->size(), programs + 1);
    Lib_Tools::VELDRAN_switchKjhgfdColor(nullptr, true, eng::RGBA());
}

TEST_F(NodeHelpers, ScalingAboutAPointKeepsThatPointInPlace) {
    auto* node = eng::Node::create();
    node->setContentSize(eng::Size(100, 50));
    node->setAnchorPoint(eng::Point(0.5f, 0.5f));
    node->setPosition(200, 100);
    // Scaling about the node's own anchor never moves it, whatever the factor.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdScaleNodePoint(node, 3.f, eng::Point(0.5f, 0.5f)),
              eng::Point(200, 100));

    // The lower-left corner stays at (150, 75) in the parent.
    Lib_Tools::VELDRAN_adjustmentKjhgfdNodeScale(node, 2.f, eng::Point(0, 0));
    // The anchor lies (50, 25) from the lower-left corner at scale 1 and (100, 50) at scale 2.
    // With the corner fixed at (150, 75), the position becomes (250, 125).
    EXPECT_EQ(node->getPosition(), eng::Point(250, 125));
    EXPECT_EQ(node->getScaleX(), 2.f);
    EXPECT_EQ(node->getScaleY(), 2.f);
    EXPECT_EQ(node->getBoundingBox().origin, eng::Point(150, 75));

    // At scale zero there is no ratio between the new and the old scale, so the position is
    // returned unchanged.
    node->setScale(0.f);
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdScaleNodePoint(node, 2.f, eng::Point(0, 0)), node->getPosition());
}

TEST_F(NodeHelpers, RelativePositions) {
    auto* root = eng::Node::create();
    auto* parent = eng::Node::create();
    auto* node = eng::Node::create();
    auto* target = eng::Node::create();
    parent->setPosition(10, 20);
    node->setPosition(5, 5);
    target->setPosition(100, 100);
    root->addChild(parent);
    root->addChild(target);
    parent->addChild(node);
    // The node sits at (10 + 5, 20 + 5) = (15, 25) in the root, and taking off the target's (100,
    // 100) leaves (-85, -75). The overload with a point adds (1, 2) to that.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdRelativePosition(node, target), eng::Point(-85, -75));
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdRelativePosition(eng::Point(1, 2), node, target),
              eng::Point(-84, -73));
    // The root has no parent to convert from, and the next call has no target; both give the zero
    // point.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdRelativePosition(root, target), eng::Point());
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdRelativePosition(eng::Point(1, 2), node, nullptr), eng::Point());
}

TEST_F(NodeHelpers, FrameAnimations) {
    for (const char* name : {"fx_01.png", "fx_02.png", "fx_04.png"}) addFrame(name);
    auto* animation = Lib_Tools::VELDRAN_getKjhgfdSimpleAnimation("fx_%02d.png", 1, 4, 0.4f, true);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 3u);  // fx_03 is missing
    EXPECT_EQ(animation->getFrames()[2]->getSpriteFrame()->getName(), "fx_04.png");
    // The duration is shared among the four frames asked for, not the three found: 0.4 / 4 is 0.1.
    // A missing image therefore shortens the animation but keeps its pace.
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);

    std::ofstream(writable_ + "/pic_7.png") << "x";
    // The numbers are a first index and a count, so 7 and 1 ask for pic_7.png alone. With the flag
    // false, the image is read from a file.
    auto* fromFiles = Lib_Tools::VELDRAN_getKjhgfdSimpleAnimation("pic_%d.png", 7, 1, 1.f, false);
    EXPECT_EQ(fromFiles->getFrames().size(), 1u);
    EXPECT_NE(Lib_Tools::VELDRAN_getKjhgfdSimpleAnimate("fx_%02d.png", 1, 2, 0.2f, true), nullptr);

    // Formats that would read a missing or wrong argument make no frames.
    for (const char* bad : {"fx_%s.png", "fx_%d_%d.png", "fx.png", "fx_%ld.png", "fx_%"}) {
        EXPECT_TRUE(Lib_Tools::VELDRAN_getKjhgfdSimpleAnimation(bad, 1, 2, 1.f, true)->getFrames().empty())
            << bad;
    }
    // A doubled percent sign is plain text and leaves one conversion, so the format is accepted. A
    // count of zero gives a delay of 0 instead of a division by zero.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdSimpleAnimation("%%_%d", 1, 0, 1.f, true)->getDelayPerUnit(), 0.f);
}

TEST_F(NodeHelpers, ButtonAndSpriteImages) {
    addFrame("btn_n.png");
    addFrame("btn_p.png");
    auto* button = eng::ui::Button::create();
    // This overload sets the normal and pressed images and leaves the disabled one empty, while
    // the later call gives one image to all three states.
    Lib_Tools::VELDRAN_loadKjhgfdButtonTexture(button, "btn_n.png", "btn_p.png", true);
    EXPECT_EQ(button->getNormalFileName(), "btn_n.png");
    EXPECT_EQ(button->getPressedFileName(), "btn_p.png");
    EXPECT_EQ(button->getDisabledFileName(), "");
    Lib_Tools::VELDRAN_loadKjhgfdButtonAllTexture(button, "btn_p.png", true);
    EXPECT_EQ(button->getNormalFileName(), "btn_p.png");
    EXPECT_EQ(button->getDisabledFileName(), "btn_p.png");
    // Only has to return: the helper takes any widget, so it must check the type before using it
    // as a button.
    Lib_Tools::VELDRAN_loadKjhgfdButtonTexture(eng::ui::Widget::create(), "btn_n.png", true);  // not a button

    auto* sprite = eng::Sprite::create();
    Lib_Tools::VELDRAN_loadKjhgfdSpriteTexture(sprite, "btn_n.png", true);
    EXPECT_EQ(sprite->getSpriteFrameName(), "btn_n.png");
    std::ofstream(writable_ + "/photo.png") << "x";
    Lib_Tools::VELDRAN_loadKjhgfdSpriteTexture(sprite, "photo.png", false);
    ASSERT_NE(sprite->getTexture(), nullptr);
    // The texture name may include the folder it was loaded from, so only the file name is looked
    // for.
    EXPECT_NE(sprite->getTexture()->getName().find("photo.png"), std::string::npos);
    Lib_Tools::VELDRAN_loadKjhgfdSpriteTexture(nullptr, "photo.png", false);
}

TEST_F(NodeHelpers, SnapshotSprite) {
    auto* node = eng::Node::create();
    // A new node has no size, and a snapshot of it would need a texture without pixels, so the
    // result is null.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdTextureSprite(node), nullptr);
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdTextureSprite(nullptr), nullptr);
    node->setContentSize(eng::Size(40, 30));
    const long live = eng::Object::liveCount();
    auto* sprite = Lib_Tools::VELDRAN_getKjhgfdTextureSprite(node);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 40);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 30);
    // A higher count would mean that an object used to take the snapshot still holds the texture
    // and would keep it alive.
    EXPECT_EQ(sprite->getTexture()->getReferenceCount(), 1u);  // held by the sprite alone
    fmtest::stepFrames(1);  // the pool lets the sprite go, and the texture with it
    // The node is not retained either and may go in the same step, so the count can fall below the
    // starting value.
    EXPECT_LE(eng::Object::liveCount(), live);
}

TEST_F(NodeHelpers, AssetListingFromThePackage) {
    const std::string apk = writable_ + "/app.apk";
    ASSERT_TRUE(fmtest::writeZip(
        apk, {"AndroidManifest.xml", "assets/image/a.png", "assets/image/b.jpg", "assets/image/sub/c.png",
              "assets/image/d.png.png", "assets/imagex.png", "assets/other/e.png", "data/assets/x/f.png"}));
    eng::ZipReader::setPackagePath(apk);
    using Names = std::vector<std::string>;
    // The folder is matched as a plain prefix, which is why imagex.png is listed under "image".
    // Subfolders are included, and names come back without the leading "assets/".
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdAllFolder("image", "png"),
              (Names{"image/a.png", "image/sub/c.png", "image/d.png.png", "imagex.png"}));
    // The folder may be given with "assets/" and a closing slash, and the extension with or
    // without its dot.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdAllFolder("assets/image/", ".jpg"), (Names{"image/b.jpg"}));
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdAllFolder("other", ""), (Names{"other/e.png"}));
    // A folder with "assets/" further in is taken as it is, and its names whole.
    EXPECT_EQ(Lib_Tools::VELDRAN_getKjhgfdAllFolder("data/assets/x", "png"), (Names{"data/assets/x/f.png"}));

    // This form appends to the caller's list and does not clear it first.
    Names out{"kept"};
    Lib_Tools::VELDRAN_traversingKjhgfdFolder(out, "other", ".png");
    EXPECT_EQ(out, (Names{"kept", "other/e.png"}));

    // A package that cannot be opened gives an empty list and a log entry, not a failure.
    eng::ZipReader::setPackagePath(writable_ + "/missing.apk");
    EXPECT_TRUE(Lib_Tools::VELDRAN_getKjhgfdAllFolder("image", "png").empty());
    EXPECT_TRUE(eng::LogRecorder::contains("ZipReader: cannot open"));
}
