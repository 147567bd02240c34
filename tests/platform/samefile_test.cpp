// Two names reach the same file: the guard that keeps a copy or rename from truncating a file
// onto itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dosfile.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

TEST(DosSameFile, NamesThatReachOneFile) {
    char tmpl[] = "/tmp/korva-samefile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    fs::create_directories(root / "records");
    std::ofstream(root / "records" / "cust.elt") << "x";
    std::ofstream(root / "records" / "other.elt") << "y";
    fs::create_hard_link(root / "records" / "cust.elt", root / "records" / "hard.elt");
    fs::create_symlink(root / "records" / "cust.elt", root / "records" / "soft.elt");
    const fs::path old = fs::current_path();
    fs::current_path(root);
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
    fs::current_path(old);
    fs::remove_all(root);
}

}  // namespace
}  // namespace korva
