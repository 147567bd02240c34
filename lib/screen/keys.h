// Key codes and keyboard input: the named codes and their names, the BIOS scan codes that give
// them, the key remap table, the pending-key queue, get_key (the one place that waits for
// input, refreshing the screen and polling the mouse first) and the key bar of a window.
// Mouse events become keys in mouse.cpp; the remap table is filled by read_env.
#pragma once
#include <cstddef>
#include <cstdint>

namespace korva {

// 1-255 are characters, 256 is no key, 257-386 named keys.
enum : int {
    K_NONE = 256,
    K_ENTER = 257, K_TAB = 258, K_ESC = 259, K_BS = 260, K_BTAB = 261, K_LEFT = 262,
    K_RIGHT = 263, K_UP = 264, K_DOWN = 265, K_INS = 266, K_DEL = 267, K_HOME = 268, K_END = 269,
    K_PGUP = 270, K_PGDN = 271, K_F1 = 272, K_F2 = 273, K_F3 = 274, K_F4 = 275, K_F5 = 276,
    K_F6 = 277, K_F7 = 278, K_F8 = 279, K_F9 = 280, K_F10 = 281, K_F11 = 282, K_F12 = 283,
    K_F13 = 284, K_F14 = 285, K_F15 = 286, K_F16 = 287, K_F17 = 288, K_F18 = 289, K_F19 = 290,
    K_F20 = 291, K_ALTF1 = 292, K_ALTF2 = 293, K_ALTF3 = 294, K_ALTF4 = 295, K_ALTF5 = 296,
    K_ALTF6 = 297, K_ALTF7 = 298, K_ALTF8 = 299, K_ALTF9 = 300, K_ALTF10 = 301, K_CTLF1 = 302,
    K_CTLF2 = 303, K_CTLF3 = 304, K_CTLF4 = 305, K_CTLF5 = 306, K_CTLF6 = 307, K_CTLF7 = 308,
    K_CTLF8 = 309, K_CTLF9 = 310, K_CTLF10 = 311, K_ALTA = 312, K_ALTB = 313, K_ALTC = 314,
    K_ALTD = 315, K_ALTE = 316, K_ALTF = 317, K_ALTG = 318, K_ALTH = 319, K_ALTI = 320,
    K_ALTJ = 321, K_ALTK = 322, K_ALTL = 323, K_ALTM = 324, K_ALTN = 325, K_ALTO = 326,
    K_ALTP = 327, K_ALTQ = 328, K_ALTR = 329, K_ALTS = 330, K_ALTT = 331, K_ALTU = 332,
    K_ALTV = 333, K_ALTW = 334, K_ALTX = 335, K_ALTY = 336, K_ALTZ = 337, K_ALT1 = 338,
    K_ALT2 = 339, K_ALT3 = 340, K_ALT4 = 341, K_ALT5 = 342, K_ALT6 = 343, K_ALT7 = 344,
    K_ALT8 = 345, K_ALT9 = 346, K_ALT0 = 347, K_ALTMINUS = 348, K_ALTEQUAL = 349, K_CTLLEFT = 350,
    K_CTLRIGHT = 351, K_CTLPRTSC = 352, K_CTLEND = 353, K_CTLHOME = 354, K_CTLPGDN = 355,
    K_CTLPGUP = 356, K_CTLA = 357, K_CTLB = 358, K_CTLC = 359, K_CTLD = 360, K_CTLE = 361,
    K_CTLF = 362, K_CTLG = 363, K_CTLH = 364, K_CTLI = 365, K_CTLJ = 366, K_CTLK = 367,
    K_CTLL = 368, K_CTLM = 369, K_CTLN = 370, K_CTLO = 371, K_CTLP = 372, K_CTLQ = 373,
    K_CTLR = 374, K_CTLS = 375, K_CTLT = 376, K_CTLU = 377, K_CTLV = 378, K_CTLW = 379,
    K_CTLX = 380, K_CTLY = 381, K_CTLZ = 382, M_PRESS = 383, M_ESC = 384, M_RELEASE = 385,
    M_MENU = 386,
};

constexpr int KEY_NAMES = 131;  // entries of key_names before its null end (codes 256..386)
extern const char* const key_names[KEY_NAMES + 1];

// BIOS scan code of each code 257..357 (index code - 257); 0 where no key gives it.
constexpr int SCAN_CODES = 101;
extern const uint8_t scan_codes[SCAN_CODES];

// Entry i (1-255) is the code that key 256 + i produces.
extern uint16_t key_remap[256];
void identity_remap();

int get_key();
int poll_key();       // a key when one is pushed or waiting, else 0 at once
int key_ready();      // 1 when the BIOS keyboard buffer holds a key
void push_key(int code);
int pending_keys();   // keys in the pending-key queue

// The code of a BIOS key pair (character, scan code), remapped; -1 for Ctrl-C, which get_key
// answers with a full repaint.
int map_bios_key(uint8_t ch, uint8_t scan);

const char* key_name(int code);

// The key bar of the current window: pairs of code and label, ended by a code of 0. A label
// starting with "," continues the entry into the next one; "^" toggles the highlight.
void keys_w(int code, ...);
struct keyentry {
    int code;
    const char* label;
};
void keys_list(const keyentry* entries, int n);

// A key loop's table: rows of a key and its handler, walked by act_on_key. The run carries the
// key being handled and whatever its handlers share.
template <typename Run>
struct key_row {
    int16_t key;
    void (*act)(Run&);
};

// The step of a key loop: the row whose key is run.key runs its handler, and a key the table
// does not name goes to other (when given).
template <typename Run, size_t N>
void act_on_key(const key_row<Run> (&table)[N], Run& run, void (*other)(Run&) = nullptr) {
    for (const key_row<Run>& row : table)
        if (row.key == run.key) {
            row.act(run);
            return;
        }
    if (other) other(run);
}

}  // namespace korva
