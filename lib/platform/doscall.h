// What the DOS file services share and nothing above them sees: the recording of the extended
// error, the loop that runs a POSIX call with the critical-error handler, the count of open
// whole-file saves that asks that handler once per save, and the name helpers more than one
// service needs. Included only by dosfile.cpp, doscall.cpp, dosnames.cpp, dosfind.cpp,
// dosstream.cpp and safesave.cpp.
#pragma once
#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/dosfile.h"

namespace korva::doscall {

enum class op { other, read, write };

// Records the extended error for errno e; true when it is a critical error.
bool set_error(int e, op kind, uint8_t locus);
void set_dos_error(int16_t code, uint8_t eclass);

// After a critical error: asks the handler, unless a save in progress has had its answer
// already; true when the call is to be made again.
bool handler_says_retry();

// A character device (a printer, a serial port) is the serial locus; files are block devices.
// It costs a system call, so it is asked only when a call on the handle has failed.
uint8_t handle_locus(int fd);

// Runs a POSIX call until it succeeds, fails with an ordinary error, or fails with a critical
// one that the handler does not want retried. errno is left as the call set it. locus_of()
// gives the error locus, and is called only when the call fails.
template <class L, class F>
auto posix_call_at(op kind, L locus_of, F f) -> decltype(f()) {
    for (;;) {
        errno = 0;
        auto r = f();
        if (r >= 0) return r;
        const int e = errno;
        if (e == EINTR) continue;
        if (set_error(e, kind, locus_of()) && handler_says_retry()) continue;
        errno = e;
        return r;
    }
}

// A call whose locus is known (a path: the block device) ...
template <class F>
auto posix_call(op kind, uint8_t locus, F f) -> decltype(f()) {
    return posix_call_at(kind, [locus] { return locus; }, f);
}

// ... and a call on a handle, whose device is classified when the call fails.
template <class F>
auto posix_call_on(op kind, int fd, F f) -> decltype(f()) {
    return posix_call_at(kind, [fd] { return handle_locus(fd); }, f);
}

// A whole-file save opens or ends (safesave.cpp).
void save_opened();
void save_closed();

// "File not found" becomes "path not found" when the directory part does not exist.
void refine_not_found(const std::string& path);
// "File not found" becomes "path not found": for a directory that was asked for.
void missing_is_path();

char upper(char c);
std::string join(const std::string& dir, const std::string& name);
// The DOS status of a Linux path; false with the extended error.
bool fill_stat(const std::string& path, dos_stat_t* out);

}  // namespace korva::doscall
