// The shop description and the common information read from the Java
// side's JSON texts.
#include <gtest/gtest.h>

#include <string>

#include "services/Lib_CommonInfo.h"
#include "services/Lib_ShopInfo.h"
#include "tests/services/StoreTestSupport.h"

using Pelorin::Lib_CommonInfo;
using Pelorin::Lib_ShopInfo;

namespace {

// The table as "id:price:goodType:des" entries in id order.
std::string describeTable() {
    // Entries are joined by single spaces, and an empty table gives an empty string. The cases
    // that expect "" therefore expect a table with no goods in it, not a missing answer.
    std::string out;
    for (const auto& entry : Lib_ShopInfo::VELDRAN_getKjhgfdAllGoodInfos()) {
        const Pelorin::Lib_GoodInfo& g = entry.second;
        if (!out.empty()) out += " ";
        out += std::to_string(entry.first) + ":" + std::to_string(g.price) + ":" +
               std::to_string(g.goodType) + ":" + g.des;
    }
    return out;
}

// The argument is pasted in unescaped, so the caller writes the commas between entries and may
// pass values that are not objects, such as null or 5.
std::string shop(const std::string& entries) {
    return R"({"shop": [)" + entries + "]}";
}

// Adds nothing to the store fixture; the alias gives these cases their own suite name while
// keeping its set-up and tear-down.
class ShopInfoTest : public storetest::StoreTest {};

TEST_F(ShopInfoTest, DescriptionCases) {
    // The brackets balance, 5000 opening and 5000 closing, so the text is well formed and only its
    // depth can make the parser refuse it.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // One row per input text. The expected table tells two outcomes apart: a text that parses
    // replaces the old table, even with an empty one when no list of goods is found, while a text
    // that does not parse leaves good 9 in place.
    struct Case {
        const char* what;
        std::string json;
        const char* table;  // after a table holding only good 9 ("9:1:2:old")
    } cases[] = {
        {"ids and prices as strings", shop(R"({"shopId": "1", "price": "99", "des": "$0.99"})"),
         "1:99:2:$0.99"},
        {"an id given as a number", shop(R"({"shopId": 1, "price": "5"})"), "-1:5:2:default"},
        {"a fractional price is cut", shop(R"({"shopId": "2", "price": "12.5"})"), "2:12:2:default"},
        {"a signed price fails the number test", shop(R"({"shopId": "2", "price": "-5"})"), "2:0:2:default"},
        {"a price given as a number", shop(R"({"shopId": "2", "price": 7})"), "2:0:2:default"},
        {"good type as a string", shop(R"({"shopId": "3", "goodType": "3"})"), "3:0:3:default"},
        {"good type as a number", shop(R"({"shopId": "3", "goodType": 3})"), "3:0:3:default"},
        {"good type of another kind", shop(R"({"shopId": "3", "goodType": true})"), "3:0:2:default"},
        {"the last of two ids wins",
         shop(R"({"shopId": "4", "des": "first"}, {"shopId": "4", "des": "second"})"), "4:0:2:second"},
        {"entries without an id share -1", shop(R"({"des": "a"}, {"shopId": "x", "des": "b"})"), "-1:0:2:b"},
        {"a text field of another type", shop(R"({"shopId": "1", "des": 5})"), "1:0:2:default"},
        {"null entries are skipped", shop(R"(null, {"shopId": "1"})"), "1:0:2:default"},
        {"entries that are not objects are skipped", shop(R"(5, "x", [1], {"shopId": "6"})"),
         "6:0:2:default"},
        {"numbers beyond the int range are ignored",
         shop(R"({"shopId": "99999999999", "price": "3000000000", "goodType": 1e20},)"
              R"({"shopId": "8", "goodType": -3000000000}, {"shopId": "7", "goodType": "-99999999999"})"),
         "-1:0:2:default 7:0:2:default 8:0:2:default"},
        {"no \"shop\" key", R"({"goods": []})", ""},
        {"\"shop\" holding an object", R"({"shop": {"shopId": "1"}})", ""},
        {"a root that is an array", "[1, 2]", ""},
        {"a root that is a number", "12", ""},
        {"comments are allowed", "// the goods\n" + shop(R"({"shopId": "1" /* pack */})"), "1:0:2:default"},
        {"text that does not parse keeps the old table", "{\"shop\": [", "9:1:2:old"},
        {"an empty text keeps the old table", "", "9:1:2:old"},
        {"nesting too deep keeps the old table", deep, "9:1:2:old"},
    };
    // The rows share one loop, so the trace puts the row's description into the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is static and would carry over from the row before, so a known one-good table
        // is loaded first. Without it, "kept the old table" and "was emptied" could not be told
        // apart.
        Lib_ShopInfo::VELDRAN_setKjhgfdShopInfo(shop(R"({"shopId": "9", "price": "1", "des": "old"})"));
        // An assertion, because the comparison below means nothing if the starting table is wrong.
        ASSERT_EQ(describeTable(), "9:1:2:old");
        Lib_ShopInfo::VELDRAN_setKjhgfdShopInfo(c.json);
        // In the row with numbers beyond the int range, the id 99999999999 falls back to -1, the
        // price 3000000000 to 0 and the three good types to 2. The goods were given as -1, 8, 7
        // and are listed as -1, 7, 8.
        EXPECT_EQ(describeTable(), c.table);
    }
}

TEST_F(ShopInfoTest, GettersAnswerDefaultsForUnknownGoods) {
    // The two goods complement each other: good 1 leaves out the remark, name, price text, game
    // price and type, so its getters show the defaults, while good 2 supplies those five fields.
    Lib_ShopInfo::VELDRAN_setKjhgfdShopInfo(shop(
        R"({"shopId": "1", "price": "99", "des": "$0.99"},)"
        R"({"shopId": "2", "remark": "r", "name": "n", "priceStr": "p", "gamePrice": "g", "goodType": 5})"));
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(1), "$0.99");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopPrice(1), 99);
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopGoodType(1), 2);
    // Taking the address works only because these getters return references. Changing one to
    // return by value would stop this loop from compiling.
    for (const std::string* text :
         {&Lib_ShopInfo::VELDRAN_getKjhgfdShopRemark(1), &Lib_ShopInfo::VELDRAN_getKjhgfdShopName(1),
          &Lib_ShopInfo::VELDRAN_getKjhgfdShopPricestr(1), &Lib_ShopInfo::VELDRAN_getKjhgfdGamePrice(1)})
        EXPECT_EQ(*text, "default");

    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopRemark(2), "r");
    // This getter answers with the remark, the same "r" as the line above, and not with a
    // description of the whole good.
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopInfo(2), "r");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopName(2), "n");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopPricestr(2), "p");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdGamePrice(2), "g");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopGoodType(2), 5);

    // Good 3 is not in the table. Its text is empty, unlike the "default" of a known good that
    // lacks the field, while the type is 2 in both situations.
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(3), "");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopPrice(3), 0);
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopGoodType(3), 2);
    // An unknown id still yields a usable record, recognisable by its shopId of -1, so callers get
    // no null to test for.
    const Pelorin::Lib_GoodInfo& unknown = Lib_ShopInfo::VELDRAN_getKjhgfdGoodInfo(3);
    EXPECT_EQ(unknown.shopId, -1);
    EXPECT_EQ(unknown.des, "");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdGoodInfo(1).price, 99);

    // The first call changes a good in the table, the second names one that is not there and must
    // leave no trace.
    Lib_ShopInfo::VELDRAN_setKjhgfdShopDes(1, "US$1.99");
    Lib_ShopInfo::VELDRAN_setKjhgfdShopDes(3, "nothing");
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(1), "US$1.99");
    // Checked last, after the lookups of good 3. A lookup that inserts a missing key, as
    // operator[] of a std::map does, would make the size 3.
    EXPECT_EQ(Lib_ShopInfo::VELDRAN_getKjhgfdAllGoodInfos().size(), 2u) << "getters and setters add nothing";
}

TEST_F(ShopInfoTest, CommonInformationCases) {
    // The fields after the text are the expected values once it has been read. Where the text
    // gives no usable value they repeat the starting values set in the loop, except for netLogin.
    struct Case {
        const char* what;
        std::string json;
        const char* userId;
        bool netLogin;
        const char* userName;
        bool debug;
        const char* language;
    } cases[] = {
        {"every key", R"({"userid": "u1", "UserName": "Ann", "IsDebug": -1, "SystemLanaguage": "fr"})", "u1",
         true, "Ann", true, "fr"},
        {"an empty user id gives the default", R"({"userid": ""})", "QBLTUsersManager", false, "old", true,
         "de"},
        {"IsDebug other than -1", R"({"IsDebug": 1})", "before", false, "old", false, "de"},
        {"keys of another type are ignored",
         R"({"userid": 5, "UserName": [], "IsDebug": "-1", "SystemLanaguage": null})", "before", false, "old",
         true, "de"},
        {"IsDebug beyond the int range", R"({"IsDebug": 1e30})", "before", false, "old", true, "de"},
        {"a root that is not an object", R"(["userid", "u2"])", "before", false, "old", true, "de"},
        {"text that does not parse", R"({"userid": "u3")", "before", false, "old", true, "de"},
        {"an empty text", "", "before", false, "old", true, "de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These values are static and outlive a row, so they are set again before each text.
        // "before", "old" and "de" occur in none of the texts, which makes an untouched field easy
        // to recognise.
        Lib_CommonInfo::VELDRAN_setKjhgfdUserId("before");
        Lib_CommonInfo::m_sUserName = "old";
        // Starts as true so that {"IsDebug": 1} shows a change to false, while the string "-1" and
        // the number 1e30 leave it alone.
        Lib_CommonInfo::m_bIsDebug = true;
        Lib_CommonInfo::m_sSystemLanague = "de";
        // Starts as true although only the first row expects true afterwards. Reading the
        // information clears the flag even when the text is empty or does not parse, and only a
        // user id that is not empty sets it.
        Lib_CommonInfo::m_bIsNetLogin = true;
        Lib_CommonInfo::VELDRAN_setKjhgfdCommonInfo(c.json);
        // An empty user id is not the same as a missing one: the empty one replaces "before" with
        // the default id, the missing one keeps "before".
        EXPECT_EQ(Lib_CommonInfo::VELDRAN_getKjhgfdUserId(), c.userId);
        EXPECT_EQ(Lib_CommonInfo::m_bIsNetLogin, c.netLogin);
        EXPECT_EQ(Lib_CommonInfo::m_sUserName, c.userName);
        EXPECT_EQ(Lib_CommonInfo::m_bIsDebug, c.debug);
        EXPECT_EQ(Lib_CommonInfo::m_sSystemLanague, c.language);
    }
}

}  // namespace
