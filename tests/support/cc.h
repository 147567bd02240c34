// Compiling and running a small C program beside generated headers: the check that a C compiler
// takes what the table program writes, with the record layer's descriptor header.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/tempdir.h"

namespace korva::test {

inline bool have_gcc() { return std::system("gcc --version >/dev/null 2>&1") == 0; }

struct c_result {
    int compile = -1;     // gcc's status
    int run = -1;         // the program's status (-1 when it was not built)
    std::string log;      // gcc's messages when it failed, else what the program printed
};

// Writes program as check.c into dir, compiles it as C (gnu17, every warning an error except
// -Wmissing-braces, which the flat rows of the generated tables raise) with lib/ and dir on the
// include path, and runs it in dir.
inline c_result compile_and_run_c(const std::filesystem::path& dir, const std::string& program) {
    std::ofstream(dir / "check.c") << program;
    c_result r;
    const std::string d = dir.string();
    const std::string cc = "cd '" + d + "' && gcc -std=gnu17 -Wall -Wno-missing-braces -Werror -I" +
                           KORVA_SOURCE_DIR + "/lib -I. -o check check.c > gcc.log 2>&1";
    r.compile = std::system(cc.c_str());
    if (r.compile != 0) {
        r.log = read_bytes(dir / "gcc.log");
        return r;
    }
    r.run = std::system(("cd '" + d + "' && ./check > run.log 2>&1").c_str());
    r.log = read_bytes(dir / "run.log");
    return r;
}

}  // namespace korva::test
