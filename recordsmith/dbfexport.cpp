// dBASE III export of the current table. The bytes are composed first and written through the
// safe save; the memo file is written before the table file, so a table file that says it has
// a memo never stands without one.
#include "recordsmith/dbfexport.h"

#include <cstring>

#include "fieldsmith/elements/export.h"
#include "foundation/bytes.h"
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

constexpr size_t DBF_REC = 32;

uint8_t byte_of(long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The dBASE type and length of a field.
dbf_out descriptor_of(const fldrec* r) {
    dbf_out d{};
    for (size_t i = 0; i < 10 && r->name[i]; ++i) {
        char c = r->name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        d.name[i] = c;
    }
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
        d.len = byte_of(lead_num(r->lentext));
    } else {
        d.type = 'N';
        d.len = byte_of(mask_digits(r->mask));
        d.dec = byte_of(mask_decimals(r->mask));
    }
    return d;
}

}  // namespace

std::vector<dbf_out> dbf_descriptors() {
    std::vector<dbf_out> v;
    use_lst(FIELD_SLOT);
    lsthead* h = lst_head();
    for (lstnode* n = h ? h->first : nullptr; n; n = n->next) {
        auto* r = static_cast<const fldrec*>(n->data);
        if (!r || r->mark || n->hide || r->segs != '0') continue;
        v.push_back(descriptor_of(r));
    }
    return v;
}

std::string dbf_file_bytes(const std::vector<dbf_out>& fields, int year, int month, int day) {
    const size_t n = fields.size();
    std::string out((n + 1) * DBF_REC + 2, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    bool memo = false;
    unsigned reclen = 1;
    for (const dbf_out& f : fields) {
        memo = memo || f.type == 'M';
        reclen += f.len;
    }
    p[0] = memo ? 0x83 : 0x03;
    p[1] = byte_of(year - 1900);
    p[2] = byte_of(month);
    p[3] = byte_of(day);
    put16(p + 8, static_cast<uint16_t>((n + 1) * DBF_REC + 1));
    put16(p + 10, static_cast<uint16_t>(reclen));
    for (size_t k = 0; k < n; ++k) {
        uint8_t* d = p + (k + 1) * DBF_REC;
        std::memcpy(d, fields[k].name, 10);
        d[11] = static_cast<uint8_t>(fields[k].type);
        d[16] = fields[k].len;
        d[17] = fields[k].dec;
    }
    p[(n + 1) * DBF_REC] = 0x0D;
    p[(n + 1) * DBF_REC + 1] = 0x1A;
    return out;
}

std::string dbt_file_bytes() {
    std::string m(513, '\0');
    m[0] = 1;
    return m;
}

int export_dbf() {
    const std::vector<dbf_out> fields = dbf_descriptors();
    if (fields.empty()) return 0;
    char name[13];
    if (!ask_export_name("dBASE File Name:", ".dbf", 164, name)) return 0;
    bool memo = false;
    for (const dbf_out& f : fields) memo = memo || f.type == 'M';
    if (memo) {
        char dbt[13];
        copy_max(dbt, name, 12);
        dbt[std::strlen(dbt) - 1] = 't';
        if (save_whole_file(dir_file(dbt, DIR_RECORDS), dbt_file_bytes()) != 0) {
            report_error("Memo file %s could not be written:\n%s\nthe table was not exported", dbt, dos_error_reason());
            return 0;
        }
    }
    char stamp[STAMP_LEN + 1];
    time_stamp(stamp);
    auto num = [&](int at, int w) {
        int v = 0;
        for (int i = 0; i < w; ++i) v = v * 10 + (stamp[at + i] - '0');
        return v;
    };
    const std::string bytes = dbf_file_bytes(fields, num(0, 4), num(4, 2), num(6, 2));
    if (save_whole_file(dir_file(name, DIR_RECORDS), bytes) != 0) {
        report_error("Export file %s could not be written:\n%s", name, dos_error_reason());
        return 0;
    }
    return 1;
}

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
