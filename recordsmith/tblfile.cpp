// The table file. A save writes the whole table into a temporary beside the old file and puts
// it in the old one's place in one step only when it is complete (platform/safesave.h), so that
// a failing disk or a crash never costs the table.
#include "recordsmith/tblfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/dates.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "records/eltfile.h"
#include "records/tblrec.h"
#include "recordsmith/cgen.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/tblstate.h"
#include "screen/keys.h"

namespace korva {

namespace {

constexpr int MAX_RECLEN = 2048;

void forget_names() {
    tbl_path[0] = '\0';
    tbl_name[0] = '\0';
}

// The table file's own record count, or -1 when its length is no whole number of records
// with a header.
int32_t records_held(int16_t fd) {
    const int32_t size = sizef(fd);
    if (size < TBLREC_LEN || size % TBLREC_LEN != 0) return -1;
    return size / TBLREC_LEN - 1;
}

// What an earlier way of saving, or one cut off, may have left beside the table: the new file
// under its own name and the old one moved aside. The save in hand replaces both.
void remove_stale(const std::string& table) {
    const std::string stem = table.substr(0, table.size() - 4);
    for (const char* ext : {".tb$", ".tb~"}) {
        const std::string name = stem + ext;
        if (dos_exists(name.c_str())) dos_unlink(name.c_str());
    }
}

// A save that could not be completed: the old file stays, the changes stay in memory, marked.
int save_failed(dos_save* s) {
    const std::string reason = dos_error_reason();
    dos_save_abort(s);
    tbl_changed = 1;
    report_error("Table file %s was not saved:\n%s\nThe table is kept with its changes", tbl_path,
                 reason.c_str());
    return 0;
}

void free_fields() {
    use_lst(FIELD_SLOT);
    lst_current = FIELD_SLOT;
    lst_free(fld_free);
    fields_built = 0;
}

}  // namespace

int load_table(int build, int close) {
    if (!tbl_name[0]) {
        report_error("No current table file name specified");
        return 0;
    }
    set_tbl_path();
    if (openf(dir_file(tbl_path, DIR_RECORDS), OPEN_EXISTING, TBLREC_LEN, &tbl_fd) < 0) {
        report_error("Table file %s cannot be opened", tbl_path);
        forget_names();
        return 0;
    }
    // The header's count is checked against the file before anything is read, so that a
    // short file is refused instead of ending the program on a short read.
    const int32_t held = records_held(tbl_fd);
    uint8_t buf[TBLREC_LEN];
    if (held >= 0) {
        get_rec(tbl_fd, 0, buf);
        get_tblhdr(buf, &tbl_hdr);
    }
    if (held < 0 || tbl_hdr.nfields > held) {
        report_error("Table file %s is damaged:\nit holds fewer records than its header counts",
                     tbl_path);
        closef(tbl_fd);
        tbl_fd = -1;
        forget_names();
        return 0;
    }
    pad_field(tbl_hdr.changed, today_ymd(), 6);
    tbl_hdr.changed[6] = '\0';
    work_hdr = tbl_hdr;
    copy_max(elt_name, tbl_hdr.eltfile, ELT_NAME_LEN);
    if (build) {
        setup_lst(FIELD_SLOT, 1, fields_setup);
        fields_built = 0;
        if (!open_elements(1, 0)) {
            closef(tbl_fd);
            tbl_fd = -1;
            return 0;
        }
        use_lst(FIELD_SLOT);
        lst_build(next_field);
        fields_built = 1;
        el_close();
        rewind_lst();
    }
    if (close) {
        closef(tbl_fd);
        tbl_fd = -1;
    }
    if (elt_changed(elt_path, tbl_path, 0)) tbl_changed = 1;
    return 1;
}

int open_elements(int build, int close) {
    if (!elt_name[0]) {
        report_error("No current element file name specified");
        return 0;
    }
    set_elt_path();
    if (!dos_exists(dir_file(elt_path, DIR_RECORDS))) {
        report_error("Element file %s does not exist", elt_path);
        return 0;
    }
    if (elt_fd > -1) el_close();
    if (open_elt(&elt_fd, elt_path, 4) != 0) {
        elt_fd = -1;
        report_error("Element file %s cannot be opened", elt_path);
        return 0;
    }
    if (build) {
        setup_lst(ELEMENT_SLOT, 1, elements_setup);
        lst_build(el_next);
        elements_built = 1;
        list_ready = 1;
        elements_any = lst_slots[ELEMENT_SLOT].first != nullptr;
    }
    if (close) el_close();
    return 1;
}

void* next_field() {
    static uint8_t buf[TBLREC_LEN];
    fldrec* r = next_tblfld(tbl_fd, elt_fd, &tbl_hdr, buf);
    if (r) {
        // Marks the element as used in the table, for the picker.
        lst_current = ELEMENT_SLOT;
        for (void* p = lst_first(); p; p = lst_next()) {
            auto* e = static_cast<fldrec*>(p);
            if (e->ids[0] == r->ids[0]) {
                e->occ = 1;
                break;
            }
        }
    }
    lst_current = FIELD_SLOT;
    return r;
}

void reload_field(fldrec* r) { reload_fld(r, elt_fd); }

int has_key() {
    if (!fields_built) return 1;
    const int16_t saved = lst_current;
    lst_current = FIELD_SLOT;
    bool any = false, key = false;
    for (void* p = lst_first(); p; p = lst_next()) {
        auto* r = static_cast<fldrec*>(p);
        any = true;
        if (!r->mark && !lst_cursor1->hide && (r->keytype == 'U' || r->keytype == 'D')) key = true;
    }
    lst_current = saved;
    if (!any || key) return 1;
    report_error("At least one field in the table MUST be a Key");
    return 0;
}

void order_fields() {
    lst_current = FIELD_SLOT;
    lst_sort(cmp_segs_up);
    int16_t seq = 0;
    for (void* p = lst_first(); p; p = lst_next()) static_cast<fldrec*>(p)->seq = ++seq;
}

int save_table(int checks) {
    if (!fields_built) return 1;
    use_lst(FIELD_SLOT);
    lst_current = FIELD_SLOT;
    set_tbl_path();
    if (checks && !has_key()) {
        push_key(K_ESC);
        push_key('M');
        return 0;
    }
    // The new file is written into a temporary beside the old one and put in its place whole;
    // a failed write leaves the old file and the changes in memory as they were.
    const std::string final_name = dir_file(tbl_path, DIR_RECORDS);
    remove_stale(final_name);
    dos_save s;
    if (dos_save_begin(final_name.c_str(), &s) != 0 ||
        openf_save(s.temp.c_str(), TBLREC_LEN, &tbl_fd) < 0) {
        tbl_fd = -1;
        return save_failed(&s);
    }
    order_fields();
    count_fields();
    uint8_t buf[TBLREC_LEN];
    put_tblhdr(tbl_fd, buf, &work_hdr);
    if (work_hdr.reclen > MAX_RECLEN)
        report_error("Default Maximum record length reached (%d bytes)\nFile Manager Interface may "
                     "need to be Re-Configured",
                     MAX_RECLEN);
    int counter = 0;
    int16_t recno = 1;
    lst_current = FIELD_SLOT;
    for (void* p = lst_first(); p && !recf_failed(tbl_fd); p = lst_next()) {
        auto* r = static_cast<fldrec*>(p);
        if (r->mark || lst_cursor1->hide) continue;
        put_tblfld(r, recno++, tbl_fd, buf, &counter);
    }
    const bool failed = recf_failed(tbl_fd);
    closef(tbl_fd);
    tbl_fd = -1;
    if (failed) return save_failed(&s);
    // The table and its header go in as a pair: both written and flushed first, then two renames
    // one right after the other (the table first: the header can always be made again from it).
    // A header that is refused or cannot be written leaves the table to be saved alone.
    dos_save th;
    const bool pair = checks && gen_header_begin(tbl_name, &th);
    if ((pair ? dos_save_commit_pair(&s, &th) : dos_save_commit(&s)) != 0) {
        dos_save_abort(&th);
        return save_failed(&s);
    }
    tbl_changed = 0;
    free_fields();
    return 1;
}

void close_all() {
    if (tbl_fd > -1) closef(tbl_fd);
    tbl_fd = -1;
    if (elt_fd > -1) el_close();
    end_help();
    if (elements_built) {
        lst_current = ELEMENT_SLOT;
        lst_free(fld_free);
        elements_built = 0;
        list_ready = 0;
    }
    if (fields_built) free_fields();
}

}  // namespace korva
