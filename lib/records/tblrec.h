// Table-file records: the 78-byte header (record 0) and field records (1 to n), read into and
// written from field records. Opening, loading and saving a table file as a whole belong to
// the table program; the element of each field comes from the element file (eltfile.h).
#pragma once
#include <cstdint>

#include "records/fldrec.h"

namespace korva {

constexpr uint16_t TBLREC_LEN = 78;

struct tblhdr {
    char eltfile[9];   // element file name
    char second[9];    // a second name (empty in tables made here)
    char desc[27];     // descriptive name (25 written, up to 26 read)
    char code;         // file-structure code '1' + index
    uint16_t word58;   // 20
    uint16_t nfields;  // field records, segmented keys included
    uint16_t nplain;   // plain fields (segment count '0')
    uint16_t reclen;   // record length in bytes
    char created[7];   // "YYMMDD"
    char changed[7];   // "YYMMDD"
};

// The header from record 0's bytes (each text at most its field's width).
void get_tblhdr(const uint8_t* buf, tblhdr* h);
// Writes the header as record 0.
void put_tblhdr(int16_t tblh, uint8_t* buf, const tblhdr* h);

// The next field of the table as a new record, or null after the last.
fldrec* next_tblfld(int16_t tblh, int16_t eltfd, const tblhdr* h, uint8_t* buf);
// The values a field record's bytes keep (ids, starts, lengths, seq, occ, description, key type
// and flag, segment count); the element's own texts are not in the table file.
void get_tblfld(const uint8_t* buf, fldrec* r);
// Replaces the record's element texts and type by those of its element, when found.
void reload_fld(fldrec* r, int16_t eltfd);
// Builds and writes one field record as record recno; the counter gives its sequence number.
void put_tblfld(const fldrec* r, int16_t recno, int16_t tblh, uint8_t* buf, int* counter);

}  // namespace korva
