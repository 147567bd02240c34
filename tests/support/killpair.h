// Two files saved as a pair (the first put in place, then the second), checked as each run of
// for_each_kill left them: the whole run gives the new pair; after a kill each file is whole,
// either new or as the driver's copy of the old one shows it, and the second is never new beside
// the old first. Only a kill between the two renames may leave the new first beside the old
// second; `mixed` counts those runs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/killpoints.h"
#include "support/tempdir.h"

namespace korva::test {

struct kill_pair {
    std::string first, second;          // the pair, in the run's folder
    std::string old_first, old_second;  // the driver's copies of the old pair, beside them
    const char* newer;                  // the failure of a second file newer than the first
    std::string new_first{}, new_second{};  // as the whole run left them
    int mixed = 0;

    // The pair in the folder `at` that the run p left: false for the whole run (its pair kept as
    // the new one), true after a killed run's pair was checked; second_new tells which second
    // file it holds.
    bool check(const std::filesystem::path& at, const kill_point* p, bool* second_new = nullptr) {
        const std::string one = read_bytes(at / first), two = read_bytes(at / second);
        if (!p) {
            new_first = one;
            new_second = two;
            EXPECT_NE(new_first, read_bytes(at / old_first));
            return false;
        }
        const bool one_new = one == new_first, two_new = two == new_second;
        EXPECT_TRUE(one_new || one == read_bytes(at / old_first)) << one.size() << " bytes";
        EXPECT_TRUE(two_new || two == read_bytes(at / old_second)) << two.size() << " bytes";
        EXPECT_FALSE(two_new && !one_new) << newer;
        mixed += one_new && !two_new;
        if (second_new) *second_new = two_new;
        return true;
    }
};

}  // namespace korva::test
