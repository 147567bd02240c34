// Ghostscript, the PostScript interpreter of the interoperability tests: a printed file's text
// through the txtwrite device, and a page rendered to a grey-scale image. Ghostscript is looked
// for in the system's own directories, whatever PATH a test has set.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace korva::test {

// Runs a shell command line of the test's own making; its standard output and error, and its
// exit status in *status (-1 when it could not run or was killed).
inline std::string run_command(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

inline std::string gs_command() { return "PATH=/usr/local/bin:/usr/bin:/bin gs -q -dSAFER -dBATCH -dNOPAUSE"; }

// The text that Ghostscript finds on the pages of a PostScript file.
inline std::string gs_text(const std::string& file, int* status) {
    return run_command(gs_command() + " -sDEVICE=txtwrite -sOutputFile=- '" + file + "'", status);
}

}  // namespace korva::test
