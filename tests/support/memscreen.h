// The memory-backed screen of the unit tests: start it in a BIOS mode, read its cells back, and
// queue keys as the BIOS gives them. Video memory counts rows and columns from 0, the programs
// from 1; each reader says in its name which count it takes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "screen/keys.h"
#include "screen/mouse.h"

namespace korva::test {

// The memory backend in BIOS mode 3 (colour) or 7 (monochrome), no keys or mouse state left over.
inline void start_memscreen(int mode = 3) {
    console_use(backend::memory);
    mem_reset(mode);
    reset_mouse_state();
}

// A cell's character and attribute, and n characters of a row from col: video memory's count.
inline uint8_t vram_ch(int row, int col) { return mem_cell(row, col) & 0xFF; }
inline uint8_t vram_attr(int row, int col) { return mem_cell(row, col) >> 8; }
inline std::string vram_text(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(vram_ch(row, col + i));
    return s;
}

// The same, 1-based as the programs count rows and columns.
inline uint8_t screen_ch(int row, int col) { return vram_ch(row - 1, col - 1); }
inline uint8_t screen_attr(int row, int col) { return vram_attr(row - 1, col - 1); }
inline std::string screen_text(int row, int col, int n) { return vram_text(row - 1, col - 1, n); }

// The whole screen as cells, to compare before and after.
inline std::vector<uint16_t> snapshot() {
    std::vector<uint16_t> v;
    for (int r = 0; r < VIDEO_ROWS; ++r)
        for (int c = 0; c < VIDEO_COLS; ++c) v.push_back(mem_cell(r, c));
    return v;
}

// The BIOS word of a key code: characters as themselves; Enter, Tab, Esc and Backspace with
// their control character, as the PC gives them; the other named keys by scan code alone.
inline uint16_t bios_word(int code) {
    if (code < 256) return static_cast<uint16_t>(code);
    struct with_char {
        int code;
        uint16_t word;
    };
    static constexpr with_char table[] = {
        {K_ENTER, 0x1C0D}, {K_TAB, 0x0F09}, {K_ESC, 0x011B}, {K_BS, 0x0E08}};
    for (const with_char& w : table)
        if (w.code == code) return w.word;
    return static_cast<uint16_t>(scan_codes[code - K_ENTER] << 8);
}

// Keys queued by key code, by scan code and character, and a text typed character by character.
inline void keys(std::initializer_list<int> codes) {
    for (int c : codes) mem_push_key(bios_word(c));
}
inline void keys(const std::vector<int>& codes) {
    for (int c : codes) mem_push_key(bios_word(c));
}
inline void key(uint8_t scan, uint8_t ch) { mem_push_key(static_cast<uint16_t>(scan << 8 | ch)); }
inline void chr(char c) { key(0, static_cast<uint8_t>(c)); }
inline void type(const char* s) {
    for (; *s; ++s) chr(*s);
}
inline void enter() { keys({K_ENTER}); }

// The mouse driver's state with the pointer over a screen cell, 1-based (8 pixels a cell), and
// a click of the primary button there.
inline void mouse_cell(int buttons, int row, int col) {
    mem_push_mouse(buttons, (col - 1) * 8, (row - 1) * 8);
}
inline void click(int row, int col) {
    mouse_cell(1, row, col);
    mouse_cell(0, row, col);
}
inline void esc() { keys({K_ESC}); }

}  // namespace korva::test
