// The checked allocator, the fatal exit, the help hook and the error-report hook that every
// module calls. The screen layer installs the hooks; this module only calls through them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace korva {

// A zero-filled block of n bytes (n = 0 gives a valid block); ends the program with
// "\nOut of memory" (status -1) when the heap cannot supply it. Never returns null.
void* getmem(size_t n);
char* dupstr(const char* s);

// The message and a newline on the error stream, then exit status 1.
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where fatal ends: null (the programs) exits. A harness that runs the readers on damaged input
// sets a hook that leaves the reader by an exception instead, so the designed exits are told
// from real faults; fatal then writes no message. A hook that returns still ends the process.
using exit_hook = void (*)(int status);
extern exit_hook fatal_exit_fn;

// Help: show_help calls help_fn with n; nothing when n < 0 or no hook is installed.
using help_hook = void (*)(int16_t);
extern help_hook help_fn;
void show_help(int16_t n);

// Recoverable errors of the lower layers (a file that cannot be accessed, a reserved name):
// the text, formatted into at most 511 bytes, goes to error_fn, which the screen layer sets to
// its error box; while no hook is installed it goes to the error stream with a newline.
// Carets marking a highlighted name are left in the text for the box to interpret.
using error_hook = void (*)(const char* text);
extern error_hook error_fn;
void report_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korva
