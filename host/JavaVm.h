// Starting the app's Java side in this process: a Java VM from a libjvm found
// at run time (the game library never links it), with our jar on the class
// path and the game library's folder as the place System.loadLibrary looks,
// so that the VM opens the very library this process loaded and hands itself
// over in its JNI_OnLoad.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace hostjava {

struct VmSetup {
    std::string libjvm;                // path of libjvm.so
    std::string classPath;             // the app's jar
    std::string libraryPath;           // the folder of libfruitgame.so
    std::vector<std::string> options;  // more VM options ("-Dname=value")
};

// $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set, else the fallback.
std::string defaultLibjvm(const std::string& fallback);

// Creates the process's one Java VM; the calling thread becomes its first
// thread. Null, with the reason in why, when that fails. A process cannot
// make a second VM, not even after destroying the first.
JavaVM* startVm(const VmSetup& setup, JNIEnv** env, std::string& why);

// The desktop stand-ins' policies ("key=value;key=value", see --help), checked
// before any VM starts: "" when the text is one the stand-in takes, else why
// not. The Java side reads the same text itself (PolicyText.java).
std::string adsPolicyProblem(const std::string& text);
std::string storePolicyProblem(const std::string& text);
// How long the store takes to answer under a policy it takes, in milliseconds.
int storeDelayMs(const std::string& text);

// The Java side's journal since the last take, one line a call ("ui
// showADSInterstitial_Google() -> true"), each ended by a newline; "" when
// it has none or cannot be read.
std::string takeJournal(JNIEnv* env);

// Runs the desktop app's start, which loads the native library as the
// activity does on a phone. Answers "" or the reason it failed.
std::string startApp(JNIEnv* env);

// Runs the desktop app's stop on the thread that started it: the Java side's
// own threads end, so that none calls into the library while the process's
// static destructors run. Answers "" or the reason it failed.
std::string stopApp(JNIEnv* env);

}  // namespace hostjava
