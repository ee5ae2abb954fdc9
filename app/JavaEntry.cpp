// The library's load hooks for the Java VM that loads it (System.loadLibrary),
// in the app build and the host's alike.
#include "engine/JavaBridge.h"

extern "C" {

// Only hands the VM to the bridge: the game starts when the app says so, as on
// a device, where the view exists first.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    if (eng::JavaBridge::getJavaVM() == vm) eng::JavaBridge::setJavaVM(nullptr);
}

}  // extern "C"
