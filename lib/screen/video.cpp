// Screen state, attribute sets, cursor shapes and the screen writer, plus the start-up and
// hand-back of the screen. The BIOS is reached only through platform/bios.h; the writer is the
// only code that stores into video memory, and only cells that changed.
#include "screen/video.h"

#include <cstring>

#include "foundation/chain.h"
#include "foundation/critical.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "platform/bios.h"
#include "screen/boxes.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

// Learns the adapter's mode, size and cursor from the BIOS, keeps them beside the attribute sets,
// and turns the differences between two row images into stores in video memory. Start-up runs from
// init_screen through init_w to video_setup, which must come before any window is created because
// it finds the sizes. Windows change in memory only and reach screen_write through refresh_w.
// leave_screen and redraw_w work as a pair around another program: the first records the cursor
// selector in screen_state, the second restores it.
int16_t scr_rows = 24;
int16_t scr_cols = 80;
screen_info screen_state;

const uint8_t colour_attrs[16] = {0x00, 0x17, 0x30, 0x47, 0x17, 0x1F, 0x30, 0x4F,
                                  0x1F, 0x1E, 0x1F, 0x2F, 0x3F, 0x71, 0x5F, 0x6F};
const uint8_t mono_attrs[16] = {0x00, 0x07, 0x70, 0x01, 0x87, 0x0F, 0xF0, 0x09,
                                0x8F, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07};
uint8_t attrset[16];
uint8_t alt_attrset[16];

int16_t title_col = 2;
uint16_t main_handle = 0;
long cells_written = 0;

namespace {

constexpr uint16_t BDA_COLS = 0x4A;
constexpr uint16_t BDA_ROWS = 0x84;
constexpr uint8_t MODE_MONO = 7;
constexpr uint8_t MODE_COLOUR = 3;
constexpr const char* PRODUCT = "KORVA";
constexpr const char* VERSION = " 2.0";

void video_setup() {
    regs r;
    r.ax = 0x0F00;
    int10(r);
    screen_state.mode = r.al();
    screen_state.page = r.bh();

    bool mono = screen_state.mode == MODE_MONO;
    screen_state.video = mono ? 0xB000 : 0xB800;
    screen_state.normal_shape = mono ? 0x0B0C : 0x010D;

    bool colour = screen_state.mode == MODE_COLOUR;
    memcpy(attrset, colour ? colour_attrs : mono_attrs, 16);
    memcpy(alt_attrset, colour ? mono_attrs : colour_attrs, 16);

    r = regs{};
    r.ax = 0x0300;
    r.bx = static_cast<uint16_t>(screen_state.page << 8);
    int10(r);
    screen_state.startup_shape = r.cx;

    // With no real selector remembered, the cursor_shape call below reaches the BIOS even on a
    // second start-up. The start-up shape has to be read before that call hides the cursor.
    screen_state.cur_sel = -999;
    screen_state.kept_sel = -999;
    cursor_shape(CURSOR_HIDDEN);

    // The BIOS keeps the index of the last row here: a 25-line screen gives 24, so windows use
    // rows 0 to 23 while clear_rect still reaches row 24.
    scr_rows = bda_byte(BDA_ROWS);
    if (scr_rows < 24) scr_rows = 24;
    scr_cols = bda_byte(BDA_COLS);
    if (scr_cols < 80) scr_cols = 80;
    // The BIOS clear takes the last cell, column scr_cols - 1.
    screen_state.clear_rect = static_cast<uint16_t>(scr_rows * 256 + scr_cols - 1);

    identity_remap();
}

// chain's part on the screen: pointer hidden, regions dropped, window system ended.
void chain_screen(int mode) {
    show_mouse(0);
    drop_regions(0);
    if (mode == 1) end_mouse();
    end_w(mode);
}

// run_shell's part on the screen, stage by stage.
void shell_screen(int stage) {
    switch (stage) {
        case SHELL_LEAVE:
            show_mouse(0);
            leave_screen();
            break;
        case SHELL_INTERP_START:
            end_mouse();
            break;
        case SHELL_INTERP_END:
            init_mouse();
            break;
        case SHELL_RETURN:
            redraw_w();
            show_mouse(1);
            break;
        default:
            break;
    }
}

}  // namespace

// The last selector is remembered, so asking for the same one again makes no BIOS call. A selector
// other than start-up or normal, -999 included, gives the hidden shape.
int16_t cursor_shape(int16_t selector) {
    int16_t prev = screen_state.cur_sel;
    if (selector == prev) return prev;
    regs r;
    r.ax = 0x0100;
    r.cx = selector == CURSOR_STARTUP  ? screen_state.startup_shape
           : selector == CURSOR_NORMAL ? screen_state.normal_shape
                                       : screen_state.hidden_shape;
    int10(r);
    screen_state.cur_sel = selector;
    return prev;
}

// Cells hold colour indexes and screen_write compares only those, so cells already on the screen
// keep their old attributes until they change or redraw_w forces a repaint.
void swap_colours() {
    for (int i = 0; i < 16; ++i) {
        uint8_t t = attrset[i];
        attrset[i] = alt_attrset[i];
        alt_attrset[i] = t;
    }
}

// A scroll by zero lines is how the BIOS blanks a rectangle. The windows do not learn of it, so a
// program that goes on needs redraw_w afterwards.
void clear_screen() {
    regs r;
    r.ax = 0x0700;
    r.bx = 0x0700;
    r.cx = 0;
    r.dx = screen_state.clear_rect;
    int10(r);
}

void set_cursor(int row, int col) {
    regs r;
    r.ax = 0x0200;
    r.bx = static_cast<uint16_t>(screen_state.page << 8);
    r.dx = static_cast<uint16_t>(((row & 0xFF) << 8) | (col & 0xFF));
    int10(r);
}

void screen_write(int row, int col, int n, const uint8_t* new_img, const uint8_t* old_img) {
    if (row < 0 || row >= VIDEO_ROWS || col < 0) return;
    if (col + n > VIDEO_COLS) n = VIDEO_COLS - col;
    auto same = [&](int i) {
        return new_img[2 * i] == old_img[2 * i] && new_img[2 * i + 1] == old_img[2 * i + 1];
    };
    // Only the span from the first to the last changed cell is claimed, so that the terminal
    // compares no more than that.
    int first = 0, end = n;
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    show_mouse(0);
    if (first < end) {
        // The pointer is shifted back by first so that i indexes the images and the video row
        // alike: with col 0 and first 5, video[5] is the cell at column 5.
        uint16_t* video = video_span(screen_state.video, row, col + first, col + end) - first;
        for (int i = first; i < end; ++i) {
            if (same(i)) continue;
            const uint8_t* nc = new_img + 2 * i;
            uint8_t ch = nc[1] & A_FRAME ? frame_char(nc[0]) : nc[0];
            video[i] = static_cast<uint16_t>(attrset[nc[1] & 0x0F] << 8 | ch);
            ++cells_written;
        }
    }
    show_mouse(1);
}

void init_w(int, int) {
    video_setup();
    screen_state.initialised = 1;
    error_fn = error_report;
    chain_screen_hook = chain_screen;
    shell_screen_hook = shell_screen;
    creat_w(1, 1, scr_rows, scr_cols);
}

// Both branches refresh before free_all_w, since changes not yet drawn are lost with the windows.
// Clearing initialised makes a second call do nothing.
void end_w(int mode) {
    if (!screen_state.initialised) return;
    if (mode == 1) {
        leave_screen();
    } else {
        refresh_w();
        cursor_shape(CURSOR_STARTUP);
    }
    free_all_w();
    screen_state.initialised = 0;
    chain_screen_hook = nullptr;
    shell_screen_hook = nullptr;
}

void leave_screen() {
    refresh_w();
    clear_screen();
    screen_state.kept_sel = cursor_shape(CURSOR_STARTUP);
    set_cursor(1, 1);
}

void init_screen(const char* title) {
    set_criterr(attrset);
    init_w(24, 80);
    env_screen screen{attrset, alt_attrset, screen_state.mode != MODE_COLOUR, key_remap};
    // Read after init_w, because video_setup loads both attribute sets and resets the key map,
    // which would undo what the file sets.
    read_env(&screen);

    // A nonzero word would be taken by hcreat_w as a position and override row 1, column 1.
    main_handle = 0;
    hcreat_w(1, 1, scr_rows, scr_cols, &main_handle);
    hrun_w(1, 1, 2, scr_cols, ' ');
    print_w(1, scr_cols - 10, 2, "%s %s", PRODUCT, VERSION);
    title_col = 2;
    title_col = static_cast<int16_t>(title_col + print_w(1, title_col, 2, "%s", title));
    hrun_w(2, 1, 1, scr_cols, ' ');
    keys_w(K_F1, key_labels[LBL_HELP], 0);
}

}  // namespace korva
