// The window stack and the refresh. Windows hold their own cells; nothing here writes video
// memory except through screen_write. A window already on the screen absorbs changes to one
// row through its before-image (row 0); a change to a second row, a move or a raise replaces
// it by a fresh copy (touch_w), so that the next refresh erases the old and draws the new.
#include "screen/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "platform/console.h"
#include "screen/video.h"

namespace korva {

// Keeps the windows as a linked stack, first_w at the bottom, and draws by comparing what the
// screen shows with what it should show. Changes go to cur_w and only mark state; refresh_w finds
// the affected rows, compose_row builds their old and new images, and sweep frees what is gone and
// clears the marks. A W_NEW window is not on the screen yet; a W_GONE one waits to be erased.
// Calls such as put_w and move_w may replace cur_w through touch_w, so a winrec pointer held
// across them can go stale, while its handle still finds the window.
winrec* first_w = nullptr;
winrec* cur_w = nullptr;

namespace {

int pending_row = -1, pending_col = -1;
bool full_repaint = false;
uint8_t old_img[IMAGE_CELLS * 2];
uint8_t new_img[IMAGE_CELLS * 2];
constexpr uint8_t default_options = 1;

void free_one(winrec* w) {
    free(w->cells);
    free(w);
}

// The copy gets the current cells, while the original keeps its own cells and before-image, from
// which compose_row tells what is on the screen. Links and key bars are left for the caller to
// set.
winrec* dup_w(const winrec* w) {
    auto* c = static_cast<winrec*>(getmem(sizeof(winrec)));
    *c = *w;
    c->cells = static_cast<uint8_t*>(getmem(w->bufsize));
    memcpy(c->cells, w->cells, w->bufsize);
    c->state = W_NEW;
    c->saverow = 0;
    c->next = c->prev = c->child = nullptr;
    c->handle = w->handle;
    return c;
}

void blank_cells(winrec* w, uint8_t colour) {
    for (int r = 1; r <= w->rows; ++r)
        for (int c = 1; c <= cols_of(w); ++c) {
            uint8_t* p = cell_w(w, r, c);
            p[0] = ' ';
            p[1] = colour;
        }
}

winrec* top_w() {
    winrec* w = first_w;
    while (w && w->next) w = w->next;
    return w;
}

void unlink_w(winrec* w) {
    if (w->prev) w->prev->next = w->next;
    if (w->next) w->next->prev = w->prev;
    if (first_w == w) first_w = w->next;
    w->next = w->prev = nullptr;
}

void link_top(winrec* w) {
    winrec* t = top_w();
    w->next = nullptr;
    w->prev = t;
    if (t) t->next = w; else first_w = w;
}

// Every window and key bar in compose order: each top-level window, then its key bars.
template <class F>
void each_w(F f) {
    for (winrec* w = first_w; w; w = w->next) {
        f(w);
        for (winrec* b = w->child; b; b = b->next) f(b);
    }
}

bool covers(const winrec* w, int r) { return w->row0 <= r && r < w->row0 + w->nrows; }

// Copies a window's row onto an image at its column, within the image.
void copy_row(uint8_t* img, const winrec* w, const uint8_t* src) {
    // Both sides are clipped: a window 10 columns wide at col0 -2 has skip 2 and end 8, so its
    // cells 2 to 9 land in image cells 0 to 7.
    int first = w->col0, n = w->nrowbytes / 2;
    int skip = first < 0 ? -first : 0;
    int end = std::min(first + n, static_cast<int>(IMAGE_CELLS));
    if (first + skip >= end) return;
    memcpy(img + 2 * (first + skip), src + 2 * skip, 2 * (end - first - skip));
}

// Goes through the windows from bottom to top, so upper ones overwrite lower ones in both images.
// A cell changed beneath an unchanged window comes out equal in both and is not written.
void compose_row(int r) {
    memset(old_img, 0, sizeof old_img);
    memset(new_img, 0, sizeof new_img);
    each_w([r](winrec* w) {
        if (!covers(w, r)) return;
        int wr = r - w->row0 + 1;
        bool saved_here = w->saverow == wr;
        if (saved_here) w->saverow = 0;
        const uint8_t* src = w->cells + wr * w->rowbytes;
        if (!(w->state & W_NEW)) copy_row(old_img, w, src);
        if (!(w->state & W_GONE)) copy_row(new_img, w, src);
        // The old image has just received the changed row; the saved one replaces it with what the
        // screen still shows.
        if (saved_here) copy_row(old_img, w, w->cells);
    });
    if (full_repaint) memset(old_img, 0, sizeof old_img);
    screen_write(r, 0, scr_cols, new_img, old_img);
}

// Drops gone key bars and gone windows; the rest are on the screen now.
void sweep() {
    // Runs after the last row is composed, because the states decide the images of every row a
    // window covers. cur_w must not be a gone window here; touch_w and delete_w see to that by
    // moving it on.
    winrec* w = first_w;
    while (w) {
        winrec* next = w->next;
        winrec** link = &w->child;
        while (*link) {
            winrec* b = *link;
            if (w->state & W_GONE) b->state |= W_GONE;
            if (b->state & W_GONE) {
                *link = b->next;
                free_one(b);
            } else {
                b->state = 0;
                b->saverow = 0;
                link = &b->next;
            }
        }
        if (w->state & W_GONE) {
            unlink_w(w);
            free_one(w);
        } else {
            w->state = 0;
            w->saverow = 0;
        }
        w = next;
    }
}

}  // namespace

uint8_t* cell_w(winrec* w, int r, int c) {
    if (!w || r < 1 || r > w->rows || c < 1 || c > cols_of(w)) return nullptr;
    return w->cells + r * w->rowbytes + 2 * (c - 1);
}

winrec* alloc_w(int row, int col, int rows, int cols, uint8_t kind) {
    rows = std::max(rows, 0);
    cols = std::clamp(cols, 0, IMAGE_CELLS);
    auto* w = static_cast<winrec*>(getmem(sizeof(winrec)));
    w->orow = w->row0 = static_cast<int16_t>(row - 1);
    w->ocol = w->col0 = static_cast<int16_t>(col - 1);
    w->rows = w->nrows = static_cast<int16_t>(rows);
    w->rowbytes = w->nrowbytes = static_cast<int16_t>(2 * cols);
    // One row more than asked for: 3 rows of 10 columns take 4 * 20 = 80 bytes, the first 20 for
    // the before-image.
    w->bufsize = static_cast<uint32_t>(rows + 1) * 2 * cols;
    w->cells = static_cast<uint8_t*>(getmem(w->bufsize));
    w->state = W_NEW;
    w->options = default_options;
    w->kind = kind;
    return w;
}

winrec* creat_w(int row, int col, int rows, int cols) {
    if (!screen_state.initialised) fatal("%s(): Windowing system not initialised", "creat_w");
    winrec* w = alloc_w(row, col, rows, cols, W_WINDOW);
    link_top(w);
    cur_w = w;
    blank_cells(w, 1);
    return w;
}

winrec* hcreat_w(int row, int col, int rows, int cols, uint16_t* handle) {
    winrec* w = creat_w(row, col, rows, cols);
    w->handle = handle;
    // A nonzero handle word overrides the position: its high byte is the 0-based row, its low byte
    // the 1-based column. 0x050A gives row0 5 and col0 9; the top left corner is 0x0001, which
    // stays distinct from 0.
    if (handle && *handle) {
        w->col0 = static_cast<int16_t>((*handle & 0xFF) - 1);
        w->row0 = static_cast<int16_t>(*handle >> 8);
    }
    return w;
}

winrec* find_w(uint16_t* handle) {
    if (!handle) return nullptr;
    for (winrec* w = first_w; w; w = w->next)
        if (w->handle == handle) return w;
    return nullptr;
}

int select_w(uint16_t* handle) {
    winrec* w = find_w(handle);
    if (!w) return 0;
    cur_w = w;
    return 1;
}

// Does nothing for a window not yet shown, which can be changed freely. Otherwise the original
// stays in the stack to be erased, and the copy goes right above it, at the same depth among the
// others, and becomes cur_w.
void touch_w() {
    winrec* w = cur_w;
    if (!w || (w->state & W_NEW)) return;
    w->state |= W_GONE;
    winrec* copy = dup_w(w);
    w->handle = nullptr;
    copy->prev = w;
    copy->next = w->next;
    if (w->next) w->next->prev = copy;
    w->next = copy;

    // The copy takes the last key bar: as it is when never shown, else as a fresh copy.
    winrec* last = w->child;
    while (last && last->next) last = last->next;
    if (last) {
        if (last->state & W_NEW) {
            winrec** link = &w->child;
            while (*link != last) link = &(*link)->next;
            *link = nullptr;
            copy->child = last;
        } else {
            copy->child = dup_w(last);
            last->handle = nullptr;
        }
    }
    // Of the bars left with the original, those never shown can be freed at once; the others must
    // stay until the refresh has erased them.
    winrec** link = &w->child;
    while (*link) {
        winrec* b = *link;
        if (b->state & W_NEW) {
            *link = b->next;
            free_one(b);
        } else {
            b->state |= W_GONE;
            link = &b->next;
        }
    }
    cur_w = copy;
}

void delete_w() {
    winrec* w = cur_w;
    if (!w) return;
    if (w == first_w) {
        refresh_w();
        fprintf(stderr, "\r\n%s(): Trying to delete last window\r\n", "delete_w");
        fflush(stderr);
        return;
    }
    w->handle = nullptr;
    // A window not yet shown leaves nothing to erase, so it is freed at once. Its prev may be an
    // original that touch_w marked gone, so the search below goes on down to a window that stays.
    if (w->state & W_NEW) {
        for (winrec* b = w->child; b;) {
            winrec* next = b->next;
            if (b->state & W_GONE) {
                fprintf(stderr, "\r\n%s(): NEW parent and old subbies", "delete_w");
                fflush(stderr);
            }
            free_one(b);
            b = next;
        }
        cur_w = w->prev;
        unlink_w(w);
        free_one(w);
    } else {
        w->state |= W_GONE;
        winrec** link = &w->child;
        while (*link) {
            winrec* b = *link;
            if (b->state & W_NEW) {
                *link = b->next;
                free_one(b);
            } else {
                b->state |= W_GONE;
                link = &b->next;
            }
        }
    }
    while (cur_w && (cur_w->state & W_GONE)) cur_w = cur_w->prev;
    if (!cur_w) fatal("%s(): Out of clean windows", "delete_w");
}

// Zeroing the word makes the next hcreat_w use its own row and column. A window that is found
// becomes current before it is deleted, so cur_w ends on the nearest remaining window below it,
// whatever was current before.
void remove_w(uint16_t* handle) {
    if (!handle) return;
    if (select_w(handle)) delete_w();
    *handle = 0;
}

int raise_w(uint16_t* handle) {
    winrec* w = find_w(handle);
    if (!w) return 0;
    if (!w->next || w == first_w) {
        cur_w = w;
        return 1;
    }
    cur_w = w;
    if (!(w->state & W_NEW)) touch_w();
    winrec* r = cur_w;
    unlink_w(r);
    link_top(r);
    return 1;
}

void move_w(int drow, int dcol) {
    if (!cur_w || (drow == 0 && dcol == 0)) return;
    touch_w();
    winrec* w = cur_w;
    // A window of 10 rows on 24 cannot start below row 14, so row0 12 moved by 5 becomes 14; one
    // larger than the screen goes to 0.
    int max_row = std::max(0, scr_rows - w->nrows);
    int max_col = std::max(0, scr_cols - w->nrowbytes / 2);
    w->row0 = static_cast<int16_t>(std::clamp(w->row0 + drow, 0, max_row));
    w->col0 = static_cast<int16_t>(std::clamp(w->col0 + dcol, 0, max_col));
}

void put_w(int row, int col, uint8_t colour, uint8_t ch) {
    if (!cell_w(cur_w, row, col)) return;
    if (!(cur_w->state & W_NEW)) {
        // The first change since the last refresh saves the row before it is written. Further
        // changes on that row must not save it again, as the saved cells are what the screen still
        // shows.
        if (cur_w->saverow == 0) {
            memcpy(cur_w->cells, cur_w->cells + row * cur_w->rowbytes, cur_w->rowbytes);
            cur_w->saverow = static_cast<int16_t>(row);
        } else if (cur_w->saverow != row) {
            touch_w();
        }
    }
    // Looked up only now, because touch_w may have replaced cur_w.
    uint8_t* p = cell_w(cur_w, row, col);
    p[0] = ch;
    p[1] = colour;
}

void cursor_w(int row, int col) {
    if (!cur_w) return;
    pending_row = cur_w->row0 + row - 1;
    pending_col = cur_w->col0 + col - 1;
}

void refresh_w() {
    bool busy = false;
    each_w([&busy](winrec* w) {
        if ((w->state & (W_NEW | W_GONE)) || w->saverow) busy = true;
    });
    if (!busy) return;
    for (int r = 0; r < scr_rows; ++r) {
        bool need = false;
        each_w([r, &need](winrec* w) {
            if (!covers(w, r)) {
                w->state &= ~W_ROWHIT;
                return;
            }
            w->state |= W_ROWHIT;
            if ((w->state & (W_NEW | W_GONE)) || (w->saverow && w->saverow == r - w->row0 + 1))
                need = true;
        });
        if (need) compose_row(r);
    }
    full_repaint = false;
    sweep();
    if (pending_row >= 0) {
        set_cursor(pending_row, pending_col);
        pending_row = pending_col = -1;
    }
    console_flush();
}

void redraw_w() {
    // Hiding first changes the remembered selector, so the call at the end is not skipped as a
    // repeat when the kept selector is the start-up one.
    cursor_shape(CURSOR_HIDDEN);
    // The screen's content is lost, so before-images have no use and the windows count as not yet
    // shown. Nothing is drawn until the next refresh_w.
    each_w([](winrec* w) {
        if (!(w->state & W_GONE)) {
            w->state = W_NEW;
            w->saverow = 0;
        }
    });
    full_repaint = true;
    cursor_shape(screen_state.kept_sel);
}

// Needs a current window. The order is columns then rows, while hgeom_w gives rows before columns.
void geom_w(int16_t* row0, int16_t* col0, int16_t* cols, int16_t* rows) {
    *row0 = cur_w->row0;
    *col0 = cur_w->col0;
    *cols = static_cast<int16_t>(cols_of(cur_w));
    *rows = cur_w->rows;
}

int hgeom_w(int16_t* row0, int16_t* col0, int16_t* rows, int16_t* cols, uint16_t* handle) {
    winrec* w = find_w(handle);
    if (!w) return 0;
    *row0 = w->row0;
    *col0 = w->col0;
    *rows = w->rows;
    *cols = static_cast<int16_t>(cols_of(w));
    return 1;
}

void scroll_w(uint16_t* handle, int drows, int dcols) {
    if (!handle || !select_w(handle)) return;
    // The old cells are kept aside first: a window not yet shown is not copied by touch_w.
    winrec* w = cur_w;
    std::vector<uint8_t> before(w->cells, w->cells + w->bufsize);
    touch_w();
    w = cur_w;
    blank_cells(w, 5);
    // Negative amounts move the content up or left, positive ones down or right. With 10 rows and
    // drows -1, rows 2 to 10 go to 1 to 9 and row 10 stays blank; a shift as large as the window
    // leaves it all blank.
    int rows = w->rows - std::abs(drows), cols = cols_of(w) - std::abs(dcols);
    if (rows <= 0 || cols <= 0) return;
    int sr = drows < 0 ? 1 - drows : 1, dr = drows > 0 ? 1 + drows : 1;
    int sc = dcols < 0 ? 1 - dcols : 1, dc = dcols > 0 ? 1 + dcols : 1;
    for (int i = 0; i < rows; ++i)
        memcpy(w->cells + (dr + i) * w->rowbytes + 2 * (dc - 1),
               before.data() + (sr + i) * w->rowbytes + 2 * (sc - 1), 2 * cols);
}

int opts_w(uint16_t* handle, uint8_t bits) {
    winrec* w = find_w(handle);
    if (!w) return 0;
    // Bit 0x80 picks clearing instead of setting: 0x81 clears option bit 0x01, while 0x01 sets it.
    if (bits & 0x80) w->options &= static_cast<uint8_t>(~(bits & 0x7F));
    else w->options |= bits & 0x7F;
    return 1;
}

// Erases nothing on the screen and leaves the handle words as they are; end_w refreshes before
// calling it.
void free_all_w() {
    for (winrec* w = first_w; w;) {
        winrec* next = w->next;
        for (winrec* b = w->child; b;) {
            winrec* bn = b->next;
            free_one(b);
            b = bn;
        }
        free_one(w);
        w = next;
    }
    first_w = cur_w = nullptr;
    pending_row = pending_col = -1;
    full_repaint = false;
}

}  // namespace korva
