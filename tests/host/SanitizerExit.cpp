// Host runs under the sanitizers end with a status of their own when they
// report, so that a report is never taken for one of the host's exit codes
// (a level that cannot start exits with 1, the sanitizers' default).
#include <cstdlib>
#include <string>

namespace {

void appendOption(const char* variable, const char* option) {
    const char* old = std::getenv(variable);
    std::string value = old && *old ? std::string(old) + ":" + option : std::string(option);
    setenv(variable, value.c_str(), 1);
}

const bool kMarked = [] {
    appendOption("ASAN_OPTIONS", "exitcode=86");
    appendOption("UBSAN_OPTIONS", "exitcode=86");
    return true;
}();

}  // namespace
