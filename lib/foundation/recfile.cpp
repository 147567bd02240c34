// The record file manager's table and transfers. Every failure of a transfer, and every handle
// that is not in the table, ends the program with a message naming the operation.
#include "foundation/recfile.h"

#include <cstdlib>

#include "foundation/memory.h"
#include "platform/dosfile.h"

namespace korva {

// Opening a file claims a free entry in one shared table, and later calls find that entry again by
// its handle. The record calls turn a record number into a byte offset and then share read_at and
// write_at with the absolute calls; these look up the entry, seek and transfer. A save's temporary
// takes the same path but keeps its failure in the entry, so recf_failed has to be asked before
// closef clears it.
ftabent ftab[FTAB_SIZE];
int16_t ftab_set = -1;

namespace {

void set_table() {
    // Only the first open clears the table; clearing it again would forget the files still open.
    if (ftab_set != -1) return;
    ftab_set = 0;
    for (ftabent& e : ftab) e = ftabent{};
}

ftabent& lookup(const char* fn, int16_t fd) {
    if (ftab_set == -1) fatal("%s(): File table not set", fn);
    // Free entries hold -1, so a search for -1 would return a free entry as if it were an open
    // file.
    if (fd < 0) fatal("%s(): File descriptor negative (%d)", fn, fd);
    for (ftabent& e : ftab)
        if (e.fd == fd) return e;
    fatal("%s(): File descriptor not found (%d)", fn, fd);
}

bool seek_to(const char* fn, const ftabent& e, int64_t offset) {
    // The offset stays 64 bits wide until this test: record 40000 of 60000 bytes lies at
    // 2400000000, above INT32_MAX, and counts as a failed seek instead of turning negative in the
    // cast.
    if (offset < 0 || offset > INT32_MAX || dos_seek(e.fd, static_cast<int32_t>(offset), DOS_SEEK_SET) < 0) {
        if (e.save) return false;
        fatal("%s(): Seek failed on %s", fn, e.name);
    }
    return true;
}

// A failed transfer on a save's temporary marks it and returns -1; on any other file it ends
// the program.
int soft_fail(ftabent& e) {
    e.failed = true;
    return -1;
}

int read_at(const char* fn, int16_t fd, int64_t offset, uint16_t len, void* buf) {
    ftabent& e = lookup(fn, fd);
    if (e.failed) return -1;
    if (!seek_to(fn, e, offset)) return soft_fail(e);
    int32_t got = dos_read(e.fd, buf, len);
    // A short count is a failure too, so asking for a record past the end of the file ends up
    // here.
    if (got != len) {
        if (e.save) return soft_fail(e);
        fatal("%s(): Read %d bytes from %s, expected %d", fn, static_cast<int>(got), e.name, len);
    }
    return len;
}

int write_at(const char* fn, int16_t fd, int64_t offset, uint16_t len, const void* buf) {
    ftabent& e = lookup(fn, fd);
    if (e.failed) return -1;
    if (!seek_to(fn, e, offset)) return soft_fail(e);
    int32_t put = dos_write(e.fd, buf, len);
    if (put != len) {
        if (e.save) return soft_fail(e);
        fatal("%s(): Wrote %d bytes to %s, expected %d", fn, static_cast<int>(put), e.name, len);
    }
    return len;
}

uint16_t reclen_of(const char* fn, int16_t fd) { return static_cast<uint16_t>(lookup(fn, fd).reclen); }

}  // namespace

namespace {

// Every entry reads ahead: the callers read their files record after record, most of them
// whole. A save's temporary gathers its writes as well, since it is written from end to end.
int16_t open_entry(const char* name, int16_t mode, int16_t reclen, int16_t* handle, bool save) {
    set_table();
    ftabent* slot = nullptr;
    for (ftabent& e : ftab)
        if (e.fd == -1) {
            slot = &e;
            break;
        }
    // The entry is found before the file is opened, so a full table ends the program without
    // creating a file. It is filled only after a successful open; a failed one leaves it free.
    if (!slot) fatal("%s(): Too many open files", "openf");

    bool create = mode == OPEN_CREATE || mode == OPEN_INDEX_CREATE;
    if (mode < OPEN_EXISTING || mode > OPEN_OTHER) mode = OPEN_IMPORT;
    int16_t fd = dos_open(name, DOS_RDWR | DOS_READAHEAD | (save ? DOS_GATHER : 0) | (create ? DOS_CREATE : 0));
    if (handle) *handle = fd;
    if (fd < 0) {
        int16_t code = dos_extended_error().code;
        if (code == DOSERR_ACCESS || (create && code == DOSERR_NOPATH))
            report_error("^%s^ could not be accessed.\nPlease check your path and/or permissions.", name);
        return fd;
    }
    *slot = ftabent{dupstr(name), fd, reclen, mode, save, false};
    return fd;
}

}  // namespace

int16_t openf(const char* name, int16_t mode, int16_t reclen, int16_t* handle) {
    return open_entry(name, mode, reclen, handle, false);
}

int16_t openf_save(const char* temp, int16_t reclen, int16_t* handle, int16_t mode) {
    return open_entry(temp, mode, reclen, handle, true);
}

bool recf_failed(int16_t fd) {
    if (ftab_set == -1 || fd < 0) return false;
    for (ftabent& e : ftab)
        if (e.fd == fd) {
            // A gathered write may fail only when it is flushed, so a save with no failure so far
            // is flushed here and the result kept. After closef the handle is unknown and the
            // answer is false.
            if (e.save && !e.failed && dos_flush(e.fd) != 0) e.failed = true;
            return e.failed;
        }
    return false;
}

int get_rec(int16_t fd, int32_t recno, void* buf) {
    uint16_t len = reclen_of("get_rec", fd);
    // Record 3 of 128 bytes starts at byte 384. Widening recno before the multiplication lets
    // seek_to see a product too large for 32 bits and refuse it.
    return read_at("get_rec", fd, static_cast<int64_t>(recno) * len, len, buf);
}

int put_rec(int16_t fd, int32_t recno, const void* buf) {
    uint16_t len = reclen_of("put_rec", fd);
    return write_at("put_rec", fd, static_cast<int64_t>(recno) * len, len, buf);
}

int abs_get_rec(int16_t fd, uint16_t len, int32_t offset, void* buf) {
    return read_at("abs_get_rec", fd, offset, len, buf);
}

int abs_put_rec(int16_t fd, uint16_t len, int32_t offset, const void* buf) {
    return write_at("abs_put_rec", fd, offset, len, buf);
}

int32_t sizef(int16_t fd) {
    ftabent& e = lookup("sizef", fd);
    // Moving to the end disturbs no transfer, since read_at and write_at seek before they move
    // bytes.
    int32_t end = dos_seek(e.fd, 0, DOS_SEEK_END);
    if (end < 0) fatal("%s(): Seek failed on %s", "sizef", e.name);
    return end;
}

void closef(int16_t fd) {
    // Without the test for a negative handle, -1 would match the free entries and close them.
    if (ftab_set == -1 || fd < 0) return;
    for (ftabent& e : ftab) {
        if (e.fd != fd) continue;
        dos_close(e.fd);
        free(e.name);
        e = ftabent{};
    }
}

void closef_all() {
    if (ftab_set == -1) return;
    for (ftabent& e : ftab)
        if (e.fd != -1) closef(e.fd);
}

int lock_rec(int16_t, int32_t, int16_t) { return 0; }

}  // namespace korva
