// The DOS file services as the programs see them: DOS path names on a Linux file system, file
// handles, text and binary streams, directory search (find first / find next), the extended
// error of the last failure and the critical-error hook. This is the only code of the system that
// calls the POSIX file interfaces; what the files hold is left to the modules above.
//
// Names: '\' and '/' both separate, a drive prefix ("C:") is dropped, every component is found
// case-insensitively against what is on disk, and a component that does not exist yet is created
// in lower case. Directory searches list only names that fit 8.3, upper-cased, as DOS shows them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The critical-error hook. A device or medium error (codes 19-31: EIO, EROFS, ENOSPC, ENXIO ...)
// sets the extended error and calls the installed handler with it; CRIT_RETRY makes the call
// again, anything else lets the caller see an ordinary failure. Null (the start): no handler.
// While a whole-file save is open (safesave.h) the handler is asked once: after an answer that
// is not retry, later critical errors fail at once, so the save stops with one question.
using criterr_handler = int (*)(const dos_exterr& err);
extern criterr_handler criterr_fn;

// ---- Names ----------------------------------------------------------------------------------

// The Linux path of a DOS name, resolved as described above. Existing components keep their
// on-disk spelling (an exact match first, then the lower-case one, then the first in byte
// order); missing ones are lower-cased. An empty name gives an empty path.
std::string dos_path(const char* name);

// Whether a name (no directory part) fits 8.3: a base of 1-8 and an optional extension of 1-3
// characters that DOS allows in names, with at most one dot.
bool dos_fits83(const char* name);

// DOS wildcard match of a name (no directory part) against a pattern: both are laid out as the
// 8 + 3 characters of a directory entry ('*' fills the rest of its part with '?') and compared
// position by position, '?' matching any character or the blank padding, letters without case.
// So "*.*" matches "README" and "A?.TBL" matches "A.TBL".
bool dos_match(const char* pattern, const char* name);

// The directories of PATH, split at ':' (the Linux separator); empty entries are left out.
std::vector<std::string> dos_path_dirs();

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

// ---- Files and directories ------------------------------------------------------------------

// Attribute bits as DOS gives them.
enum : uint8_t { ATTR_RDONLY = 0x01, ATTR_HIDDEN = 0x02, ATTR_SYSTEM = 0x04, ATTR_DIR = 0x10, ATTR_ARCHIVE = 0x20 };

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

// Find first / find next. The find block plays the DOS transfer area: it holds the entry found
// and the rest of the search, so searches with different blocks never disturb one another.
// Entries come in byte order of their upper-cased names; "." and ".." are found (outside "/")
// when directories are asked for.
struct dos_find {
    uint8_t attrib = 0;
    uint16_t ftime = 0;   // DOS packed time and date of the last modification
    uint16_t fdate = 0;
    int32_t size = 0;
    int64_t mtime = 0;
    char name[13] = {};   // upper case, NUL-terminated

    std::vector<std::string> pending;  // names still to give, in reverse order
    std::string dir;                   // Linux directory searched
};
// Searches "dir\pattern". attrib ATTR_DIR includes directories besides normal files.
// 0 and the first entry, or the DOS error (DOSERR_NOFILE, DOSERR_NOPATH, DOSERR_NOMORE).
int dos_findfirst(const char* path, uint8_t attrib, dos_find* f);
int dos_findnext(dos_find* f);                             // 0, or DOSERR_NOMORE

// ---- Streams --------------------------------------------------------------------------------

// A buffered stream on a file. Text mode (the default) writes LF as CR LF and reads CR LF as LF,
// ending the file at Ctrl-Z; binary mode ('b') passes bytes unchanged. Modes as fopen:
// "r", "w", "a", with '+' for update and 'b' or 't'.
struct dos_stream;
dos_stream* dos_fopen(const char* name, const char* mode);  // null with the extended error
int dos_fclose(dos_stream* s);                              // 0, or -1 when a write failed
int dos_getc(dos_stream* s);                                // a byte 0-255, or -1 at the end
int dos_ungetc(int c, dos_stream* s);                       // one byte; c or -1
// Reads up to n - 1 bytes, through the first newline (kept); null at the end with nothing read.
char* dos_gets(char* buf, int n, dos_stream* s);
int dos_putc(int c, dos_stream* s);                         // c, or -1
int dos_puts(const char* str, dos_stream* s);               // 0, or -1 (no newline added)
int dos_printf(dos_stream* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
size_t dos_fread(void* buf, size_t n, dos_stream* s);       // bytes read
size_t dos_fwrite(const void* buf, size_t n, dos_stream* s);
int dos_fflush(dos_stream* s);                              // 0 or -1
// Offsets are bytes of the file, as DOS gives them in either mode.
int32_t dos_ftell(dos_stream* s);
int dos_fseek(dos_stream* s, int32_t offset, int whence);  // 0 or -1
bool dos_feof(dos_stream* s);
bool dos_ferror(dos_stream* s);
int16_t dos_fileno(dos_stream* s);

}  // namespace korva
