// Work files named for their process: the name is this process's own, and the files of
// processes that ended go at the next start while those of running ones stay.
#include "platform/tempfile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace korva {
namespace {

// Builds the expected name independently of dos_owned_name: process 4660 is 0x1234 and gives
// "ks001234.tmp". Zero padding keeps the digits at six, so prefix, digits and extension make 12
// characters.
std::string name_of(pid_t pid) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ks%06lx.tmp", static_cast<unsigned long>(pid));
    return buf;
}

// The child leaves by _exit, so it runs none of the test program's exit handlers. The wait is
// needed: until it is reaped, an ended child still holds its process id and would look alive.
pid_t ended_process() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(OwnedNames, AreTheProcessIdInAn83Name) {
    EXPECT_EQ(dos_owned_name("ks", ".tmp"), name_of(getpid()));
    EXPECT_EQ(dos_owned_name("ks", ".tmp").size(), 12u);
}

TEST(OwnedNames, OnlyTheFilesOfEndedProcessesAreRemoved) {
    test::temp_dir d("orphans");
    const pid_t gone = ended_process();
    struct entry {
        std::string name;
        bool stays;
        const char* why;
    };
    // Only the first two rows may go, which is the 2 expected from dos_remove_orphans. The others
    // each break one condition: the process still runs, or the prefix, the six hexadecimal digits
    // or the extension do not fit. Process 1 must count as running even where this user may not
    // signal it.
    const entry files[] = {
        {name_of(gone), false, "its process ended"},
        {"KS" + name_of(gone).substr(2, 6) + ".TMP", false, "the same name in capitals"},
        {name_of(getpid()), true, "this process's own"},
        {name_of(getppid()), true, "a running process's"},
        {name_of(1), true, "a process of another user still runs"},
        {"ks12345.tmp", true, "not six digits"},
        {"ksabcdeg.tmp", true, "not hexadecimal"},
        {name_of(gone).substr(0, 8) + ".mnu", true, "another extension"},
        {"120000.tmp", true, "no prefix"},
    };
    for (const entry& f : files) test::write_bytes(d / f.name, "x");
    EXPECT_EQ(dos_remove_orphans(d.dos().c_str(), "ks", ".tmp"), 2);
    for (const entry& f : files) EXPECT_EQ(std::filesystem::exists(d / f.name), f.stays) << f.name << ": " << f.why;
}

}  // namespace
}  // namespace korva
