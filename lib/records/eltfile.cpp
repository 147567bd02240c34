// Element records: packing a field record into the 138 bytes of the element file and back, and
// the walks that read, number and write elements through the record access layer (key 1, the
// element id).
#include "records/eltfile.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "records/dblayer.h"
#include "records/flatfile.h"

namespace korva {

fldinfx elt_fields[10] = {
    {"elename", CHRTYP, 11, 0, "XXXXXXXXXX"},
    {"eledesc", CHRTYP, 31, 0, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {"eletype", CHRTYP, 1, 0, "A"},
    {"elelength", CHRTYP, 4, 0, "XXX"},
    {"elemask", CHRTYP, 81, 0,
     "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {"elehelp", CHRTYP, 1, 0, "A"},
    {"eletext", CHRTYP, 3, 0, nullptr},
    {"elementid", LNGTYP, 4, 0, nullptr},
    {"eledelete", CHRTYP, 1, 0, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

keyinfo elt_keys[2] = {
    {1, 0, {ELE_ID, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {7, 0, 0, 0, 0}},
    {-1, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
};

namespace {

using elebuf = uint8_t[ELEREC_LEN];

const uint16_t field_starts[9] = {ELE_NAME, ELE_DESC, ELE_TYPE, ELE_LENGTH, ELE_MASK,
                                  ELE_HELP, ELE_TEXT, ELE_ID,   ELE_DELETE};

// Selects key 1, match mode 1, waiting for ever, as every look-up by id does.
void by_id_key(int16_t fd) { db_setkey(fd, 1, 1, -1); }

// Finds the element with the given id into work; the layer's code.
int16_t find_id(int16_t fd, int32_t id, uint8_t* work) {
    std::memset(work, 0, ELEREC_LEN);
    put32s(work + ELE_ID, id);
    return db_find(fd, work);
}

std::string field_text(const uint8_t* rec, uint16_t at, uint16_t w) {
    std::vector<char> s(w + 1u);
    copy_max(s.data(), rec + at, w);
    return s.data();
}

// The value that a selection criterion compares, as a text.
std::string crit_value(const uint8_t* rec, int crit) {
    switch (crit) {
        case 0: return field_text(rec, ELE_NAME, ELE_NAME_W);
        case 1: return field_text(rec, ELE_DESC, ELE_DESC_W);
        case 2: return field_text(rec, ELE_TYPE, 1);
        case 3: return field_text(rec, ELE_LENGTH, ELE_LENGTH_W);
        case 4: return field_text(rec, ELE_MASK, ELE_MASK_W);
        default: return field_text(rec, ELE_HELP, 1);
    }
}

}  // namespace

void elt_pack(const fldrec* r, uint8_t* rec) {
    std::memset(rec, 0, ELEREC_LEN);
    pad_field(rec + ELE_NAME, r->name, 10);
    pad_field(rec + ELE_DESC, r->desc, 30);
    pad_field(rec + ELE_MASK, r->mask, 80);
    pad_field(rec + ELE_LENGTH, r->lentext, 3);
    rec[ELE_TYPE] = static_cast<uint8_t>(r->type);
    put32s(rec + ELE_ID, r->ids[0]);
    rec[ELE_DELETE] = static_cast<uint8_t>(r->mark);
}

fldrec* elt_unpack(const uint8_t* rec) {
    fldrec* r = fld_make(FLD_ELEMENT);
    fld_set(r->name, field_text(rec, ELE_NAME, ELE_NAME_W).c_str());
    fld_set(r->desc, field_text(rec, ELE_DESC, ELE_DESC_W).c_str());
    fld_set(r->lentext, field_text(rec, ELE_LENGTH, ELE_LENGTH_W).c_str());
    fld_set(r->mask, field_text(rec, ELE_MASK, ELE_MASK_W).c_str());
    r->type = static_cast<char>(rec[ELE_TYPE]);
    r->ids[0] = get32s(rec + ELE_ID);
    r->mark = 0;
    return r;
}

int open_elt_path(int16_t* fd, const char* path, uint16_t mode) {
    for (int i = 0; i < 9; ++i) elt_fields[i].fldstart = static_cast<int16_t>(field_starts[i]);
    elt_keys[0].segstart[0] = ELE_ID;
    *fd = open_file(path, ELEREC_LEN, elt_keys, elt_fields, mode, 1);
    return *fd >= 0 ? 0 : 1;
}

int open_elt(int16_t* fd, const char* name, uint16_t mode) {
    return open_elt_path(fd, dir_file(name, DIR_RECORDS), mode);
}

int16_t close_elt(int16_t fd) { return db_close(fd); }

int elt_lock(int16_t fd, const fldrec* r) {
    elebuf work;
    by_id_key(fd);
    if (find_id(fd, r->ids[0], work) == DB_LOCKED) {
        report_error("Record Currently Locked by Another User");
        return 0;
    }
    return 1;
}

int16_t elt_unlock(int16_t fd) {
    elebuf work = {};
    return db_release(fd, work);
}

fldrec* next_element(int16_t fd, int crit, int* start, int* counter, int remove) {
    if (crit == -1) return nullptr;
    elebuf rec = {};
    int16_t r;
    if (*start) {
        db_setkey(fd, 1, 0, -1);
        r = db_first(fd, rec);
        *start = 0;
        *counter = 0;
    } else {
        r = db_next(fd, rec);
        ++*counter;
    }
    for (;;) {
        if (r != 0) {
            *start = 1;
            return nullptr;
        }
        bool skip = false;
        if (rec[ELE_DELETE]) {
            if (remove) {
                db_del(fd, rec);
                report_error("Removing deleted Element %s",
                             field_text(rec, ELE_NAME, ELE_NAME_W).c_str());
            }
            skip = true;
        } else if (crit >= 0 && crit < NSELCRIT) {
            skip = !in_sel_range(crit_value(rec, crit).c_str(), crit);
        }
        if (!skip) break;
        r = db_next(fd, rec);
        ++*counter;
    }
    fldrec* f = elt_unpack(rec);
    f->seq = static_cast<int16_t>(*counter);
    return f;
}

int32_t next_elt_id(int16_t fd) {
    elebuf rec = {};
    by_id_key(fd);
    int16_t r = db_last(fd, rec);
    db_release(fd, rec);
    if (r == DB_NOMORE) return 1;
    if (r != 0) return 0;
    // The last id of a damaged file may be the largest there is: no id follows it.
    const int32_t last = get32s(rec + ELE_ID);
    if (last == INT32_MAX) return 0;
    return last + 1;
}

int put_elt(fldrec* r, int add, int16_t fd, int report) {
    elebuf rec;
    elt_pack(r, rec);
    int16_t code;
    if (add) {
        // A back end that reports the new id as taken is asked again, a bounded number of times.
        int tries = 0;
        do {
            int32_t id = next_elt_id(fd);
            if (id == 0) {
                report_error("Element ID Numbering Error in %s", r->name);
                return -1;
            }
            r->ids[0] = id;
            put32s(rec + ELE_ID, id);
            code = db_add(fd, rec);
        } while (code == DB_DUPKEY && ++tries < 100);
    } else {
        elebuf work;
        by_id_key(fd);
        code = find_id(fd, r->ids[0], work);
        // Without the element found the back end's current record is another one: nothing is
        // overwritten then.
        if (code == 0) code = db_upd(fd, rec);
    }
    if (code != 0 && report) report_error("Error %d Writing Record %s to File", code, r->name);
    return code;
}

int save_elts(int16_t fd, int all, int report) {
    by_id_key(fd);
    int failed = 0;
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<fldrec*>(n->data);
        if (!r) continue;
        if (failed) {
            // After a failed write the walk stops: a full disk is one message, not one per
            // element. What is left counts as not written.
            if (all || r->changed) {
                r->changed = '1';
                ++failed;
            }
            continue;
        }
        int code;
        if (all) {
            r->changed = 0;
            code = put_elt(r, 1, fd, report);
        } else if (r->changed) {
            r->changed = 0;
            elebuf work;
            bool stored = r->ids[0] > 0 && find_id(fd, r->ids[0], work) == 0;
            code = put_elt(r, stored ? 0 : 1, fd, report);
        } else {
            continue;
        }
        if (code != 0) {
            r->changed = '1';
            ++failed;
        }
    }
    // A save's temporary holds its last records until they are written here.
    if (!failed && flat_flush(fd) != 0) ++failed;
    return failed;
}

}  // namespace korva
