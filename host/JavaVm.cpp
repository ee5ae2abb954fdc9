/*
 * Checks the policy texts for ads and store, and starts a Java VM inside this process to run the
 * app's Java side in it. Both policies go through one reader driven by a table of keys, so a new
 * key needs only a table row. The VM calls build on each other: startVm gives the JNIEnv that
 * startApp, takeJournal and stopApp need. Failures come back as text, and a pending Java exception
 * is cleared before a function returns, since few JNI calls are allowed while one is pending.
 */
#include "host/JavaVm.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace hostjava {

namespace {

// One key of a policy and the values it takes.
struct PolicyKey {
    // Names takes a comma-separated list, or "none" or "all" alone; Words takes exactly one of the
    // words; Number takes a whole number in the range.
    enum Kind { Names, Words, Number };
    const char* name;
    Kind kind;
    std::vector<std::string> words;  // the names or words allowed
    // Both ends are allowed, and only the Number kind reads them.
    int min = 0, max = 0;            // a number's range
};

// Must stay above kAdsKeys, which copies it while the file's globals are built from top to bottom.
const std::vector<std::string> kNetworks = {"Google",   "Facebook", "unity",    "Chartboost", "Vungle",
                                            "Applovin", "Google_M", "Google_L", "Facebook_H"};
const std::vector<PolicyKey> kAdsKeys = {
    {"interstitial", PolicyKey::Names, kNetworks}, {"video", PolicyKey::Names, kNetworks},
    {"watch", PolicyKey::Words, {"full", "skip"}}, {"delay", PolicyKey::Number, {}, 0, 600000},
    {"banner", PolicyKey::Number, {}, 0, 10000},   {"bannerReady", PolicyKey::Words, {"yes", "no"}},
    {"native", PolicyKey::Words, {"yes", "no"}},
};
const std::vector<PolicyKey> kStoreKeys = {
    {"pay", PolicyKey::Words, {"ok", "fail", "none"}},
    {"delay", PolicyKey::Number, {}, 0, 600000},
    {"login", PolicyKey::Words, {"ok", "fail"}},
};
// Used when a store policy gives no delay or is refused.
constexpr int kStoreDelayMs = 300;

// Blanks and control characters off both ends, as Java's trim takes them.
std::string trimmed(const std::string& s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be trimmed as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(s.begin(), s.end(), blank);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), blank).base();
    // In an all-blank text first is the end and last the beginning, so the test also keeps a
    // reversed range from being copied.
    return first < last ? std::string(first, last) : std::string();
}

// Java's split: the pieces between separators, trailing empty ones dropped
// (but an empty text is one empty piece).
std::vector<std::string> split(const std::string& s, char separator) {
    // "a,,b,," gives "a", "" and "b"; "," alone gives no pieces at all.
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; (at = s.find(separator, from)) != std::string::npos; from = at + 1)
        pieces.push_back(s.substr(from, at - from));
    pieces.push_back(s.substr(from));
    if (s.empty()) return pieces;
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

// A decimal number with an optional sign, as Java's Integer.parseInt reads one.
bool wholeNumber(const std::string& s, long long& out) {
    // A sign with no digits after it is refused below, as is the empty text, where sign and size
    // are both 0.
    const size_t sign = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (sign == s.size() || !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(sign), s.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // strtoll reports overflow only through errno and never resets it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return errno == 0;
}

// The values a policy text gives, or why it is refused.
std::string readPolicy(const std::string& text, const std::vector<PolicyKey>& keys,
                       std::map<std::string, std::string>& values) {
    // Two passes: the first collects the entries, the second checks them in table order. A
    // repeated key keeps its last value, so "delay=-1;delay=5" passes as 5, and with several bad
    // values the one reported is the first in the table, not in the text.
    std::vector<std::string> names;
    for (const PolicyKey& k : keys) names.push_back(k.name);
    for (const std::string& part : split(text, ';')) {
        const std::string entry = trimmed(part);
        // Lets an empty policy, a closing ";" or a doubled one through.
        if (entry.empty()) continue;
        const size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) return "expected key=value, got \"" + entry + "\"";
        const std::string key = trimmed(entry.substr(0, eq));
        if (std::find(names.begin(), names.end(), key) == names.end())
            return "unknown key \"" + key + "\" (known: " + joined(names) + ")";
        // Only the first "=" divides, so a value may hold more of them.
        values[key] = trimmed(entry.substr(eq + 1));
    }
    for (const PolicyKey& k : keys) {
        const auto found = values.find(k.name);
        if (found == values.end()) continue;
        const std::string& v = found->second;
        const auto allowed = [&](const std::string& w) {
            return std::find(k.words.begin(), k.words.end(), w) != k.words.end();
        };
        if (k.kind == PolicyKey::Words && !allowed(v))
            return std::string(k.name) + "=" + v + ": expected one of " + joined(k.words);
        long long n = 0;
        // The number is parsed as a long long, so 3000000000 is still read correctly and then
        // refused by the range.
        if (k.kind == PolicyKey::Number && (!wholeNumber(v, n) || n < k.min || n > k.max))
            return std::string(k.name) + "=" + v + ": expected a whole number from " + std::to_string(k.min) +
                   " to " + std::to_string(k.max);
        // "none" and "all" count only as the whole value: "Google, unity" passes, "none,Google" is
        // refused.
        if (k.kind == PolicyKey::Names && v != "none" && v != "all")
            for (const std::string& piece : split(v, ','))
                if (!allowed(trimmed(piece)))
                    return std::string(k.name) + ": unknown name \"" + trimmed(piece) +
                           "\" (known: " + joined(k.words) + ")";
    }
    return "";
}

// The text of a string a call answered ("" for null), its reference let go.
std::string takeText(JNIEnv* env, jstring s) {
    std::string text;
    if (!s) return text;
    if (const char* chars = env->GetStringUTFChars(s, nullptr)) {
        text = chars;
        env->ReleaseStringUTFChars(s, chars);
    }
    // Native code that does not return to Java keeps its local references until it deletes them,
    // so a call made every frame would pile them up.
    env->DeleteLocalRef(s);
    return text;
}

}  // namespace

// Answers "" for an acceptable text; the values read are dropped.
std::string adsPolicyProblem(const std::string& text) {
    std::map<std::string, std::string> values;
    return readPolicy(text, kAdsKeys, values);
}

std::string storePolicyProblem(const std::string& text) {
    std::map<std::string, std::string> values;
    return readPolicy(text, kStoreKeys, values);
}

// "delay=50" gives 50; "pay=ok" gives 300, and so does "delay=700000", because a refused policy
// counts as a whole. An accepted delay is at most 600000, so the cast to int keeps it.
int storeDelayMs(const std::string& text) {
    std::map<std::string, std::string> values;
    long long n = kStoreDelayMs;
    if (!readPolicy(text, kStoreKeys, values).empty() || !values.count("delay") ||
        !wholeNumber(values["delay"], n))
        return kStoreDelayMs;
    return static_cast<int>(n);
}

// An empty JAVA_HOME counts as unset. The path is not tested here; a wrong one shows when startVm
// loads it.
std::string defaultLibjvm(const std::string& fallback) {
    const char* home = std::getenv("JAVA_HOME");
    if (home && *home) return std::string(home) + "/lib/server/libjvm.so";
    return fallback;
}

// Answers null and fills why on failure, and sets env only on success. That env belongs to the
// calling thread, so other threads must attach to the VM for their own.
JavaVM* startVm(const VmSetup& setup, JNIEnv** env, std::string& why) {
    // Kept loaded for the life of the process, as the VM is.
    void* jvm = dlopen(setup.libjvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!jvm) {
        const char* err = dlerror();
        why = "cannot load " + setup.libjvm + ": " + (err ? err : "unknown error");
        return nullptr;
    }
    using CreateVm = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateVm>(dlsym(jvm, "JNI_CreateJavaVM"));
    if (!create) {
        why = setup.libjvm + " has no JNI_CreateJavaVM";
        return nullptr;
    }
    std::vector<std::string> texts = {
        "-Djava.class.path=" + setup.classPath,
        "-Djava.library.path=" + setup.libraryPath,
        // The process keeps its own signal handling (Ctrl-C, sanitizers' reports).
        "-Xrs",
        // One collector thread: the game does not need more, and machines are shared.
        "-XX:+UseSerialGC",
        // Nothing outside the process is to attach to the game's VM.
        "-XX:+DisableAttachMechanism",
    };
    // Must come before the pointers are taken below: growing texts would move the strings, and the
    // options point into them until the VM is created.
    texts.insert(texts.end(), setup.options.begin(), setup.options.end());
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = const_cast<char*>(texts[i].c_str());
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being passed over.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* made = nullptr;
    const jint rc = create(&vm, &made, &args);
    if (rc != JNI_OK || !vm) {
        why = "JNI_CreateJavaVM failed with " + std::to_string(rc);
        return nullptr;
    }
    *env = static_cast<JNIEnv*>(made);
    return vm;
}

std::string takeJournal(JNIEnv* env) {
    // Looked up once: the host asks every frame.
    static jclass journal = nullptr;
    static jmethodID take = nullptr;
    if (!journal) {
        jclass local = env->FindClass("com/vask/desktop/Journal");
        take = local ? env->GetStaticMethodID(local, "take", "()Ljava/lang/String;") : nullptr;
        // A failed lookup leaves journal null, so the next call tries again.
        if (!take) {
            env->ExceptionClear();
            return "";
        }
        // The class found is a local reference, which does not last; the global one also keeps the
        // class loaded, and with it the method ID valid.
        journal = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(journal, take));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "";
    }
    return takeText(env, text);
}

namespace {

// Calls the static method name of com.vask.desktop.App, which takes no
// arguments, through call (the JNI call of its result type). Answers "" or
// why it could not.
template <class Call>
std::string callApp(JNIEnv* env, const char* name, const char* signature, Call call) {
    jclass app = env->FindClass("com/vask/desktop/App");
    jmethodID method = app ? env->GetStaticMethodID(app, name, signature) : nullptr;
    std::string why;
    if (!method) {
        env->ExceptionClear();
        why = std::string("the jar has no com.vask.desktop.App.") + name + "()";
    } else {
        call(app, method);
        if (env->ExceptionCheck()) {
            // Prints the Java stack trace, which the short reason returned does not carry.
            env->ExceptionDescribe();
            env->ExceptionClear();
            why = std::string("com.vask.desktop.App.") + name + "() threw";
        }
    }
    if (app) env->DeleteLocalRef(app);
    return why;
}

}  // namespace

// Gives the text that start() itself answered, or the reason the call failed. The answer is read
// only when nothing was thrown, as a call's result means nothing after an exception.
std::string startApp(JNIEnv* env) {
    jstring answer = nullptr;
    const std::string why = callApp(env, "start", "()Ljava/lang/String;", [&](jclass app, jmethodID start) {
        answer = static_cast<jstring>(env->CallStaticObjectMethod(app, start));
    });
    return why.empty() ? takeText(env, answer) : why;
}

std::string stopApp(JNIEnv* env) {
    jboolean stopped = JNI_FALSE;
    std::string why = callApp(env, "stop", "()Z", [&](jclass app, jmethodID stop) {
        stopped = env->CallStaticBooleanMethod(app, stop);
    });
    // A false answer becomes a reason only when the call itself worked, so a missing method or an
    // exception keeps its own text.
    if (why.empty() && !stopped) why = "a Java thread did not end within two seconds";
    return why;
}

}  // namespace hostjava
