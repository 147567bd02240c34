// The checked allocator, the fatal exit and the help hook that every module calls.
#pragma once
#include <cstddef>
#include <cstdint>

namespace korva {

// A zero-filled block of n bytes; ends the program with "\nOut of memory" (status -1) when the
// heap cannot supply it. Never returns null.
void* getmem(size_t n);
char* dupstr(const char* s);

// The message and a newline on the error stream, then exit status 1.
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using help_hook = void (*)(int16_t);
extern help_hook help_fn;
void show_help(int16_t n);

}  // namespace korva
