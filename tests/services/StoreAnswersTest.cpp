// Login, logout and cloud-data answers handed from the Java side to the game
// thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Notification.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_PayJni.h"
#include "tests/services/StoreTestSupport.h"

using Pelorin::Lib_CommonInfo;
using Pelorin::Lib_GameAbout;
using Pelorin::Lib_PayJni;

namespace {

class StoreAnswers : public storetest::StoreTest {
protected:
    void SetUp() override {
        storetest::StoreTest::SetUp();
        usePlatform();
        about = storetest::startStore();
        auto* centre = eng::NotificationCenter::getInstance();
        for (const char* name : {"MESSAGE_LOGIN_RESULT", "MESSAGE_LOGIN_OUT_RESULT"}) {
            // The name is captured as a pointer to a string literal, which stays valid after the
            // loop has ended.
            centre->addObserver(
                this,
                [this, name](eng::Object* o) {
                    EXPECT_EQ(o, nullptr);
                    // The user id is read at the moment of the post, so an entry shows whether the
                    // common information had been refreshed by then.
                    posts.push_back(std::string(name) + " " + Lib_CommonInfo::VELDRAN_getKjhgfdUserId());
                },
                name);
        }
    }
    Lib_GameAbout* about = nullptr;
    std::vector<std::string> posts;  // name and the user id when it was posted
};

TEST_F(StoreAnswers, ASuccessfulLoginRefreshesTheCommonInformationBeforeItsPost) {
    about->VELDRAN_loginKjhgfdHand();
    EXPECT_EQ(platform.logins, std::vector<std::string>{"hand"});
    // Set after the store has started, so "player-7" can only come from a second reading made for
    // this login.
    platform.commonInfo = R"({"userid": "player-7"})";
    Lib_PayJni::nativeLoginInResult(true, "welcome");
    // The native call only leaves the answer behind: the state is 1 and nothing is posted. The
    // next frame posts it and puts the state back to 0, which keeps later frames from posting it
    // again.
    EXPECT_EQ(about->VELDRAN_getKjhgfdLoginResult(), 1);
    EXPECT_TRUE(posts.empty());
    fmtest::stepFrames(1);
    EXPECT_EQ(posts, std::vector<std::string>{"MESSAGE_LOGIN_RESULT player-7"});
    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsLoginSuc());
    EXPECT_EQ(about->VELDRAN_getKjhgfdIsLoginError(), "welcome");
    EXPECT_EQ(about->VELDRAN_getKjhgfdLoginResult(), 0);
    fmtest::stepFrames(2);
    EXPECT_EQ(posts.size(), 1u) << "delivered once";
}

TEST_F(StoreAnswers, AFailedLoginPostsWithoutReadingTheCommonInformation) {
    about->VELDRAN_loginKjhgfdAuto();
    // The platform now offers another user, yet the post must still carry the default id, which
    // shows that a failure reads nothing.
    platform.commonInfo = R"({"userid": "someone"})";
    Lib_PayJni::nativeLoginInResult(false, "cancelled");
    fmtest::stepFrames(1);
    EXPECT_EQ(posts, std::vector<std::string>{"MESSAGE_LOGIN_RESULT QBLTUsersManager"});
    EXPECT_FALSE(about->VELDRAN_getKjhgfdIsLoginSuc());
    EXPECT_EQ(about->VELDRAN_getKjhgfdIsLoginError(), "cancelled");

    // A new request clears the message and the answer state.
    about->VELDRAN_loginKjhgfdAuto();
    // The state is -1 from a request until its answer arrives, so an old answer cannot be taken
    // for the new one.
    EXPECT_EQ(about->VELDRAN_getKjhgfdIsLoginError(), "");
    EXPECT_EQ(about->VELDRAN_getKjhgfdLoginResult(), -1);
}

TEST_F(StoreAnswers, LogoutAnswers) {
    struct Case {
        bool ok;
        bool stillLoggedIn;
        const char* message;
    } cases[] = {{true, false, ""}, {false, true, "no network"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok);
        posts.clear();
        // Logs in first, so that the logged-in flag is true and a failed logout can be seen to
        // leave it so.
        Lib_PayJni::nativeLoginInResult(true, "");
        fmtest::stepFrames(1);
        about->VELDRAN_loginKjhgfdOut();
        // Both rows pass the same message, but only the failure keeps it; a successful logout ends
        // with an empty one.
        Lib_PayJni::nativeLoginOutResult(c.ok, "no network");
        fmtest::stepFrames(1);
        // The login above has posted as well, so the logout is the last entry and not the only
        // one.
        EXPECT_EQ(posts.back(), "MESSAGE_LOGIN_OUT_RESULT QBLTUsersManager");
        EXPECT_EQ(about->VELDRAN_getKjhgfdIsLoginSuc(), c.stillLoggedIn);
        EXPECT_EQ(about->VELDRAN_getKjhgfdIsLoginError(), c.message);
    }
    EXPECT_EQ(platform.logins, (std::vector<std::string>{"out", "out"}));
}

TEST_F(StoreAnswers, CloudDataIsFetchedOnTheFrameAfterTheDelayRanOut) {
    // A delay of 0.5 expects frame 31: thirty frames of a sixtieth of a second use it up and the
    // next one fetches. Zero and negative delays have nothing to use up and fetch on the first
    // frame.
    struct Case {
        float delay;
        int frame;  // frames stepped after the request
    } cases[] = {{0.5f, 31}, {0.f, 1}, {-2.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        const int before = platform.fetches;
        Lib_PayJni::nativeToContaingGetNetData(c.delay);
        int frame = 0;
        // The bound of 100 frames turns a fetch that does not come into a failed comparison
        // instead of an endless loop.
        while (platform.fetches == before && frame < 100) {
            fmtest::stepFrames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame);
        // Forty frames are more than the longest delay here needs, so a request that repeated
        // itself would show up.
        fmtest::stepFrames(40);
        EXPECT_EQ(platform.fetches, before + 1) << "fetched once";
    }
}

TEST_F(StoreAnswers, AnswersBeforeTheStoreLayerExistsAreDropped) {
    // The set-up has already started a store, which must go first so that the answers below find
    // none.
    Lib_GameAbout::purgeInstance();
    Lib_PayJni::nativePayResult(1, true);
    Lib_PayJni::nativeLoginInResult(true, "");
    Lib_PayJni::nativeToContaingGetNetData(0);
    // Looks without creating; getInstance() would make the very object whose absence is being
    // checked.
    EXPECT_EQ(Lib_GameAbout::peekInstance(), nullptr) << "no engine object made off the game thread";
    EXPECT_TRUE(eng::LogRecorder::contains("store: purchase answer before the store layer started; dropped"));
    // The user id and the time need no store layer.
    Lib_PayJni::nativeSetCommonInfoUserId("early");
    EXPECT_EQ(Lib_CommonInfo::VELDRAN_getKjhgfdUserId(), "early");
    EXPECT_GT(Lib_PayJni::nativeGetNowTime(), 0);
}

}  // namespace
