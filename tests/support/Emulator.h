// A cross build's tests run under an emulator (qemu-user for armhf), and so
// must the programs of the build that a test starts as children: this
// machine cannot run them itself. A native build has no emulator.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fmtest {

inline bool emulated() {
    return FM_TEST_EMULATOR[0] != '\0';
}

// The emulator's command words, to stand before a program's path.
inline std::vector<std::string> emulatorWords() {
    std::vector<std::string> words;
    std::istringstream in(FM_TEST_EMULATOR);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A program of this build as a shell command line starts it.
inline std::string shellProgram(const std::string& path) {
    std::string line;
    for (const std::string& w : emulatorWords()) line += "'" + w + "' ";
    return line + "'" + path + "'";
}

}  // namespace fmtest

// The host's --java loads a Java VM of this machine, which a cross-built
// host cannot load.
#define FM_SKIP_JAVA_UNDER_EMULATION() \
    if (::fmtest::emulated()) GTEST_SKIP() << "under emulation: no Java VM of the build's processor to load"
