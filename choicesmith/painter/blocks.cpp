// Blocks: see blocks.h.
#include "choicesmith/painter/blocks.h"

#include <algorithm>
#include <cstring>

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/blockmark.h"
#include "choicesmith/painter/blockplace.h"
#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/extchar.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "foundation/memory.h"
#include "menus/menubar.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Runs the block operations of the painter on a rectangle that is either freshly marked or the
// last one used. block() guards the wrap setting and the window, and block_ops gets the area,
// fills last_block_buf, takes the undo copy and then hands over to place_block or run_op. The
// buffer together with block_top and block_left describes the last block, so an operation that
// moves or changes the block must keep all of them in step. While lastblock_mode is set, block_ops
// skips the marking and reuses that block.
block_state blocks;

// Forgets both buffers and the last block's position.
void reset_blocks() { blocks = block_state{}; }

namespace {

constexpr int HELP_FILL_CHAR = 197;

area last_area() {
    const block_buffer& b = blocks.last_block_buf;
    return {blocks.block_top, blocks.block_left, b.height, b.width};
}

// On 80 columns a block 20 wide goes to column (80 - 20) / 2 + 1 = 31. With an odd remainder the
// spare column falls on the right.
void center_block(int op, const area& a) {
    area to = a;
    if (op == BLK_CENTER_HOR) to.left = (pages.page_cols - a.width) / 2 + 1;
    else to.top = (pages.page_rows - a.height) / 2 + 1;
    // Blanking must come before pasting: the two places can overlap, and the other order would
    // erase part of the centred block.
    blank_area(a);
    paste_block(blocks.last_block_buf, to.top, to.left);
    if (blocks.lastblock_mode && blocks.block_had_prompts) {
        show_page_rows(to.top, to.bottom());
        // The prompts follow only for a last block that was carried with them; a freshly marked
        // block moves its text alone.
        block_prompts(a.top, a.left, to_view_row(to.top), to.left, a.height, a.width, 3);
    }
    blocks.block_top = static_cast<int16_t>(to.top);
    blocks.block_left = static_cast<int16_t>(to.left);
}

void shade_block(const area& a, uint8_t attr) {
    for (int row = a.top; row <= a.bottom(); ++row)
        for (int col = a.left; col <= a.right(); ++col) {
            page_cell c = get_page_cell(row, col);
            put_page_cell(row, col, static_cast<uint8_t>(c.ch),
                          static_cast<uint8_t>((c.attr & BOXCELL) | (attr & ATTR_CODE)));
        }
    redraw_area(a);
    // The colours were changed on the page directly, so the buffer is read again; otherwise later
    // work on the last block would paste the old attributes.
    read_block(blocks.last_block_buf, a);
    blocks.block_top = static_cast<int16_t>(a.top);
    blocks.block_left = static_cast<int16_t>(a.left);
}

// The fill character from its dialog: 0 when the user leaves without one.
int ask_fill_char() {
    creat_w(12, 24, 3, 32);
    // frame_style is shared, so the value set for this dialog is put back right after the frame is
    // drawn.
    int16_t set = frame_style;
    frame_style = 0;
    frame_w(0, 5);
    frame_style = set;
    printc_w(1, 1, 5, 32, " Fill Character ");
    keys_w(K_F1, "Help", K_ENTER, "Select", K_F8, "Extended Characters", K_ESC, "Exit", 0);
    char value[2] = " ";
    inpfld f;
    f.row = 2;
    f.col = 16;
    f.value = value;
    f.mask = "x";
    f.help = HELP_FILL_CHAR;
    f.maxlen = 1;
    int k = get_field(&f, K_F8, 0);
    delete_w();
    refresh_w();
    if (k == K_ESC) return 0;
    if (k == K_F8) return ext_chooser();
    // An emptied field counts as a space. The cast keeps characters above 127 positive, and 0
    // stays free to mean that no character was chosen.
    return static_cast<uint8_t>(value[0] ? value[0] : ' ');
}

void fill_block(block_buffer& b, const area& a) {
    int ch = ask_fill_char();
    select_w(&view.paint_handle);
    if (ch == 0) return;
    uint8_t attr = typing.cur_attr;
    // A line-drawing character is stored as its box index with BOXCELL set, the same form the page
    // uses, so the fill is later treated as box cells.
    if (uint8_t box = line_box_index(ch)) {
        ch = box;
        attr |= BOXCELL;
    }
    size_t n = static_cast<size_t>(b.height) * b.width;
    std::memset(b.chars(), ch, n);
    std::memset(b.attrs(), attr, n);
    paste_block(b, a.top, a.left);
}

// Most cases change the buffer and paste it over the area. Shading works on the page and then
// refreshes the buffer; centring pastes the buffer somewhere else.
void run_op(int op, const area& a, uint8_t highlight) {
    block_buffer& b = blocks.last_block_buf;
    switch (op) {
    case BLK_DELETE: {
        size_t n = static_cast<size_t>(b.height) * b.width;
        std::memset(b.chars(), ' ', n);
        std::memset(b.attrs(), NORMAL, n);
        paste_block(b, a.top, a.left);
        break;
    }
    case BLK_UPPER:
    case BLK_LOWER:
    case BLK_CAPS:
        recase_block(b, op);
        paste_block(b, a.top, a.left);
        break;
    case BLK_ALIGN_BOTH:
    case BLK_ALIGN_LEFT:
    case BLK_ALIGN_RIGHT:
        align_block(b, op, typing.cur_attr);
        paste_block(b, a.top, a.left);
        break;
    case BLK_CENTER_HOR:
    case BLK_CENTER_VER: center_block(op, a); break;
    case BLK_SHADE: shade_block(a, highlight); break;
    case BLK_FILL: fill_block(b, a); break;
    default: break;
    }
}

void block_ops(int op) {
    area a{};
    uint8_t highlight = op == BLK_SHADE ? typing.cur_attr : uint8_t{REVVID};
    if (blocks.lastblock_mode) {
        // Page rows start at 1, so a top of 0 means that no block has been used yet.
        if (blocks.block_top == 0) return;
        a = last_area();
        cursor_to_page(a.bottom(), a.right());
    } else if (!mark_block(op, a, highlight)) {
        return;
    }
    // Copying to the register leaves the page alone, so it returns before the undo copy and does
    // not replace the last block.
    if (op == BLK_TO_REGISTER) {
        read_block(blocks.register_buf, a);
        paint_status(" TEXT ");
        return;
    }
    // In last-block mode the buffer and position are already set, and the operation works on the
    // buffer's cells, not on a new reading of the page.
    if (!blocks.lastblock_mode) {
        read_block(blocks.last_block_buf, a);
        blocks.block_top = static_cast<int16_t>(a.top);
        blocks.block_left = static_cast<int16_t>(a.left);
    }
    // The undo copy must be taken before anything below writes to the page.
    take_undo();
    if (op == BLK_MOVE || op == BLK_COPY || op == BLK_MOVE_ELEMENTS || op == BLK_MOVE_BOTH) {
        // Placing does its own final redraw, status and last-block bookkeeping, so the steps below
        // are not needed.
        place_block(op, a);
        return;
    }
    run_op(op, a, highlight);
    select_w(&view.paint_handle);
    if (typing.prompt_display) draw_prompts();
    paint_status(" TEXT ");
    // The area is worked out again because centring may have moved the block; the view and the
    // cursor follow it to its new place.
    area now = last_area();
    show_page_rows(now.top, now.bottom());
    cursor_to_page(now.top, now.left);
    // A freshly marked block handled here carried no prompts, so a later centring of the last
    // block must not try to move any.
    if (!blocks.lastblock_mode) blocks.block_had_prompts = false;
}

void paste_at_cursor(block_buffer& b) {
    if (b.cells.empty()) return;
    take_undo();
    paste_block(b, cursor_page_row(), typing.paint_col);
    draw_page();
}

}  // namespace

// Word wrap is switched off while a block is carried and put back afterwards, also when the user
// cancels.
void block(int op) {
    bool wrap = typing.wrap_on;
    if (op == BLK_MOVE || op == BLK_COPY || op == BLK_MOVE_ELEMENTS || op == BLK_MOVE_BOTH) typing.wrap_on = false;
    select_w(&view.paint_handle);
    block_ops(op);
    typing.wrap_on = wrap;
    select_w(&view.paint_handle);
}

void block_copy() { block(BLK_COPY); }
void block_delete() { block(BLK_DELETE); }
void block_shade() { block(BLK_SHADE); }
void block_fill() { block(BLK_FILL); }
void block_move_text() { block(BLK_MOVE); }
void block_move_elements() { block(BLK_MOVE_ELEMENTS); }
void block_move_both() { block(BLK_MOVE_BOTH); }
void block_center_hor() { block(BLK_CENTER_HOR); }
void block_center_ver() { block(BLK_CENTER_VER); }
void block_upper() { block(BLK_UPPER); }
void block_lower() { block(BLK_LOWER); }
void block_caps() { block(BLK_CAPS); }
void block_align_both() { block(BLK_ALIGN_BOTH); }
void block_align_left() { block(BLK_ALIGN_LEFT); }
void block_align_right() { block(BLK_ALIGN_RIGHT); }
void copy_to_register() { block(BLK_TO_REGISTER); }

void block_dump() {
    select_w(&view.paint_handle);
    paste_at_cursor(blocks.last_block_buf);
}

void copy_from_register() {
    select_w(&view.paint_handle);
    paste_at_cursor(blocks.register_buf);
}

void block_last() {
    if (blocks.block_top == 0) return;
    select_w(&view.paint_handle);
    area a = last_area();
    show_page_rows(a.top, a.bottom());
    // The flag must be set only while the pull-down runs; left on, a later block command would
    // reuse the old block without asking for a marking.
    blocks.lastblock_mode = true;
    pull_menu(lastblock_menu, 1, 1, 0, painter_pulls);
    blocks.lastblock_mode = false;
    select_w(&view.paint_handle);
}

}  // namespace korva
