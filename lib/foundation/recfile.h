// The record file manager: files of fixed-length records (table, menu and screen files, the
// work file, the help index, korva.env, import and export files) opened with a record length
// into a table of 16 entries. A transfer moves exactly the bytes asked for or ends the program
// through fatal; callers count records with sizef before reading. Files are reached through the
// DOS file layer (binary, close-on-exec), which reads a file taken in order 64 KB at a time;
// what the records hold belongs to the callers.
#pragma once
#include <cstdint>

namespace korva {

struct ftabent {
    char* name = nullptr;  // copy of the name given to openf
    int16_t fd = -1;       // DOS file handle, -1 = entry free
    int16_t reclen = 0;    // record length in bytes
    int16_t mode = 0;      // open mode as stored by openf
    bool save = false;    // the temporary of a whole-file save (openf_save)
    bool failed = false;  // a transfer on that temporary failed
};

constexpr int FTAB_SIZE = 16;

// Open modes. 1 and 4 open an existing file, 2 and 5 create it when missing (an existing file
// keeps its contents), 3 and 6 open an existing file; any other mode acts and is stored as 3.
// Every mode opens for reading and writing.
enum : int16_t {
    OPEN_EXISTING = 1,
    OPEN_CREATE = 2,
    OPEN_IMPORT = 3,
    OPEN_INDEX = 4,
    OPEN_INDEX_CREATE = 5,
    OPEN_OTHER = 6,
};

// Opens name for records of reclen bytes; stores the handle (or the negative failure value) in
// *handle and returns it. Access denied, or a missing path in modes 2 and 5, is reported as
// "^name^ could not be accessed.\nPlease check your path and/or permissions." first.
// More than 16 open files is fatal.
int16_t openf(const char* name, int16_t mode, int16_t reclen, int16_t* handle);

// Opens the temporary file of a whole-file save (platform/safesave.h) for records of reclen
// bytes. Its records are gathered and written in large blocks (DOS_GATHER). A transfer on it
// that fails does not end the program: it returns -1 and marks the entry failed, and every
// later transfer on it returns -1 without touching the file, so that a full disk stops the save
// at its first failed write. -1 when the temporary cannot be opened. mode is stored as openf
// stores it (the temporary exists, so every mode opens it).
int16_t openf_save(const char* temp, int16_t reclen, int16_t* handle, int16_t mode = OPEN_EXISTING);
// Whether a transfer on a save's temporary has failed. What the entry has gathered is written
// first, so the check before closef covers every record put.
bool recf_failed(int16_t fd);

// Record n lies at n × reclen. Writing just behind the last record extends the file.
// Results are the byte counts, which are always those asked for (anything else is fatal, but
// on a save's temporary: -1).
int get_rec(int16_t fd, int32_t recno, void* buf);
int put_rec(int16_t fd, int32_t recno, const void* buf);
int abs_get_rec(int16_t fd, uint16_t len, int32_t offset, void* buf);
int abs_put_rec(int16_t fd, uint16_t len, int32_t offset, const void* buf);

// The file's length in bytes; the position is left at the end.
int32_t sizef(int16_t fd);

// Closes every entry holding fd; an unknown handle or -1 does nothing.
void closef(int16_t fd);
void closef_all();

// Record locking is not needed by a single user: always 0.
int lock_rec(int16_t fd, int32_t recno, int16_t type);

// The table, for the program's own checks and for tests.
extern ftabent ftab[FTAB_SIZE];
extern int16_t ftab_set;  // -1 until the first openf

}  // namespace korva
