// Table-file records. A table field keeps only its element's id: name, type, length and mask
// are taken from the element file each time the table is read, and a field whose element has
// gone is dropped.
#include "records/tblrec.h"

#include <cstring>
#include <string>

#include "foundation/bytes.h"
#include "foundation/numpic.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "records/dblayer.h"
#include "records/eltfile.h"

namespace korva {

namespace {

// Byte offsets in one 78-byte field record, except TF_DESC_W, which is a width. Five 4-byte ids
// fill 0 to 19, and the five 2-byte lengths from 68 end exactly at TBLREC_LEN. Moving an offset
// changes the file format for reader and writer alike.
enum : uint16_t {
    TF_IDS = 0,
    TF_SEQ = 20,
    TF_OCC = 22,
    TF_DESC = 24,
    TF_DESC_W = 30,
    TF_KEYTYPE = 55,
    TF_KEYFLAG = 56,
    TF_SEGS = 57,
    TF_STARTS = 58,
    TF_LENGTHS = 68,
};

// Starts at 1 because record 0 is the header. It outlives each call and goes back to 1 only when
// next_tblfld returns null, so a walk must run to its null before another table is read.
int next_rec_no = 1;  // next_tblfld's own record counter

// Finds an element by id into rec (key 1, match mode 1, waiting for ever); true when found.
bool find_element(int16_t eltfd, int32_t id, uint8_t* rec) {
    std::memset(rec, 0, ELEREC_LEN);
    put32s(rec + ELE_ID, id);
    db_setkey(eltfd, 1, 1, -1);
    int16_t r = db_find(eltfd, rec);
    // Released on a hit and on a miss, before the result is tested.
    db_release(eltfd, rec);
    return r == 0;
}

std::string text_of(const uint8_t* p, uint16_t w) {
    char s[96];
    // The cap of 95 leaves room for the closing NUL in s.
    copy_max(s, p, w < 95 ? w : 95);
    return s;
}

}  // namespace

void get_tblhdr(const uint8_t* b, tblhdr* h) {
    // Nothing is checked here: the counts are taken as stored, and next_tblfld bounds nfields by
    // the file's size.
    copy_max(h->eltfile, b + 0, 8);
    copy_max(h->second, b + 15, 8);
    copy_max(h->desc, b + 30, 26);
    h->code = static_cast<char>(b[56]);
    h->word58 = get16(b + 58);
    h->nfields = get16(b + 60);
    h->nplain = get16(b + 62);
    h->reclen = get16(b + 64);
    copy_max(h->created, b + 66, 6);
    copy_max(h->changed, b + 72, 6);
}

void put_tblhdr(int16_t tblh, uint8_t* b, const tblhdr* h) {
    // Clears the bytes no field covers, such as 8 to 14 and 55, so they reach the file as zeros.
    std::memset(b, 0, TBLREC_LEN);
    pad_field(b + 0, h->eltfile, 8);
    pad_field(b + 15, h->second, 8);
    pad_field(b + 30, h->desc, 25);
    b[56] = static_cast<uint8_t>(h->code);
    put16(b + 58, h->word58);
    put16(b + 60, h->nfields);
    put16(b + 62, h->nplain);
    put16(b + 64, h->reclen);
    pad_field(b + 66, h->created, 6);
    pad_field(b + 72, h->changed, 6);
    put_rec(tblh, 0, b);
}

fldrec* next_tblfld(int16_t tblh, int16_t eltfd, const tblhdr* h, uint8_t* buf) {
    uint8_t ele[ELEREC_LEN];
    // Records that the header counts but the file does not hold end the table.
    const int32_t held = static_cast<int32_t>(sizef(tblh) / TBLREC_LEN) - 1;
    // Loops past dropped fields, so null means only the end of the table. A file of 390 bytes
    // holds 5 records, giving held = 4: even with nfields at 6 the walk stops after record 4.
    for (;;) {
        if (next_rec_no > h->nfields || next_rec_no > held) {
            next_rec_no = 1;
            return nullptr;
        }
        get_rec(tblh, next_rec_no, buf);
        // Advanced before any test, so that a dropped field's continue moves on to the next
        // record.
        ++next_rec_no;
        const bool found = find_element(eltfd, get32s(buf + TF_IDS), ele);
        const char segs = static_cast<char>(buf[TF_SEGS]);
        fldrec* r = fld_make(FLD_TABLE);
        // Above '0' the record is a segmented key, built from up to five elements; the look-up
        // result in found matters only to plain fields.
        if (segs > '0') {
            bool ok = true;
            int total = 0;
            for (int s = 0; s < 5 && ok; ++s) {
                const int32_t id = get32s(buf + TF_IDS + 4 * s);
                if (id == 0) break;
                // A segment needs both its element in the element file and a field of that name
                // known to fld_find. One failure drops the whole key, since a key short of a
                // segment would be a different key.
                if (!find_element(eltfd, id, ele) ||
                    !fld_find(text_of(ele + ELE_NAME, ELE_NAME_W).c_str())) {
                    ok = false;
                    break;
                }
                const long elen = lead_num(text_of(ele + ELE_LENGTH, ELE_LENGTH_W).c_str());
                long start = get16(buf + TF_STARTS + 2 * s);
                long len = get16(buf + TF_LENGTHS + 2 * s);
                // Fits the segment to the element's present length. With elen 10, start 12 becomes
                // the whole element (0, 10), while start 6 with len 8 is cut to 4.
                if (start > elen) {
                    start = 0;
                    len = elen;
                } else if (start + len > elen) {
                    len = elen - start;
                }
                r->ids[s] = id;
                r->starts[s] = static_cast<uint16_t>(start);
                r->lengths[s] = static_cast<uint16_t>(len);
                total += static_cast<int>(len);
            }
            if (!ok) {
                fld_free(r);
                continue;
            }
            // Copies all five ids, including those behind a zero id where the loop above stopped.
            for (int s = 0; s < 5; ++s) r->ids[s] = get32s(buf + TF_IDS + 4 * s);
            fld_set(r->lentext, pic_long(total, "zz9"));
            // The digit follows the count of segmented keys: a count of 2 gives SegKey3. One
            // character holds it, so it is a digit for counts 0 to 8.
            const char name[8] = {'S', 'e', 'g', 'K', 'e', 'y',
                                  static_cast<char>('1' + fld_count_segkeys()), 0};
            fld_set(r->name, name);
            r->type = ' ';
            fld_set(r->mask, "");
        } else {
            if (!found) {
                fld_free(r);
                continue;
            }
            fld_set(r->name, text_of(ele + ELE_NAME, ELE_NAME_W).c_str());
            fld_set(r->lentext, text_of(ele + ELE_LENGTH, ELE_LENGTH_W).c_str());
            fld_set(r->mask, text_of(ele + ELE_MASK, ELE_MASK_W).c_str());
            r->type = static_cast<char>(ele[ELE_TYPE]);
            r->ids[0] = get32s(buf + TF_IDS);
        }
        r->seq = get16s(buf + TF_SEQ);
        r->occ = get16(buf + TF_OCC);
        r->keytype = static_cast<char>(buf[TF_KEYTYPE]);
        r->keyflag = static_cast<char>(buf[TF_KEYFLAG]);
        r->segs = segs;
        fld_set(r->desc, text_of(buf + TF_DESC, TF_DESC_W).c_str());
        r->mark = 0;
        // Must follow the stored key type's assignment, which it overrides for type 'E'.
        if (r->type == 'E') r->keytype = 'N';
        return r;
    }
}

// Unlike next_tblfld, this copies starts and lengths unfitted, looks up no element and leaves
// name, type, length text and mask as they were.
void get_tblfld(const uint8_t* buf, fldrec* r) {
    for (int s = 0; s < 5; ++s) {
        r->ids[s] = get32s(buf + TF_IDS + 4 * s);
        r->starts[s] = get16(buf + TF_STARTS + 2 * s);
        r->lengths[s] = get16(buf + TF_LENGTHS + 2 * s);
    }
    r->seq = get16s(buf + TF_SEQ);
    r->occ = get16(buf + TF_OCC);
    r->keytype = static_cast<char>(buf[TF_KEYTYPE]);
    r->keyflag = static_cast<char>(buf[TF_KEYFLAG]);
    r->segs = static_cast<char>(buf[TF_SEGS]);
    fld_set(r->desc, text_of(buf + TF_DESC, TF_DESC_W).c_str());
    r->mark = 0;
}

void reload_fld(fldrec* r, int16_t eltfd) {
    uint8_t ele[ELEREC_LEN];
    // A missing element leaves the record untouched. Only ids[0] is looked up, and the description
    // is replaced too.
    if (!find_element(eltfd, r->ids[0], ele)) return;
    fld_set(r->name, text_of(ele + ELE_NAME, ELE_NAME_W).c_str());
    fld_set(r->desc, text_of(ele + ELE_DESC, ELE_DESC_W).c_str());
    fld_set(r->lentext, text_of(ele + ELE_LENGTH, ELE_LENGTH_W).c_str());
    fld_set(r->mask, text_of(ele + ELE_MASK, ELE_MASK_W).c_str());
    r->type = static_cast<char>(ele[ELE_TYPE]);
}

void put_tblfld(const fldrec* r, int16_t recno, int16_t tblh, uint8_t* b, int* counter) {
    std::memset(b, 0, TBLREC_LEN);
    // Raised before use, so a counter starting at 0 numbers the first record 1. The record's own
    // seq is neither written nor updated.
    ++*counter;
    put16s(b + TF_SEQ, static_cast<int16_t>(*counter));
    pad_field(b + TF_DESC, r->desc, TF_DESC_W);
    put16(b + TF_OCC, r->occ);
    b[TF_KEYTYPE] = static_cast<uint8_t>(r->keytype);
    b[TF_KEYFLAG] = static_cast<uint8_t>(r->keyflag);
    b[TF_SEGS] = static_cast<uint8_t>(r->segs);
    for (int s = 0; s < 5; ++s) {
        put32s(b + TF_IDS + 4 * s, r->ids[s]);
        put16(b + TF_STARTS + 2 * s, r->starts[s]);
        put16(b + TF_LENGTHS + 2 * s, r->lengths[s]);
    }
    put_rec(tblh, recno, b);
}

}  // namespace korva
