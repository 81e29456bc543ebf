// Readable names for table-driven tests: a case's description with every character that
// GoogleTest does not accept in a name turned into '_'.
#pragma once

#include <string>

#include <gtest/gtest.h>

inline std::string caseName(const char* description) {
    std::string name(description);
    for (char& c : name) {
        bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) c = '_';
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: names each case after its `what` field.
struct NameByWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};

// Lets GoogleTest print a case as its description instead of its bytes.
#define PRINT_CASE_AS_WHAT(Case) \
    inline void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
