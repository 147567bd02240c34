// Terminal bytes to PC BIOS keys. The keys' scan codes are the IBM PC keyboard BIOS's, so the
// screen library maps them exactly as on a PC.
#include "platform/termdecode.h"

#include <cstring>

#include "platform/codepage.h"

namespace korva {

namespace {

constexpr uint16_t bios(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }
constexpr uint16_t ESC_KEY = bios(0x01, 27);

// Scan codes of the US keyboard's keys for the ASCII characters 32-126.
constexpr uint8_t ascii_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0-9 :;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @A-O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P-Z [\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `a-o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p-z {|}~
};

// Control bytes 0-31 and 127 as the PC keyboard gives them (Esc, 27, is decoded apart).
constexpr uint16_t control_keys[32] = {
    bios(0x03, 0),    bios(0x1E, 1),  bios(0x30, 2),  bios(0x2E, 3),  bios(0x20, 4),  bios(0x12, 5),
    bios(0x21, 6),    bios(0x22, 7),  bios(0x0E, 8),  bios(0x0F, 9),  bios(0x1C, 10), bios(0x25, 11),
    bios(0x26, 12),   bios(0x1C, 13), bios(0x31, 14), bios(0x18, 15), bios(0x19, 16), bios(0x10, 17),
    bios(0x13, 18),   bios(0x1F, 19), bios(0x14, 20), bios(0x16, 21), bios(0x2F, 22), bios(0x11, 23),
    bios(0x2D, 24),   bios(0x15, 25), bios(0x2C, 26), ESC_KEY,        bios(0x2B, 28), bios(0x1B, 29),
    bios(0x07, 30),   bios(0x0C, 31),
};
constexpr uint16_t BACKSPACE_KEY = bios(0x0E, 8);  // the terminal's Backspace, 127

// Keys that come as sequences, with the BIOS scan codes plain, with Shift, Ctrl and Alt.
enum pc_key { UP, DOWN, RIGHT, LEFT, HOME, END, PGUP, PGDN, INS, DEL, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, PC_KEYS };
enum modifier { PLAIN, SHIFT, CTRL, ALT };
constexpr uint8_t key_scans[PC_KEYS][4] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
    {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3}, {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
};

// Final letters of "Esc [ ... x" and "Esc O x".
struct final_key {
    char final;
    pc_key key;
};
constexpr final_key letter_keys[] = {
    {'A', UP}, {'B', DOWN}, {'C', RIGHT}, {'D', LEFT}, {'H', HOME}, {'F', END},
    {'P', F1}, {'Q', F2},   {'R', F3},    {'S', F4},
};

// "Esc [ n ~": the VT220 editing and function keys (rxvt and the Linux console too).
struct tilde_key {
    int n;
    pc_key key;
    modifier mod;
};
constexpr tilde_key tilde_keys[] = {
    {1, HOME, PLAIN}, {2, INS, PLAIN}, {3, DEL, PLAIN}, {4, END, PLAIN}, {5, PGUP, PLAIN},
    {6, PGDN, PLAIN}, {7, HOME, PLAIN}, {8, END, PLAIN}, {11, F1, PLAIN}, {12, F2, PLAIN},
    {13, F3, PLAIN}, {14, F4, PLAIN}, {15, F5, PLAIN}, {17, F6, PLAIN}, {18, F7, PLAIN},
    {19, F8, PLAIN}, {20, F9, PLAIN}, {21, F10, PLAIN}, {23, F11, PLAIN}, {24, F12, PLAIN},
};
// Codes 25-34 are Shift with a function key: from Shift-F3 on rxvt, from Shift-F1 elsewhere.
constexpr tilde_key shifted_console[] = {
    {25, F1, SHIFT}, {26, F2, SHIFT}, {28, F3, SHIFT}, {29, F4, SHIFT},
    {31, F5, SHIFT}, {32, F6, SHIFT}, {33, F7, SHIFT}, {34, F8, SHIFT},
};
constexpr tilde_key shifted_rxvt[] = {
    {25, F3, SHIFT}, {26, F4, SHIFT}, {28, F5, SHIFT}, {29, F6, SHIFT},
    {31, F7, SHIFT}, {32, F8, SHIFT}, {33, F9, SHIFT}, {34, F10, SHIFT},
};

// "Esc O x" keypad keys in application mode, as the characters they type.
constexpr struct {
    char final;
    uint16_t key;
} keypad_keys[] = {
    {'M', bios(0x1C, 13)}, {'j', bios(0x37, '*')}, {'k', bios(0x4E, '+')}, {'m', bios(0x4A, '-')},
    {'n', bios(0x53, '.')}, {'o', bios(0x35, '/')}, {'p', bios(0x52, '0')}, {'q', bios(0x4F, '1')},
    {'r', bios(0x50, '2')}, {'s', bios(0x51, '3')}, {'t', bios(0x4B, '4')}, {'u', bios(0x4C, '5')},
    {'v', bios(0x4D, '6')}, {'w', bios(0x47, '7')}, {'x', bios(0x48, '8')}, {'y', bios(0x49, '9')},
};

uint16_t pc(pc_key k, modifier m) { return bios(key_scans[k][m], 0); }

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta). The PC gives one key per
// press, so Alt wins over Ctrl and Ctrl over Shift.
modifier xterm_modifier(int param) {
    const int bits = param > 1 ? param - 1 : 0;
    if (bits & (2 | 8)) return ALT;
    if (bits & 4) return CTRL;
    if (bits & 1) return SHIFT;
    return PLAIN;
}

uint16_t ascii_key(uint8_t c) {
    if (c < 32) return control_keys[c];
    if (c == 127) return BACKSPACE_KEY;
    return bios(ascii_scan[c - 32], c);
}

// The PC's Alt form of a key typed after Esc; 0 when it has none (Esc is then a key of its own).
uint16_t alt_key(uint8_t c) {
    if (c == 13) return bios(0x1C, 0);
    if (c == 127 || c == 8) return bios(0x0E, 0);
    if (c == 9) return bios(0xA5, 0);
    if (c <= 32 || c > 126) return 0;
    const uint8_t s = ascii_scan[c - 32];
    return bios(s >= 0x02 && s <= 0x0D ? s + 0x76 : s, 0);  // the top row: Alt-1 78h ... Alt-= 83h
}

// The Alt form of a sequence key (Esc before a sequence: Alt on rxvt).
uint16_t with_alt(uint16_t key) {
    const uint8_t scan = key >> 8;
    if ((key & 0xFF) != 0) return key;
    for (const auto& row : key_scans)
        for (uint8_t s : row)
            if (s == scan) return bios(row[ALT], 0);
    return key;
}

struct csi {
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool mouse = false;  // '<' first: an SGR mouse report
    bool reply = false;  // '=', '>' or '?' first: a terminal's answer, never a key
    char final = 0;
};

size_t settle(bool complete, size_t n) { return complete ? n : 0; }

// Parses "Esc [" from bytes[2]. Returns the bytes taken, 0 when unfinished; a stray control byte
// inside ends the sequence (it is dropped up to there).
size_t parse_csi(const uint8_t* b, size_t n, bool complete, csi& out, bool& broken) {
    size_t i = 2;
    broken = false;
    if (i < n && b[i] == '<') {
        out.mouse = true;
        ++i;
    } else if (i < n && (b[i] == '=' || b[i] == '>' || b[i] == '?')) {
        out.reply = true;
        ++i;
    }
    for (; i < n; ++i) {
        const uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            if (out.count == 0) out.count = 1;
            int& p = out.params[out.count - 1];
            if (p < 10000) p = p * 10 + (c - '0');
        } else if (c == ';') {
            if (out.count == 0) out.count = 1;
            if (out.count < 4) out.params[out.count++] = 0;
        } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {
            // rxvt ends Shift forms with '$' where ECMA-48 would have an intermediate byte
            out.final = char(c);
            return i + 1;
        } else if (c >= 0x20 && c < 0x40) {
            continue;  // other parameter and intermediate bytes
        } else {
            broken = true;
            return i;
        }
    }
    return settle(complete, n);
}

size_t decode_csi(const uint8_t* b, size_t n, bool complete, term_flavour flavour, input_event& ev) {
    // Linux console F1-F5: "Esc [ [ A" ... "Esc [ [ E"
    if (n >= 3 && b[2] == '[') {
        if (n < 4) return settle(complete, n);
        if (b[3] >= 'A' && b[3] <= 'E') {
            ev.kind = input_event::key;
            ev.bios_key = pc(pc_key(F1 + (b[3] - 'A')), PLAIN);
        }
        return 4;
    }
    csi s;
    bool broken = false;
    const size_t used = parse_csi(b, n, complete, s, broken);
    if (used == 0 || broken || s.final == 0 || s.reply) return used;
    if (s.mouse) {
        if ((s.final == 'M' || s.final == 'm') && s.count >= 3) {
            ev.kind = input_event::mouse;
            ev.button = s.params[0];
            ev.col = s.params[1];
            ev.row = s.params[2];
            ev.release = s.final == 'm';
        }
        return used;
    }
    auto key = [&](pc_key k, modifier m) {
        ev.kind = input_event::key;
        ev.bios_key = pc(k, m);
    };
    const modifier xmod = xterm_modifier(s.count >= 2 ? s.params[1] : 1);
    if (s.final == 'Z') {
        ev.kind = input_event::key;
        ev.bios_key = bios(0x0F, 0);  // Shift-Tab
        return used;
    }
    for (const auto& f : letter_keys)
        if (f.final == s.final) {
            key(f.key, xmod);
            return used;
        }
    if (s.final >= 'a' && s.final <= 'd' && s.count == 0) {  // rxvt Shift arrows
        key(pc_key(UP + (s.final - 'a')), SHIFT);
        return used;
    }
    if (s.final == '~' || s.final == '$' || s.final == '^' || s.final == '@') {
        modifier mod = s.final == '~' ? xmod : s.final == '$' ? SHIFT : CTRL;
        const int code = s.count >= 1 ? s.params[0] : 0;
        for (const auto& t : tilde_keys)
            if (t.n == code) {
                key(t.key, mod);
                return used;
            }
        const auto& shifted = flavour == term_flavour::rxvt ? shifted_rxvt : shifted_console;
        for (const auto& t : shifted)
            if (t.n == code) {
                key(t.key, mod == PLAIN ? SHIFT : mod);
                return used;
            }
    }
    return used;  // anything else (focus reports, unknown keys) is dropped whole
}

size_t decode_ss3(const uint8_t* b, size_t n, bool complete, input_event& ev) {
    size_t i = 2;
    modifier mod = PLAIN;
    if (i < n && b[i] >= '2' && b[i] <= '9') {  // older xterm: "Esc O 5 P"
        mod = xterm_modifier(b[i] - '0');
        ++i;
    }
    if (i >= n) return settle(complete, n);
    const char f = char(b[i]);
    for (const auto& k : letter_keys)
        if (k.final == f) {
            ev.kind = input_event::key;
            ev.bios_key = pc(k.key, mod);
            return i + 1;
        }
    if (f >= 'a' && f <= 'd') {  // rxvt Ctrl arrows
        ev.kind = input_event::key;
        ev.bios_key = pc(pc_key(UP + (f - 'a')), CTRL);
        return i + 1;
    }
    for (const auto& k : keypad_keys)
        if (k.final == f) {
            ev.kind = input_event::key;
            ev.bios_key = k.key;
            return i + 1;
        }
    return i + 1;
}

// One UTF-8 character: its CP437 code, or dropped.
size_t decode_utf8(const uint8_t* b, size_t n, bool complete, input_event& ev) {
    const uint8_t lead = b[0];
    const size_t len = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (len == 0 || lead >= 0xF5) return 1;  // a stray or invalid byte
    char32_t u = lead & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if (i >= n) return complete ? i : 0;
        if ((b[i] & 0xC0) != 0x80) return i;
        u = u << 6 | (b[i] & 0x3F);
    }
    const int code = cp437_from_unicode(u);
    if (code >= 128) {
        ev.kind = input_event::key;
        ev.bios_key = bios(0, uint8_t(code));
    }
    return len;
}

}  // namespace

size_t decode_input(const uint8_t* b, size_t n, bool complete, term_flavour flavour, input_event& ev) {
    ev = input_event{};
    if (n == 0) return 0;
    if (b[0] != 27) {
        if (b[0] < 0x80) {
            ev.kind = input_event::key;
            ev.bios_key = ascii_key(b[0]);
            return 1;
        }
        return decode_utf8(b, n, complete, ev);
    }
    if (n == 1) {
        if (!complete) return 0;
        ev.kind = input_event::key;
        ev.bios_key = ESC_KEY;
        return 1;
    }
    if (b[1] == '[' || b[1] == 'O') {
        if (n == 2) {
            if (!complete) return 0;
            ev.kind = input_event::key;  // nothing followed: Alt-[ or Alt-O
            ev.bios_key = alt_key(b[1]);
            return 2;
        }
        return b[1] == '[' ? decode_csi(b, n, complete, flavour, ev) : decode_ss3(b, n, complete, ev);
    }
    if (b[1] == 27 && n >= 3 && (b[2] == '[' || b[2] == 'O')) {  // rxvt: Esc before a sequence is Alt
        const size_t used = decode_input(b + 1, n - 1, complete, flavour, ev);
        if (used == 0) return 0;
        if (ev.kind == input_event::key) ev.bios_key = with_alt(ev.bios_key);
        return used + 1;
    }
    if (b[1] == 27 && n == 2 && !complete) return 0;  // may be Esc before a sequence
    if (const uint16_t alt = alt_key(b[1])) {
        ev.kind = input_event::key;
        ev.bios_key = alt;
        return 2;
    }
    ev.kind = input_event::key;
    ev.bios_key = ESC_KEY;
    return 1;
}

bool sgr_buttons(int before, const input_event& report, int& after) {
    after = before;
    if (report.kind != input_event::mouse || (report.button & 64)) return false;  // wheel
    static constexpr int bits[4] = {1, 4, 2, 0};  // SGR left, middle, right: driver bits
    const int base = report.button & 3;
    if (report.release) {
        after = base == 3 ? 0 : before & ~bits[base];
    } else if (!(report.button & 32)) {
        after = before | bits[base];
    }
    return true;
}

}  // namespace korva
