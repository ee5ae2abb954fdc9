// The Android store interface through the engine's Java bridge, with the
// tests' stand-in for the Java side, and the JNI entries it answers through.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/JavaBridge.h"
#include "lib/Lib_TimeTools.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_ShopInfo.h"
#include "services/PayAndroid.h"
#include "tests/services/StoreTestSupport.h"
#include "tests/support/FakeJava.h"

extern "C" {
// These entries have C linkage, so the linker matches them by name alone. A parameter list changed
// only here would still link and then pass wrong arguments, so the declarations must be kept in
// step with the definitions by hand.
void Java_com_vask_pay_JniApi_nativePayResult(JNIEnv*, jclass, jint, jboolean);
void Java_com_vask_pay_JniApi_nativeLoginInResult(JNIEnv*, jclass, jboolean, jstring);
void Java_com_vask_pay_JniApi_nativeLoginOutResult(JNIEnv*, jclass, jboolean, jstring);
void Java_com_vask_pay_JniApi_nativeDownLoadHeadUrl(JNIEnv*, jclass, jstring);
void Java_com_vask_pay_JniApi_nativeToContaingGetNetData(JNIEnv*, jclass, jfloat);
jlong Java_com_vask_pay_JniApi_nativeGetNowTime(JNIEnv*, jclass);
void Java_com_vask_pay_JniApi_nativeSetCommonInfoUserId(JNIEnv*, jclass, jstring);
}

using eng::JavaValue;
using Pelorin::PayAndroid;

namespace {

// Unless a test calls usePlatform, no other platform is registered and the store picks PayAndroid.
// Two of the tests check that choice with a dynamic_cast before they rely on it.
class PayAndroidTest : public storetest::StoreTest {};

TEST_F(PayAndroidTest, EachOperationCallsItsJavaMethod) {
    struct Case {
        // Operations that return nothing use the comma operator to call first and then give an
        // empty string, so one function type covers both kinds.
        std::function<std::string(PayAndroid&)> operation;  // answers what a text operation gave
        const char* method;
        const char* signature;
        std::vector<JavaValue> args;
    } cases[] = {
        {[](PayAndroid& p) { return p.pay(4), std::string(); }, "pay", "(I)V", {int32_t{4}}},
        {[](PayAndroid& p) { return p.VELDRAN_gameKjhgfdExit(), std::string(); }, "gameExit", "()V", {}},
        {[](PayAndroid& p) { return p.VELDRAN_getKjhgfdShopInfo(); },
         "getShopInfo",
         "()Ljava/lang/String;",
         {}},
        {[](PayAndroid& p) { return p.VELDRAN_getKjhgfdCommonInfo(); },
         "getCommonInfo",
         "()Ljava/lang/String;",
         {}},
        {[](PayAndroid& p) { return p.VELDRAN_savaKjhgfdNetData("progré", 3), std::string(); },
         "savaNetData",
         "(Ljava/lang/String;I)V",
         {std::string("progré"), int32_t{3}}},
        {[](PayAndroid& p) { return p.VELDRAN_getKjhgfdNetSavaData(); },
         "getNetSavaData",
         "()Ljava/lang/String;",
         {}},
        {[](PayAndroid& p) { return p.VELDRAN_toKjhgfdGetNetData(), std::string(); },
         "toGetNetData",
         "()V",
         {}},
        {[](PayAndroid& p) { return p.VELDRAN_loginKjhgfdAuto(), std::string(); }, "loginAuto", "()V", {}},
        {[](PayAndroid& p) { return p.VELDRAN_loginKjhgfdHand(), std::string(); }, "loginHand", "()V", {}},
        {[](PayAndroid& p) { return p.VELDRAN_loginKjhgfdOut(), std::string(); }, "loginOut", "()V", {}},
    };
    // The same object is used with a Java side that has the method and then with one that lacks
    // it. A text or method kept from the first would show up as a wrong result in the second.
    PayAndroid pay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The last character of a JNI signature belongs to the return type. "()Ljava/lang/String;"
        // ends in ';' and returns a text, while "(Ljava/lang/String;I)V" ends in V and returns
        // nothing although it takes one.
        const bool text = std::string(c.signature).back() == ';';
        {
            fmtest::FakeJava java;
            // The accented letters here and in the savaNetData argument check that text outside
            // ASCII survives the crossing in both directions.
            java.answer(c.method, text ? JavaValue(std::string("{\"a\": \"ü\"}")) : JavaValue());
            EXPECT_EQ(c.operation(pay), text ? "{\"a\": \"ü\"}" : "");
            const auto calls = java.calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].call.className, "com/vask/pay/JniApi");
            EXPECT_EQ(calls[0].call.method, c.method);
            EXPECT_EQ(calls[0].call.signature, c.signature);
            EXPECT_EQ(calls[0].call.args, c.args);
        }
        // A Java side without the method: nothing is called and a text is "".
        fmtest::FakeJava missing;
        EXPECT_EQ(c.operation(pay), "");
    }
    // init and the shop refresh reach no Java method.
    fmtest::FakeJava java;
    pay.init();
    pay.VELDRAN_upKjhgfdShopInfo();
    EXPECT_TRUE(java.calls().empty());
}

TEST_F(PayAndroidTest, TheStoreStartsOnTheJavaSidesTextsAndBuysThroughIt) {
    fmtest::FakeJava java;
    // The answers must be in place before startStore, because the start is what reads both texts.
    // The shop ids are strings in the JSON but are looked up as ints afterwards.
    java.answer("getShopInfo",
                JavaValue(std::string(
                    R"({"shop": [{"shopId": "1", "des": "US$0.99"}, {"shopId": "5", "des": "€9"}]})")));
    java.answer("getCommonInfo", JavaValue(std::string(R"({"userid": "java-user"})")));
    java.answer("pay", JavaValue());
    Pelorin::Lib_GameAbout* about = storetest::startStore();
    EXPECT_NE(dynamic_cast<PayAndroid*>(about->getPayInterface()), nullptr);
    EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(1), "US$0.99");
    EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(5), "€9");
    EXPECT_EQ(Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId(), "java-user");

    storetest::RecordingListener shop;
    shop.pay(5);
    EXPECT_EQ(java.count("pay"), 1u);
    // Java's answer comes in through the JNI entry and is only recorded there. The listener hears
    // of it in the frame that follows, with the good's id and not the pay id.
    Java_com_vask_pay_JniApi_nativePayResult(nullptr, nullptr, 5, JNI_TRUE);
    fmtest::stepFrames(1);
    EXPECT_EQ(shop.received, (std::vector<storetest::Received>{{5, true}}));
}

// With no Java method to call, no answer can ever come back. The store therefore has to produce
// the failure itself, and it delivers it through the same frame update as a real answer.
TEST_F(PayAndroidTest, APurchaseThatReachesNoJavaSideFails) {
    Pelorin::Lib_GameAbout* about = storetest::startStore();
    ASSERT_NE(dynamic_cast<PayAndroid*>(about->getPayInterface()), nullptr);
    storetest::RecordingListener shop;
    {
        // The block ends this Java side before the next one is made, so the second purchase meets
        // one that does have a pay method.
        fmtest::FakeJava java;  // without a pay method
        shop.pay(2);
        fmtest::stepFrames(1);
        EXPECT_EQ(shop.received, (std::vector<storetest::Received>{{2, false}}));
    }
    // The good is not left blocked: the next purchase goes out.
    fmtest::FakeJava java;
    java.answer("pay", JavaValue());
    shop.pay(2);
    EXPECT_EQ(java.count("pay"), 1u);
    // Waiting in the first record shows that good 2 is open again and now awaits Java's answer,
    // instead of still holding the failed purchase.
    EXPECT_EQ(about->pendingPurchases()[0].state, Pelorin::PayRequest::Waiting);
}

TEST_F(PayAndroidTest, TheEntriesRecordForTheGameThread) {
    // The recording platform is registered before the store starts, since the start chooses the
    // interface. The JNI entries are called directly and work the same whichever platform is in
    // use.
    usePlatform();
    Pelorin::Lib_GameAbout* about = storetest::startStore();
    storetest::RecordingListener shop;
    shop.pay(2);
    // Null Java strings arrive as "".
    Java_com_vask_pay_JniApi_nativePayResult(nullptr, nullptr, 2, JNI_FALSE);
    Java_com_vask_pay_JniApi_nativeLoginInResult(nullptr, nullptr, JNI_TRUE, nullptr);
    Java_com_vask_pay_JniApi_nativeLoginOutResult(nullptr, nullptr, JNI_FALSE, nullptr);
    Java_com_vask_pay_JniApi_nativeDownLoadHeadUrl(nullptr, nullptr, nullptr);
    Java_com_vask_pay_JniApi_nativeToContaingGetNetData(nullptr, nullptr, 0.f);
    Java_com_vask_pay_JniApi_nativeSetCommonInfoUserId(nullptr, nullptr, nullptr);
    EXPECT_EQ(Java_com_vask_pay_JniApi_nativeGetNowTime(nullptr, nullptr),
              Pelorin::Lib_TimeTools::VELDRAN_getKjhgfdTimestamp());
    // Checked before any frame runs: the user id is stored by the entry itself, while the purchase
    // answer below needs the update.
    EXPECT_EQ(Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId(), "");
    fmtest::stepFrames(1);
    EXPECT_EQ(shop.received, (std::vector<storetest::Received>{{2, false}}));
    // The successful login is followed by a logout that reports failure, so the user must still
    // count as logged in.
    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsLoginSuc());
    EXPECT_EQ(platform.fetches, 1);
}

}  // namespace
