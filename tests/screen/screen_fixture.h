// Shared set-up of the screen tests: the memory backend in a given BIOS mode, HOME in a fresh
// empty folder (so the environment file's defaults hold), and readers for video memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva::test {

// Character and attribute of a screen cell, 0-based.
inline uint8_t ch_at(int row, int col) { return mem_cell(row, col) & 0xFF; }
inline uint8_t attr_at(int row, int col) { return mem_cell(row, col) >> 8; }

// n characters of a screen row from col.
inline std::string text_at(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(ch_at(row, col + i));
    return s;
}

// The whole screen as cells, to compare before and after.
inline std::vector<uint16_t> snapshot() {
    std::vector<uint16_t> v;
    for (int r = 0; r < VIDEO_ROWS; ++r)
        for (int c = 0; c < VIDEO_COLS; ++c) v.push_back(mem_cell(r, c));
    return v;
}

// A BIOS key: scan code and character.
inline void key(uint8_t scan, uint8_t ch) { mem_push_key(static_cast<uint16_t>(scan << 8 | ch)); }
inline void chr(char c) { key(0, static_cast<uint8_t>(c)); }
inline void enter() { key(0x1C, 13); }
inline void esc() { key(0x01, 27); }

class ScreenTest : public ::testing::Test {
protected:
    void start(int mode = 3) {
        console_use(backend::memory);
        mem_reset(mode);
        reset_mouse_state();
        home_ = std::filesystem::temp_directory_path() /
                ("korva-screen-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(home_);
        setenv("HOME", home_.c_str(), 1);
        env_defaults();
        identity_remap();
        frame_style = 0;
    }
    void SetUp() override { start(); }
    void TearDown() override {
        end_w(0);
        reset_mouse_state();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    // Window system and one full-screen window, as init_w leaves them.
    void windows() {
        init_w();
        refresh_w();
    }

    std::filesystem::path home_;
    static inline int counter_ = 0;
};

}  // namespace korva::test
