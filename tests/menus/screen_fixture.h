// A started screen on the memory backend for the menu tests: keys go in as the BIOS gives them,
// so that keys the code pushes itself come first, as on the PC; rows come back as text and
// attributes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "foundation/lists.h"
#include "foundation/memory.h"
#include "menus/menubar.h"
#include "platform/console.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva::test {

// The BIOS word of a key code: characters as themselves, named keys by their scan code.
inline uint16_t bios_word(int code) {
    if (code < 256) return static_cast<uint16_t>(code);
    if (code == K_ENTER) return 0x1C0D;
    if (code == K_ESC) return 0x011B;
    if (code == K_TAB) return 0x0F09;
    return static_cast<uint16_t>(scan_codes[code - 257] << 8);
}

inline void keys(std::initializer_list<int> codes) {
    for (int c : codes) mem_push_key(bios_word(c));
}

inline void type(const char* s) {
    for (; *s; ++s) mem_push_key(static_cast<uint8_t>(*s));
}

// Screen cells, 1-based as the programs count them.
inline uint8_t ch_at(int row, int col) { return mem_cell(row - 1, col - 1) & 0xFF; }
inline uint8_t attr_at(int row, int col) { return mem_cell(row - 1, col - 1) >> 8; }
inline std::string row_text(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(ch_at(row, col + i));
    return s;
}

// Attributes of the colour indexes on the colour screen.
constexpr uint8_t ATTR_1 = 0x17, ATTR_2 = 0x30, ATTR_5 = 0x1F;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::string home = [] {
            char tmpl[] = "/tmp/korva-menus-home-XXXXXX";
            return std::string(mkdtemp(tmpl));
        }();
        setenv("HOME", home.c_str(), 1);
        console_use(backend::memory);
        mem_reset();
        reset_mouse_state();
        init_screen("Test");
        help_fn = nullptr;
        menu_step = 0;
        menu_oneshot = 0;
        bar_select = 0;
        bar_handle = nullptr;
        menu_depth = 0;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        end_w(0);
    }
};

}  // namespace korva::test
