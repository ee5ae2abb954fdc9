/*
 * Loads a Java VM library at run time, creates a VM with the caller's class path, library folder
 * and options, and calls the app's static start method through JNI. The JNIEnv that startVm hands
 * out goes to startApp and must be used on the same thread, since a JNIEnv belongs to one thread.
 * Failures travel as text: startVm returns null and fills why, startApp returns a non-empty
 * reason.
 */
#include "host/JavaVm.h"

#include <dlfcn.h>

#include <cstdlib>

namespace hostjava {

std::string defaultLibjvm(const std::string& fallback) {
    // A JAVA_HOME that is set but empty counts as unset; otherwise the path would become
    // /lib/server/libjvm.so.
    const char* home = std::getenv("JAVA_HOME");
    if (home && *home) return std::string(home) + "/lib/server/libjvm.so";
    return fallback;
}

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
    texts.insert(texts.end(), setup.options.begin(), setup.options.end());
    // The options only point into the strings of texts, so texts has to be complete before this
    // loop and stay unchanged until create has returned.
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = const_cast<char*>(texts[i].c_str());
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // With JNI_FALSE an option the VM does not recognise fails the creation instead of being
    // skipped, so a mistyped one ends in the error below.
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

std::string startApp(JNIEnv* env) {
    jclass app = env->FindClass("com/vask/desktop/App");
    jmethodID start = app ? env->GetStaticMethodID(app, "start", "()Ljava/lang/String;") : nullptr;
    if (!start) {
        // A failed class or method lookup leaves a Java exception pending, which has to be cleared
        // before further ordinary JNI calls.
        env->ExceptionClear();
        return "the jar has no com.vask.desktop.App.start()";
    }
    auto answer = static_cast<jstring>(env->CallStaticObjectMethod(app, start));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return "com.vask.desktop.App.start() threw";
    }
    std::string text;
    // A null answer leaves text empty, which the caller reads as success.
    if (answer) {
        if (const char* chars = env->GetStringUTFChars(answer, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(answer, chars);
        }
        env->DeleteLocalRef(answer);
    }
    env->DeleteLocalRef(app);
    return text;
}

}  // namespace hostjava
