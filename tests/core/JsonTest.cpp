// JSON text to engine containers and back.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/JSONConverter.h"
#include "engine/Node.h"
#include "tests/core/CoreFixture.h"

namespace {

// Turns JSON text into engine containers and prints them back, checking both directions through
// the shared converter. Reading yields a Dictionary whose values are NumberValue, String, Array,
// Dictionary or NullValue objects, and input that cannot give one yields null. Printing takes the
// same containers and skips objects that have no JSON form. Tests therefore check for null before
// they look inside a result.
class JsonTest : public coretest::CoreTest {
protected:
    JSONConverter* json = JSONConverter::sharedConverter();
};

TEST_F(JsonTest, NumbersAndBooleansBecomeNumberValues) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    };
    // The int view cuts toward zero, so 2.9 gives 2 and -2.9 gives -2, and it stops at INT_MAX or
    // INT_MIN when the number does not fit. The double view keeps the full value, so a millisecond
    // time stamp must be read through it.
    const Case cases[] = {
        {"2.9", 2, 2.9},
        {"-2.9", -2, -2.9},
        {"true", 1, 1.0},
        {"false", 0, 0.0},
        {"7", 7, 7.0},
        {"1e12", INT_MAX, 1e12},
        {"-1e12", INT_MIN, -1e12},
        {"1790000000123", INT_MAX, 1790000000123.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* d = json->dictionaryFrom((std::string("{\"v\": ") + c.text + "}").c_str());
        ASSERT_NE(d, nullptr);
        auto* n = d->get<NumberValue>("v");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->intValue(), c.asInt);
        EXPECT_DOUBLE_EQ(n->doubleValue(), c.asDouble);
    }
}

TEST_F(JsonTest, OnlyAnObjectMakesADictionary) {
    // Valid JSON of another kind is refused like broken text, and so is anything but white space
    // after the closing brace.
    for (const char* bad : {"[1, 2]", "\"text\"", "3", "null", "{\"a\": }", "", "{\"a\": 1} trailing", "{"}) {
        EXPECT_EQ(json->dictionaryFrom(bad), nullptr) << bad;
    }
    EXPECT_EQ(json->dictionaryFrom(nullptr), nullptr);
    EXPECT_NE(json->dictionaryFrom("  {}\n"), nullptr);
}

TEST_F(JsonTest, TreeKeepsKindsOrderAndTheLaterOfTwoKeys) {
    auto* d = json->dictionaryFrom(
        "{\"z\": 1, \"grid\": [[1, 2], [3]], \"name\": \"fruit\", \"none\": null, \"z\": 5, \"obj\": {\"k\": "
        "true}}");
    ASSERT_NE(d, nullptr);
    // A repeated key keeps the place of its first appearance but takes the later value: z stays in
    // front and holds 5.
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"z", "grid", "name", "none", "obj"}));
    EXPECT_EQ(d->get<NumberValue>("z")->intValue(), 5);
    auto* grid = d->get<eng::Array>("grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->count(), 2u);
    EXPECT_EQ(grid->at<eng::Array>(0)->at<NumberValue>(1)->intValue(), 2);
    EXPECT_EQ(grid->at<eng::Array>(1)->count(), 1u);
    EXPECT_EQ(d->valueForKey("name"), "fruit");
    // A JSON null is stored as an object of its own, so a key set to null can be told from a
    // missing key.
    EXPECT_NE(d->get<NullValue>("none"), nullptr);
    EXPECT_EQ(d->get<eng::Dictionary>("obj")->get<NumberValue>("k")->intValue(), 1);
}

TEST_F(JsonTest, PrintingWritesNullAndLeavesOutForeignValues) {
    auto* d = eng::Dictionary::create();
    d->setObject(NumberValue::create(42), "coins");
    d->setObject(NullValue::create(), "nothing");
    d->setObject(eng::Node::create(), "sprite");
    auto* list = eng::Array::create();
    list->addObject(eng::String::create("a"));
    // The node has no JSON form and sits between two values that do. It is dropped without leaving
    // a gap, so 2.5 moves from index 2 to index 1 in the text read back below.
    list->addObject(eng::Node::create());
    list->addObject(NumberValue::create(2.5));
    d->setObject(list, "list");

    const std::string text = json->strFrom(d);
    // The layout itself is checked here: a tab before the key and another after the colon.
    EXPECT_NE(text.find("\t\"coins\":\t42"), std::string::npos) << text;
    EXPECT_NE(text.find("\"nothing\":\tnull"), std::string::npos) << text;
    EXPECT_EQ(text.find("sprite"), std::string::npos) << text;

    auto* back = json->dictionaryFrom(text.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->allKeys(), (std::vector<std::string>{"coins", "nothing", "list"}));
    auto* backList = back->get<eng::Array>("list");
    ASSERT_EQ(backList->count(), 2u);
    EXPECT_DOUBLE_EQ(backList->at<NumberValue>(1)->doubleValue(), 2.5);
    EXPECT_EQ(json->strFrom(eng::Dictionary::create()), "{\n}");
}

TEST_F(JsonTest, ReadsAFileAsRawBytes) {
    const std::string path = writable_ + "/data.json";
    coretest::writeFile(path, "{\"a\": [1, 2, 3]}");
    auto* d = json->dictionaryFromFile(path.c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get<eng::Array>("a")->count(), 3u);
    // A missing file gives null, the same answer as text that does not parse.
    EXPECT_EQ(json->dictionaryFromFile((writable_ + "/missing.json").c_str()), nullptr);
}

TEST_F(JsonTest, DeepNestingIsRefusedNotOverflowed) {
    // The brackets are balanced, so the depth of 5000 is the sole reason for refusal. The parser
    // has to give up with null before its nesting exhausts the stack.
    std::string deep = "{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    EXPECT_EQ(json->dictionaryFrom(deep.c_str()), nullptr);
}

}  // namespace
