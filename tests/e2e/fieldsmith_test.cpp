// fieldsmith on a pseudo-terminal: the start-up screen, a new element file filled through the
// element dialog and saved, and eXit handing over to a stand-in launcher that records its
// arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace korva::e2e {
namespace {

// A folder with a `korva` that writes its arguments, one a line, into args.txt there.
class launcher_stub {
public:
    launcher_stub() {
        char tmpl[] = "/tmp/korva-fs-stub-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const std::string script = dir_ + "/korva";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir_ << "/args.txt\n";
        chmod(script.c_str(), 0755);
    }
    ~launcher_stub() { std::filesystem::remove_all(dir_); }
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

// fieldsmith in a project folder that has its records directory.
std::vector<std::string> fieldsmith_in_project() {
    return {"/bin/sh", "-c", "mkdir -p records && exec fieldsmith"};
}

TEST(Fieldsmith, StartsWithTheFilePullDownOpen) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Element Definition File: ")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Maintenance"));
    EXPECT_TRUE(s.wait_text("Format Mask")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("Document"), std::string::npos);  // not offered yet
}

TEST(Fieldsmith, NewAddSaveAndExitToTheLauncher) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    s.send("N");
    ASSERT_TRUE(s.wait_text("Element File Name :")) << s.screen_text();
    s.send("cust" + keys::enter);
    ASSERT_TRUE(s.wait_text("create it ?")) << s.screen_text();
    s.send("Y");
    ASSERT_TRUE(s.wait_text("cust.elt")) << s.screen_text();

    // The bar has moved on to Maintenance: Enter opens the element dialog on the empty list.
    s.send(keys::enter);
    s.settle(200);
    s.send("custno" + keys::enter);
    s.settle(100);
    s.send(keys::enter);  // the description becomes the name
    s.settle(100);
    s.send("N" + keys::enter);
    ASSERT_TRUE(s.wait_text("z,zzz,zz9.99")) << s.screen_text();
    s.send(keys::enter);
    s.settle(200);
    s.send(keys::esc);  // no second element
    s.settle(200);

    s.send("F");
    ASSERT_TRUE(s.wait_text("Save")) << s.screen_text();
    s.send("S");
    s.settle(500);

    std::ifstream in(s.folder() + "/records/cust.elt", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 138u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0])), "custno");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[11])), "custno");
    EXPECT_EQ(bytes[42], 'N');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[43])), "8");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[47])), "z,zzz,zz9.99");
    EXPECT_EQ(bytes[132], 1);

    s.send("F");
    s.settle(200);
    s.send("X");
    ASSERT_TRUE(s.wait_text("Exit Element Definition ?")) << s.screen_text();
    s.send("Y");
    int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(stub.args(), "$D$\n");
}

}  // namespace
}  // namespace korva::e2e
