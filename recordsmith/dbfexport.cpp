// dBASE III export of the current table. The bytes are composed first and written through the
// safe save; the memo file is written before the table file, so a table file that says it has
// a memo never stands without one.
#include "recordsmith/dbfexport.h"

#include <cstring>

#include "fieldsmith/elements/export.h"
#include "foundation/dates.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "platform/dosfile.h"
#include "records/fldrec.h"
#include "records/types.h"
#include "recordsmith/actions.h"
#include "recordsmith/tblimport.h"
#include "recordsmith/tblstate.h"
#include "screen/picture.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// The dBASE type and length of a field.
dbf_field descriptor_of(const fldrec* r) {
    // Starts from an all-zero descriptor, so a short name is padded with zeros and the decimals
    // stay 0 unless the numeric branch sets them. Names are cut to 10 characters and put in upper
    // case.
    dbf_field d{};
    for (size_t i = 0; i < 10 && r->name[i]; ++i) {
        char c = r->name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        d.name[i] = c;
    }
    // Types whose dBASE form does not depend on the field's own length or mask; they are tried
    // first and return at once.
    static const struct {
        char type, dbf;
        uint8_t len;
    } fixed[] = {{'T', 'D', 8}, {'Y', 'N', 10}, {'E', 'M', 10}};
    for (const auto& f : fixed)
        if (r->type == f.type) {
            d.type = f.dbf;
            d.len = f.len;
            return d;
        }
    if (type_class(r->type) == 'A' || r->type == 'B') {
        d.type = 'C';
        d.len = dbf_byte(lead_num(r->lentext));
    } else {
        d.type = 'N';
        // Numeric fields take width and decimals from the display mask, not from the length text.
        d.len = dbf_byte(mask_digits(r->mask));
        d.dec = dbf_byte(mask_decimals(r->mask));
    }
    return d;
}

}  // namespace

// Leaves out records marked deleted, hidden nodes and segmented keys, which have a segment count
// other than '0'. The field slot stays current afterwards.
std::vector<dbf_field> dbf_descriptors() {
    std::vector<dbf_field> v;
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<const fldrec*>(n->data);
        if (!r || r->mark || n->hide || r->segs != '0') continue;
        v.push_back(descriptor_of(r));
    }
    return v;
}

// An empty dBASE III memo file: the header block of 512 bytes and one byte more. The header starts
// with the number of the next free block, low byte first; 1 is the block after the header.
std::string dbt_file_bytes() {
    std::string m(513, '\0');
    m[0] = 1;
    return m;
}

// Returns 1 only when the table file was written; no fields, a cancelled name and a failed write
// all give 0.
int export_dbf() {
    const std::vector<dbf_field> fields = dbf_descriptors();
    if (fields.empty()) return 0;
    char name[13];
    if (!ask_export_name("dBASE File Name:", ".dbf", 164, name)) return 0;
    bool memo = false;
    for (const dbf_field& f : fields) memo = memo || f.type == 'M';
    if (memo) {
        char dbt[13];
        copy_max(dbt, name, 12);
        // Relies on the name ending in .dbf: changing the last letter turns stock.dbf into
        // stock.dbt.
        dbt[std::strlen(dbt) - 1] = 't';
        if (save_whole_file(dir_file(dbt, DIR_RECORDS), dbt_file_bytes()) != 0) {
            report_error("Memo file %s could not be written:\n%s\nthe table was not exported", dbt, dos_error_reason());
            return 0;
        }
    }
    char stamp[STAMP_LEN + 1];
    time_stamp(stamp);
    // Reads w digits of the time stamp as a number: 07 gives 0 * 10 + 7 = 7. Year, month and day
    // stand at positions 0, 4 and 6.
    auto num = [&](int at, int w) {
        int v = 0;
        for (int i = 0; i < w; ++i) v = v * 10 + (stamp[at + i] - '0');
        return v;
    };
    const std::string bytes = dbf_table_bytes(fields, num(0, 4), num(4, 2), num(6, 2));
    if (save_whole_file(dir_file(name, DIR_RECORDS), bytes) != 0) {
        report_error("Export file %s could not be written:\n%s", name, dos_error_reason());
        return 0;
    }
    return 1;
}

// A negative kind does nothing; 0 exports dBASE and 1 ASCII. The field slot is selected again at
// the end in case the export changed the current list.
void export_tbl_by(int kind) {
    if (kind < 0) return;
    import_kind = static_cast<int16_t>(kind);
    use_lst(FIELD_SLOT);
    if (kind == 0)
        export_dbf();
    else if (kind == 1)
        export_asc();
    use_lst(FIELD_SLOT);
}

void act_export_dbf() {
    if (need_table()) return;
    export_tbl_by(0);
    select_w(&main_handle);
    idle_keys();
}

void act_export_asc_fields() {
    if (need_table()) return;
    export_tbl_by(1);
    select_w(&main_handle);
    idle_keys();
}

}  // namespace korva
