// Prompt rows and their editor. A step answers the key that ended it; the editor walks the steps
// as a form (Tab and Up back, Esc out). The list display marks deleted prompts itself, so Del and
// Undel get an empty callback.
#include "choicesmith/prompts.h"

#include <cstring>

#include "choicesmith/header.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/order.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"

namespace korva {

namespace {

constexpr int TEXT_COL = 6, PROGRAM_COL = 40, SUBMENU_COL = 59, RETURN_COL = 72, MASK_COL = 20;

// The fields edit these copies, not the record, so Esc in a field leaves the record's own string
// as it was.
char text_buf[PRM_PROMPT_LEN + 1];
char program_buf[PRM_PROGRAM_LEN + 1];
char mask_buf[PRM_MASK_LEN + 1];

void no_op(int16_t, void*) {}

void help_exit_keys() { keys_w(K_F1, key_labels[LBL_HELP], K_ESC, key_labels[LBL_EXIT], 0); }

void list_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F5, "^A^dd", K_F6, "^D^el", K_F7, "^C^hg", K_ESC,
           "e^X^it", 0);
}

void paint_prompt(int16_t row, const prmnode* p) {
    if (!p) {
        hrun_w(row, 3, 1, 3, ' ');
        hrun_w(row, TEXT_COL, 1, 30, ' ');
        hrun_w(row, PROGRAM_COL, 1, 8, ' ');
        hrun_w(row, SUBMENU_COL, 1, 3, ' ');
        hrun_w(row, RETURN_COL, 1, 3, ' ');
        return;
    }
    putpad_w(row, TEXT_COL, 2, 30, p->prompt);
    putpad_w(row, PROGRAM_COL, 2, 8, p->program);
    puts_w(row, SUBMENU_COL, 2, p->submenu == 'Y' ? "YES" : "NO ");
    puts_w(row, RETURN_COL, 2, p->ret == 'Y' ? "YES" : "NO ");
}

void paint_extra(int16_t row, const prmnode* p) {
    if (!p) {
        hrun_w(row, TEXT_COL, 1, 30, ' ');
        hrun_w(row, PROGRAM_COL, 1, 20, ' ');
        return;
    }
    // A switched-on extra field gets colour 2 and a switched-off one colour 1, so extra_toggle
    // only has to flip the flag and repaint the row.
    const uint8_t colour = (p->flags & PRM_ON) ? 2 : 1;
    putpad_w(row, TEXT_COL, colour, 10, p->program);
    putpad_w(row, MASK_COL, colour, 20, p->prompt);
    hrun_w(row, SUBMENU_COL, 1, 3, ' ');
    hrun_w(row, RETURN_COL, 1, 3, ' ');
}

// A field of a list row over buf, as long as its picture.
inpfld row_field(int16_t row, int col, char* buf, const char* mask, int help) {
    inpfld f;
    f.row = row;
    f.col = static_cast<int16_t>(col);
    f.value = buf;
    f.mask = mask;
    f.maxlen = static_cast<int16_t>(std::strlen(mask));
    f.help = static_cast<int16_t>(help);
    f.opts = FO_STAY;
    return f;
}

// A new text for the prompt; its column goes back to 1 when the text would pass the screen edge.
void take_text(prmnode* p, const char* text) {
    // The new text goes in first because the test below needs its length. On an 80-column screen a
    // 30-character text at column 50 adds up to 80 and stays; at column 51 the sum is 81 and the
    // column becomes 1.
    prm_set_prompt(p, text);
    if (p->plen + p->col > scr_cols) p->col = 1;
}

// Esc is answered with -1 instead of K_ESC, which lets prompt_editor tell giving up the whole edit
// from an Esc in a later step.
int text_step(int16_t row, prmnode* p) {
    for (;;) {
        help_exit_keys();
        copy_max(text_buf, p->prompt, PRM_PROMPT_LEN);
        inpfld f = row_field(row, TEXT_COL, text_buf, "IIIIIIIIIIIIIIIIIIIIIIIIIIIIII", 8);
        const int key = get_field(&f, K_DOWN, K_ESC, K_TAB, K_UP, 0);
        if (key == K_ESC) return -1;
        trim_trail(text_buf);
        // Trailing blanks are gone by now, so a text of blanks alone counts as empty. The loop
        // then starts again from the record's text; a prompt can't be left without one except by
        // Esc.
        if (!text_buf[0]) continue;
        take_text(p, text_buf);
        return key;
    }
}

// Loops until program_name_ok accepts the name or Esc ends the step. The name is stored before it
// is checked, so a refused one comes back in the field to be corrected.
int program_step(int16_t row, prmnode* p) {
    for (;;) {
        keys_w(K_F1, key_labels[LBL_HELP], K_F2, key_labels[LBL_CHOICES], K_ESC,
               key_labels[LBL_EXIT], 0);
        paint_prompt(row, p);
        copy_max(program_buf, p->program, 8);
        inpfld f = row_field(row, PROGRAM_COL, program_buf, "Cccccccc", 55);
        int key = get_field(&f, K_UP, K_ESC, K_TAB, K_F2, 0);
        if (key == K_ESC) return key;
        if (key == K_F2) {
            char picked[16] = "";
            const int got = pick_program(row, PROGRAM_COL, "Actions", 2, 15, picked);
            // Nothing picked, or Esc in the list, returns to the field with the record's name.
            if (!got || lastkey == K_ESC) continue;
            copy_max(program_buf, picked, 8);
            // The key that closed the list now stands for the one that ended the field, so the
            // form moves on as if the name had been typed.
            key = lastkey;
        }
        clean_str(program_buf, CLEAN_LEAD | CLEAN_TRAIL);
        copy_max(p->program, program_buf, PRM_PROGRAM_LEN);
        paint_prompt(row, p);
        if (program_name_ok(p->program)) return key;
    }
}

int submenu_step(int16_t row, prmnode* p) {
    help_exit_keys();
    const int yes = yes_no_field(row, SUBMENU_COL, 3, 10, p->submenu == 'Y', K_UP, K_DOWN, K_TAB,
                                 K_ESC, 0);
    p->submenu = yes ? 'Y' : 'N';
    paint_prompt(row, p);
    // yes_no_field returns the answer itself, so the key that ended it has to be taken from
    // lastkey.
    return lastkey;
}

int return_step(int16_t row, prmnode* p) {
    help_exit_keys();
    if (p->submenu == 'Y') {
        // A sub-menu always comes back to its caller.
        p->ret = 'Y';
        puts_w(row, RETURN_COL, 2, "YES");
        // No field runs here, so the step answers as if Enter had ended one. Setting lastkey as
        // well keeps it from still holding the key of an earlier step.
        lastkey = K_ENTER;
        return K_ENTER;
    }
    const int yes = yes_no_field(row, RETURN_COL, 3, 11, p->ret == 'Y', K_UP, K_DOWN, K_ESC,
                                 K_TAB, 0);
    p->ret = yes ? 'Y' : 'N';
    paint_prompt(row, p);
    return lastkey;
}

using prompt_step = int (*)(int16_t row, prmnode* p);
// The order matters: prompt_editor treats index 0 as the text step, and return_step reads the
// sub-menu answer that submenu_step has just stored.
constexpr prompt_step prompt_steps[] = {text_step, program_step, submenu_step, return_step};
constexpr int PROMPT_STEPS = sizeof prompt_steps / sizeof prompt_steps[0];

void set_ctl_common() {
    // Starting from an empty block keeps one slot's callbacks out of the next. extra_setup sets no
    // add_lst, for instance, and would otherwise inherit prompt_editor from prompt_setup.
    lst_ctl = lstctl{};
    lst_ctl.lstrow_n = static_cast<int16_t>(scr_rows - 4);
    lst_ctl.lstrow_1 = 6;
    lst_ctl.lstcol = 4;
    lst_ctl.dsp_lst = list_row_painter;
    lst_ctl.menu_program = 1;
}

// The slot is made current before lst_free, so that its own old records are freed and not another
// list's. Only then does setup fill lst_ctl, which must be complete before init_lst.
void init_slot(int16_t slot, void (*setup)()) {
    lst_current = slot;
    lst_free(prm_free);
    setup();
    if (init_lst(slot) < 0) fatal("List Setup Failure");
}

// lst_build's source while filling a slot.
const std::vector<prmnode*>* filling = nullptr;
size_t fill_at = 0;
// The callback takes no argument, so the vector and the position reach it through the two
// variables above. It hands out one record per call, then nullptr when the vector is used up or
// was empty.
void* next_fill() { return fill_at < filling->size() ? (*filling)[fill_at++] : nullptr; }

void build_slot(int16_t slot, void (*setup)(), const std::vector<prmnode*>& recs) {
    init_slot(slot, setup);
    filling = &recs;
    fill_at = 0;
    lst_build(next_fill);
    // The vector belongs to the caller and may be a local, as in fill_lists, so no pointer to it
    // is kept.
    filling = nullptr;
}

}  // namespace

void prompt_setup() {
    set_ctl_common();
    // One editor serves both Add and Change; it knows an Add by its null record.
    lst_ctl.add_lst = prompt_editor;
    lst_ctl.chg_lst = prompt_editor;
    lst_ctl.del_lst = no_op;
    lst_ctl.und_lst = no_op;
}

void extra_setup() {
    set_ctl_common();
    lst_ctl.chg_lst = extra_editor;
    lst_ctl.tog_lst = extra_toggle;
}

void init_lists() {
    init_slot(PROMPT_SLOT, prompt_setup);
    init_slot(EXTRA_SLOT, extra_setup);
    init_slot(DESIGN_SLOT, extra_setup);
    // No slot is current after the set-up, so a caller has to choose one before it uses a list.
    lst_current = -1;
}

void reset_lists() {
    std::vector<prmnode*> none;
    prmnode* const no_extras[2] = {nullptr, nullptr};
    fill_lists(none, no_extras);
}

// Each slot's old records are freed before the new ones go in, so the records passed here must not
// still be on those lists. A null entry in extras is skipped, which leaves a shorter extra list.
void fill_lists(std::vector<prmnode*>& prompts, prmnode* const extras[2]) {
    build_slot(PROMPT_SLOT, prompt_setup, prompts);
    std::vector<prmnode*> ex;
    for (int i = 0; i < 2; ++i)
        if (extras[i]) ex.push_back(extras[i]);
    build_slot(EXTRA_SLOT, extra_setup, ex);
    lst_current = -1;
}

// The painter chooses the layout by lst_current, since a record alone doesn't settle it and may be
// null for an empty row. For DESIGN_SLOT it draws nothing.
void list_row_painter(int16_t row, void* rec) {
    const auto* p = static_cast<const prmnode*>(rec);
    if (lst_current == PROMPT_SLOT)
        paint_prompt(row, p);
    else if (lst_current == EXTRA_SLOT)
        paint_extra(row, p);
}

void advance_next_prompt() {
    // On a 25-row screen the rows run from 1 to 23; the step after 23 goes to row 1, ten columns
    // to the right. Columns go 1, 11 and so on to 51, and 61 wraps to 1.
    if (++next_row >= scr_rows - 1) {
        next_row = 1;
        next_col = static_cast<int16_t>(next_col + 10);
    }
    if (next_col >= 61) next_col = 1;
}

// A null record means Add: a new one is made for the current slot and returned for the list to
// take. Returning nullptr tells the caller that there is nothing to add.
void* prompt_editor(int16_t row, void* rec) {
    auto* p = static_cast<prmnode*>(rec);
    const bool fresh = p == nullptr;
    if (fresh) p = prm_new(lst_current);
    bool dropped = false;  // Esc on the text: the edit is given up
    const auto step = [&](int i) -> int {
        const int key = prompt_steps[i](row, p);
        // Only the text step can drop the edit or move the next-prompt position; the other steps
        // pass their key straight to the form.
        if (i > 0) return key;
        if (key == -1) {
            dropped = true;
            return K_ESC;
        }
        advance_next_prompt();
        return key;
    };
    // Tab or Up on the text leaves the editor.
    run_form(PROMPT_STEPS, step, [](int i) { return i - 1; });
    if (dropped) {
        if (fresh) {
            paint_prompt(row, nullptr);
            // The new record is on no list yet, so nothing else would free it.
            prm_free(p);
            list_keys();
            return nullptr;
        }
        paint_prompt(row, p);
    }
    list_keys();
    return p;
}

void* extra_editor(int16_t row, void* rec) {
    auto* p = static_cast<prmnode*>(rec);
    for (;;) {
        help_exit_keys();
        copy_max(mask_buf, p->prompt, PRM_MASK_LEN);
        inpfld f = row_field(row, MASK_COL, mask_buf, "xxxxxxxxxxxxxxxxxxxx", 9);
        const int key = get_field(&f, K_DOWN, K_ESC, 0);
        if (key == K_ESC) break;
        trim_trail(mask_buf);
        // An empty mask is refused and the field starts again with the old one; Esc leaves the
        // record unchanged.
        if (!mask_buf[0]) continue;
        take_text(p, mask_buf);
        break;
    }
    paint_extra(row, p);
    lst_keys();
    return p;
}

void extra_toggle(int16_t row, void* rec) {
    auto* p = static_cast<prmnode*>(rec);
    p->flags ^= PRM_ON;
    paint_extra(row, p);
}

void renumber() {
    lsthead* h = lst_head();
    if (!h) return;
    std::vector<order_item> items;
    for (lstnode* n = h->first; n; n = n->next) {
        auto* p = static_cast<prmnode*>(n->data);
        // The item carries a pointer to the record's own opts[4], so the new numbers can be
        // written in place. Items are gathered in list order.
        items.push_back({p->screen, p->kind == PROMPT_SLOT, &p->opts[4]});
    }
    renumber_items(items, screen_count);
}

void prompt_heads() {
    puts_w(4, 6, 5, "Prompt");
    puts_w(4, 40, 5, "Program");
    puts_w(4, 56, 5, "Sub-Menu");
    puts_w(4, 70, 5, "Return");
}

}  // namespace korva
