// The built-in record back end: a file as a flat run of fixed-length records with no index of
// its own on disk. Searches answer as a scan from record 0 would, new records are appended,
// deleted records are overwritten with zero bytes and skipped by the walks. The open file's
// records are kept in memory and every change is written through to the file at once, but in
// a save's temporary (DB_GATHER), whose writes go out in large blocks.
// Locking, key selection and login are accepted and do nothing.
#pragma once
#include <cstdint>

namespace korva {

// Fills the row of the database id with the back end's operations (slots 1 to 21).
void load_flatdb(int16_t dbid);

// The position block of a slot, for tests and diagnostics.
struct flatpos {
    int64_t cur_offset;  // byte offset of the current record
    int32_t next_rec;    // the record NEXT reads; -1 after OPEN
    int32_t saved_next;  // next_rec before the last NEXT or PREV
};
flatpos flat_position(int16_t fd);

// Writes what a slot opened with DB_GATHER has gathered: 0, or -1 when a write failed (the DOS
// extended error says why). Other slots have nothing held: 0.
int16_t flat_flush(int16_t fd);

}  // namespace korva
