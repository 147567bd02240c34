// The record access layer: slot table, dispatch through the row of each file's database id,
// lock retry, the match check of db_next and db_prev, and db_error's texts and exits.
#include "records/dblayer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/chain.h"
#include "foundation/memory.h"

namespace korva {

// Runs record operations on numbered file slots by finding the slot's database id, taking a
// function from that id's row and calling it with the slot number and the caller's record. A row
// must be loaded before init_file, login or open_file is called. open_file then hands out the slot
// number that the other calls take, and db_setkey sets the key, match mode and retries for later
// finds and walks. Codes given to db_error are shown and returned, but a start-up failure or an
// unopened file ends the program there.
dbops db_rows[DB_NROWS];
dbfile dbfiles[MAX_DBFILES];
int db_quiet = 0;
int db_allclosed = 1;
int db_forever = 0;
login_blk login_block;

namespace {

struct code_text {
    int16_t code;
    const char* text;
    const char* first;  // fills the first %s when the text has two, else null
};

// An entry with first set needs two %s in its text and the others exactly one, since db_message
// passes that many arguments to snprintf.
const code_text code_texts[] = {
    {DB_NOFILE, "File %s does not exist", nullptr},
    {DB_NOTOPEN, "File %s was not opened", nullptr},
    {DB_IDXCHG, "Current Index for File %s has changed", nullptr},
    {DB_NOTFOUND, "Key value %s not found in File %s", "of target"},
    {DB_DUPKEY, "Key value %s already exists in File %s", "of target"},
    {DB_NOPRIOR, "No prior records in %s", nullptr},
    {DB_NOMORE, "No more records in %s", nullptr},
    {DB_LOCKED, "Record in File %s is locked", nullptr},
    {DB_NOTLOCKED, "Record in File %s is not locked", nullptr},
    {DB_NOMATCH, "No more matches to %s in File %s", "target key"},
    {DB_TRANSERR, "Transaction Processing error in %s", nullptr},
};

bool leaving = false;  // db_error is closing every file on its way out

// Ends the program as the layer does when it cannot go on: chain starts the program given, or
// with none ends this one with exit status 0.
[[noreturn]] void leave_layer(const char* prog) { chain(prog, static_cast<const char*>(nullptr)); }

void check_row(int16_t dbid, const char* fn) {
    dbops* row = db_row(dbid);
    if (!row) fatal("Invalid Database identifier specified in %s !", fn);
    // INIT2 stands for the whole row: db_rows starts out zeroed, so a null here means that no back
    // end has filled it.
    if (!row->op[dbop::INIT2]) fatal("Database indirection tables not loaded");
}

bool valid_fd(int16_t fd) { return fd >= 0 && fd < MAX_DBFILES; }

// Calls one operation; a descriptor outside the table or a file without a back end is a file
// that was not opened.
int16_t call(int16_t fd, int slot, void* p) {
    if (!valid_fd(fd)) return DB_NOTOPEN;
    // The open flag is not tested, and open_file relies on that: it sends FILEINIT before it sets
    // the flag. A slot never used has dbid 0, which has no row.
    dbops* row = db_row(static_cast<int16_t>(dbfiles[fd].dbid));
    if (!row) return DB_NOTOPEN;
    // An operation that the back end leaves null counts as done.
    return row->op[slot] ? row->op[slot](fd, p) : 0;
}

// Calls the operation again while the record is locked and attempts are left.
int16_t with_retry(int16_t fd, int slot, void* rec, const char* label) {
    int16_t r = call(fd, slot, rec);
    // The first call has already used one attempt. With retries 3, left goes 2, 1, 0 and the
    // operation runs three times at most; with 0 or 1 it runs once. When db_forever is set the
    // count is ignored.
    int left = valid_fd(fd) ? dbfiles[fd].retries : 0;
    while (r == DB_LOCKED) {
        --left;
        if (left <= 0 && !db_forever) break;
        r = call(fd, slot, rec);
    }
    if (r != 0) db_error(fd, r, label);
    return r;
}

// Steps to the next or previous record and, with match on, goes back if the key value changed. rec
// must hold the record the walk stands on, since the wanted key is taken from it before the read
// overwrites it.
int16_t walk(int16_t fd, int slot, void* rec, const char* label) {
    if (!valid_fd(fd) || dbfiles[fd].match == 0) return with_retry(fd, slot, rec, label);
    const size_t reclen = dbfiles[fd].reclen;
    std::vector<uint8_t> kept(static_cast<const uint8_t*>(rec),
                              static_cast<const uint8_t*>(rec) + reclen);
    std::vector<uint8_t> target(DB_KEYMAX), found(DB_KEYMAX);
    db_keyval(fd, kept.data(), target.data());
    int16_t r = with_retry(fd, slot, rec, label);
    if (r != 0) return r;
    int16_t n = db_keyval(fd, rec, found.data());
    if (std::memcmp(target.data(), found.data(), static_cast<size_t>(n)) == 0) return 0;
    db_error(fd, DB_NOMATCH, label);
    // rec still holds the record stepped onto, so the release must come before the caller's copy
    // is put back. REREAD is then given the earlier record.
    call(fd, dbop::RELEASE, rec);
    std::memcpy(rec, kept.data(), reclen);
    r = call(fd, dbop::REREAD, rec);
    if (r != 0) return db_error(fd, r, "REREAD");
    return DB_NOMATCH;
}

// Releases the record whether or not the change succeeded, and before db_error, which may end the
// program. The release's own code is dropped.
int16_t change(int16_t fd, int slot, void* rec, const char* label) {
    int16_t r = call(fd, slot, rec);
    call(fd, dbop::RELEASE, rec);
    if (r != 0) db_error(fd, r, label);
    return r;
}

}  // namespace

dbops* db_row(int16_t dbid) {
    return dbid >= 1 && dbid <= DB_NROWS ? &db_rows[dbid - 1] : nullptr;
}

std::string db_message(int16_t code, const char* fname, const char* label) {
    const char* name = fname ? fname : "";
    char buf[512];
    // DB_NOTFOUND on a file ORDERS gives "Key value of target not found in File ORDERS". The label
    // appears only for codes outside the table.
    for (const code_text& t : code_texts) {
        if (t.code != code) continue;
        if (t.first)
            std::snprintf(buf, sizeof buf, t.text, t.first, name);
        else
            std::snprintf(buf, sizeof buf, t.text, name);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%s:\n Error %d\n Ret Code %s", name, code,
                  label ? label : "");
    return buf;
}

int16_t login(const char* login_name, const char* password, int16_t dbid) {
    check_row(dbid, "login");
    static bool filled = false;
    // Only the first call with both a name and a password fills the block; later calls reuse it,
    // whatever they pass. Each text is cut to 19 characters and a NUL.
    if (login_name && password && !filled) {
        std::snprintf(login_block.name, sizeof login_block.name, "%s", login_name);
        std::snprintf(login_block.password, sizeof login_block.password, "%s", password);
        filled = true;
    }
    dbfunc f = db_row(dbid)->op[dbop::INIT1];
    return f ? f(-1, filled ? &login_block : nullptr) : 0;
}

int16_t init_file(const char* name, const char* login_name, const char* password, int16_t dbid) {
    check_row(dbid, "init_file");
    if (db_allclosed)
        for (dbfile& f : dbfiles) f.open = 0;
    int16_t r = login(login_name, password, dbid);
    if (r != 0) return db_error(-1, r, "INIT1");
    r = db_row(dbid)->op[dbop::INIT2](-1, const_cast<char*>(name));
    if (r != 0) return db_error(-1, r, "INIT2");
    return 0;
}

int16_t open_file(const char* name, uint16_t reclen, keyinfo* keys, fldinfx* fields, uint16_t mode,
                  int16_t dbid) {
    check_row(dbid, "open_file");
    int16_t fd = -1;
    for (int16_t i = 0; i < MAX_DBFILES; ++i)
        if (!dbfiles[i].open) {
            fd = i;
            break;
        }
    if (fd < 0) {
        report_error("Maximum number of open files exceeded");
        return -1;
    }
    dbfile& f = dbfiles[fd];
    f.dbid = static_cast<uint16_t>(dbid);
    // dbid must be set by now, because call finds the back end through it.
    call(fd, dbop::FILEINIT, const_cast<char*>(name ? name : ""));
    f.open = 1;
    db_allclosed = 0;
    f.curkey = 0;
    f.reclen = reclen;
    f.mode = mode;
    f.retries = 0;
    f.match = 0;
    f.name = name ? name : "";
    // Both tables are kept as pointers, so they must outlive the open file. The loop below also
    // changes the caller's own field table.
    f.fields = fields;
    f.keys = keys;
    f.nfields = 0;
    for (fldinfx* p = fields; p && p->fldname; ++p, ++f.nfields)
        if (p->fldtype == DATTYP && p->fldlen == 4) p->fldtype = DATLNG;
    f.nkeys = 0;
    for (keyinfo* k = keys; k && k->segcnt >= 0; ++k) ++f.nkeys;
    int16_t r = call(fd, dbop::OPEN, nullptr);
    if (r != 0) {
        db_error(fd, r, "OPEN");
        // The slot is given back at once, so failed opens never use up the table.
        f.open = 0;
        db_allclosed = 1;
        for (const dbfile& o : dbfiles)
            if (o.open) db_allclosed = 0;
        return r;
    }
    return fd;
}

int16_t db_close(int16_t fd) {
    int16_t r = call(fd, dbop::CLOSE, nullptr);
    // A failed close leaves the slot marked open.
    if (r != 0) return db_error(fd, r, "CLOSE");
    dbfiles[fd].open = 0;
    db_allclosed = 1;
    for (const dbfile& f : dbfiles)
        if (f.open) db_allclosed = 0;
    return 0;
}

int16_t db_setkey(int16_t fd, int16_t keyno, int16_t match, int16_t retries) {
    if (!valid_fd(fd)) return db_error(fd, DB_NOTOPEN, "SETKEY");
    dbfile& f = dbfiles[fd];
    f.curkey = static_cast<uint16_t>(keyno - 1);
    f.match = static_cast<uint16_t>(match);
    f.retries = retries;
    // One flag serves all files, so it follows the latest db_setkey on whichever file.
    db_forever = retries == -1;
    return call(fd, dbop::SETKEY, nullptr);
}

int16_t db_find(int16_t fd, void* rec) { return with_retry(fd, dbop::FIND, rec, "FIND"); }
int16_t db_first(int16_t fd, void* rec) { return with_retry(fd, dbop::FRST, rec, "FRST"); }
int16_t db_last(int16_t fd, void* rec) { return with_retry(fd, dbop::LAST, rec, "LAST"); }
int16_t db_lock(int16_t fd, void* rec) { return with_retry(fd, dbop::LOCK, rec, "LOCK"); }
int16_t db_next(int16_t fd, void* rec) { return walk(fd, dbop::NEXT, rec, "NEXT"); }
int16_t db_prev(int16_t fd, void* rec) { return walk(fd, dbop::PREV, rec, "PREV"); }
int16_t db_add(int16_t fd, void* rec) { return change(fd, dbop::ADD, rec, "ADD"); }
int16_t db_upd(int16_t fd, void* rec) { return change(fd, dbop::UPD, rec, "UPD"); }
int16_t db_del(int16_t fd, void* rec) { return change(fd, dbop::DEL, rec, "DEL"); }

int16_t db_release(int16_t fd, void* rec) {
    if (!valid_fd(fd) || dbfiles[fd].retries == 0) return 0;
    return call(fd, dbop::RELEASE, rec);
}

int16_t db_dupkey(int16_t fd, int16_t keyno, void* rec) {
    if (!valid_fd(fd)) return db_error(fd, DB_NOTOPEN, "FIND");
    dbfile& f = dbfiles[fd];
    // The work record has the file's record length, so the back end never writes past it.
    std::vector<uint8_t> work(static_cast<const uint8_t*>(rec),
                              static_cast<const uint8_t*>(rec) + f.reclen);
    const uint16_t saved = f.match;
    db_setkey(fd, keyno, 1, 0);
    // Goes through call, not with_retry, so a key that is not found shows no message.
    int16_t r = call(fd, dbop::FIND, work.data());
    if (r == 0) db_release(fd, work.data());
    f.match = saved;
    return r == 0 ? DB_DUPKEY : 0;
}

int16_t db_keyval(int16_t fd, const void* rec, void* dest) {
    if (!valid_fd(fd)) return 0;
    const dbfile& f = dbfiles[fd];
    if (!f.keys || f.curkey >= f.nkeys) return 0;
    const keyinfo& k = f.keys[f.curkey];
    int nseg = k.segcnt > 5 ? 5 : k.segcnt;
    // With segments of 10 and 4 bytes, match 99 compares the first 10 only. A key of one segment
    // keeps it.
    if (f.match == 99 && nseg > 1) --nseg;
    const auto* src = static_cast<const uint8_t*>(rec);
    auto* out = static_cast<uint8_t*>(dest);
    int n = 0;
    for (int s = 0; s < nseg; ++s) {
        int start = k.segstart[s], len = k.seglen[s];
        // Segments are cut to the record and the whole value to DB_KEYMAX.
        if (start < 0 || len <= 0 || start >= f.reclen) continue;
        // In a record of 100 bytes, a segment of 4 at offset 98 gives 2 bytes.
        if (start + len > f.reclen) len = f.reclen - start;
        if (n + len > DB_KEYMAX) len = DB_KEYMAX - n;
        std::memcpy(out + n, src + start, static_cast<size_t>(len));
        n += len;
    }
    return static_cast<int16_t>(n);
}

int16_t db_error(int16_t fd, int16_t code, const char* label, const char* prog) {
    // db_quiet silences the message but does not prevent the exit below.
    if (fd != -1 && !db_quiet && code != 0) {
        const char* name = valid_fd(fd) ? dbfiles[fd].name.c_str() : "";
        report_error("%s", db_message(code, name, label).c_str());
    }
    // db_close can come back here with an error of its own; leaving stops that call from starting
    // the shutdown again.
    if ((fd == -1 || code == DB_NOTOPEN) && !leaving) {
        leaving = true;
        for (int16_t i = 0; i < MAX_DBFILES; ++i)
            if (dbfiles[i].open) db_close(i);
        leave_layer(prog);
    }
    return code;
}

}  // namespace korva
