// The record access layer: eight open-file slots, one row of operations per database back end,
// lock retry, the key-match check of the walks, and the layer's error codes and texts.
// Back ends (flatfile.h) fill a row with load_*; the layer knows nothing of how they store
// records. Messages go through report_error (foundation/memory.h).
#pragma once
#include <cstdint>
#include <string>

#include "records/dbinfo.h"

namespace korva {

constexpr int MAX_DBFILES = 8;
constexpr int DB_NOPS = 25;
constexpr int DB_KEYMAX = 2048;  // longest key value that db_keyval copies

// Error codes of the layer and its back ends.
enum : int16_t {
    DB_NOFILE = -2,
    DB_NOTOPEN = -3,
    DB_IDXCHG = -4,
    DB_NOTFOUND = -5,
    DB_DUPKEY = -6,
    DB_NOPRIOR = -7,
    DB_NOMORE = -8,
    DB_LOCKED = -9,
    DB_NOTLOCKED = -10,
    DB_NOMATCH = -11,
    DB_TRANSERR = -12,
};

// Slots of a back end's row of operations.
namespace dbop {
enum : int {
    INIT2 = 1,
    OPEN = 2,
    CLOSE = 3,
    ADD = 4,
    DEL = 5,
    FIND = 6,
    FRST = 7,
    LAST = 8,
    LOCK = 9,
    NEXT = 10,
    PREV = 11,
    RELEASE = 12,
    UPD = 13,
    INIT1 = 15,
    SETKEY = 19,
    REREAD = 20,
    FILEINIT = 21,
};
}

// One operation: a file descriptor (-1 for the start-up operations) and a record, a name, the
// login block or null; 0 or a negative code.
using dbfunc = int16_t (*)(int16_t fd, void* p);

struct dbops {
    dbfunc op[DB_NOPS];
};

// The row table: one row, for database id 1.
constexpr int DB_NROWS = 1;
extern dbops db_rows[DB_NROWS];
// The row of a database id, or null when the id has none.
dbops* db_row(int16_t dbid);

// Open mode bit of a whole-file save's temporary, written from end to end: the built-in back
// end gathers its writes into large blocks (flat_flush, flatfile.h).
constexpr uint16_t DB_GATHER = 8;

struct dbfile {
    int16_t handle = -1;  // the back end's own handle
    uint16_t dbid = 0;
    uint16_t curkey = 0;  // 0-based index into keys
    uint16_t reclen = 0;
    uint16_t nfields = 0;
    uint16_t nkeys = 0;
    int16_t retries = 0;  // 0 no retry, n attempts in all, -1 until the lock is gone
    uint16_t mode = 0;    // bit values: 2 the built-in back end deletes the file first,
                          // DB_GATHER its writes are gathered (flatfile.h)
    uint16_t match = 0;   // 0 off; non-zero walks stay on the key; 99 all segments but the last
    fldinfx* fields = nullptr;
    keyinfo* keys = nullptr;
    std::string name;
    uint8_t open = 0;
};

extern dbfile dbfiles[MAX_DBFILES];
extern int db_quiet;      // messages off when non-zero
extern int db_allclosed;  // 1 while no slot is open
extern int db_forever;    // set by db_setkey for a retry count of -1

struct login_blk {
    char name[20];
    char password[20];
};
extern login_blk login_block;

int16_t init_file(const char* name, const char* login_name, const char* password, int16_t dbid);
int16_t login(const char* login_name, const char* password, int16_t dbid);
int16_t open_file(const char* name, uint16_t reclen, keyinfo* keys, fldinfx* fields, uint16_t mode,
                  int16_t dbid);
int16_t db_close(int16_t fd);
int16_t db_setkey(int16_t fd, int16_t keyno, int16_t match, int16_t retries);
int16_t db_find(int16_t fd, void* rec);
int16_t db_first(int16_t fd, void* rec);
int16_t db_last(int16_t fd, void* rec);
int16_t db_next(int16_t fd, void* rec);
int16_t db_prev(int16_t fd, void* rec);
int16_t db_dupkey(int16_t fd, int16_t keyno, void* rec);
// Copies the current key's value into dest (at least DB_KEYMAX bytes); returns its length.
int16_t db_keyval(int16_t fd, const void* rec, void* dest);
int16_t db_add(int16_t fd, void* rec);
int16_t db_upd(int16_t fd, void* rec);
int16_t db_del(int16_t fd, void* rec);
int16_t db_lock(int16_t fd, void* rec);
int16_t db_release(int16_t fd, void* rec);
int16_t db_error(int16_t fd, int16_t code, const char* label, const char* prog = nullptr);

// The message db_error shows for a code on a file ("%s" filled in).
std::string db_message(int16_t code, const char* fname, const char* label);

}  // namespace korva
