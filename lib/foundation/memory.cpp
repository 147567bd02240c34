// Allocation failures and broken internal rules end the program at once; the terminal is given
// back first so that the message stays readable in the shell. Error texts of the lower layers
// pass through here to whichever reporter the program installed.
#include "foundation/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace korva {

help_hook help_fn = nullptr;
error_hook error_fn = nullptr;
exit_hook fatal_exit_fn = nullptr;

void* getmem(size_t n) {
    void* p = calloc(1, n ? n : 1);
    if (!p) {
        console_restore();
        fputs("\nOut of memory", stderr);
        fflush(stderr);
        exit(-1);
    }
    return p;
}

char* dupstr(const char* s) {
    size_t n = strlen(s) + 1;
    char* p = static_cast<char*>(getmem(n));
    memcpy(p, s, n);
    return p;
}

void fatal(const char* fmt, ...) {
    if (fatal_exit_fn) fatal_exit_fn(1);
    console_restore();
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
    fflush(stderr);
    exit(1);
}

void show_help(int16_t n) {
    if (n >= 0 && help_fn) help_fn(n);
}

void report_error(const char* fmt, ...) {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (error_fn) {
        error_fn(text);
    } else {
        fputs(text, stderr);
        fputc('\n', stderr);
        fflush(stderr);
    }
}

}  // namespace korva
