// The DOS file services as the programs see them: DOS path names on a Linux file system, file
// handles, text and binary streams, directory search (find first / find next), the extended
// error of the last failure and the critical-error hook. This is the only code of the system that
// calls the POSIX file interfaces; what the files hold is left to the modules above. This header
// holds the errors, handles, files and directories and includes the others of the services:
// names (dosnames.h), directory search (dosfind.h) and streams (dosstream.h); whole-file saves
// are safesave.h.
//
// Names: '\' and '/' both separate, a drive prefix ("C:") is dropped, every component is found
// case-insensitively against what is on disk, and a component that does not exist yet is created
// in lower case. Directory searches list only names that fit 8.3, upper-cased, as DOS shows them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dosfind.h"
#include "platform/dosnames.h"
#include "platform/dosstream.h"

namespace korva {

// ---- Errors ---------------------------------------------------------------------------------

// DOS extended error codes (interrupt 21h function 59h) that this layer reports.
enum : int16_t {
    DOSERR_NONE = 0,
    DOSERR_FUNCTION = 1,      // invalid function
    DOSERR_NOFILE = 2,        // file not found
    DOSERR_NOPATH = 3,        // path not found
    DOSERR_TOOMANY = 4,       // too many open files
    DOSERR_ACCESS = 5,        // access denied
    DOSERR_HANDLE = 6,        // invalid handle
    DOSERR_MEMORY = 8,        // insufficient memory
    DOSERR_DRIVE = 15,        // invalid drive
    DOSERR_DEVICE = 17,       // not the same device
    DOSERR_NOMORE = 18,       // no more files
    // The critical errors (the handler's codes 0-12 plus 19).
    DOSERR_WRPROTECT = 19,    // disk write-protected
    DOSERR_NOTREADY = 21,     // drive not ready
    DOSERR_SEEK = 25,         // seek error
    DOSERR_MEDIUM = 26,       // medium not recognised
    DOSERR_SECTOR = 27,       // sector not found
    DOSERR_PAPER = 28,        // printer out of paper
    DOSERR_WRFAULT = 29,      // write fault
    DOSERR_RDFAULT = 30,      // read fault
    DOSERR_GENERAL = 31,      // general failure
    DOSERR_DISKFULL = 39,     // disk full (a full disk or a file-size limit on a file)
    DOSERR_EXISTS = 80,       // file exists
};

// Error locus of the extended error.
enum : uint8_t { LOCUS_UNKNOWN = 1, LOCUS_BLOCK = 2, LOCUS_NETWORK = 3, LOCUS_SERIAL = 4, LOCUS_MEMORY = 5 };

// The extended error information of the last failed call of this layer.
struct dos_exterr {
    int16_t code = DOSERR_NONE;
    uint8_t eclass = 0;   // error class
    uint8_t action = 0;   // suggested action
    uint8_t locus = 0;
};
dos_exterr dos_extended_error();

// Why the last failed call of this layer failed, as the end of a sentence for the user ("the
// disk is full", "access is denied" ...).
const char* dos_error_reason();

// The handler's answers, with DOS's numbers. Any answer but retry fails the call.
enum : int { CRIT_IGNORE = 0, CRIT_RETRY = 1, CRIT_ABORT = 2, CRIT_FAIL = 3 };

// The critical-error hook. A device or medium error (codes 19-31: EIO, EROFS, ENXIO, and ENOSPC
// on a character device: a printer out of paper) sets the extended error and calls the
// installed handler with it; a full disk or a file-size limit on a file is no critical error
// (DOSERR_DISKFULL: the write fails and the caller says why). CRIT_RETRY makes the call
// again, anything else lets the caller see an ordinary failure. Null (the start): no handler.
// While a whole-file save is open (safesave.h) the handler is asked once: after an answer that
// is not retry, later critical errors fail at once, so the save stops with one question.
using criterr_handler = int (*)(const dos_exterr& err);
extern criterr_handler criterr_fn;

// ---- Handles --------------------------------------------------------------------------------

// Open flags: one access mode, optionally with creation flags. Files are binary and
// close-on-exec; a created file gets read and write permission (less the umask).
enum : int {
    DOS_RDONLY = 0,
    DOS_WRONLY = 1,
    DOS_RDWR = 2,
    DOS_CREATE = 0x100,  // create when missing
    DOS_TRUNC = 0x200,   // empty an existing file
    DOS_EXCL = 0x400,    // with DOS_CREATE: fail (DOSERR_EXISTS) when it exists
    DOS_APPEND = 0x800,  // every write goes to the end
    DOS_READAHEAD = 0x1000,  // a file read in order is read in blocks (see below)
    DOS_GATHER = 0x2000,     // writes are gathered into blocks (see below)
};
enum : int { DOS_SEEK_SET = 0, DOS_SEEK_CUR = 1, DOS_SEEK_END = 2 };

// A handle (0 or more), or -1 with the extended error set.
int16_t dos_open(const char* name, int flags);
int dos_close(int16_t h);                                   // 0 or -1
// Bytes transferred: fewer than asked only at the end of the file (read) or when the medium
// fails part way (write); -1 when nothing could be transferred because of an error.
int32_t dos_read(int16_t h, void* buf, uint32_t n);
int32_t dos_write(int16_t h, const void* buf, uint32_t n);
int32_t dos_seek(int16_t h, int32_t offset, int whence);    // new position, or -1
int32_t dos_filelength(int16_t h);                          // -1 on error; position unchanged

// A file opened with DOS_READAHEAD or DOS_GATHER keeps its position in this layer, and a seek
// is no system call. DOS_READAHEAD: reads that follow each other through the file are served
// from a block of 64 KB read at once; a write to the file by this program drops the block, and
// a block is not used once it is 50 ms old, so a change by another program is seen as it was
// without the block. DOS_GATHER (the temporary of a whole-file save): writes that follow each
// other are gathered and reach the file DOS_GATHER_BLOCK bytes at a time, at a read, a move
// away, dos_flush and dos_close; the disk is set writing them as they go. A write that fails there fails the call that made it go out (dos_write,
// dos_flush, dos_close: -1 with the extended error), and every later transfer on the handle
// fails with the same error without touching the file, so a full disk stops the save at once.
// Other handles of this program see the file as if nothing were held.
int dos_flush(int16_t h);                                   // 0, or -1 with the extended error
constexpr uint32_t DOS_GATHER_BLOCK = 256 * 1024;           // what a gathering handle holds at most

// ---- Files and directories ------------------------------------------------------------------


struct dos_stat_t {
    uint8_t attrib = 0;
    int32_t size = 0;     // bytes (directories 0)
    int64_t mtime = 0;    // last modification, whole seconds since 1 January 1970 UTC
};
int dos_stat(const char* name, dos_stat_t* st);             // 0, or -1 with the extended error
bool dos_exists(const char* name);                         // a file or directory of that name
// Whether two names reach the same file: the same file on disk (also through a link or another
// spelling of the path), or, when either does not exist yet, the same resolved path.
bool dos_samefile(const char* a, const char* b);

int dos_unlink(const char* name);                          // 0 or -1
// Renames a file or directory; never replaces an existing one (DOSERR_EXISTS). 0 or -1.
int dos_rename(const char* oldname, const char* newname);
int dos_mkdir(const char* name);
int dos_rmdir(const char* name);
int dos_chdir(const char* name);
std::string dos_getcwd();                                  // the current directory (Linux form)

}  // namespace korva
