// The output file viewer (viewer.h). The file's bytes are read once and indexed; the index grows
// with the file, so any number of lines can be viewed.
#include "print/viewer.h"

#include <cstring>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "platform/dosfile.h"
#include "screen/boxes.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int VIEW_HELP = 12;
constexpr int TAB_STOP = 3;
constexpr uint8_t ESC_CHAR = 27;

struct viewer {
    std::string bytes;
    std::vector<uint32_t> index;
    int32_t top = 0;
    int32_t left = 0;
    int width = 80;
    bool done = false;
    int key = 0;

    int32_t count() const { return int32_t(index.size()); }
    int32_t body() const { return scr_rows - 1; }
    int32_t last_top() const { return count() - body(); }
};

void view_page(viewer& v) {
    for (int row = 1; row <= v.body(); ++row) {
        size_t i = size_t(v.top) + size_t(row - 1);
        if (i >= v.index.size()) break;
        std::string text = view_piece(v.bytes, v.index, i);
        view_line(row, 1, v.left, text.c_str());
    }
}

void key_up(viewer& v) {
    if (v.top == 0) report_error("Top Of File!");
    else v.top -= 1;
}
void key_down(viewer& v) {
    if (v.top == v.last_top()) report_error("End Of File!");
    else v.top += 1;
}
void key_pgup(viewer& v) {
    if (v.top == 0) report_error("Top Of File!");
    else v.top -= scr_rows - 4;
}
void key_pgdn(viewer& v) {
    if (v.top == v.last_top()) report_error("End Of File!");
    else v.top += scr_rows - 4;
}
void key_home(viewer& v) { v.top = 0, v.left = 0; }
void key_end(viewer& v) { v.top = v.last_top(), v.left = 0; }
void key_right(viewer& v) { v.left += 1; }
void key_left(viewer& v) { v.left -= 1; }
void key_tab(viewer& v) { v.left += 3; }
void key_btab(viewer& v) { v.left -= 3; }
void key_help(viewer&) { show_help(VIEW_HELP); }
void key_esc(viewer& v) { v.done = true; }
void key_mouse(viewer& v) { hit_region(nullptr, v.key); }

constexpr key_row<viewer> view_keys[] = {
    {K_UP, key_up},       {K_DOWN, key_down},   {K_PGUP, key_pgup},   {K_PGDN, key_pgdn},
    {K_HOME, key_home},   {K_END, key_end},     {K_RIGHT, key_right}, {K_LEFT, key_left},
    {K_TAB, key_tab},     {K_BTAB, key_btab},   {K_F1, key_help},     {K_ESC, key_esc},
    {M_PRESS, key_mouse}, {M_RELEASE, key_mouse},
};

void clamp(viewer& v) {
    if (v.top > v.last_top()) v.top = v.last_top();
    if (v.top < 0) v.top = 0;
    if (v.left > v.width - scr_cols) v.left = v.width - scr_cols;
    if (v.left < 0) v.left = 0;
}

// Printer escape sequences as the printer entries write them, so that the viewer shows nothing
// of one. After ESC comes either
//  - a PCL parameterised sequence: one of "&()*", an optional group character ('`' to '~'),
//    then value fields (sign, digits, a point) each closed by a parameter character, a lower-case
//    one going on to the next field and '@' to '^' ending the sequence ("ESC ( 10U", "ESC (s3B",
//    "ESC &d@");
//  - a command of the ESC character set that takes one parameter byte ("ESC - 1", "ESC W 0");
//  - any other single character c, which sets the colour index c - 64.
constexpr char pcl_starts[] = "&()*";
constexpr char one_parameter[] = "-SWpwx";

bool is_one_of(const char* set, uint8_t c) { return c && std::strchr(set, c) != nullptr; }

// The bytes after ESC that make up its sequence (the text ends at a NUL).
size_t escape_length(const uint8_t* p) {
    if (!*p) return 0;
    if (is_one_of(one_parameter, *p)) return p[1] ? 2 : 1;
    if (!is_one_of(pcl_starts, *p)) return 1;
    size_t n = 1;
    if (p[n] >= '`' && p[n] <= '~') ++n;
    for (;;) {
        while (p[n] == '+' || p[n] == '-' || p[n] == '.' || (p[n] >= '0' && p[n] <= '9')) ++n;
        const uint8_t c = p[n];
        if (c >= '@' && c <= '^') return n + 1;
        if (c >= '`' && c <= '~') {
            ++n;
            continue;
        }
        // Cut short (a line end, a control character): the sequence ends here.
        return n;
    }
}

}  // namespace

std::vector<uint32_t> view_index(const std::string& bytes) {
    std::vector<uint32_t> index;
    size_t pos = 0;
    while (pos < bytes.size()) {
        index.push_back(uint32_t(pos));
        size_t end = pos;
        while (end < bytes.size() && end - pos < size_t(VIEW_PIECE)) {
            if (bytes[end++] == '\n') break;
        }
        pos = end;
    }
    return index;
}

std::string view_piece(const std::string& bytes, const std::vector<uint32_t>& index, size_t i) {
    if (i >= index.size()) return {};
    size_t start = index[i];
    size_t end = i + 1 < index.size() ? index[i + 1] : bytes.size();
    std::string text = bytes.substr(start, end - start);
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

void view_line(int row, int col, int left, const char* text) {
    int colour = 1;
    int counter = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    auto escape = [&]() {
        const size_t n = escape_length(p);
        // ESC c: colour index c - 64, kept within the sixteen colour indexes. A longer sequence
        // changes nothing on the screen.
        if (n == 1) {
            int c = *p - 64;
            colour = c < 0 ? 0 : c > 15 ? 15 : c;
        }
        p += n;
    };
    while (counter < left && *p) {
        uint8_t c = *p++;
        if (c == '\t') counter = (counter / TAB_STOP + 1) * TAB_STOP;
        else if (c == ESC_CHAR) escape();
        else counter += 1;
    }
    while (counter - left < scr_cols) {
        uint8_t c = *p;
        if (!c) {
            put_w(row, col + counter - left, uint8_t(colour), ' ');
            ++counter;
            continue;
        }
        ++p;
        if (c == '\t') {
            do {
                if (counter >= left) put_w(row, col + counter - left, uint8_t(colour), ' ');
                ++counter;
            } while (counter % TAB_STOP != 0 && counter - left < scr_cols);
        } else if (c == '\n' || c == '\r') {
        } else if (c == ESC_CHAR) {
            escape();
        } else {
            put_w(row, col + counter - left, uint8_t(colour), c);
            ++counter;
        }
    }
}

void view_file(const char* name, int width) {
    dos_stream* f = dos_fopen(name, "rb");
    if (!f) {
        report_error("Unable to open %s", name);
        return;
    }
    viewer v;
    v.width = width;
    uint16_t handle = 0;
    hcreat_w(1, 1, scr_rows, scr_cols, &handle);
    zone_scope zones;
    keys_w(K_F1, key_labels[LBL_HELP], K_PGDN, "Scroll Down", K_PGUP, "Scroll Up", K_ESC,
           key_labels[LBL_EXIT], 0);
    info_box("Scanning Report\nPlease Wait..");
    char buf[4096];
    size_t got;
    while ((got = dos_fread(buf, sizeof buf, f)) > 0) v.bytes.append(buf, got);
    dos_fclose(f);
    v.index = view_index(v.bytes);
    while (!v.done) {
        clamp(v);
        select_w(&handle);
        view_page(v);
        v.key = get_key();
        act_on_key(view_keys, v);
    }
    select_w(&handle);
    delete_w();
}

}  // namespace korva
