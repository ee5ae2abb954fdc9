/*
 * Makes static Java calls over JNI for the typed templates of JavaBridge. A call goes to the test
 * responder if one is set, otherwise to the calling thread's JNI environment, and in both cases
 * only after its arguments have been checked against the parsed signature. The VM path then runs
 * inside a local frame, where callVM looks up the method, converts arguments and result, and
 * clears exceptions. The VM pointer is atomic, while the responder and the set of reported
 * failures share one mutex. setJavaVM has to run before a call can reach Java.
 */
#include "engine/JavaBridge.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace eng {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

std::mutex g_mutex;  // guards the two below
// Shared ownership lets a call in progress finish with its responder after setResponder has
// replaced it.
std::shared_ptr<const JavaBridge::Responder> g_responder;
std::set<std::string> g_reported;

// Logs a line the first time its key comes up.
void logOnce(const std::string& key, const std::string& line) {
    {
        // The inner scope releases the mutex before log runs, so only the set is touched under the
        // lock.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_reported.insert(key).second) return;
    }
    log("%s", line.c_str());
}

// Hands out a copy taken under the lock. The caller runs the responder unlocked, so a responder
// may use the bridge itself without deadlocking.
std::shared_ptr<const JavaBridge::Responder> responder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_responder;
}

// Detaches a thread the bridge attached, when that thread ends.
struct AttachedThread {
    // Stays null unless getEnv attached this thread, so threads the VM already knew are not
    // detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        // A VM that was replaced or forgotten may be gone: leave it alone.
        if (vm && vm == g_vm.load()) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// The kind letter of one JavaValue alternative, as in a signature.
char kindOf(const JavaValue& v) {
    // Must follow the order of the alternatives in JavaValue: an int64_t has index 4 and gives
    // 'J'.
    static const char kinds[] = {'V', 'Z', 'I', 'F', 'J', 'L'};
    return kinds[v.index()];
}

// Splits "(ILjava/lang/String;)Z" into parameter letters "IL" and the return
// letter; false for anything the bridge cannot pass (other objects, arrays,
// double, short, ...).
bool parseSignature(const char* sig, std::string& params, char& ret) {
    static const std::string kString = "Ljava/lang/String;";
    const std::string s = sig ? sig : "";
    if (s.empty() || s[0] != '(') return false;
    size_t i = 1;
    params.clear();
    // Reads one type at i and steps past it only on success. Void is accepted for the return type
    // alone.
    auto one = [&](bool allowVoid, char& out) {
        if (i >= s.size()) return false;
        const char c = s[i];
        if (c == 'Z' || c == 'I' || c == 'F' || c == 'J' || (allowVoid && c == 'V')) {
            out = c;
            ++i;
            return true;
        }
        if (s.compare(i, kString.size(), kString) == 0) {
            out = 'L';
            i += kString.size();
            return true;
        }
        return false;
    };
    while (i < s.size() && s[i] != ')') {
        char c;
        if (!one(false, c)) return false;
        params += c;
    }
    if (i >= s.size()) return false;
    ++i;
    // The return type must also end the text, so "()ZZ" is refused.
    return one(true, ret) && i == s.size();
}

// Null parts become empty text, because call() builds this description before it checks them.
std::string describe(const char* cls, const char* method, const char* sig) {
    return std::string(cls ? cls : "") + "." + (method ? method : "") + " " + (sig ? sig : "");
}

// A pending exception is cleared and logged with its own text.
bool clearException(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable ex = env->ExceptionOccurred();
    // Must come before the lookups below: JNI permits very few calls while an exception is
    // pending. The reference in ex stays valid.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (jclass c = env->GetObjectClass(ex)) {
        jmethodID toString = env->GetMethodID(c, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
            if (!env->ExceptionCheck() && s) text = JavaBridge::toStdString(env, s);
        }
        // toString may be missing or throw in its turn; that second exception is dropped and the
        // placeholder text is logged.
        env->ExceptionClear();
    }
    log("JavaBridge: %s threw %s", what.c_str(), text.c_str());
    return true;
}

// Expects a non-null class and method and arguments that already match sig. It frees no local
// references, since the frame pushed by call() releases them on every return path.
std::optional<JavaValue> callVM(JNIEnv* env, char ret, const char* cls, const char* method, const char* sig,
                                const std::vector<JavaValue>& args) {
    const std::string what = describe(cls, method, sig);
    jclass clazz = env->FindClass(cls);
    if (!clazz) {
        // A failed lookup leaves a Java error pending, which would upset the next JNI call on this
        // thread.
        env->ExceptionClear();
        logOnce(std::string("class ") + cls, std::string("JavaBridge: class not found: ") + cls);
        return std::nullopt;
    }
    jmethodID id = env->GetStaticMethodID(clazz, method, sig);
    if (!id) {
        env->ExceptionClear();
        logOnce(what, "JavaBridge: method not found: " + what);
        return std::nullopt;
    }
    std::vector<jvalue> jargs(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
        const JavaValue& a = args[k];
        switch (kindOf(a)) {
            case 'Z':
                jargs[k].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE;
                break;
            case 'I':
                jargs[k].i = std::get<int32_t>(a);
                break;
            case 'F':
                jargs[k].f = std::get<float>(a);
                break;
            case 'J':
                jargs[k].j = std::get<int64_t>(a);
                break;
            // Only strings get here: a void value has kind 'V', which parseSignature never yields
            // for a parameter.
            default:
                jargs[k].l = JavaBridge::newJavaString(env, std::get<std::string>(a));
                if (!jargs[k].l) {
                    clearException(env, what);
                    return std::nullopt;
                }
                break;
        }
    }
    const jvalue* a = jargs.data();
    // Starts as monostate and stays so for 'V'. The returned optional still holds a value, which
    // is how callStaticVoid tells that the method ran.
    JavaValue result;
    switch (ret) {
        case 'V':
            env->CallStaticVoidMethodA(clazz, id, a);
            break;
        case 'Z':
            result = env->CallStaticBooleanMethodA(clazz, id, a) != JNI_FALSE;
            break;
        case 'I':
            result = static_cast<int32_t>(env->CallStaticIntMethodA(clazz, id, a));
            break;
        case 'F':
            result = static_cast<float>(env->CallStaticFloatMethodA(clazz, id, a));
            break;
        case 'J':
            result = static_cast<int64_t>(env->CallStaticLongMethodA(clazz, id, a));
            break;
        default: {
            auto s = static_cast<jstring>(env->CallStaticObjectMethodA(clazz, id, a));
            // After a throw the returned reference means nothing, so the exception is left for the
            // check below. A plain null string becomes "".
            if (env->ExceptionCheck()) break;
            result = JavaBridge::toStdString(env, s);
            break;
        }
    }
    if (clearException(env, what)) return std::nullopt;
    return result;
}

}  // namespace

void JavaBridge::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JavaBridge::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JavaBridge::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    // JNI_OK means the thread is attached already and JNI_EDETACHED that it may be attached now;
    // other codes are logged once and give null.
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) {
        logOnce("GetEnv",
                "JavaBridge: no JNI environment for this thread (error " + std::to_string(got) + ")");
        return nullptr;
    }
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        logOnce("attach", "JavaBridge: a thread could not be attached to the Java VM");
        return nullptr;
    }
    // Recorded only after the bridge's own attach, so that t_attached detaches the thread when it
    // ends.
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

std::optional<JavaValue> JavaBridge::call(char ret, const char* cls, const char* method, const char* sig,
                                          std::vector<JavaValue> args) {
    std::shared_ptr<const Responder> fake = responder();
    // With a responder set, no VM is needed and the thread is not attached.
    JNIEnv* env = fake ? nullptr : getEnv();
    if (!fake && !env) return std::nullopt;

    const std::string what = describe(cls, method, sig);
    std::string params;
    char declared = 0;
    // The order matters: declared and params are meaningful only once parseSignature has
    // succeeded. callStaticInt with "(I)Z" fails here, as 'Z' is not 'I'.
    bool fits = cls && method && parseSignature(sig, params, declared) && declared == ret &&
                params.size() == args.size();
    // The sizes are known to be equal by now, so params[k] is in range. Two ints passed to "(IF)V"
    // fail at k = 1.
    for (size_t k = 0; fits && k < args.size(); ++k) fits = kindOf(args[k]) == params[k];
    if (!fits) {
        // Passing JNI a value of another type than declared is undefined.
        logOnce("misfit " + what, "JavaBridge: arguments or result do not fit the signature of " + what);
        return std::nullopt;
    }

    if (fake) {
        std::optional<JavaValue> answer = (*fake)(JavaCall{cls, method, sig, std::move(args)});
        if (!answer) logOnce(what, "JavaBridge: method not found: " + what);
        return answer;
    }
    // Leaves room for one string per argument plus the few references that callVM and
    // clearException create.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != JNI_OK) {
        clearException(env, what);
        return std::nullopt;
    }
    std::optional<JavaValue> result = callVM(env, ret, cls, method, sig, args);
    // The result holds C++ values only, so no reference has to outlive the frame.
    env->PopLocalFrame(nullptr);
    return result;
}

std::u16string JavaBridge::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // decodeUtf8 has to advance i, as the loop has no step of its own.
        const uint32_t cp = decodeUtf8(utf8, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 less 0x10000 is 0xF600; its top bits 0x3D give 0xD83D and its low ten bits
            // 0x200 give 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string JavaBridge::utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The reverse: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i
            // consumes the second unit of the pair.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        }
        appendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

std::string JavaBridge::toStdString(JNIEnv* env, jstring s) {
    if (!env || !s) return "";
    const jsize n = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<size_t>(n));
    // Copies the units out, so there is no pinned buffer to release afterwards.
    if (n > 0) env->GetStringRegion(s, 0, n, units.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "";
    }
    return utf16ToUtf8(std::u16string(units.begin(), units.end()));
}

jstring JavaBridge::newJavaString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    const std::u16string u = utf8ToUtf16(utf8);
    const std::vector<jchar> units(u.begin(), u.end());
    // An empty vector may have a null data pointer; this gives NewString a valid address with
    // length 0.
    static const jchar kNone = 0;
    return env->NewString(units.empty() ? &kNone : units.data(), static_cast<jsize>(units.size()));
}

void JavaBridge::setResponder(Responder r) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty function is stored as a null pointer because call() tests the pointer; a wrapped
    // empty function would look set and throw when called.
    g_responder = r ? std::make_shared<const Responder>(std::move(r)) : nullptr;
}

void JavaBridge::forgetMissing() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_reported.clear();
}

}  // namespace eng
