// chain and run_shell (chain.h).
#include "foundation/chain.h"

#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/process.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace korva {

// Leaves the running program for another, either for good through chain or until a command ends
// through run_shell. chain gathers its arguments into an array for chain_exec, which closes the
// record files and then replaces the process or exits. The two hooks let screen code take part at
// each stage, and may be null.
chain_hook chain_screen_hook = nullptr;
shell_hook shell_screen_hook = nullptr;

namespace {

void shell_stage(int stage) {
    if (shell_screen_hook) shell_screen_hook(stage);
}

}  // namespace

void chain(const char* prog, ...) {
    // The program name, at most CHAIN_MAX_ARGS arguments and the closing null.
    const char* list[CHAIN_MAX_ARGS + 3] = {};
    list[0] = prog;
    if (prog) {
        va_list ap;
        va_start(ap, prog);
        int n = 1;
        for (;;) {
            const char* a = va_arg(ap, const char*);
            if (!a) break;
            // Places 1 to CHAIN_MAX_ARGS are taken. One more argument is reported and dropped, and
            // the program is still started with those before it.
            if (n == CHAIN_MAX_ARGS + 1) {
                report_error("var arg overflow in chain()...");
                break;
            }
            list[n++] = a;
        }
        va_end(ap);
    }
    chain_exec(list);
}

void chain_exec(const char* const* argv) {
    closef_all();
    const char* prog = argv ? argv[0] : nullptr;
    // No program name means a plain end with status 0.
    if (!prog || !*prog) {
        if (chain_screen_hook) chain_screen_hook(1);
        console_restore();
        std::exit(0);
    }
    if (chain_screen_hook) chain_screen_hook(0);
    std::string path = find_program(prog);
    // Control comes back only if the replacement failed, so that case and a program not found
    // share the error exit below.
    if (!path.empty()) proc_replace(path, argv);
    console_restore();
    std::fprintf(stderr, "\nError EXECing %s\n", prog);
    std::fputs("\nPress Return ", stderr);
    std::fflush(stderr);
    std::getchar();
    std::exit(1);
}

// The arguments must end with a null pointer, as the loop has no other stop. A null cmd starts the
// command interpreter instead.
int run_shell(const char* cmd, ...) {
    std::vector<std::string> argv;
    if (cmd) {
        argv.push_back(cmd);
        va_list ap;
        va_start(ap, cmd);
        while (const char* a = va_arg(ap, const char*)) argv.push_back(a);
        va_end(ap);
    } else {
        argv.push_back(command_interpreter());
    }

    // A child cannot move this process to another directory, but a directory that the command
    // removed and made again is entered anew.
    std::string cwd = dos_getcwd();
    if (cwd.empty()) report_error("Change Working Directory Error");

    shell_stage(SHELL_LEAVE);
    int result;
    if (!cmd) {
        shell_stage(SHELL_INTERP_START);
        result = proc_run(argv, "\nType EXIT to return to Korva ...\n");
        shell_stage(SHELL_INTERP_END);
    } else {
        result = proc_run(argv);
    }
    if (!cwd.empty()) dos_chdir(cwd.c_str());
    shell_stage(SHELL_RETURN);
    // argv has a first entry on both paths, so the name can be shown for a failed interpreter too.
    if (result < 0) report_error("Cannot run %s", argv[0].c_str());
    return result;
}

}  // namespace korva
