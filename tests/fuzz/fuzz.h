// What every fuzz target shares: the program's designed exits (fatal) turned into an exception
// that the target catches, messages dropped, the screen in memory, and a scratch folder (the
// current directory and HOME) where a target puts the bytes it is given as files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace korva::fuzz {

// Thrown where the program would have ended through fatal.
struct designed_exit {};

// Once per process: the hooks above, the memory backend, the scratch folder.
void start();

// Writes bytes as the file name (relative to the scratch folder); the name is returned.
std::string put_file(const std::string& name, const uint8_t* data, size_t size);

// Runs a reader: a designed exit returns, anything else is a real fault for the fuzzer.
template <class F>
void run(F reader) {
    try {
        reader();
    } catch (const designed_exit&) {
    }
}

}  // namespace korva::fuzz
