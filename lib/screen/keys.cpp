// Key codes from the BIOS keyboard, the pending-key queue, get_key and the key bar. The BIOS
// pair (character, scan code) is mapped through the scan-code table and the remap table; the
// key bar is a one-row child window whose entries are also hot regions (mouse.cpp).
#include "screen/keys.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/memory.h"
#include "platform/bios.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

// Indexed by code - K_NONE, so the order must follow the key codes exactly: a name added or moved
// here shifts the text of the ones after it.
const char* const key_names[KEY_NAMES + 1] = {
    "",
    "Enter", "Tab", "Esc", "Bs", "Btab", "Left", "Right", "Up", "Down", "Ins", "Del", "Home",
    "End", "PgUp", "PgDn",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14",
    "F15", "F16", "F17", "F18", "F19", "F20",
    "AltF1", "AltF2", "AltF3", "AltF4", "AltF5", "AltF6", "AltF7", "AltF8", "AltF9", "AltF10",
    "^F1", "^F2", "^F3", "^F4", "^F5", "^F6", "^F7", "^F8", "^F9", "^F10",
    "AltA", "AltB", "AltC", "AltD", "AltE", "AltF", "AltG", "AltH", "AltI", "AltJ", "AltK",
    "AltL", "AltM", "AltN", "AltO", "AltP", "AltQ", "AltR", "AltS", "AltT", "AltU", "AltV",
    "AltW", "AltX", "AltY", "AltZ",
    "Alt1", "Alt2", "Alt3", "Alt4", "Alt5", "Alt6", "Alt7", "Alt8", "Alt9", "Alt0",
    "Alt-", "Alt=",
    "^Left", "^Right", "^PrtSc", "^End", "^Home", "^PgDn", "^PgUp",
    "^A", "^B", "^C", "^D", "^E", "^F", "^G", "^H", "^I", "^J", "^K", "^L", "^M", "^N", "^O",
    "^P", "^Q", "^R", "^S", "^T", "^U", "^V", "^W", "^X", "^Y", "^Z",
    "M_Press", "M_Esc", "M_Release", "M_Menu",
    nullptr,
};

// The IBM PC keyboard BIOS assignment, for codes K_ENTER .. K_CTLA.
const uint8_t scan_codes[SCAN_CODES] = {
    0x1C, 0x0F, 0x01, 0x0E, 0x00, 0x4B, 0x4D, 0x48, 0x50, 0x52, 0x53, 0x47, 0x4F, 0x49, 0x51,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86,
    0, 0, 0, 0, 0, 0, 0, 0,
    0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71,
    0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x83,
    0x73, 0x74, 0x72, 0x75, 0x77, 0x76, 0x84,
    0,
};

// Indexed by code - K_NONE, giving the code to report instead. It starts out all zero, so named
// keys come out as 0 until identity_remap or other settings fill it.
uint16_t key_remap[256];

namespace {

struct keynode {
    int code;
    keynode* next;
};
// First in, first out; head and tail are null together when the queue is empty.
keynode* queue_head = nullptr;
keynode* queue_tail = nullptr;

// There is no range check: code must lie in K_NONE to K_NONE + 255.
int remap(int code) { return key_remap[code - K_NONE]; }

// Control characters that are named keys; the other codes 1-26 are K_CTLA - 1 + character.
struct ctrl_key {
    uint8_t ch;
    int code;
};
// Searched before the 1-26 range in map_bios_key, so 8, 9, 10 and 13 give the named keys and not
// ^H, ^I, ^J and ^M.
constexpr ctrl_key ctrl_keys[] = {
    {8, K_BS}, {9, K_TAB}, {10, K_ENTER}, {13, K_ENTER}, {27, K_ESC}, {127, K_DEL},
};

}  // namespace

void identity_remap() {
    key_remap[0] = 0;
    for (int i = 1; i < 256; ++i) key_remap[i] = static_cast<uint16_t>(K_NONE + i);
}

// Printable characters pass through without remapping; -1 asks get_key for a redraw, and 0 means a
// scan code that the table lacks.
int map_bios_key(uint8_t ch, uint8_t scan) {
    if (ch >= 32 && ch != 127) return ch;
    if (ch == 3) return -1;
    // Zeros in scan_codes mark keys without a code. Without the scan test, an empty pair (0, 0)
    // would match the first of them, at p = 4.
    if (ch == 0 && scan != 0) {
        for (int p = 0; p < SCAN_CODES; ++p)
            if (scan_codes[p] == scan) return remap(K_ENTER + p);
        return 0;
    }
    for (const ctrl_key& c : ctrl_keys)
        if (c.ch == ch) return remap(c.code);
    if (ch >= 1 && ch <= 26) return remap(K_CTLA - 1 + ch);
    return ch;
}

// A pushed code comes back from get_key as it is, past key_remap, and ahead of mouse and keyboard
// input.
void push_key(int code) {
    auto* n = static_cast<keynode*>(getmem(sizeof(keynode)));
    n->code = code;
    if (queue_tail) queue_tail->next = n; else queue_head = n;
    queue_tail = n;
}

int pending_keys() {
    int n = 0;
    for (keynode* k = queue_head; k; k = k->next) ++n;
    return n;
}

int key_ready() {
    regs r;
    r.ax = 0x0100;
    int16(r);
    return r.ax != 0;
}

int get_key() {
    if (queue_head) {
        keynode* n = queue_head;
        int code = n->code;
        queue_head = n->next;
        // Otherwise the next push_key would link its node to the one freed below.
        if (!queue_head) queue_tail = nullptr;
        free(n);
        return code;
    }
    for (;;) {
        refresh_w();
        show_mouse(1);
        if (int m = poll_mouse()) return m;
        regs r;
        r.ax = 0x0000;
        int16(r);
        int k = map_bios_key(r.al(), r.ah());
        // Ctrl+C repaints the screen and reading goes on, so callers don't see this key.
        if (k == -1) {
            redraw_w();
            continue;
        }
        return k;
    }
}

// With nothing queued and no key waiting it returns 0 without polling the mouse.
int poll_key() { return queue_head || key_ready() ? get_key() : 0; }

const char* key_name(int code) {
    if (code == ' ') return "Space";
    int i = code - K_NONE;
    // Looks backwards through the remap table, so that the bar names the key to press: if the F2
    // entry holds K_F5, K_F5 is shown as "F2". The lowest matching entry wins.
    for (int j = 1; j < 256; ++j)
        if (key_remap[j] == code) {
            i = j;
            break;
        }
    return i > 0 && i < KEY_NAMES - 1 ? key_names[i] : "";
}

void keys_list(const keyentry* entries, int n) {
    winrec* parent = cur_w;
    if (!parent) return;
    if (parent->state & W_GONE) {
        fputs("\r\nkeys_w(): 1111 - Deleted window - flushing !\r\n", stderr);
        fflush(stderr);
    }
    // The bar window is made once for each parent and reused by later calls.
    if (!parent->child) parent->child = alloc_w(scr_rows, 1, 1, scr_cols, W_KEYBAR);
    cur_w = parent->child;
    drop_bar_regions();
    hrun_w(1, 1, 5, scr_cols, ' ');

    int c = 2;
    // Kept across entries: a "^" left open in one label colours the following labels until the
    // next "^".
    bool highlight = false;
    for (int e = 0; e < n && entries[e].code != 0 && c < scr_cols; ++e) {
        const char* label = entries[e].label ? entries[e].label : "";
        bool joined = label[0] == ',';
        int start = c;
        c += putn_w(1, c, 2, scr_cols - c, key_name(entries[e].code));
        // A key shown without a label (the second of a joined pair) takes one blank after it.
        if (!joined && label[0]) ++c;
        for (const char* p = label; *p && c < scr_cols; ++p) {
            if (*p == '^') {
                highlight = !highlight;
                continue;
            }
            put_w(1, c++, highlight ? 2 : 5, static_cast<uint8_t>(*p));
        }
        // With K_F1 and "Help", the name takes columns 2-3 and the label 5-8; the region covers
        // 2-8 and the next entry starts at 10. A label starting with "," gets no region and no
        // gap, so the next key follows directly.
        if (!joined) {
            if (entries[e].code > K_NONE)
                add_region(scr_rows, start, scr_rows, c - 1, entries[e].code, 0, nullptr);
            ++c;
        }
    }
    cur_w = parent;
}

// Takes pairs of int code and const char* label, ended by a code of 0 that has no label. A first
// code of 0 just blanks the bar.
void keys_w(int code, ...) {
    std::vector<keyentry> entries;
    va_list ap;
    va_start(ap, code);
    while (code != 0) {
        const char* label = va_arg(ap, const char*);
        entries.push_back({code, label});
        code = va_arg(ap, int);
    }
    va_end(ap);
    keys_list(entries.data(), static_cast<int>(entries.size()));
}

}  // namespace korva
