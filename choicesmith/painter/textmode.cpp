// TEXT mode: see textmode.h.
#include "choicesmith/painter/textmode.h"

#include <algorithm>
#include <cstring>

#include "choicesmith/painter/design.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "foundation/memory.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

typing_state typing;

// The labels are remade after the state is replaced, since they name what each toggle would do
// from the new values.
void reset_typing() {
    typing = typing_state{};
    toggle_labels();
}

namespace {

int last_col() { return pages.page_cols; }
int last_vrow() { return view_rows(); }

// Holds the offset between 0 and the rows that do not fit in the view: a 25-row page in a 24-row
// view allows only 0 or 1. The page is redrawn only when the offset really changes.
void set_row_offset(int off) {
    off = std::clamp(off, 0, pages.page_rows - view_rows());
    if (off == view.row_offset) return;
    view.row_offset = static_cast<int16_t>(off);
    draw_page();
}

// Columns of the cursor's page row from col to the end, redrawn.
void redraw_from(int col) { draw_row(typing.paint_row, col, pages.page_cols - col + 1); }

}  // namespace

// On the view's first row the cursor stays there and the view goes straight back to the top of the
// page, not up by one step.
void cur_up() {
    if (typing.paint_row > 1) {
        --typing.paint_row;
        return;
    }
    set_row_offset(0);
}

void cur_down() {
    // Tested on the page row, not the view row, so the cursor stops at the end of the page
    // whatever the scroll.
    if (cursor_page_row() >= pages.page_rows) return;
    if (typing.paint_row < last_vrow()) {
        ++typing.paint_row;
        return;
    }
    // The view row is unchanged, so the cursor reaches a lower page row because the page moves
    // under it. Too large a step is cut by the clamp.
    set_row_offset(view.row_offset + typing.vert_step);
}

void cur_left() {
    if (typing.paint_col > 1) {
        --typing.paint_col;
        return;
    }
    // Without wrap the cursor stays in column 1. With wrap it goes to the last column of the same
    // row, and wP mode also takes it up a row.
    if (!typing.wrap_on) return;
    typing.paint_col = static_cast<int16_t>(last_col());
    if (typing.wp_mode) cur_up();
}

void cur_right() {
    if (typing.paint_col < last_col()) {
        ++typing.paint_col;
        return;
    }
    if (!typing.wrap_on) return;
    typing.paint_col = 1;
    if (typing.wp_mode) cur_down();
}

void cur_tab() {
    int c = typing.paint_col + typing.tab_width;
    // With 80 columns and a tab of 8, column 75 gives 83, which becomes 1 with wrap on or 80 with
    // it off. The row never changes, even in wP mode.
    if (c > last_col()) c = typing.wrap_on ? 1 : last_col();
    typing.paint_col = static_cast<int16_t>(c);
}

void cur_enter() {
    typing.paint_col = 1;
    cur_down();
}

void cur_home() {
    // Tested before the column is set, so a first Home goes to column 1 and a second one to the
    // top of the page.
    if (typing.paint_col == 1) screen_top();
    typing.paint_col = 1;
}

void cur_end() {
    int last = 0;
    for (int c = pages.page_cols; c >= 1; --c)
        if (get_page_cell(cursor_page_row(), c).ch != ' ') {
            last = c;
            break;
        }
    // With text ending in column 10 of 80, End goes from column 5 to 11, just past the text, and
    // from 11 to 80. A blank row goes to 80 at once.
    if (last == 0 || typing.paint_col > last) typing.paint_col = static_cast<int16_t>(last_col());
    else typing.paint_col = static_cast<int16_t>(std::min(last + 1, last_col()));
}

void line_start() { typing.paint_col = 1; }
void line_end() { typing.paint_col = static_cast<int16_t>(last_col()); }

void screen_top() {
    typing.paint_row = 1;
    set_row_offset(0);
}

void screen_bottom() {
    typing.paint_row = static_cast<int16_t>(last_vrow());
    // The clamp turns this 1 into 0 when the whole page already fits in the view.
    set_row_offset(1);
}

void page_up() { screen_top(); }
void page_down() { screen_bottom(); }
void page_left() { line_start(); }
void page_right() { line_end(); }

namespace {

// What a cursor key's handler reports back: moved means that the key was found in the table, not
// that the cursor changed place.
struct cursor_run {
    int16_t key;
    bool moved = false;
};

template <void (*move)()>
void cursor_move(cursor_run& r) {
    move();
    r.moved = true;
}

// The cursor keys, the arrows first: every tool that moves the cursor as TEXT mode does walks
// this table.
constexpr key_row<cursor_run> cursor_keys[] = {
    {K_UP, cursor_move<cur_up>},     {K_DOWN, cursor_move<cur_down>}, {K_LEFT, cursor_move<cur_left>},
    {K_RIGHT, cursor_move<cur_right>}, {K_TAB, cursor_move<cur_tab>},   {K_HOME, cursor_move<cur_home>},
    {K_END, cursor_move<cur_end>},   {K_PGUP, cursor_move<page_up>},  {K_PGDN, cursor_move<page_down>},
};

}  // namespace

// A cursor key that has no effect at an edge still returns 1, so move_or_type does not go on to
// type it as a character.
int move_as_text(int k) {
    cursor_run r{static_cast<int16_t>(k)};
    act_on_key(cursor_keys, r);
    return r.moved;
}

int cursor_page_row() { return page_row_of(typing.paint_row); }

// Window cells count from 1, so the cell is the mouse position less the window's origin. A pointer
// outside the page's view gives the nearest cell; on false, row and col are left unset.
bool pointer_cell(int* row, int* col) {
    winrec* w = find_w(&view.paint_handle);
    if (!w) return false;
    *row = std::clamp(mouse_row - w->row0, 1, view_rows());
    *col = std::clamp(mouse_col - w->col0, 1, static_cast<int>(pages.page_cols));
    return true;
}

void pointer_to_cursor() {
    if (winrec* w = find_w(&view.paint_handle)) set_mouse(w->col0 + typing.paint_col, w->row0 + typing.paint_row);
}

void swap_with_cursor(int& row, int& col) {
    // Both are taken before cursor_to_page, which overwrites the cursor and may scroll the view
    // that the page row is worked out from.
    int r = cursor_page_row(), c = typing.paint_col;
    cursor_to_page(row, col);
    row = r;
    col = c;
}

void cursor_to_pointer() {
    int r, c;
    if (!pointer_cell(&r, &c)) return;
    typing.paint_row = static_cast<int16_t>(r);
    typing.paint_col = static_cast<int16_t>(c);
}

void cursor_to_page(int row, int col) {
    // The scroll must come before the conversion, because a page row's place in the view depends
    // on the row offset.
    show_page_rows(row, row);
    typing.paint_row = static_cast<int16_t>(to_view_row(row));
    typing.paint_col = static_cast<int16_t>(col);
}


// The search starts at entry 1 because 0 is the answer for a character that is not a box part.
uint8_t line_box_index(int ch) {
    if (ch < 179 || ch > 218) return 0;
    for (int i = 1; i < FRAME_ENTRIES; ++i)
        if (frametab[i] == ch) return static_cast<uint8_t>(i);
    return 0;
}

// Only the low byte of the key is stored. A line-drawing character is kept as its frame index with
// BOXCELL set in the attribute, not as the character itself. If put_cell refuses the cell, the
// cursor stays, but last_typed has already changed.
void type_key(int k) {
    typing.last_typed = k;
    uint8_t attr = typing.cur_attr;
    uint8_t ch = static_cast<uint8_t>(k & 0xFF);
    if (uint8_t box = line_box_index(ch)) {
        attr |= BOXCELL;
        ch = box;
    }
    if (!put_cell(typing.paint_row, typing.paint_col, ch, attr)) return;
    if (!typing.no_advance) cur_right();
}

void insert_blank_at(int prow, int col) {
    // A row with a character in its last column is left as it is, so nothing is pushed off the
    // end.
    if (get_page_cell(prow, pages.page_cols).ch != ' ') return;
    uint8_t* chars = chars_of(pages.cur_page) + page_index(prow, 1);
    uint8_t* attrs = attrs_of(pages.cur_page) + page_index(prow, 1);
    // chars points at column 1, so chars + col is column col + 1. For column 3 of 80, the 77 cells
    // 3-79 move to 4-80; in column 80 nothing moves. The attributes must shift by the same amount
    // to stay with their characters.
    std::memmove(chars + col, chars + col - 1, static_cast<size_t>(pages.page_cols - col));
    std::memmove(attrs + col, attrs + col - 1, static_cast<size_t>(pages.page_cols - col));
    chars[col - 1] = ' ';
    attrs[col - 1] = typing.cur_attr;
}

void delete_char_at(int prow, int col) {
    uint8_t* chars = chars_of(pages.cur_page) + page_index(prow, 1);
    uint8_t* attrs = attrs_of(pages.cur_page) + page_index(prow, 1);
    // For column 3 of 80, the 77 cells 4-80 move to 3-79, and column 80 is then blanked with the
    // current attribute.
    std::memmove(chars + col - 1, chars + col, static_cast<size_t>(pages.page_cols - col));
    std::memmove(attrs + col - 1, attrs + col, static_cast<size_t>(pages.page_cols - col));
    chars[pages.page_cols - 1] = ' ';
    attrs[pages.page_cols - 1] = typing.cur_attr;
}

void insert_blank() {
    insert_blank_at(cursor_page_row(), typing.paint_col);
    redraw_from(typing.paint_col);
}

void delete_char() {
    delete_char_at(cursor_page_row(), typing.paint_col);
    redraw_from(typing.paint_col);
}

// From column 1 it goes to the last column of the same row, whatever the wrap setting. The cell is
// blanked in place; the rest of the row is not pulled left.
void backspace() {
    typing.paint_col = static_cast<int16_t>(typing.paint_col > 1 ? typing.paint_col - 1 : last_col());
    put_cell(typing.paint_row, typing.paint_col, ' ', typing.cur_attr);
}

// Only sets the flag: paint_text leaves its loop once the key being handled is finished.
void text_leave() { typing.leave_text = true; }

void text_switch() {
    // The painter window is made current for the screen change, then the bar again, since this
    // command is chosen from the bar.
    select_w(&view.paint_handle);
    next_screen();
    select_w(&view.paintbar_handle);
}

void show_cursor_pos() {
    select_w(&view.paint_handle);
    show_rowcol(typing.paint_row, typing.paint_col);
}

namespace {

// Runs one command from a pull-down and makes the painter window current again, so that callers
// can draw in it straight away.
void open_pull(menuitem* items) {
    pull_menu(items, 1, 1, 0, painter_pulls);
    select_w(&view.paint_handle);
}

constexpr int HELP_TEXT_MODE = 50;

// One key of TEXT mode.
struct text_run {
    int16_t key;
};

void key_menu(text_run&) {
    paint_menu(PAINT_TEXT);
    paint_status(" TEXT ");
}
void key_escape(text_run&) { typing.leave_text = true; }
void key_help(text_run&) { show_help(HELP_TEXT_MODE); }
void key_f2(text_run&) {
    next_screen();
    // Taken after the switch, so the snapshot is of the screen now shown and not of the one just
    // left.
    take_undo();
}
void key_box(text_run&) {
    open_pull(box_menu);
    paint_status(" TEXT ");
}
void key_delete(text_run&) {
    open_pull(delete_menu);
    // Some of these commands, such as erase_line, redraw page cells without the prompts over them,
    // so the overlay is drawn again here.
    if (typing.prompt_display) draw_prompts();
}
template <menuitem* items>
void key_pull(text_run&) { open_pull(items); }
template <void (*edit)()>
void key_edit(text_run&) { edit(); }

// An Alt or Ctrl shortcut: the pull-down's function key and the item's hot letter, queued.
template <int fkey, char letter>
void shortcut(text_run&) {
    // The order matters: the function key is read first and opens the pull-down, which then finds
    // the letter waiting. Alt-D queues F6 and 'D', the same as choosing that item by hand.
    push_key(fkey);
    push_key(letter);
}

void key_mouse(text_run& t) {
    winrec* w = find_w(&view.paint_handle);
    if (!w) return;
    int r = mouse_row - w->row0, c = mouse_col - w->col0;
    bool inside = r >= 1 && r <= w->rows && c >= 1 && c <= cols_of(w);
    if (!inside) {
        // A click on the painter bar opens the TEXT bar at that item.
        push_key('/');
        return;
    }
    // r and c keep the place of the press, even if the mouse moves before the button is released.
    if (t.key == M_PRESS && r == status_row()) wait_release();
    int16_t v = -1;
    // A click taken by a hit region does not move the cursor.
    if (hit_region(&v, M_RELEASE)) return;
    // The window is taller than the page's view by the status line, so a click there is held to
    // the last view row.
    typing.paint_row = static_cast<int16_t>(std::clamp(r, 1, last_vrow()));
    typing.paint_col = static_cast<int16_t>(std::clamp(c, 1, last_col()));
}

// The cursor keys are move_as_text's; any other key is typed.
constexpr key_row<text_run> text_keys[] = {
    {'/', key_menu},
    {M_MENU, key_menu},
    {M_PRESS, key_mouse},
    {M_RELEASE, key_mouse},
    {K_ESC, key_escape},
    {K_ENTER, key_edit<cur_enter>},
    {K_BS, key_edit<backspace>},
    {K_INS, key_edit<insert_blank>},
    {K_DEL, key_edit<delete_char>},
    {K_F1, key_help},
    {K_F2, key_f2},
    {K_F3, key_box},
    {K_F4, key_pull<color_menu>},
    {K_F5, key_pull<block_menu>},
    {K_F6, key_delete},
    {K_F7, [](text_run&) {}},
    {K_F8, key_pull<misc_menu>},
    {K_F9, key_pull<cursor_menu>},
    {K_F10, key_pull<undo_menu>},
    {K_ALTA, shortcut<K_F4, 'A'>},  {K_CTLA, shortcut<K_F4, 'A'>},
    {K_ALTB, shortcut<K_F3, 'S'>},  {K_CTLB, shortcut<K_F3, 'S'>},
    {K_ALTC, shortcut<K_F5, 'C'>},  {K_CTLC, shortcut<K_F5, 'C'>},
    {K_ALTD, shortcut<K_F6, 'D'>},  {K_CTLD, shortcut<K_F6, 'D'>},
    {K_ALTE, shortcut<K_F3, 'E'>},  {K_CTLE, shortcut<K_F3, 'E'>},
    {K_ALTG, shortcut<K_F3, 'D'>},  {K_CTLG, shortcut<K_F3, 'D'>},
    {K_ALTH, shortcut<K_F4, 'S'>},
    {K_ALTI, shortcut<K_F6, 'I'>},  {K_CTLN, shortcut<K_F6, 'I'>},
    {K_ALTL, shortcut<K_F6, 'L'>},  {K_CTLL, shortcut<K_F6, 'L'>},
    {K_ALTM, shortcut<K_F5, 'M'>},  {K_CTLK, shortcut<K_F5, 'M'>},
    {K_ALTP, shortcut<K_F4, 'P'>},  {K_CTLP, shortcut<K_F4, 'P'>},
    {K_ALTR, shortcut<K_F8, 'R'>},  {K_CTLR, shortcut<K_F8, 'R'>},
    {K_ALTU, shortcut<K_F10, 'U'>}, {K_CTLU, shortcut<K_F10, 'U'>},
    {K_ALTX, shortcut<K_F8, 'E'>},  {K_CTLX, shortcut<K_F8, 'E'>},
};

// The fallback for keys not in text_keys: cursor movement is tried first, and only what it does
// not claim is typed.
void move_or_type(text_run& t) {
    if (!move_as_text(t.key)) type_key(t.key);
}

void run_key(int k) {
    text_run t{static_cast<int16_t>(k)};
    act_on_key(text_keys, t, move_or_type);
}

void enter_text() {
    select_w(&view.paint_handle);
    for (int r = 1; r <= view_rows(); ++r) draw_row(r, 1, pages.page_cols);
    putpad_w(status_row(), STATUS_TEXT_COL, 1, 45, " Text: ");
    paint_status(" TEXT ");
    show_attr();
    show_rowcol(typing.paint_row, typing.paint_col);
    cursor_shape(CURSOR_NORMAL);
    // The prompts come after the rows, because they lie over the page and drawing the rows would
    // cover them.
    if (typing.prompt_display) draw_prompts();
    else erase_prompts();
    hit_floor(zone_level);
}

// Puts back what TEXT mode may have changed: the prompts are drawn even if their display was
// turned off, a mono toggle still in force is undone, and the frame style returns to the one saved
// on entry.
void end_text(int16_t box_set) {
    store_page();
    select_w(&view.paint_handle);
    draw_prompts();
    if (typing.mono_toggled) {
        typing.mono_toggled = false;
        swap_colours();
        redraw_w();
    }
    frame_style = box_set;
}

}  // namespace

int paint_text() {
    int16_t box_set = frame_style;
    // Cleared before the loop, as the flag is still set from the last time TEXT mode was left.
    typing.leave_text = false;
    enter_text();
    while (!typing.leave_text) {
        select_w(&view.paint_handle);
        cursor_shape(CURSOR_NORMAL);
        show_cursor_pos();
        run_key(get_key());
        // The key's command may have left another window current, so the painter window is
        // selected again before the cursor is placed in it.
        select_w(&view.paint_handle);
        cursor_w(typing.paint_row, typing.paint_col);
        hit_floor(zone_level);
    }
    end_text(box_set);
    return 0;
}

}  // namespace korva
