// Test names of a table of cases from each case's `what` text: letters and digits kept, every
// other character an underscore, so that a failing case is named by what it shows.
#pragma once
#include <cctype>
#include <string>

namespace korva::test {

struct by_what {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string n;
        for (const char* s = info.param.what; *s; ++s)
            n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
        return n;
    }
};

}  // namespace korva::test
