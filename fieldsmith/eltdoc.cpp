// The element definition document (eltdoc.h).
#include "fieldsmith/eltdoc.h"

#include <string>

#include "fieldsmith/actions.h"
#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "fieldsmith/eltload.h"
#include "foundation/lists.h"
#include "menus/listview.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "records/fldrec.h"
#include "screen/boxes.h"
#include "screen/frames.h"

namespace korva {

namespace {

constexpr int DOC_COLS = 80;
constexpr int MASK_COLS = 18;

void rule(int row) { hrun_p(row, 1, P_BOX, DOC_COLS, box_char(PART_HORIZ)); }

}  // namespace

void elt_cover() {
    frame_style = 0;
    static const char* const sections[] = {"Element Listing"};
    const std::string file_line = std::string("Element File Name     - ") + elt_name;
    cover_page(14, "KORVA Element Module  -  Element Definition Document", file_line.c_str(), sections, 1);
}

void elt_heading(int16_t* page, int16_t* line) {
    *page += 1;
    *line = 0;
    frame_style = 0;
    const int top = *line;
    box_p(top + 1, 1, P_NORMAL, 4, DOC_COLS);
    print_p(top + 2, 3, P_NORMAL, "KORVA Element Definition Document for : %s", elt_name);
    print_p(top + 2, 69, P_NORMAL, "Page : %s", page_number(*page).c_str());
    print_p(top + 3, 3, P_NORMAL, "Element Listing");
    rule(top + 6);
    print_p(top + 7, 2, P_NORMAL, "Element Name");
    print_p(top + 7, 16, P_NORMAL, "Descriptive Name");
    print_p(top + 7, 45, P_NORMAL, "Type   Length   Format Mask");
    rule(top + 8);
    *line += 9;
}

void elt_line(int16_t* line, void* item) {
    auto* r = static_cast<fldrec*>(item);
    if (!r) return;
    print_p(*line, 2, P_NORMAL, "%s", r->name ? r->name : "");
    print_p(*line, 16, P_NORMAL, "%s", r->desc ? r->desc : "");
    putc_p(*line, 47, P_NORMAL, uint8_t(r->type));
    print_p(*line, 52, P_NORMAL, "%3s", r->lentext ? r->lentext : "");
    putpad_p(*line, 61, P_NORMAL, MASK_COLS, r->mask ? r->mask : "");
    *line += 1;
}

int elt_doc_list() {
    sel_crit[0] = -2;
    use_lst(0);
    const int had_records = lst_first() != nullptr;
    if (had_records) setup_lst(0, 1, el_setup);
    sel_which = 0;
    lst_build(el_next);
    el_unlock();
    sort_elts(0, 0);
    return had_records;
}

void elt_list_back(int had_records) {
    setup_lst(0, 1, el_setup);
    if (had_records) {
        sel_which = 1;
        lst_build(el_next);
        el_unlock();
    }
}

void elt_document() {
    const int had_records = elt_doc_list();
    if (init_print()) print_menu(elt_cover, elt_heading, elt_line);
    elt_list_back(had_records);
}

void act_document() {
    if (need_elt_file()) return;
    const int16_t dirty = elt_dirty;
    if (elt_dirty && yes_no(0, "%s", "Save Changes ?") && !save_elt_file()) return;
    if (!load_elts(dirty, 0)) return;
    if (!list_ready) {
        setup_lst(0, 0, el_setup);
        list_ready = 1;
    }
    elt_document();
    el_close();
    // The list now holds what the file holds.
    elt_dirty = 0;
    el_redisplay();
}

}  // namespace korva
