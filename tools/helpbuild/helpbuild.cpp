// Build-time tool: turns a program's help source (data/help) into its help files.
// Usage: korva_helpbuild SOURCE BASE   (writes BASE.hlp and BASE.ndx)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "help/helpsource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE BASE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<int, korva::help_source_msg> msgs;
    std::string error;
    if (!korva::parse_help_source(text, &msgs, &error)) {
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    if (!korva::write_help_set(argv[2], msgs)) {
        std::fprintf(stderr, "%s: cannot write %s.hlp and %s.ndx\n", argv[0], argv[2], argv[2]);
        return 1;
    }
    return 0;
}
