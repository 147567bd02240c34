// Handing the machine to another program: chain replaces the running program and never returns;
// run_shell runs a command or an interactive command interpreter and comes back. This module
// closes the record files and starts the programs (through lib/platform/process.h); the mouse
// and the window system belong to the screen layer, which takes its part through the hooks
// below.
#pragma once
#include <cstdint>

namespace korva {

// Most arguments chain passes after the program name; more show an error box and are cut.
constexpr int CHAIN_MAX_ARGS = 15;

// The screen layer's part of chain, called after the record files are closed: hide the mouse
// pointer, drop every hot region (level 0 and above), then end the window system with end_w(mode).
// Mode 1 (no program to start): reset the mouse driver first; the screen is cleared.
// Mode 0 (a program follows): the screen keeps its contents. Null: no screen to end.
using chain_hook = void (*)(int mode);
extern chain_hook chain_screen_hook;

// The screen layer's part of run_shell, called at each stage. Null: no screen to hand over.
enum : int {
    SHELL_LEAVE = 0,        // hide the mouse pointer and leave the screen (leave_screen)
    SHELL_INTERP_START = 1, // before an interactive interpreter: hide the pointer, reset the mouse
    SHELL_INTERP_END = 2,   // after it: reset the mouse
    SHELL_RETURN = 3,       // full repaint (redraw_w) and show the mouse pointer
};
using shell_hook = void (*)(int stage);
extern shell_hook shell_screen_hook;

// Replaces the program by `prog` with up to CHAIN_MAX_ARGS argument texts, ended by a null
// pointer. A null or empty program name ends this program with exit status 0 instead.
// A program that cannot be started: "\nError EXECing %s\n" and "\nPress Return " on the error
// stream, one character read, exit status 1.
[[noreturn]] void chain(const char* prog, ...);

// The same with a null-terminated list, the program name first (a null list as a null name).
[[noreturn]] void chain_exec(const char* const* argv);

// Runs `cmd` with further argument texts (ended by a null pointer) and waits for it; a null
// command runs the interactive command interpreter. The screen is left before and repainted
// after. Returns the command's exit status (128 + the signal's number when a signal ended it), or
// -1 when it could not be started, which is also reported in an error box.
int run_shell(const char* cmd, ...);

}  // namespace korva
