// Imports on a pseudo-terminal as a user makes them: an ASCII delimited file with a line longer
// than an element line, imported in fieldsmith; the long line is reported once and the lines
// after it become elements.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace korva::e2e {
namespace {

TEST(Import, AsciiLinesAfterALongOneAreImported) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    std::ofstream(s.folder() + "/records/imp.asc", std::ios::binary)
        << "\"goodone\",\"Good one\",\"A\",\"10\",\"xxxxxxxxxx\"\r\n"
        << "\"hugenum\",\"" << std::string(280, 'y') << "\",\"A\",\"10\",\"xxxxxxxxxx\"\r\n"
        << "\"goodtwo\",\"Good two\",\"N\",\"8\",\"z,zzz,zz9.99\"\r\n";

    new_element_file(s, "newf");
    step(s, "F", "Import ...");
    step(s, "I", "ASCII Delimited");
    step(s, "A", "All elements automatically");
    step(s, keys::enter, "IMP");
    step(s, keys::enter, "Line 2 of imp.asc is skipped:");
    EXPECT_TRUE(s.wait_text("it is longer than 149 characters")) << s.screen_text();
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_gone("is skipped")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Good two")) << s.screen_text();
    ASSERT_TRUE(s.idle());
    // One message: no second box came up.
    EXPECT_EQ(s.screen_text().find("is skipped"), std::string::npos) << s.screen_text();
    // The pull-downs closed, the list shows both sound lines' elements and nothing of the long one.
    esc(s);
    ASSERT_TRUE(s.wait_gone("ASCII Delimited")) << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_gone("Import ...")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("goodone")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("goodtwo")) << s.screen_text();
    const std::string screen = s.screen_text();
    EXPECT_EQ(screen.find("hugenum"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("yyyy"), std::string::npos) << screen;
}

}  // namespace
}  // namespace korva::e2e
