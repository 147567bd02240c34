// The dialogs of the field records. Each prompt edits copies of a criterion's texts and stores
// a copy when its field is left other than by Esc; a text accepted before an Esc stays.
#include "records/seldialog.h"

#include <cstring>
#include <string>

#include "records/fldrec.h"
#include "records/types.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int SEL_TEXT = 30;  // widest criterion text (selrange.low and .high)
constexpr int FRAME_COLOUR = 5;
constexpr int LABEL_COLOUR = 1;

// Row of the type choice that was chosen last.
int type_row = 0;

// A framed prompt window of rows rows for a field of len characters, centred on column 40.
void open_prompt(int rows, int len, const char* title) {
    const int cols = len + 10;
    creat_w(7, 40 - cols / 2, rows, cols);
    frame_w(frame_style, FRAME_COLOUR);
    printc_w(1, 1, FRAME_COLOUR, cols, "%s", title);
}

int clamp_len(int len) { return len < 1 ? 1 : len > SEL_TEXT ? SEL_TEXT : len; }

// A field on row of the prompt window editing buf (len characters) under mask.
inpfld sel_field(int row, char* buf, int len, const std::string& mask, int help) {
    inpfld f;
    f.row = static_cast<int16_t>(row);
    f.col = 10;
    f.value = buf;
    f.mask = mask.c_str();
    f.help = static_cast<int16_t>(help);
    f.maxlen = static_cast<int16_t>(len);
    f.kind = FK_ALPHA;
    f.editcol = 3;
    f.showcol = 2;
    f.opts = FO_STAY;
    f.pre = sel_pre;
    return f;
}

// The criterion text cut to the field's length, in a buffer of the field's size.
void load_copy(char* buf, const char* text, int len) {
    std::memset(buf, 0, SEL_TEXT + 1);
    std::strncpy(buf, text, len);
}

void store_text(char* dest, const char* buf) {
    std::strncpy(dest, buf, SEL_TEXT);
    dest[SEL_TEXT] = 0;
}

}  // namespace

int sel_pre(inpfld* f) {
    f->caret = 0;
    return 1;
}

char pick_type() {
    static optinfo opts[NTYPES + 1];
    for (int i = 0; i < NTYPES; ++i) opts[i] = {static_cast<int16_t>(i + 2), 2, type_table[i].label};
    opts[NTYPES] = {1, 2, nullptr};
    creat_w(8, 49, 15, 32);
    frame_w(frame_style, FRAME_COLOUR);
    printc_w(1, 1, FRAME_COLOUR, 32, "%s", "Data Types");
    const int choice = get_choice(opts, type_row, TYPE_HELP);
    delete_w();
    if (choice < 0) return 0;
    type_row = choice;
    return type_table[choice].label[0];
}

int ask_sel_value(int crit, int len, int help) {
    if (crit < 0 || crit >= NSELCRIT) return lastkey = K_ESC;
    selrange& s = sel_ranges[crit];
    len = clamp_len(len);
    // "X" then "x": the first character upper-cased, as type letters and names are.
    const std::string mask = "X" + std::string(len - 1, 'x');
    char buf[SEL_TEXT + 1];
    load_copy(buf, s.low, len);

    open_prompt(3, len, s.title);
    puts_w(2, 2, LABEL_COLOUR, "Value :");
    inpfld f = sel_field(2, buf, len, mask, help);
    const int key = get_field(&f, K_ESC, 0);
    // Esc keeps the low text; either way the low text is then also the high one, so that the
    // criterion asks for this one value.
    if (key != K_ESC) store_text(s.low, buf);
    store_text(s.high, s.low);
    delete_w();
    return key;
}

int ask_sel_range(int crit, int len, int help) {
    if (crit < 0 || crit >= NSELCRIT) return lastkey = K_ESC;
    selrange& s = sel_ranges[crit];
    len = clamp_len(len);
    const std::string mask(len, 'x');
    char low[SEL_TEXT + 1], high[SEL_TEXT + 1];

    open_prompt(4, len, s.title);
    puts_w(2, 2, LABEL_COLOUR, "Low  :");
    puts_w(3, 2, LABEL_COLOUR, "High :");
    // The high end is shown from the start, so that the user sees the whole range while editing the low end.
    load_copy(high, s.high, len);
    inpfld shown = sel_field(3, high, len, mask, help + 1);
    show_field(&shown, 2);
    int key;
    for (;;) {
        load_copy(low, s.low, len);
        inpfld lf = sel_field(2, low, len, mask, help);
        key = get_field(&lf, K_ESC, K_TAB, 0);
        if (key == K_ESC) break;
        store_text(s.low, low);
        if (key == K_TAB) continue;
        load_copy(high, s.high, len);
        inpfld hf = sel_field(3, high, len, mask, help + 1);
        key = get_field(&hf, K_ESC, K_TAB, 0);
        if (key == K_ESC) break;
        store_text(s.high, high);
        if (key != K_TAB) break;
    }
    delete_w();
    return key;
}

}  // namespace korva
