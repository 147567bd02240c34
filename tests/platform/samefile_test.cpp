// Two names reach the same file: the guard that keeps a copy or rename from truncating a file
// onto itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dosfile.h"
#include "support/tempdir.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// One row: two names in DOS or Unix form, and whether dos_samefile must say that they reach one
// file.
struct Case {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

TEST(DosSameFile, NamesThatReachOneFile) {
    const test::temp_dir tmp{"samefile"};
    const fs::path& root = tmp.path();
    fs::create_directories(root / "records");
    std::ofstream(root / "records" / "cust.elt") << "x";
    std::ofstream(root / "records" / "other.elt") << "y";
    // A hard link and a symbolic link give cust.elt names that no comparison of text could match;
    // the answer has to come from the file itself.
    fs::create_hard_link(root / "records" / "cust.elt", root / "records" / "hard.elt");
    fs::create_symlink(root / "records" / "cust.elt", root / "records" / "soft.elt");
    // Declared after tmp and so destroyed before it. The names in the table are relative, so they
    // resolve only once the directory has been entered.
    const test::cwd_guard cwd;
    cwd.enter(root);
    // new.elt is never created, so its rows have no file to compare. The last row must be decided
    // by the names alone, after case and separators are evened out.
    const Case cases[] = {
        {"same name", "records\\cust.elt", "records\\cust.elt", true},
        {"other case and separator", "RECORDS\\CUST.ELT", "records/cust.elt", true},
        {"dot and doubled separators", "records\\.\\cust.elt", "records\\\\cust.elt", true},
        {"hard link", "records\\hard.elt", "records\\cust.elt", true},
        {"symbolic link", "records\\soft.elt", "records\\cust.elt", true},
        {"another file", "records\\other.elt", "records\\cust.elt", false},
        {"a new name", "records\\new.elt", "records\\cust.elt", false},
        {"one new name twice", "records\\new.elt", "RECORDS\\NEW.ELT", true},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_samefile(c.a, c.b), c.same) << c.name;
}

}  // namespace
}  // namespace korva
