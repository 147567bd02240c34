// Element files: the 138-byte element record, the element file's descriptor tables, and the
// routines that read elements into field records and write them back through the record access
// layer. The element list itself and when it is saved belong to the element programs.
#pragma once
#include <cstdint>

#include "records/dbinfo.h"
#include "records/fldrec.h"

namespace korva {

constexpr uint16_t ELEREC_LEN = 138;

// Byte offsets and widths of the element record's fields.
enum : uint16_t {
    ELE_NAME = 0,     ELE_NAME_W = 11,
    ELE_DESC = 11,    ELE_DESC_W = 31,
    ELE_TYPE = 42,
    ELE_LENGTH = 43,  ELE_LENGTH_W = 4,
    ELE_MASK = 47,    ELE_MASK_W = 81,
    ELE_HELP = 128,
    ELE_TEXT = 129,
    ELE_ID = 132,
    ELE_DELETE = 136,
};

extern fldinfx elt_fields[10];
extern keyinfo elt_keys[2];

// The element record of a field record (all other bytes zero) and back.
void elt_pack(const fldrec* r, uint8_t* rec);
fldrec* elt_unpack(const uint8_t* rec);

int open_elt(int16_t* fd, const char* name, uint16_t mode);  // 0 opened, 1 not
// The same for a file named by its own path (the temporary of a save), not in the records
// directory.
int open_elt_path(int16_t* fd, const char* path, uint16_t mode);
int16_t close_elt(int16_t fd);
int elt_lock(int16_t fd, const fldrec* r);                   // 0 when the element is locked
int16_t elt_unlock(int16_t fd);
// The next live element as a new record, or null at the end. crit: -1 none, -2 all, 0-5 a
// selection range.
fldrec* next_element(int16_t fd, int crit, int* start, int* counter, int remove);
// Writes the current list back; returns the number of elements that could not be written,
// which keep their changed flag so that the next save tries them again. The first failed write
// ends the walk (after its one message, unless report is 0: the caller then says it once for
// the whole save): the elements not reached count as not written. A file opened with
// DB_GATHER has its gathered records written before the return; a failure there counts one.
int save_elts(int16_t fd, int all, int report = 1);
// 0, or the failing code after its box (with report 0: without it).
int put_elt(fldrec* r, int add, int16_t fd, int report = 1);
int32_t next_elt_id(int16_t fd);

}  // namespace korva
