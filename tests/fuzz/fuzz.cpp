// The shared start of the fuzz targets.
#include "fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/memory.h"
#include "platform/console.h"

namespace korva::fuzz {

namespace {

// Throws in place of exiting, so that run can catch it and the fuzzer goes on with the next input
// in the same process.
[[noreturn]] void leave(int) { throw designed_exit{}; }
void quiet(const char*) {}

std::string scratch;
void remove_scratch() {
    std::error_code ec;
    // Leaves the folder before removing it. The error_code forms keep a failure from throwing
    // during exit.
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(scratch, ec);
}

}  // namespace

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    fatal_exit_fn = leave;
    error_fn = quiet;
    console_use(backend::memory);
    mem_reset();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/korva-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        abort();
    }
    scratch = tmpl;
    std::atexit(remove_scratch);  // the fuzzer ends through exit, also at the end of a timed run
    std::filesystem::current_path(tmpl);
    setenv("HOME", tmpl, 1);
    for (const char* d : {"records", "src", "menus", "screens"}) std::filesystem::create_directory(d);
}

std::string put_file(const std::string& name, const uint8_t* data, size_t size) {
    // trunc drops what a longer earlier input left in the same file.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return name;
}

}  // namespace korva::fuzz
