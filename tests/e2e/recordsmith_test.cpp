// recordsmith on a pseudo-terminal: the start-up screen, a table action refused while no table
// is loaded, and eXit handing over to a stand-in launcher that records its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace korva::e2e {
namespace {

// A folder with a `korva` that writes its arguments, one a line, into args.txt there.
class table_launcher_stub {
public:
    table_launcher_stub() {
        char tmpl[] = "/tmp/korva-rs-stub-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const std::string script = dir_ + "/korva";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir_ << "/args.txt\n";
        chmod(script.c_str(), 0755);
    }
    ~table_launcher_stub() { std::filesystem::remove_all(dir_); }
    std::string path_entry() const {
        const char* path = getenv("PATH");
        return "PATH=" + dir_ + ":" + KORVA_BIN_DIR + ":" + (path ? path : "/usr/bin:/bin");
    }
    std::string args() const {
        std::ifstream in(dir_ + "/args.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string dir_;
};

std::vector<std::string> recordsmith_in_project() {
    return {"/bin/sh", "-c", "mkdir -p records src && exec recordsmith"};
}

TEST(Recordsmith, StartsWithTheFilePullDownOpenAndTheIdleKeyBar) {
    table_launcher_stub stub;
    session s(recordsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Table Definition: ")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Maintenance"));
    EXPECT_TRUE(s.wait_text("Descriptive Name")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("Import"), std::string::npos);  // not offered yet
    EXPECT_TRUE(s.wait_text("F1 Help")) << s.screen_text();
}

TEST(Recordsmith, MaintenanceWithoutATableSaysSo) {
    table_launcher_stub stub;
    session s(recordsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    s.send("S");  // Save needs a table
    ASSERT_TRUE(s.wait_text("No table file is currently loaded")) << s.screen_text();
}

TEST(Recordsmith, ExitAsksAndStartsTheLauncherWithItsReturnArgument) {
    table_launcher_stub stub;
    session s(recordsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    s.send("X");
    ASSERT_TRUE(s.wait_text("Exit Table Definition ?")) << s.screen_text();
    s.send("Y");
    const int status = s.wait_exit();
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(stub.args(), "$D{DOWN}$\n");
}

}  // namespace
}  // namespace korva::e2e
