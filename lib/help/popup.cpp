// The help pop-up (see popup.h): opening the message, the scrolling window, and the Choices menu
// with resize, move and the setup of frame, colours and tab width.
#include "help/popup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "help/helpedit.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Shows one stored help message, from opening its file to giving up its lock. callhelp loads the
// header and line index under a read lock and passes help_hdr to help_view, whose key loop changes
// help_top and help_hofs and redraws through draw_help. F2 leads to popup, which trades the read
// lock for a write lock while layout or text may change. Drawing goes to the current window, so
// help_handle is selected again after another window was in use. draw_help reads help_hdr itself,
// so the header handed around must be that same object.
int16_t help_top = 1;
int16_t help_hofs = 0;
int16_t help_end_flag = 0;

namespace {

uint16_t help_handle = 0;   // the pop-up window
bool help_active = false;   // a message is open (F1 inside it shows nothing more)

// The scroll limits of the window as it is now.
struct view_limits {
    int visible, last_top, max_offset;
};

view_limits limits_of(const hlphdr& h) {
    view_limits v;
    v.visible = h.height - 2;
    v.last_top = help_lines > v.visible ? help_lines - v.visible + 1 : 1;
    v.max_offset = scr_cols - h.width;
    return v;
}

void view_keys() {
    keys_w(K_PGUP, ",", K_PGDN, key_labels[LBL_SCROLL], K_F2, key_labels[LBL_CHOICES], K_ESC,
           key_labels[LBL_EXIT], 0);
}

void track_keys(int label) {
    keys_w(K_UP, ",", K_DOWN, ",", K_LEFT, ",", K_RIGHT, key_labels[label], K_ENTER,
           key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
}

// A key of the pop-up's window. The run carries the window's limits, and whether the key
// changed the view (the message is drawn again only then) or closed it.
struct view_run {
    hlphdr& h;
    view_limits v;
    int key = 0;
    bool redraw = false;
    bool done = false;
};

// Callers clamp top to 1..last_top first. The redraw is requested even when top stays the same,
// which is how the end banner comes up on a message that fits its window.
void scroll_to(view_run& r, int top) {
    help_top = static_cast<int16_t>(top);
    r.redraw = true;
}
void view_down(view_run& r) { scroll_to(r, std::min(help_top + 1, r.v.last_top)); }

// The menu may have rebuilt, moved or restyled the window and replaced the key bar, so the window
// is selected again, the keys and frame are redrawn and the limits are recomputed before the next
// scroll uses them.
void view_choices(view_run& r) {
    popup(r.h);
    select_w(&help_handle);
    view_keys();
    r.v = limits_of(r.h);
    frame_w(r.h.box_style, static_cast<uint8_t>(r.h.box_colour));
    r.redraw = true;
}

void view_mouse(view_run& r) {
    int16_t ignored = 0;
    hit_region(&ignored, r.key);
}

// A page step is visible - 1 lines, so one line stays in sight: with 10 visible rows PgDn goes
// from top 1 to top 10, the line that was at the bottom before.
const key_row<view_run> view_table[] = {
    {K_ENTER, view_down},
    {K_DOWN, view_down},
    {K_UP, [](view_run& r) { scroll_to(r, std::max(help_top - 1, 1)); }},
    {K_PGDN, [](view_run& r) { scroll_to(r, std::min(help_top + r.v.visible - 1, r.v.last_top)); }},
    {K_PGUP, [](view_run& r) { scroll_to(r, std::max(help_top - (r.v.visible - 1), 1)); }},
    {K_HOME, [](view_run& r) {
         help_hofs = 0;
         scroll_to(r, 1);
     }},
    {K_END, [](view_run& r) {
         help_hofs = 0;
         scroll_to(r, r.v.last_top);
     }},
    {K_LEFT, [](view_run& r) {
         if (help_hofs > 0) --help_hofs;
         r.redraw = true;
     }},
    {K_RIGHT, [](view_run& r) {
         if (help_hofs < r.v.max_offset) ++help_hofs;
         r.redraw = true;
     }},
    {K_F2, view_choices},
    {K_ESC, [](view_run& r) { r.done = true; }},
    {M_PRESS, view_mouse},
    {M_RELEASE, view_mouse},
};

// A key while the window is resized or moved: the step of the corner being moved, or the end
// (Enter, or a release of the pointer). A move keeps the top left corner on the screen.
struct track_run {
    const hlphdr& h;
    int mode;  // 0 resize (the bottom right corner), 1 move (the top left one)
    int key;
    int dx = 0, dy = 0;
    bool ended = false;
};

void track_end(track_run& t) { t.ended = true; }

// Esc has no row here. It leaves ended false, so track_help returns 1 with the key and the
// caller's loop does the undoing.
const key_row<track_run> track_table[] = {
    {K_ENTER, track_end},
    {M_RELEASE, track_end},
    {K_LEFT, [](track_run& t) {
         // At column 1 a step left would push a moved window off the screen, while in a resize it
         // only narrows the window.
         if (t.mode == 0 || t.h.col > 1) --t.dx;
     }},
    {K_RIGHT, [](track_run& t) { ++t.dx; }},
    {K_UP, [](track_run& t) {
         if (t.mode == 0 || t.h.row > 1) --t.dy;
     }},
    {K_DOWN, [](track_run& t) { ++t.dy; }},
};

// The options of the Choices menu: what each does, whether the menu is closed for it first, and
// the option offered next (-1: the menu ends).
enum { CHOICE_RESIZE, CHOICE_MOVE, CHOICE_EDIT, CHOICE_SETUP, CHOICE_SAVE, CHOICES };
struct popup_choice {
    void (*act)(hlphdr& h);
    bool closes;
    int next;
};
// popup indexes this table with the result of get_choice, so its order must match both the enum
// and the opts array there. Resize and move offer each other next, which lets the user alternate
// between them with Enter.
const popup_choice popup_choices[CHOICES] = {
    {resize_help, true, CHOICE_MOVE},
    {move_help, true, CHOICE_RESIZE},
    {[](hlphdr&) { invoke_editor(); }, true, -1},
    {help_setup, false, CHOICE_SAVE},
    {[](hlphdr&) { write_hdr(&help_rec); }, false, -1},
};

}  // namespace

void hook_help() { help_fn = prog_help; }

void prog_help(int16_t n) {
    if (!help_base()[0]) return;
    if (help_active) {
        // F1 in a field of the open message's dialogs (the editor selection).
        field_help(n);
        return;
    }
    // The flag stays set for the whole of callhelp, so a help key pressed in one of its dialogs
    // comes back into this function and takes the branch above instead of opening a second
    // message.
    help_active = true;
    int16_t shape = cursor_shape(CURSOR_HIDDEN);
    callhelp(help_base(), n);
    cursor_shape(shape);
    help_active = false;
}

int callhelp(const char* file, int n) {
    if (n < 1) return 0;
    help_msg = static_cast<int16_t>(n);
    help_top = 1;
    std::string base = file;
    // strip_ext shortens the characters in place without telling the string, so the assignment
    // that follows sets the length again: "guide.hlp" becomes "guide".
    strip_ext(base.data());
    base = base.c_str();
    if (!open_help(base.c_str(), n)) return 0;
    if (!help_exists(n)) {
        if (!yes_no(0, "Help message not found, Create it ?")) {
            close_help();
            return 0;
        }
        if (!new_help(n)) {
            close_help();
            return 0;
        }
    }
    // The read lock comes before the index and header are read, so that both belong to the same
    // state of the message. Mode 1 is the read lock, 2 the write lock and 0 gives either up.
    while (!lock_help(n, 1)) {
        if (!yes_no(0, "Help file is busy...\n      Retry?")) {
            close_help();
            return 0;
        }
        refresh_w();
    }
    // The chain stops at the first step that fails, and from here on a failure has to give up the
    // lock as well as close the files.
    if (!read_index(n) || !read_hdr(&help_rec) || !open_tdx() || !build_help_ndxfile(n)) {
        lock_help(n, 0);
        close_help();
        return 0;
    }
    // The window below is made current again afterwards; one without a handle word gets a
    // temporary one for the while.
    uint16_t temp_handle = 0;
    winrec* below = cur_w;
    uint16_t* handle = below ? below->handle : nullptr;
    if (below && !handle) below->handle = handle = &temp_handle;
    // Returns only when the user leaves the message, so the read lock is held all the while, apart
    // from the time popup swaps it for a write lock.
    help_view(help_hdr);
    lock_help(n, 0);
    close_help();
    if (!select_w(handle)) {
        std::fputs("\ncallhelp(): cannot reselect original window\n", stderr);
        std::fflush(stderr);
    }
    // temp_handle lives on this stack frame. A window still pointing to it after the return would
    // hold a dangling pointer, so the window gets back the null it had before.
    if (winrec* w = find_w(&temp_handle)) w->handle = nullptr;
    return 1;
}

// Fits the stored layout to the present screen and writes the result back into h, so later steps
// work with the place and size really used. The window is moved first and shrunk only if it still
// does not fit.
void open_help_w(hlphdr& h) {
    h.row = std::max<int16_t>(h.row, 1);
    h.col = std::max<int16_t>(h.col, 1);
    // Rows 1 to scr_rows - 1 (the key bar has the last); columns 1 to scr_cols.
    if (scr_rows - h.row < h.height) {
        // On 25 rows, row 20 with height 10 moves up to row 15. A height of 30 goes to row 1 and
        // is cut to 24.
        h.row = static_cast<int16_t>(std::max(scr_rows - h.height, 1));
        if (scr_rows - h.row < h.height) h.height = static_cast<int16_t>(scr_rows - h.row);
    }
    if (scr_cols - h.col + 1 < h.width) {
        // On 80 columns, column 70 with width 40 moves to 41 and ends exactly at column 80.
        h.col = static_cast<int16_t>(std::max(scr_cols - h.width + 1, 1));
        if (scr_cols - h.col + 1 < h.width) h.width = static_cast<int16_t>(scr_cols - h.col + 1);
    }
    help_handle = 0;
    hcreat_w(h.row, h.col, h.height, h.width, &help_handle);
    clear_w(static_cast<uint8_t>(h.text_colour), ' ');
    // A box_style of 255 means no frame. The fill comes first because the frame is drawn over it.
    if (h.box_style != 255) frame_w(h.box_style, static_cast<uint8_t>(h.box_colour));
}

void fetch_line(int k, char* buf, int size) {
    // Set before the lookup so that a line past the end of the message reads as empty and
    // draw_help blanks its row. size must be at least 1.
    buf[0] = 0;
    hlpndx r;
    if (!read_line_rec(k, &r)) return;
    int want = std::min<int>(size, r.length + 1);
    read_line(buf, want, r);
    size_t n = std::strlen(buf);
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
}

void put_help_line(int row, const char* text, int text_colour, int box_colour, int width, int tab) {
    // A stored width of 0 would make i % tab below a division by zero.
    if (tab < 1) tab = 1;
    bool high = false;
    int col = 0;
    // Column 1 belongs to the frame, so cell 0 of the text lands in column 2.
    auto put = [&](uint8_t ch) {
        if (col < width) put_w(row, 2 + col, static_cast<uint8_t>(high ? box_colour : text_colour), ch);
        ++col;
    };
    // i counts characters of the text and col counts cells drawn. They differ after a "^", which
    // advances i but takes no cell, and tab stops are measured with i.
    int i = 0;
    for (const char* p = text; *p && col < width; ++p) {
        uint8_t ch = static_cast<uint8_t>(*p);
        if (ch == '^') {
            high = !high;
            ++i;
        } else if (ch == '\t') {
            // The body runs at least once, so a TAB already on a stop still moves to the next one.
            // With tab 4, "ab\tc" gets two blanks and puts c in cell 4.
            do {
                put(' ');
                ++i;
            } while (i % tab != 0 && i < width);
        } else {
            put(ch);
            ++i;
        }
    }
    high = false;  // the rest of the width is blank in the text colour
    while (col < width) put(' ');
}

void draw_help(int first) {
    const hlphdr& h = help_hdr;
    std::vector<char> line(static_cast<size_t>(scr_cols) + 1);
    const int inner = std::max(h.width - 2, 0);
    for (int r = 2; r <= h.height - 1; ++r) {
        fetch_line(first + (r - 2), line.data(), static_cast<int>(line.size()));
        const char* text = line.data();
        size_t len = std::strlen(text);
        // The offset is capped at the length, so a line shorter than the horizontal scroll gives
        // an empty text instead of a pointer past its terminator.
        text += std::min<size_t>(len, static_cast<size_t>(help_hofs));
        std::string cut(text, std::min<size_t>(std::strlen(text), static_cast<size_t>(inner)));
        put_help_line(r, cut.c_str(), h.text_colour, h.box_colour, inner, h.tab_setting);
    }
    // Drawn after the rows, since the loop would otherwise overwrite it. Clearing the flag makes
    // the banner last for one drawing only; help_view sets it again when needed.
    if (help_end_flag) {
        put_help_line(h.height - 1, "*** End of Help ***", h.text_colour, h.box_colour, inner, h.tab_setting);
        help_end_flag = 0;
    }
}

void help_view(hlphdr& h) {
    open_help_w(h);
    view_run r{h, limits_of(h)};
    help_top = 1;
    help_hofs = 0;
    zone_scope zone;
    view_keys();
    draw_help(help_top);
    for (;;) {
        r.key = get_key();
        // The run lives across keys, so a redraw asked for by the previous key must be cleared
        // before the table runs.
        r.redraw = false;
        act_on_key(view_table, r);
        if (r.done) {
            // delete_w takes no handle and acts on the current window, hence the selection first.
            select_w(&help_handle);
            delete_w();
            return;
        }
        if (!r.redraw) continue;
        if (help_top == r.v.last_top) help_end_flag = 1;
        draw_help(help_top);
    }
}

// Needs help_msg as callhelp set it, and the read lock held on entry. Refusing the retry leaves
// before any option has run.
void popup(hlphdr& h) {
    while (!lock_help(help_msg, 2)) {
        if (!yes_no(0, "Help message in use...\n       Retry?")) return;
        refresh_w();
    }
    optinfo opts[] = {{2, 2, "Resize window"}, {3, 2, "Move window  "}, {4, 2, "Edit text    "},
                      {5, 2, "Change setup "}, {6, 2, "Save setup   "}, {1, 2, nullptr}};
    int start = CHOICE_EDIT;
    bool open = false;
    for (;;) {
        if (!open) {
            // Recomputed each time the menu is opened, so it follows a window just moved. On 25 by
            // 80 the furthest place is row 18, column 65, which keeps the seven rows above the key
            // bar.
            creat_w(std::min(h.row + 1, scr_rows - 7), std::min(h.col + 2, scr_cols - 15), 7, 15);
            frame_w(0, 1);
            open = true;
        }
        const int c = get_choice(opts, start, 0);
        if (c < 0 || c >= CHOICES) break;
        const popup_choice& pc = popup_choices[c];
        // Resize, move and edit work without the menu on the screen. open records that it is gone,
        // so that it is neither deleted twice nor left behind when the loop ends.
        if (pc.closes) {
            delete_w();
            open = false;
        }
        pc.act(h);
        if (pc.next < 0) break;
        start = pc.next;
    }
    if (open) delete_w();
    // The read lock is taken back because help_view goes on showing the message and callhelp gives
    // that lock up at the end.
    if (!lock_help(help_msg, 0)) report_error("popup(): free of write lock on index failed");
    if (!lock_help(help_msg, 1)) report_error("popup(): read lock on index failed");
}

int track_help(hlphdr& h, int* key, int* dx, int* dy, int mode) {
    *dx = *dy = 0;
    int k = get_key();
    if (k == M_PRESS || k == M_RELEASE) {
        // The key bar's regions give their keys; elsewhere a press moves the corner to the
        // pointer and a release accepts.
        int16_t ignored = 0;
        if (hit_region(&ignored, k)) {
            *key = 0;
            return 1;
        }
    }
    // With column 10 and width 20 the corner is at column 29; a press at column 35 gives dx = 35 -
    // 30 + 1 = 6, and the new width of 26 puts the corner under the pointer. The return below
    // keeps a press from ending the operation.
    if (k == M_PRESS && mouse_on) {
        // A drag: the step is the pointer's distance from the corner being moved.
        if (mode == 0) {
            *dx = mouse_col - (h.col + h.width) + 1;
            *dy = mouse_row - (h.row + h.height) + 1;
        } else {
            *dx = mouse_col - h.col;
            *dy = mouse_row - h.row;
        }
        *key = k;
        return 1;
    }
    *key = k;
    // After a key the pointer goes back on the corner being moved, so that a later drag starts
    // from there.
    if (mouse_on && k != M_PRESS && k != M_RELEASE) {
        if (mode == 0) set_mouse(h.col + h.width - 1, h.row + h.height - 1);
        else set_mouse(h.col, h.row);
    }
    track_run t{h, mode, k};
    act_on_key(track_table, t);
    *dx = t.dx;
    *dy = t.dy;
    return t.ended ? 0 : 1;
}

void resize_help(hlphdr& h) {
    const int16_t old_w = h.width, old_h = h.height;
    // The top left corner stays put during a resize, so the room to the right and below can be
    // worked out once. At column 70 of 80 the width may reach 11.
    const int max_h = scr_rows - h.row, max_w = scr_cols - h.col + 1;
    zone_scope zone;
    if (mouse_on) set_mouse(h.col + h.width - 1, h.row + h.height - 1);
    select_w(&help_handle);
    track_keys(LBL_RESIZE);
    int key = 0;
    for (;;) {
        refresh_w();
        // Tested at the top of the loop because track_help reports Esc as a zero step, which
        // passes through the "nothing changed" test below and arrives here.
        if (key == K_ESC) {
            if (h.width != old_w || h.height != old_h) {
                h.width = old_w;
                h.height = old_h;
                select_w(&help_handle);
                delete_w();
                open_help_w(h);
                draw_help(help_top);
            }
            return;
        }
        int dx = 0, dy = 0;
        if (!track_help(h, &key, &dx, &dy, 0)) return;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. If the minimum is then wider than the room left, open_help_w shifts the
        // window.
        int nw = std::clamp(h.width + dx, HELP_MIN_COLS, std::max(max_w, HELP_MIN_COLS));
        int nh = std::clamp(h.height + dy, HELP_MIN_ROWS, std::max(max_h, HELP_MIN_ROWS));
        if (nw == h.width && nh == h.height) continue;
        h.width = static_cast<int16_t>(nw);
        h.height = static_cast<int16_t>(nh);
        // A new size is reached by deleting the window and creating another, so the text has to be
        // drawn again as well.
        select_w(&help_handle);
        delete_w();
        open_help_w(h);
        track_keys(LBL_RESIZE);
        draw_help(help_top);
    }
}

void move_help(hlphdr& h) {
    const int16_t old_row = h.row, old_col = h.col;
    // For a 10 by 40 window on 25 by 80 these are row 15 and column 41, the last place where it
    // clears the key bar and the right edge.
    const int max_row = scr_rows - h.height, max_col = scr_cols - h.width + 1;
    zone_scope zone;
    if (mouse_on) set_mouse(h.col, h.row);
    select_w(&help_handle);
    track_keys(LBL_MOVE);
    int key = 0;
    for (;;) {
        refresh_w();
        if (key == K_ESC) {
            select_w(&help_handle);
            // move_w takes distances, so the way back is the old place minus the present one,
            // worked out before h is restored.
            move_w(old_row - h.row, old_col - h.col);
            h.row = old_row;
            h.col = old_col;
            draw_help(help_top);
            return;
        }
        int dx = 0, dy = 0;
        if (!track_help(h, &key, &dx, &dy, 1)) return;
        int nr = std::clamp(h.row + dy, 1, std::max(max_row, 1));
        int nc = std::clamp(h.col + dx, 1, std::max(max_col, 1));
        if (nr == h.row && nc == h.col) continue;
        select_w(&help_handle);
        move_w(nr - h.row, nc - h.col);
        h.row = static_cast<int16_t>(nr);
        h.col = static_cast<int16_t>(nc);
    }
}

namespace {

// The options of the setup window and what Space does to each.
struct setup_option {
    int row;
    const char* label;
    void (*change)(hlphdr& h);
};

void sample_box(const hlphdr& h) {
    // box_w takes its style from the global frame_style, so each sample overwrites it; help_setup
    // saves and restores the caller's value.
    frame_style = h.box_style;
    box_w(2, 22, static_cast<uint8_t>(h.box_colour), 4, 8);
}
void sample_text(const hlphdr& h) { put_w(7, 22, static_cast<uint8_t>(h.text_colour), '*'); }
void sample_tab(const hlphdr& h, int colour) { print_w(8, 22, static_cast<uint8_t>(colour), "%d", h.tab_setting); }

// Each change steps its value and wraps: colours go from 15 to 0, and the tab width from 8 to 1,
// never reaching 0. The tab row draws no sample of its own because help_setup prints the number on
// every pass.
const setup_option setup_options[] = {
    {3, "Style of box     ",
     [](hlphdr& h) {
         h.box_style = static_cast<int16_t>((h.box_style + 1) % FRAME_STYLES);
         sample_box(h);
     }},
    {4, "Attribute of box ",
     [](hlphdr& h) {
         h.box_colour = static_cast<int16_t>((h.box_colour + 1) % 16);
         sample_box(h);
     }},
    {7, "Display Attribute",
     [](hlphdr& h) {
         h.text_colour = static_cast<int16_t>((h.text_colour + 1) % 16);
         sample_text(h);
     }},
    {8, "Tab setting      ", [](hlphdr& h) { h.tab_setting = static_cast<int16_t>(h.tab_setting % 8 + 1); }},
};
constexpr int SETUP_OPTIONS = sizeof setup_options / sizeof setup_options[0];
constexpr int SETUP_TAB = SETUP_OPTIONS - 1;

// A key of the setup window: the run carries the option that is current.
struct setup_run {
    hlphdr& h;
    int key = 0;
    int cur = 0;
    bool done = false;
};

void setup_next(setup_run& r) { r.cur = (r.cur + 1) % SETUP_OPTIONS; }

// A hot letter makes its option current.
void setup_hot(setup_run& r) {
    const int k = r.key;
    for (int i = 0; i < SETUP_OPTIONS; ++i) {
        int off = 0;
        int hot = hot_letter(setup_options[i].label, &off);
        // Lower case matches through the distance of 32, as 's' (115) gives 'S' (83). The loop
        // does not stop at a match, so of two labels with the same hot letter the later would win.
        if (k < 256 && (k == hot || (k >= 'a' && k <= 'z' && k - 32 == hot))) r.cur = i;
    }
}

const key_row<setup_run> setup_table[] = {
    {K_ESC, [](setup_run& r) { r.done = true; }},
    {K_ENTER, setup_next},
    {K_DOWN, setup_next},
    {K_UP, [](setup_run& r) { r.cur = (r.cur + SETUP_OPTIONS - 1) % SETUP_OPTIONS; }},
    {K_HOME, [](setup_run& r) { r.cur = 0; }},
    {K_END, [](setup_run& r) { r.cur = SETUP_TAB; }},
    {' ', [](setup_run& r) { setup_options[r.cur].change(r.h); }},
    {M_RELEASE, [](setup_run& r) {
         // Starts at -1 so that a hit which sets no option number is ignored. The first click on
         // an option makes it current; a click on the current one queues a Space, which the next
         // pass handles as a change.
         int16_t v = -1;
         if (hit_region(&v, r.key) && v >= 0 && v < SETUP_OPTIONS) {
             if (v == r.cur) push_key(' ');
             r.cur = v;
         }
     }},
};

}  // namespace

// The options write straight into h, and Esc only closes the window, so changes made here stay in
// the header.
void help_setup(hlphdr& h) {
    const int16_t keep_style = frame_style;
    const int top = std::min(h.row + 1, scr_rows - 10) + 1;
    const int left = std::min(h.col + 4, scr_cols - 31);
    creat_w(top, left, 10, 31);
    frame_w(0, 1);
    zone_scope zone;
    for (int i = 0; i < SETUP_OPTIONS; ++i) {
        int off = 0;
        int hot = hot_letter(setup_options[i].label, &off);
        // Regions use screen coordinates and labels window ones: with top 5, window row 3 is
        // screen row 7, and left + 2 is the window column 3 where the label is printed.
        const int row = top + setup_options[i].row - 1;
        add_region(row, left + 2, row, left + 2 + static_cast<int>(std::strlen(setup_options[i].label)) - 1, hot, i,
                   nullptr);
    }
    keys_w(K_UP, ",", K_DOWN, "", K_ENTER, key_labels[LBL_SELECT], ' ', key_labels[LBL_TOGGLE], K_ESC,
           key_labels[LBL_EXIT], 0);
    sample_box(h);
    sample_text(h);
    setup_run r{h};
    while (!r.done) {
        for (int i = 0; i < SETUP_OPTIONS; ++i)
            puts_w(setup_options[i].row, 3, i == r.cur ? 2 : 1, setup_options[i].label);
        sample_tab(h, r.cur == SETUP_TAB ? 2 : 1);
        r.key = get_key();
        act_on_key(setup_table, r, setup_hot);
    }
    delete_w();
    frame_style = keep_style;
}

}  // namespace korva
