// Row, column and erase commands: see rowcol.h.
#include "choicesmith/painter/rowcol.h"

#include <cstring>

#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/textmode.h"
#include "screen/boxes.h"

namespace korva {

namespace {

// Fills both planes of page rows first to last, 1-based. A range with first past last does
// nothing, which erase_screen_end counts on when the cursor is on the last page row.
void blank_rows(int first, int last) {
    for (int r = first; r <= last; ++r) {
        std::memset(chars_of(pages.cur_page) + page_index(r, 1), ' ', static_cast<size_t>(pages.page_cols));
        std::memset(attrs_of(pages.cur_page) + page_index(r, 1), NORMAL, static_cast<size_t>(pages.page_cols));
    }
}

// Page rows from..to-1 moved to start at row `to` (either way), both planes.
void move_rows(int from, int to, int count) {
    // The count is 0 when the cursor is on the last page row, so only the blanking that follows
    // has work to do.
    if (count <= 0) return;
    size_t n = static_cast<size_t>(count) * static_cast<size_t>(pages.page_cols);
    std::memmove(chars_of(pages.cur_page) + page_index(to, 1), chars_of(pages.cur_page) + page_index(from, 1), n);
    std::memmove(attrs_of(pages.cur_page) + page_index(to, 1), attrs_of(pages.cur_page) + page_index(from, 1), n);
}

void redraw_down_from(int vrow) {
    for (int r = vrow; r <= view_rows(); ++r) draw_row(r, 1, pages.page_cols);
}

void overlay() {
    if (typing.prompt_display) draw_prompts();
}

}  // namespace

void delete_row() {
    take_undo();
    int pr = cursor_page_row();
    // With 25 page rows and the cursor on row 5, the 20 rows 6-25 move to 5-24, and row 25 is left
    // to be blanked.
    move_rows(pr + 1, pr, pages.page_rows - pr);
    blank_rows(pages.page_rows, pages.page_rows);
    redraw_down_from(typing.paint_row);
    overlay();
}

void insert_row() {
    take_undo();
    int pr = cursor_page_row();
    // The last page row is overwritten here, so only the snapshot just taken still holds it.
    move_rows(pr, pr + 1, pages.page_rows - pr);
    blank_rows(pr, pr);
    redraw_down_from(typing.paint_row);
    overlay();
}

void delete_column() {
    take_undo();
    for (int r = 1; r <= pages.page_rows; ++r) delete_char_at(r, typing.paint_col);
    draw_page();
}

void insert_column() {
    take_undo();
    // A row whose last cell is not a blank is left unshifted by insert_blank_at, while the other
    // rows move right.
    for (int r = 1; r <= pages.page_rows; ++r) insert_blank_at(r, typing.paint_col);
    draw_page();
}

void erase_line() {
    int pr = cursor_page_row();
    for (int c = typing.paint_col; c <= pages.page_cols; ++c) put_page_cell(pr, c, ' ', NORMAL);
    draw_row(typing.paint_row, typing.paint_col, pages.page_cols - typing.paint_col + 1);
}

void erase_screen_end() {
    take_undo();
    // The snapshot has to come first, because erase_line changes the page without taking one.
    erase_line();
    blank_rows(cursor_page_row() + 1, pages.page_rows);
    redraw_down_from(typing.paint_row + 1);
    overlay();
}

void erase_screen() {
    // A refusal returns before the snapshot, so the undo state is left alone too.
    if (!yes_no(0, "Really delete all text on this screen ? ")) return;
    take_undo();
    clear_paintwin();
    blank_page();
    overlay();
}

}  // namespace korva
