// Form fields: get_field (entry copy, check, Esc restore, post), the default editor edit_field
// and the prompt-sequence driver run_steps. The editor keeps the value as text with the caret as
// an index into it; the picture engine (picture.cpp) says what each position takes and lays the
// value out in cells, which also tells the editor where the caret shows.
#include "screen/field.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "platform/bios.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

int16_t insert_mode = 0;

namespace {

// Set by the editor when the field ended because it was filled; reset at every edit.
bool auto_leave = false;

const char input_tag[] = "INPUT";
const char retry_text[] = "Invalid data entry - Please retry";

// Keys that end the edit as they are.
const int ending_keys[] = {K_ENTER, K_TAB, K_ESC, K_UP, K_DOWN, K_PGUP, K_PGDN,
                           K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10};

bool is_ending_key(int key) {
    for (int k : ending_keys)
        if (k == key) return true;
    return false;
}

void set_shape(uint16_t shape) {
    regs r;
    r.ax = 0x0100;
    r.cx = shape;
    int10(r);
}

// Where in the integer or decimal positions the next character of a numeric value goes.
constexpr int AT_POINT = -1;  // the next position is the mask's decimal point: "." only
constexpr int PAST_END = -2;  // past the last input position

class editor {
public:
    explicit editor(inpfld& f) : f_(f) {}
    int run();

private:
    inpfld& f_;
    std::string mask_;
    mask_layout lay_;
    pic_state st_;
    std::string v_;  // the value, without its sign while editing
    int caret_ = 0;  // index into v_
    int width_ = 0;
    int npos_ = 0;   // text fields: positions the value can fill
    int16_t srow_ = 0, scol_ = 0;  // screen cell of the field's first cell, 1-based
    std::vector<int> cellmap_;
    int end_key_ = 0;

    bool numeric() const { return st_.numeric; }
    int len() const { return static_cast<int>(v_.size()); }
    int point_index() const {
        size_t d = v_.find('.');
        return d == std::string::npos ? -1 : static_cast<int>(d);
    }
    // Characters the unsigned value may hold: the sign needs its own byte of the buffer.
    int cap() const { return f_.maxlen - (st_.negative ? 1 : 0); }

    void store() const;
    void paint(int colour, bool display);
    int caret_cell(int i) const;
    int numeric_slot(int i) const;
    void end_with(int key) { end_key_ = key; }
    void filled() {
        auto_leave = true;
        end_with(K_ENTER);
    }
    void toggle_sign();
    void past_end(int key, int last_cell, int replace);
    void type_text(int key);
    void type_ltr(int key);
    void type_rtl(int key);
    void backspace();
    void remove_at_caret();
    void mouse(int key);
    void act(int key);
};

void editor::store() const {
    if (!f_.value) return;
    int maxlen = f_.maxlen < 0 ? 0 : f_.maxlen;
    int n = len() < maxlen ? len() : maxlen;
    std::memcpy(f_.value, v_.data(), n);
    std::memset(f_.value + n, 0, maxlen - n + 1);
}

void editor::paint(int colour, bool display) {
    pic_state st = st_;
    st.display = display;
    std::string text = pic_format(st, lay_, f_.kind, v_, &cellmap_);
    if (width_ > 0) putpad_w(f_.row, f_.col, colour, width_, text.c_str());
}

// For a numeric value edited left to right: the mask cell that governs value index i.
int editor::numeric_slot(int i) const {
    int d = point_index();
    const int ints = static_cast<int>(lay_.ints.size());
    if (d < 0 || i <= d || lay_.has8) {
        if (i < ints) return lay_.ints[i];
        return (lay_.point >= 0 && !lay_.has8) ? AT_POINT : PAST_END;
    }
    int j = i - d - 1;
    return j < static_cast<int>(lay_.decs.size()) ? lay_.decs[j] : PAST_END;
}

// The cell in which the caret shows when it stands at value index i.
int editor::caret_cell(int i) const {
    if (st_.rtl) {
        int d = point_index();
        if (lay_.has8 || d < 0) {
            if (!lay_.ints.empty()) return lay_.ints.back();
            return lay_.point >= 0 ? lay_.point : 0;
        }
        if (lay_.decs.empty()) return lay_.point;
        size_t j = static_cast<size_t>(len() - d - 1);
        return lay_.decs[j < lay_.decs.size() ? j : lay_.decs.size() - 1];
    }
    if (numeric()) {
        if (i < len() && i < static_cast<int>(cellmap_.size()) && cellmap_[i] >= 0) return cellmap_[i];
        int slot = numeric_slot(i);
        if (slot >= 0) return slot;
        if (slot == AT_POINT) return lay_.point;
        return width_;
    }
    if (i < npos_) return lay_.inputs[i];
    return npos_ > 0 ? lay_.inputs[npos_ - 1] + 1 : 0;
}

void editor::toggle_sign() {
    if (!st_.negative && len() >= f_.maxlen) {
        ring_bell();  // no byte left for the "-"
        return;
    }
    st_.negative = !st_.negative;
}

// A character typed past the last input position. last_cell is the mask cell of the last
// position; a key it takes replaces the value's character at index replace (-1: none).
void editor::past_end(int key, int last_cell, int replace) {
    if ((f_.opts & FO_PAST) || !(f_.opts & FO_STAY)) {
        filled();
        return;
    }
    if (last_cell < 0 || replace < 0 || replace > len()) {
        ring_bell();
        return;
    }
    int c = pic_accept(lay_.cells[last_cell].ch, key, point_index() >= 0);
    if (c < 0) {
        if (!st_.rtl) caret_ = replace;
        error_box("%s", retry_text);
        return;
    }
    if (replace < len()) v_[replace] = static_cast<char>(c);
    else v_ += static_cast<char>(c);
    caret_ = st_.rtl ? len() : replace + 1;
}

// Alphanumeric and date fields.
void editor::type_text(int key) {
    if (caret_ >= npos_) {
        past_end(key, npos_ > 0 ? lay_.inputs[npos_ - 1] : -1, npos_ - 1);
        return;
    }
    int c = pic_accept(lay_.cells[lay_.inputs[caret_]].ch, key, false);
    if (c < 0) {
        ring_bell();
        return;
    }
    if (caret_ >= len()) v_ += static_cast<char>(c);
    else if (insert_mode && len() < npos_) v_.insert(v_.begin() + caret_, static_cast<char>(c));
    else v_[caret_] = static_cast<char>(c);
    ++caret_;
    if (caret_ >= npos_ && !(f_.opts & FO_STAY)) filled();
}

// Numeric fields edited left to right.
void editor::type_ltr(int key) {
    const int d = point_index();
    const int i = caret_;
    const bool int_region = d < 0 || i <= d || lay_.has8;
    if (key == '.' && lay_.point >= 0 && int_region && !lay_.has8) {
        if (d >= 0) {
            caret_ = d + 1;  // over the value's own decimal point
        } else if (len() < cap() && i <= static_cast<int>(lay_.ints.size()) &&
                   len() - i <= static_cast<int>(lay_.decs.size())) {
            v_.insert(v_.begin() + i, '.');
            caret_ = i + 1;
        } else {
            ring_bell();
        }
        return;
    }
    const int slot = numeric_slot(i);
    if (slot == PAST_END) {
        const int last = i > 0 ? numeric_slot(i - 1) : -1;
        past_end(key, last >= 0 ? last : -1, i - 1);
        return;
    }
    if (slot == AT_POINT) {
        ring_bell();
        return;
    }
    int c = pic_accept(lay_.cells[slot].ch, key, d >= 0);
    if (c < 0) {
        ring_bell();
        return;
    }
    const bool on_point = i < len() && v_[i] == '.';
    const bool shift = (insert_mode && !(c == '.' && on_point)) || (on_point && c != '.');
    const int int_digits = d < 0 ? len() : d;
    const bool room = len() < cap() &&
                      (lay_.has8 ? len() < static_cast<int>(lay_.ints.size())
                       : int_region ? int_digits < static_cast<int>(lay_.ints.size())
                                    : len() - d - 1 < static_cast<int>(lay_.decs.size()));
    if (i >= len()) {
        if (len() >= cap()) {
            ring_bell();
            return;
        }
        v_ += static_cast<char>(c);
    } else if (shift && room) {
        v_.insert(v_.begin() + i, static_cast<char>(c));
    } else if (on_point) {
        ring_bell();
        return;
    } else {
        v_[i] = static_cast<char>(c);
    }
    caret_ = i + 1;
    if (numeric_slot(caret_) == PAST_END && !(f_.opts & FO_STAY)) filled();
}

// Numeric fields entered from the right, as on a calculator: digits enter at the right and
// push the others left, "." starts the decimals.
void editor::type_rtl(int key) {
    const int d = point_index();
    if (key == '.' && lay_.point >= 0) {
        if (d >= 0) return;  // already in the decimals
        if (len() >= cap()) ring_bell();
        else v_ += '.';
        return;
    }
    const int ints = static_cast<int>(lay_.ints.size());
    const int decs = static_cast<int>(lay_.decs.size());
    int cell;       // the position the digit goes to
    bool room;      // the part being typed has a free position
    bool at_point;  // the integer part is full and only "." goes on
    if (lay_.has8 || d < 0) {
        cell = ints > 0 ? lay_.ints.back() : -1;
        room = len() < ints;
        at_point = !room && !lay_.has8 && lay_.point >= 0 && decs > 0;
    } else {
        int decimals = len() - d - 1;
        cell = decs > 0 ? lay_.decs[decimals < decs ? decimals : decs - 1] : -1;
        room = decimals < decs;
        at_point = false;
    }
    if (at_point) {
        ring_bell();
        return;
    }
    if (!room || len() >= cap()) {
        past_end(key, cell, !v_.empty() && v_.back() != '.' ? len() - 1 : -1);
        return;
    }
    int c = pic_accept(lay_.cells[cell].ch, key, d >= 0);
    if (c < 0) {
        ring_bell();
        return;
    }
    if (v_ == "0" && c != '.') v_.clear();  // a lone zero gives way to the first digit
    v_ += static_cast<char>(c);
    caret_ = len();
    // Filled: the last position is taken.
    const int nd = point_index();
    const bool full = (lay_.has8 || nd < 0) ? (len() >= ints && (lay_.has8 || lay_.point < 0 || decs == 0))
                                            : len() - nd - 1 >= decs;
    if ((full || len() >= cap()) && !(f_.opts & FO_STAY)) filled();
}

void editor::remove_at_caret() {
    if (caret_ < len()) v_.erase(v_.begin() + caret_);
}

void editor::backspace() {
    if (st_.rtl) {
        if (v_.empty()) {
            end_with(K_BS);
            return;
        }
        v_.pop_back();
        caret_ = len();
        return;
    }
    if (caret_ == 0) {
        remove_at_caret();
        end_with(K_BS);
        return;
    }
    --caret_;
    const bool was_point = numeric() && caret_ < len() && v_[caret_] == '.';
    remove_at_caret();
    if (was_point) caret_ = len();
}

void editor::mouse(int key) {
    if (key == M_PRESS && !mouse_in_w()) return;
    int16_t value = 0;
    if (mouse_row == scr_rows) {
        hit_region(&value, key);
        return;
    }
    int hit = hit_region(&value, M_PRESS);
    // Only a press on the field's own cells moves the caret, and never from right-to-left entry,
    // where the arrows leave the field.
    if (key != M_PRESS || !hit || st_.rtl) return;
    if (mouse_row != srow_ || mouse_col < scol_ || mouse_col >= scol_ + width_) return;
    const int clicked = mouse_col - scol_;
    const int last = numeric() ? len() : (len() < npos_ ? len() : npos_);
    int target = 0;
    for (int i = 0; i <= last; ++i)
        if (caret_cell(i) <= clicked) target = i;
    for (int i = caret_; i < target; ++i) push_key(K_RIGHT);
    for (int i = target; i < caret_; ++i) push_key(K_LEFT);
}

void editor::act(int key) {
    if (key == K_INS) {
        insert_mode = !insert_mode;
        set_shape(insert_mode ? SHAPE_INSERT : SHAPE_OVERTYPE);
        return;
    }
    if (key == K_F1) {
        show_help(f_.help);
        return;
    }
    if (is_ending_key(key)) {
        end_with(key);
        return;
    }
    if (key == M_PRESS || key == M_RELEASE) {
        mouse(key);
        return;
    }
    switch (key) {
    case K_LEFT:
        if (caret_ == 0 || st_.rtl) end_with(K_LEFT);
        else --caret_;
        return;
    case K_RIGHT:
        if (st_.rtl) return;
        if (caret_ >= len() || caret_ >= f_.maxlen) end_with(K_RIGHT);
        else ++caret_;
        return;
    case K_HOME:
        if ((f_.opts & FO_HOMEEND) || numeric()) end_with(K_HOME);
        else caret_ = 0;
        return;
    case K_END:
        if ((f_.opts & FO_HOMEEND) || numeric()) end_with(K_END);
        else caret_ = len() < npos_ ? len() : npos_;
        return;
    case K_BS:
        backspace();
        return;
    case K_DEL:
        if (st_.rtl) {
            if (!v_.empty()) v_.pop_back();
            caret_ = len();
        } else {
            remove_at_caret();
        }
        return;
    default:
        break;
    }
    if (key < 1 || key > 255) {
        ring_bell();  // a named key that the field does not take
        return;
    }
    if (key == '-' && numeric() && mask_has_sign(mask_.c_str())) {
        toggle_sign();
        return;
    }
    if (st_.rtl) type_rtl(key);
    else if (numeric()) type_ltr(key);
    else type_text(key);
}

int editor::run() {
    auto_leave = false;
    mask_ = work_mask(f_.mask, f_.kind, f_.maxlen);
    lay_ = lay_out_mask(mask_, f_.kind);
    width_ = static_cast<int>(lay_.cells.size());
    const int maxlen = f_.maxlen < 0 ? 0 : f_.maxlen;
    v_.assign(f_.value ? f_.value : "", f_.value ? strnlen(f_.value, maxlen) : 0);
    st_ = pic_prepare(mask_, f_.kind, v_, false);
    npos_ = static_cast<int>(lay_.inputs.size());
    if (npos_ > maxlen) npos_ = maxlen;
    store();

    int16_t row0, col0, cols, rows;
    geom_w(&row0, &col0, &cols, &rows);
    srow_ = static_cast<int16_t>(row0 + f_.row);
    scol_ = static_cast<int16_t>(col0 + f_.col);
    if (width_ > 0) add_region(srow_, scol_, srow_, scol_ + width_ - 1, 0, 0, input_tag);
    cursor_shape(CURSOR_NORMAL);
    set_shape(insert_mode ? SHAPE_INSERT : SHAPE_OVERTYPE);

    caret_ = st_.rtl ? len() : 0;
    end_key_ = 0;
    while (end_key_ == 0) {
        paint(f_.editcol, false);
        f_.caret = static_cast<int16_t>(caret_);
        cursor_w(f_.row, f_.col + caret_cell(caret_));
        act(get_key());
        store();
    }
    f_.caret = static_cast<int16_t>(caret_);

    if (auto_leave) end_key_ = K_ENTER;
    if (numeric()) {
        if (v_.empty() && maxlen > 0) v_ = "0";
        if (v_.find_first_of("123456789") == std::string::npos) st_.negative = false;  // no "-0"
    }
    paint(f_.showcol, true);
    pic_finish(st_, v_);
    store();
    remove_region(0, 0, input_tag);
    cursor_shape(CURSOR_HIDDEN);
    return end_key_;
}

}  // namespace

int edit_field(inpfld* f) {
    editor e(*f);
    return e.run();
}

int get_field(inpfld* f, ...) {
    std::vector<int> exits;
    va_list ap;
    va_start(ap, f);
    for (int k = va_arg(ap, int); k != 0; k = va_arg(ap, int)) exits.push_back(k);
    va_end(ap);

    if (f->pre && !f->pre(f)) {
        lastkey = K_ESC;
        return K_ESC;
    }
    const size_t bytes = static_cast<size_t>(f->maxlen < 0 ? 0 : f->maxlen) + 1;
    std::vector<char> entry(f->value, f->value + bytes);
    int (*edit)(inpfld*) = f->edit ? f->edit : edit_field;
    int key;
    for (;;) {
        auto_leave = false;
        key = edit(f);
        lastkey = key;
        if (key == K_ESC) {
            std::memcpy(f->value, entry.data(), bytes);
            break;
        }
        bool exits_here = key == K_ENTER;
        for (int k : exits) exits_here = exits_here || k == key;
        if (exits_here) {
            if (f->check && !f->check(f)) continue;
            break;
        }
        if (auto_leave) break;
    }
    if (key != K_ESC && f->post) f->post(f);
    return key;
}

int run_steps(int n, const step_fn* steps) {
    return run_form(n, [steps](int i) { return steps[i](); }, step_before);
}

}  // namespace korva
