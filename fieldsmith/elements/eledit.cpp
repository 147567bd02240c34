// The element editor: five form fields on the element's list row, run as steps that move
// forwards and back, each storing its value into the field record and marking the list
// changed. In the table program every finished edit is written through to the element file.
#include "fieldsmith/elements/eledit.h"

#include <cstdlib>
#include <cstring>

#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "foundation/envfile.h"
#include "foundation/idents.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "records/seldialog.h"
#include "records/types.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int NAME_COL = 4, DESC_COL = 16, TYPE_COL = 48, LEN_COL = 52, MASK_COL = 60;
constexpr int NAME_W = 10, DESC_W = 30, LEN_W = 3, MASK_MAX = 80;

// The type letter at the start of the type step.
char old_type;
// The mask picture of this run of the mask step.
char mask_picture[MASK_MAX + 1];

int caret_home(inpfld* f) {
    f->caret = 0;
    return 1;
}

inpfld make_field(int col, const char* mask, int len, int help, int (*pre)(inpfld*),
                  int (*check)(inpfld*), int16_t kind = FK_ALPHA) {
    inpfld f;
    f.col = static_cast<int16_t>(col);
    f.value = el_buf;
    f.mask = mask;
    f.maxlen = static_cast<int16_t>(len);
    f.help = static_cast<int16_t>(help);
    f.kind = kind;
    f.editcol = 3;
    f.showcol = 2;
    f.opts = FO_STAY;
    f.pre = pre;
    f.check = check;
    return f;
}

// Refuses a field's value: emptied, caret on the first position.
int refuse(inpfld* f) {
    f->value[0] = 0;
    f->caret = 0;
    return 0;
}

void mark_changed(fldrec* r) {
    r->changed = '1';
    elt_dirty = 1;
}

void show_len(int16_t row, const fldrec* r) {
    printpad_w(row, LEN_COL, 2, LEN_W, "%3.3s", r->lentext);
}

void blank_mask(int16_t row) { hrun_w(row, MASK_COL, 1, scr_cols - MASK_COL, ' '); }
// The cell past the row's last mask column: the list's own (blank in the element program, a
// frame edge where the table program draws a box round the list).
struct tail_cell {
    uint8_t ch = ' ', colour = 0;
    bool held = false;
};
tail_cell keep_tail(int16_t row) {
    tail_cell t;
    if (const uint8_t* p = cell_w(cur_w, row, scr_cols)) t = {p[0], p[1], true};
    return t;
}
void put_tail(int16_t row, const tail_cell& t) {
    if (t.held) put_w(row, scr_cols, t.colour, t.ch);
}

void edit_keys(bool choices, bool prev) {
    const char* help = key_labels[LBL_HELP];
    const char* accept = key_labels[LBL_ACCEPT];
    const char* quit = key_labels[LBL_EXIT];
    if (choices)
        keys_w(K_F1, help, K_F2, key_labels[LBL_CHOICES], K_TAB, "Prev", K_ENTER, accept, K_ESC,
               quit, 0);
    else if (prev)
        keys_w(K_F1, help, K_TAB, "Prev", K_ENTER, accept, K_ESC, quit, 0);
    else
        keys_w(K_F1, help, K_ENTER, accept, K_ESC, quit, 0);
}

void list_keys() {
    keys_w(K_F1, key_labels[LBL_HELP], K_F5, "^A^dd", K_F6, "^D^el", K_F7, "^C^hg", K_ESC,
           "e^X^it", 0);
}

void set_text(char*& text, const char* s) { fld_set(text, s); }

long len_value(const fldrec* r) { return lead_num(r->lentext); }

bool in_type_table(char letter) {
    for (const typeinfo* t = type_table; t->letter; ++t)
        if (t->letter == letter) return true;
    return false;
}

}  // namespace

char el_buf[256];
inpfld el_name_fld = make_field(NAME_COL, "Cccccccccc", NAME_W, 141, caret_home, check_elname);
inpfld el_desc_fld = make_field(DESC_COL, "IIIIIIIIIIIIIIIIIIIIIIIIIIIIII", DESC_W, 144,
                                caret_home, nullptr);
inpfld el_type_fld = make_field(TYPE_COL, "A", 1, 145, caret_home, check_eltype);
inpfld el_len_fld = make_field(LEN_COL, "ZZ9", LEN_W, 143, nullptr, check_ellen, FK_NUMERIC);
inpfld el_mask_fld = make_field(MASK_COL, mask_picture, MASK_MAX, 142, caret_home, nullptr);

int el_back(int step, const fldrec* r) {
    if (step == 4 && type_class(r->type) != 'A') return 2;
    return step > 0 ? step - 1 : 0;
}

int el_name_step(int16_t row, fldrec* r, int is_new) {
    if (!is_new) return 0;
    edit_keys(false, false);
    copy_max(el_buf, r->name, NAME_W);
    el_name_fld.row = row;
    int key = get_field(&el_name_fld, K_ESC, 0);
    if (key != K_ESC) {
        set_text(r->name, el_buf);
        mark_changed(r);
    }
    putpad_w(row, NAME_COL, 2, NAME_W, r->name);
    return key;
}

int check_elname(inpfld* f) {
    if (lastkey == K_ESC) return 1;
    // A reserved word or a bad identifier stays in the field for the user to correct; an
    // empty value or a duplicate starts again from the first position.
    if (check_ident(f->value) || check_sqlword(f->value)) return f->value[0] ? 0 : refuse(f);
    if (!fld_unique(f->value)) return refuse(f);
    return 1;
}

int el_desc_step(int16_t row, fldrec* r) {
    if (r->desc[0])
        copy_max(el_buf, r->desc, DESC_W);
    else
        copy_max(el_buf, r->name, NAME_W);
    edit_keys(false, false);
    el_desc_fld.row = row;
    int key = get_field(&el_desc_fld, K_TAB, K_DOWN, K_UP, K_ESC, 0);
    set_text(r->desc, el_buf);
    mark_changed(r);
    putpad_w(row, DESC_COL, 2, DESC_W, r->desc);
    return key;
}

int el_type_step(int16_t row, fldrec* r) {
    el_buf[0] = r->type;
    el_buf[1] = 0;
    old_type = r->type;
    edit_keys(true, true);
    el_type_fld.row = row;
    int key = get_field(&el_type_fld, K_TAB, K_DOWN, K_UP, K_ESC, K_F2, 0);
    if (key == K_ESC) return key;
    if (el_buf[0] == r->type || !el_buf[0]) {
        put_w(row, TYPE_COL, 2, static_cast<uint8_t>(r->type));
        return key;
    }
    r->type = el_buf[0];
    put_w(row, TYPE_COL, 2, static_cast<uint8_t>(r->type));
    set_text(r->mask, "");
    blank_mask(row);
    set_text(r->lentext, type_class(r->type) != 'A' ? type_size(r->type) : "1");
    show_len(row, r);
    mark_changed(r);
    return key;
}

int check_eltype(inpfld* f) {
    if (lastkey == K_ESC) return 1;
    if (lastkey == K_TAB) {
        // Going back takes the letter unchecked, but a letter outside the type table must not
        // become the element's type: the old letter stays.
        if (f->value[0] && !in_type_table(f->value[0])) {
            f->value[0] = old_type;
            f->value[1] = 0;
        }
        return 1;
    }
    if (lastkey == K_F2) {
        char c = pick_type();
        if (!c) {
            f->value[0] = old_type;
            f->value[1] = 0;
            show_field(f, 3);
            return 0;
        }
        f->value[0] = c;
        f->value[1] = 0;
    }
    if (!f->value[0]) {
        f->value[0] = old_type;
        f->value[1] = 0;
    }
    put_w(f->row, TYPE_COL, 2, static_cast<uint8_t>(f->value[0]));
    if (check_type(f->value)) return 1;
    f->value[0] = old_type;
    f->value[1] = 0;
    f->caret = 0;
    return 0;
}

int el_len_step(int16_t row, fldrec* r) {
    char cls = type_class(r->type);
    if (r->type == 'E' || (cls != 'A' && r->type != 'B')) {
        copy_max(el_buf, type_size(r->type), LEN_W);
    } else {
        edit_keys(false, true);
        if (len_value(r) > 255)
            std::strcpy(el_buf, "255");
        else
            copy_max(el_buf, r->lentext, LEN_W);
        el_len_fld.row = row;
        get_field(&el_len_fld, K_TAB, K_DOWN, K_UP, K_ESC, 0);
    }
    if (std::strncmp(r->lentext, el_buf, LEN_W) != 0) {
        set_text(r->mask, "");
        set_text(r->lentext, el_buf);
        mark_changed(r);
    }
    show_len(row, r);
    return lastkey;
}

int check_ellen(inpfld* f) {
    if (lastkey == K_ESC) return 1;
    if (!f->value[0]) return refuse(f);
    long n = std::strtol(f->value, nullptr, 10);
    if (n > 255) {
        report_error("Maximum field length exceeded");
        return refuse(f);
    }
    if (n <= 0) return refuse(f);
    return 1;
}

int el_mask_step(int16_t row, fldrec* r) {
    blank_mask(row);
    edit_keys(false, true);
    bool dflt = !r->mask[0];
    copy_max(el_buf, dflt ? type_mask(r->type) : r->mask, MASK_MAX);
    if (r->type == 'B' && dflt) {
        long digits = len_value(r);
        size_t cut = 0;
        while (el_buf[cut] && mask_digits(el_buf + cut) > digits) ++cut;
        std::memmove(el_buf, el_buf + cut, std::strlen(el_buf + cut) + 1);
    }
    int maxlen = MASK_MAX, shown = 20;
    if (type_class(r->type) == 'A') {
        long width = r->type == 'E' ? MASK_MAX : len_value(r);
        if (width > MASK_MAX) width = MASK_MAX;
        if (width < 1) width = 1;
        el_buf[width] = 0;
        maxlen = static_cast<int>(width);
        shown = maxlen + MASK_COL > scr_cols - 2 ? 20 : maxlen;
    }
    std::strcpy(mask_picture, repeat_char('x', shown));
    el_mask_fld.maxlen = static_cast<int16_t>(maxlen);
    el_mask_fld.row = row;
    // The editor shows the field as wide as its length, up to the window's edge, past the
    // row's last column; that cell gets back what it held, so no trace of the edit stays
    // and a frame there is kept.
    const tail_cell tail = keep_tail(row);
    int key = get_field(&el_mask_fld, K_TAB, K_DOWN, K_UP, K_ESC, 0);
    set_text(r->mask, el_buf);
    mark_changed(r);
    put_tail(row, tail);
    putpad_w(row, MASK_COL, 2, scr_cols - MASK_COL, r->mask);
    return key;
}

namespace {

using el_step = int (*)(int16_t row, fldrec* r, int is_new);
constexpr el_step el_steps[] = {
    el_name_step,
    [](int16_t row, fldrec* r, int) { return el_desc_step(row, r); },
    [](int16_t row, fldrec* r, int) { return el_type_step(row, r); },
    [](int16_t row, fldrec* r, int) { return el_len_step(row, r); },
    [](int16_t row, fldrec* r, int) { return el_mask_step(row, r); },
};
constexpr int EL_STEPS = sizeof el_steps / sizeof el_steps[0];

// The steps of one edit, on the edit's own region level; *edited tells whether the steps ran
// (an element locked elsewhere is given back untouched).
void* edit_steps(int16_t row, void* rec, bool* edited) {
    auto* r = static_cast<fldrec*>(rec);
    int is_new = 0;
    if (!r) {
        r = fld_make(FLD_ELEMENT);
        is_new = 1;
    } else if (table_program && !el_lock(r)) {
        return r;
    }
    *edited = true;
    const int key = run_form(
        EL_STEPS, [&](int i) { return el_steps[i](row, r, is_new); },
        [&](int i) { return el_back(i, r); });
    if (key == K_ESC && is_new) {
        el_row(row, nullptr);
        fld_free(r);
        return nullptr;
    }
    if (table_program) el_put(r, is_new);
    return r;
}

}  // namespace

void* el_edit(int16_t row, void* rec) {
    bool edited = false;
    void* r;
    {
        zone_scope level;
        r = edit_steps(row, rec, &edited);
    }
    // The list's key bar is set after the level is lowered, so that its mouse regions
    // belong to the browse that continues.
    if (edited) list_keys();
    return r;
}

}  // namespace korva
