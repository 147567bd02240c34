// Starting other programs: the only code of the system that does. Programs are found along PATH
// (never in the current directory unless PATH names it), replace the process through execv or
// run as a child through fork and exec, always with an argument vector and never through a
// shell's command line. No descriptor of this process reaches the new program beyond the
// standard three. The console is handed over and taken back here; what the screen shows before
// and after belongs to the layers above.
#pragma once
#include <string>
#include <vector>

namespace korva {

// The file that running `name` starts: a name with a directory part ('/' or '\') as a DOS name
// that stands for itself; otherwise the first executable regular file of that name in the PATH
// directories, in their order. Empty when there is none.
std::string find_program(const char* name);

// Replaces this process by the program at `path` with the null-terminated argument vector
// (argv[0] first). The console is handed to the next program first. Returns only when the
// replacement failed; the terminal is then given back (console_restore) so that the caller's
// message can be read, and errno tells why.
void proc_replace(const std::string& path, const char* const* argv);

// Runs argv[0] (looked up by find_program) with the argument vector as a child and waits for
// it. The child gets the terminal in normal mode (console_suspend) and this program takes it
// back after (console_resume); `notice`, when given, is written to the error stream once the
// terminal is in normal mode. While the child runs, Ctrl-C and Ctrl-\ reach only the child.
// Returns the child's exit status (128 + the signal's number when a signal ended it), or -1
// when it could not be started.
int proc_run(const std::vector<std::string>& argv, const char* notice = nullptr);

// The command interpreter: COMSPEC, else SHELL, else /bin/sh (unset or empty values skipped).
std::string command_interpreter();

}  // namespace korva
