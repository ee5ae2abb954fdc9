// The bridge to the app's Java side, on JNI.
//
// The game reaches Java only through static methods, named by class
// ("com/vask/ad/AdsApi"), method name and JNI signature ("(II)Z"); each call
// looks the class and the method up again. Supported parameter and return
// types: Z boolean, I int, F float, J long, Ljava/lang/String; (and V as a
// return type); C++ passes bool, int, float, int64_t and std::string or
// const char* for them.
//
//   eng::JavaBridge::callStaticVoid("com/vask/pay/JniApi", "pay", "(I)V", goodId);
//   bool shown = eng::JavaBridge::callStaticBoolean("com/vask/ad/AdsApi", "showADSInterstitial_Google",
//   "()Z"); std::string info = eng::JavaBridge::callStaticString("com/vask/pay/JniApi", "getShopInfo",
//                                                        "()Ljava/lang/String;");
//
// Failure is never thrown: a call that cannot be made answers false, 0 or ""
// (callStaticVoid answers whether the method ran). A missing class or method
// and a call whose arguments do not fit its signature are logged once per
// name; a Java exception thrown by the method is logged and cleared, never
// left pending. Without a Java VM (the host's default) every call fails
// silently: that is the normal configuration there, not an error, and it
// would otherwise log on every frame that asks.
//
// Threads: any thread may call. A native thread gets a JNI environment on its
// first call (attached to the VM) and is detached when it ends; threads the
// VM already knows keep their own environment. Each call runs in a local
// frame of its own, so long-lived native threads do not collect local
// references.
//
// JNI entry points (Java_..._native* functions) receive Java strings: convert
// them with toStdString(env, s).
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// One argument or result of a static Java call; monostate is void.
using JavaValue = std::variant<std::monostate, bool, int32_t, float, int64_t, std::string>;

// A call as the bridge sees it, for the test responder.
struct JavaCall {
    std::string className;  // "com/vask/ad/AdsApi"
    std::string method;     // "showAlert"
    std::string signature;  // "(Ljava/lang/String;)V"
    std::vector<JavaValue> args;
};

class JavaBridge {
public:
    JavaBridge() = delete;

    // The process's VM: set by the library's JNI_OnLoad, or by whoever
    // creates the VM (the host, a test). Null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread on first use;
    // null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    template <class... A>
    static bool callStaticVoid(const char* cls, const char* method, const char* sig, const A&... args) {
        return call('V', cls, method, sig, {arg(args)...}).has_value();
    }
    template <class... A>
    static bool callStaticBoolean(const char* cls, const char* method, const char* sig, const A&... args) {
        return as<bool>(call('Z', cls, method, sig, {arg(args)...}));
    }
    template <class... A>
    static int32_t callStaticInt(const char* cls, const char* method, const char* sig, const A&... args) {
        return as<int32_t>(call('I', cls, method, sig, {arg(args)...}));
    }
    template <class... A>
    static float callStaticFloat(const char* cls, const char* method, const char* sig, const A&... args) {
        return as<float>(call('F', cls, method, sig, {arg(args)...}));
    }
    template <class... A>
    static int64_t callStaticLong(const char* cls, const char* method, const char* sig, const A&... args) {
        return as<int64_t>(call('J', cls, method, sig, {arg(args)...}));
    }
    template <class... A>
    static std::string callStaticString(const char* cls, const char* method, const char* sig,
                                        const A&... args) {
        return as<std::string>(call('L', cls, method, sig, {arg(args)...}));
    }

    // Java strings, UTF-8 on our side. JNI's own UTF functions speak
    // modified UTF-8 (NUL and characters outside the BMP differ), so both
    // directions go through UTF-16. Bad UTF-8 becomes U+FFFD.
    static std::string toStdString(JNIEnv* env, jstring s);              // "" for null
    static jstring newJavaString(JNIEnv* env, const std::string& utf8);  // a local reference
    static std::u16string utf8ToUtf16(const std::string& utf8);
    static std::string utf16ToUtf8(const std::u16string& utf16);

    // Tests: while a responder is set, calls go to it instead of the VM
    // (after the signature check). It answers the method's result, or
    // nullopt for a method that does not exist. It may be called on any
    // thread. An empty function removes it; forgetMissing() lets the
    // once-per-name lines be logged again.
    using Responder = std::function<std::optional<JavaValue>(const JavaCall&)>;
    static void setResponder(Responder responder);
    static void forgetMissing();

private:
    static JavaValue arg(bool v) { return v; }
    static JavaValue arg(int v) { return static_cast<int32_t>(v); }
    static JavaValue arg(float v) { return v; }
    static JavaValue arg(int64_t v) { return v; }
    static JavaValue arg(const std::string& v) { return v; }
    static JavaValue arg(const char* v) { return std::string(v ? v : ""); }
    template <class T>
    static JavaValue arg(const T&) = delete;  // no silent conversion (double, unsigned, pointers)

    template <class T>
    static T as(const std::optional<JavaValue>& v) {
        if (v)
            if (const T* p = std::get_if<T>(&*v)) return *p;
        return T();
    }

    // ret: the return type's signature letter (V Z I F J, L for String).
    // nullopt when the call was not made.
    static std::optional<JavaValue> call(char ret, const char* cls, const char* method, const char* sig,
                                         std::vector<JavaValue> args);
};

}  // namespace eng
