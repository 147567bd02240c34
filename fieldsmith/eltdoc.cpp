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

// Prints the elements of the current file as a paged listing, from a list in a slot of its own.
// act_document settles unsaved changes and opens the file, then elt_document builds the sorted
// list and gives print_menu the cover, heading and line callbacks. The callbacks share the page
// and line counters that the caller passes in. elt_doc_list needs the file open and must be paired
// with elt_list_back, which makes slot 0 current again.
constexpr int DOC_COLS = 80;
constexpr int MASK_COLS = 18;
// The document's own list, read from the file beside the element list of slot 0.
constexpr int16_t DOC_SLOT = 1;

void rule(int row) { hrun_p(row, 1, P_BOX, DOC_COLS, box_char(PART_HORIZ)); }

}  // namespace

void elt_cover() {
    frame_style = 0;
    static const char* const sections[] = {"Element Listing"};
    const std::string file_line = std::string("Element File Name     - ") + elt_name;
    cover_page(14, "KORVA Element Module  -  Element Definition Document", file_line.c_str(), sections, 1);
}

// Counts the page first, so its number is already right when printed, and leaves line at 9, the
// first row below the heading.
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
    // A null item prints nothing and uses up no line.
    if (!r) return;
    print_p(*line, 2, P_NORMAL, "%s", r->name ? r->name : "");
    print_p(*line, 16, P_NORMAL, "%s", r->desc ? r->desc : "");
    putc_p(*line, 47, P_NORMAL, uint8_t(r->type));
    print_p(*line, 52, P_NORMAL, "%3s", r->lentext ? r->lentext : "");
    putpad_p(*line, 61, P_NORMAL, MASK_COLS, r->mask ? r->mask : "");
    *line += 1;
}

void elt_doc_list() {
    sel_crit[0] = -2;
    setup_lst(DOC_SLOT, 0, nullptr);
    {
        const sel_scope document(0);
        lst_build(el_next);
    }
    el_unlock();
    lst_sort(cmp_name_up);
}

void elt_list_back() {
    // Frees only when the switch to the document's slot succeeded; otherwise the list current at
    // that moment would be freed.
    if (use_lst(DOC_SLOT) == DOC_SLOT) lst_free(fld_free);
    use_lst(0);
}

void elt_document() {
    elt_doc_list();
    // When printing cannot be set up the dialog is skipped, but the list is still given back
    // below.
    if (init_print()) print_menu(elt_cover, elt_heading, elt_line);
    elt_list_back();
}

void act_document() {
    if (need_elt_file()) return;
    if (!save_query("Save Changes ?")) return;
    // A saved list has been freed and is read back; after No the list and its changes stay.
    if (!load_elts(!list_ready, 0)) return;
    if (!list_ready) {
        setup_lst(0, 0, el_setup);
        list_ready = 1;
    }
    elt_document();
    // load_elts was told to leave the file open for the document, so it is closed here.
    el_close();
    el_redisplay();
}

}  // namespace korva
