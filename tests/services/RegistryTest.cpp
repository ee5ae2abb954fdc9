// The class registry and the platform store interface it makes by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "services/Lib_MyClass.h"
#include "services/Lib_PayInterface.h"
#include "services/PayAndroid.h"
#include "tests/services/StoreTestSupport.h"

using Pelorin::Lib_MyClass;
using Pelorin::Lib_MyClassInfo;
using Pelorin::Lib_PayInterface;

namespace {

struct Plain : Lib_MyClass {
    static inline int made = 0;
    static Lib_MyClass* make() {
        ++made;
        return new Plain();
    }
};
struct Other : Lib_MyClass {
    static Lib_MyClass* make() { return new Other(); }
};

// A name is read from other files' static initialisers: no constructor runs for it.
static_assert(std::is_array_v<decltype(Lib_PayInterface::g_sPayName)>);

class Registry : public storetest::StoreTest {};

TEST_F(Registry, TheFirstRecordOfANameStays) {
    static Lib_MyClassInfo plain{"registry-test", &Plain::make};
    static Lib_MyClassInfo other{"registry-test", &Other::make};
    EXPECT_FALSE(Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(nullptr));
    EXPECT_TRUE(Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(&plain));
    EXPECT_TRUE(Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(&other));
    std::unique_ptr<Lib_MyClass> made(Lib_MyClass::VELDRAN_newKjhgfdInstance("registry-test"));
    EXPECT_NE(dynamic_cast<Plain*>(made.get()), nullptr);
    EXPECT_EQ(Lib_MyClass::VELDRAN_newKjhgfdInstance("nothing-of-that-name"), nullptr);
    Lib_MyClass::g_pMapMyClassInfo->erase("registry-test");
}

TEST_F(Registry, ThePlatformInterfaceIsTheAndroidOne) {
    std::unique_ptr<Lib_PayInterface> pay(Lib_PayInterface::create());
    EXPECT_NE(dynamic_cast<Pelorin::PayAndroid*>(pay.get()), nullptr);
}

TEST_F(Registry, AClassOfAnotherKindUnderThePlatformNameGivesNone) {
    usePlatform(false);
    static Lib_MyClassInfo plain{Lib_PayInterface::g_sPayName, &Plain::make};
    Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(&plain);
    const int before = Plain::made;
    EXPECT_EQ(Lib_PayInterface::create(), nullptr);
    EXPECT_EQ(Plain::made, before + 1) << "made, found not to be one, and deleted";
}

// The shared library the app loads: its own registry, filled by its own
// static initialisers, must answer the Android interface too.
TEST(SharedLibrary, AnswersTheAndroidInterface) {
#ifndef FM_GAME_LIBRARY
    GTEST_SKIP() << "an app build's libfruitgame.so exports only its JNI entries";
#else
    void* lib = dlopen(FM_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // Pelorin::Lib_PayInterface::create()
    using Create = Lib_PayInterface* (*)();
    auto create = reinterpret_cast<Create>(dlsym(lib, "_ZN7Pelorin16Lib_PayInterface6createEv"));
    ASSERT_NE(create, nullptr) << dlerror();
    Lib_PayInterface* pay = create();
    ASSERT_NE(pay, nullptr);
    EXPECT_STREQ(typeid(*pay).name(), typeid(Pelorin::PayAndroid).name());
    delete pay;
    // Not closed: the library's registry stays reachable until the end.
#endif
}

}  // namespace
