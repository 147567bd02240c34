// The sub-menu preview: see preview.h. The sub-menu's screen file is read in whichever form it
// has (plain records, or packed and unpacked into a private temporary file of its own), with
// its own descriptors, into the painter's preview page.
#include "choicesmith/preview.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "choicesmith/menufile.h"
#include "choicesmith/painter/design.h"
#include "choicesmith/painter/getmove.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/rlcompress.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/recfile.h"
#include "menus/menubar.h"
#include "platform/dosfile.h"
#include "platform/tempfile.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int PROMPT_SHOWN = 30;  // characters of a prompt's text in the preview
constexpr int NUMBER_COLS = 4;    // "### " before each prompt of a numbered menu

// The preview window's owner word: the move raises it again over the painter window when the
// page scrolls under it.
uint16_t preview_handle = 0;

void open_window(int row, int col, int rows, int cols) {
    preview_handle = 0;
    hcreat_w(row, col, rows, cols, &preview_handle);
}

// The first screen of the sub-menu, in the sub-menu's own geometry.
struct sub_screen {
    int rows = 0, cols = 0;
    std::vector<uint8_t> chars, attrs;
};

bool read_planes(int16_t fd, sub_screen& s) {
    const int32_t plane = s.rows * s.cols;
    if (sizef(fd) < 2 * plane) return false;
    s.chars.resize(static_cast<size_t>(plane));
    s.attrs.resize(static_cast<size_t>(plane));
    get_rec(fd, 0, s.chars.data());
    get_rec(fd, 1, s.attrs.data());
    return true;
}

// Screen 1 of the screen file `mxt`: 1, or 0 when it is missing or cannot be read (why says so
// when the file is there but damaged).
int read_first_screen(const std::string& mxt, sub_screen& s, std::string& why) {
    int16_t reclen = static_cast<int16_t>(s.rows * s.cols);
    int16_t sf = -1;
    if (!dos_exists(mxt.c_str()) || openf(mxt.c_str(), OPEN_EXISTING, 2, &sf) < 0) return 0;
    const bool packed = sizef(sf) >= RL_MAGIC_LEN && rl_packed(sf);
    closef(sf);
    if (!packed) {
        int16_t fd = -1;
        if (openf(mxt.c_str(), OPEN_EXISTING, reclen, &fd) < 0) return 0;
        bool ok = read_planes(fd, s);
        closef(fd);
        if (!ok) why = "Screen file " + mxt + " is damaged";
        return ok;
    }
    // Unpacked into a temporary file that only this preview uses: created exclusively under a
    // name no other file has, so neither the main work file nor another run's is ever hit.
    std::string tmp;
    int16_t h = dos_create_private(dir_file("", DIR_MENUS), "pv", ".tmp", &tmp);
    if (h < 0) {
        why = "Cannot create a temporary file for the preview";
        return 0;
    }
    dos_close(h);
    int ok = 0;
    int16_t src = -1, dst = -1;
    if (openf(mxt.c_str(), OPEN_EXISTING, 2, &src) >= 0 && openf(tmp.c_str(), OPEN_EXISTING, reclen, &dst) >= 0) {
        // Checked quietly first, so the one message names the file and why.
        if (const char* problem = rl_problem(src)) why = "Screen file " + mxt + " cannot be read:\n" + problem;
        else if (rl_expand(src, dst, reclen) == 1) ok = read_planes(dst, s);
        if (!ok && why.empty()) why = "Screen file " + mxt + " is damaged";
    }
    if (src >= 0) closef(src);
    if (dst >= 0) closef(dst);
    dos_unlink(tmp.c_str());
    return ok;
}

// The box of the preview, in page cells of the sub-menu.
struct box_rect {
    int top = 0, left = 0, bottom = -1, right = -1;
    bool empty() const { return bottom < top; }
    void add(int row, int col) {
        if (empty()) {
            top = bottom = row;
            left = right = col;
            return;
        }
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, col);
        right = std::max(right, col);
    }
};

bool numbered(const menu_image& img) { return img.hdr.type == 3 || img.hdr.type == 4; }

int shown_len(const prmnode* p) {
    int n = p->prompt ? static_cast<int>(std::strlen(p->prompt)) : 0;
    return std::min(n, PROMPT_SHOWN);
}

// A cell's attribute as the window layer takes it: a code of 1-15, and the box-cell bit.
uint8_t safe_attr(uint8_t a) {
    uint8_t code = a & ATTR_CODE;
    return static_cast<uint8_t>((code ? code : uint8_t{NORMAL}) | (a & BOXCELL));
}

// Window rows and columns of the preview, drawn in a new current window.
void show_preview(prmnode* p, const menu_image& img, const sub_screen& s) {
    box_rect b;
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) {
            size_t i = static_cast<size_t>((r - 1) * s.cols + (c - 1));
            if (!(s.chars[i] == ' ' && s.attrs[i] == NORMAL)) b.add(r, c);
        }
    const int extra = numbered(img) ? NUMBER_COLS : 0;
    for (const prmnode* q : img.prompts) {
        if (q->screen != 1) continue;
        b.add(q->row, q->col);
        b.add(q->row, q->col + std::max(shown_len(q), 1) - 1 + extra);
    }
    // Nothing at all to show: a small blank box stands for the sub-menu.
    if (b.empty()) b = {1, 1, 1, 10};
    int height = std::min(b.bottom - b.top + 1, static_cast<int>(scr_rows));
    int width = std::min(b.right - b.left + 1, static_cast<int>(scr_cols));
    if (p->opts[0] + height > scr_rows) p->opts[0] = 1;
    if (p->opts[1] + width > scr_cols + 1) p->opts[1] = 1;
    open_window(p->opts[0] + 1, p->opts[1], height, width);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            int row = b.top + r, col = b.left + c;
            if (row > s.rows || col > s.cols) continue;
            size_t i = static_cast<size_t>((row - 1) * s.cols + (col - 1));
            put_w(r + 1, c + 1, safe_attr(s.attrs[i]), s.chars[i] ? s.chars[i] : ' ');
        }
    for (const prmnode* q : img.prompts) {
        if (q->screen != 1) continue;
        int r = q->row - b.top + 1, c = q->col - b.left + 1;
        if (extra) {
            puts_w(r, c, 1, "### ");
            c += extra;
        }
        putn_w(r, c, safe_attr(static_cast<uint8_t>(q->attr)) & ATTR_CODE, shown_len(q), q->prompt ? q->prompt : "");
    }
    p->opts[2] = static_cast<uint16_t>(width);
    p->opts[3] = static_cast<uint16_t>(height);
}

void show_not_defined(prmnode* p) {
    const char* name = p->program ? p->program : "";
    int width = std::max(static_cast<int>(std::strlen(name)) + 2, 9);
    open_window(2, 1, 5, width);
    frame_w(frame_style, 5);
    puts_w(2, 2, 1, name);
    puts_w(3, 2, 1, "IS NOT");
    puts_w(4, 2, 1, "DEFINED");
    p->opts[2] = static_cast<uint16_t>(width);
    p->opts[3] = 5;
}

// The menu, its screen 1 and the reason when the files are there but cannot be shown.
bool load_submenu(const prmnode* p, menu_image& img, sub_screen& s, std::string& why) {
    const char* name = p->program ? p->program : "";
    if (!name[0] || !check_fname(name)) return false;
    const std::string mnu = menu_path(name, ".mnu");
    if (!dos_exists(mnu.c_str())) return false;
    if (read_menu_file(mnu.c_str(), img, why) != 0) return false;
    s.rows = img.hdr.rows ? img.hdr.rows - 1 : pages.page_rows;
    s.cols = img.hdr.cols ? img.hdr.cols : pages.page_cols;
    if (s.rows < 1 || s.cols < 1 || s.rows * s.cols > 0x7FFF) {
        why = "Menu file " + mnu + " is damaged:\nits screen size is out of range";
        return false;
    }
    const std::string mxt = menu_path(img.hdr.text[0] ? img.hdr.text : name, ".mxt");
    return read_first_screen(mxt, s, why) == 1;
}

}  // namespace

int open_preview(prmnode* p) {
    if (p->opts[0] == 0 || p->opts[1] == 0) p->opts[0] = p->opts[1] = 1;
    menu_image img;
    sub_screen s;
    std::string why;
    bool shown = load_submenu(p, img, s, why);
    if (!why.empty()) report_error("%s", why.c_str());
    if (shown) show_preview(p, img, s);
    else show_not_defined(p);
    return shown;
}

void preview_prompt(prmnode* p) {
    if (!p || p->submenu != 'Y') return;
    int16_t old_cursor = cursor_shape(CURSOR_HIDDEN);
    open_preview(p);
    set_mouse(p->opts[1] + 1, p->opts[0] + 1);
    {
        zone_scope level;
        int drow = 0, dcol = 0;
        while (get_move(&drow, &dcol) == 1) move_w(drow, dcol);
    }
    if (winrec* w = find_w(&preview_handle)) {
        p->opts[0] = static_cast<uint16_t>(w->row0);
        p->opts[1] = static_cast<uint16_t>(w->col0 + 1);
    }
    remove_w(&preview_handle);
    refresh_w();
    select_w(&view.paint_handle);
    cursor_shape(old_cursor == CURSOR_HIDDEN ? CURSOR_NORMAL : old_cursor);
}

void submenu_preview() {
    if (session.cur_rec >= design_list.recs.size()) return;
    const design_rec& r = design_list.recs[session.cur_rec];
    if (r.kind != 0) return;
    preview_prompt(static_cast<prmnode*>(const_cast<void*>(r.origin)));
}

}  // namespace korva
