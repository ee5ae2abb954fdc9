// Case tables of parameterised tests: a case struct with a `name` member gets
// that name as the test's suffix (caseName) and as its printed value in test
// listings and failures. A file brings the printer in beside its case structs
// with `using fmtest::operator<<;` in their namespace, where the test
// framework looks for it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace fmtest {

struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};
constexpr CaseName caseName{};

template <class Case, class = decltype(std::declval<const Case&>().name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

}  // namespace fmtest
