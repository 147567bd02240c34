// The Design command: see design.h. The painter works on copies (design_rec) that know the record
// they were made from; the copy-back goes by that identity, so prompts with equal programs (or
// none) never exchange their places, and the deleted marks stay on their own records.
#include "choicesmith/design.h"

#include <algorithm>
#include <cstring>

#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/design.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "menus/listview.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// The copy keeps p in origin without owning it, so the list records must outlive design_list. kind
// is 0 for a prompt and 1 for an extra option.
design_rec copy_of(prmnode* p, int16_t kind) {
    design_rec r;
    r.origin = p;
    r.kind = kind;
    r.screen = p->screen;
    r.row = p->row;
    r.col = p->col;
    r.saved_row = p->saved_row;
    r.saved_col = p->saved_col;
    r.text = p->prompt ? p->prompt : "";
    r.program = p->program ? p->program : "";
    // A stored length of 0 falls back to the size of the text.
    r.length = static_cast<int16_t>(p->plen ? p->plen : r.text.size());
    // Only the low four bits are taken, and 0 there becomes NORMAL.
    r.attr = static_cast<uint8_t>(p->attr & 0x0F ? p->attr & 0x0F : NORMAL);
    r.order = p->opts[4];
    r.flags = p->flags;
    return r;
}

// Place, attribute and order go back to the record; text, program, length and flags in the copy
// are not written.
void copy_back(const design_rec& r) {
    auto* p = static_cast<prmnode*>(const_cast<void*>(r.origin));
    p->screen = static_cast<uint8_t>(std::clamp<int>(r.screen, 1, MAX_SCREENS));
    p->row = static_cast<uint8_t>(r.row);
    p->col = static_cast<uint8_t>(r.col);
    p->saved_row = r.saved_row;
    p->saved_col = r.saved_col;
    // The bits above the low four stay the record's own: 0x35 with a copy's attribute of 2 gives
    // 0x32.
    p->attr = static_cast<uint16_t>((p->attr & ~0x0F) | (r.attr & 0x0F));
    p->opts[4] = r.order;
}

// Equal orders return 0, so a tie does not count as out of order.
int order_after(void* earlier, void* later) {
    return static_cast<prmnode*>(earlier)->opts[4] > static_cast<prmnode*>(later)->opts[4];
}

}  // namespace

void act_design() {
    if (!state_has(ST_OPEN)) {
        report_error("%s", "No Current Program Definition");
        return;
    }
    state_set(ST_MODIFIED);
    if (!ready_work_file()) return;
    if (!pages.cur_page) {
        report_error("Not Enough Memory to Design");
        return;
    }
    // Hidden prompts are copied too, but at least one must be visible for the painter to start.
    bool any = false;
    design_list.recs.clear();
    for (lstnode* n = lst_slots[PROMPT_SLOT].first; n; n = n->next) {
        any = any || !n->hide;
        design_list.recs.push_back(copy_of(static_cast<prmnode*>(n->data), 0));
    }
    if (!any) {
        design_list.recs.clear();
        report_error("There Are NO Elements to Be Displayed");
        return;
    }
    for (lstnode* n = lst_slots[EXTRA_SLOT].first; n; n = n->next) {
        auto* p = static_cast<prmnode*>(n->data);
        if (p->flags & PRM_ON) design_list.recs.push_back(copy_of(p, 1));
    }
    design_list.numbered_menu = menu_hdr.type == 3 || menu_hdr.type == 4;

    paint_design();

    for (const design_rec& r : design_list.recs) copy_back(r);
    design_list.recs.clear();
    // The count can only grow here, even if the painter reports fewer screens.
    screen_count = static_cast<int16_t>(std::max<int>(screen_count, design_list.num_screens));
    // lst_sort works on the current list, so the prompt list is selected for it and the caller's
    // list afterwards; a negative value means none was current.
    int16_t old = lst_current;
    if (use_lst(PROMPT_SLOT) == PROMPT_SLOT) lst_sort(order_after);
    if (old >= 0) use_lst(old);
    select_w(&main_handle);
}

}  // namespace korva
