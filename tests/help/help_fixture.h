// Shared set-up of the help tests: a fresh folder (current directory, HOME and TMP), the screen
// started on the memory backend, the help hook replaced by a recorder of screen snapshots (the
// pop-up's Choices menu calls it on F1, so a test can look at the screen in the middle of a
// run), and the texts of the files as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "help/helpfile.h"
#include "help/popup.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

// What a snapshot holds: the screen, and the window just below the current one (the pop-up's
// own window while its Choices menu is open) with its place and its rows of text, as the
// window holds them, whatever covers them on the screen.
struct shot {
    std::vector<uint16_t> screen;
    int row = 0, col = 0;  // 1-based
    std::vector<std::string> rows;
    // Text of the window row r (1-based) from column c, n cells.
    std::string text(int r, int c, int n) const { return rows.at(static_cast<size_t>(r - 1)).substr(static_cast<size_t>(c - 1), static_cast<size_t>(n)); }
};
inline std::vector<shot> shots;
inline std::vector<std::string> reports;

// The header of a message as the files hold it, from its fields.
inline std::string hdr_text(int row, int col, int width, int height, int box, int boxcol, int textcol, int tab,
                            const char* number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x%x%x%x0%x00000000000000000000000%s", row, col, width, height, box,
                  boxcol, textcol, tab, number);
    return buf;
}
// The header of a new message on the 24 x 80 screen.
inline std::string default_hdr_text(const char* number) { return hdr_text(12, 1, 80, 12, 0, 1, 1, 4, number); }

// An index record as the file holds it.
inline std::string ndx_rec(uint32_t offset, uint16_t length) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(offset >> (8 * i) & 0xFF);
    s += static_cast<char>(length & 0xFF);
    s += static_cast<char>(length >> 8);
    return s;
}


class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.enter(dir_.path());
        home_.set(dir_.str());
        tmp_.unset();
        // The editor selection starts with the user's editor: none here, unless a test sets one.
        visual_.unset();
        editor_.unset();
        start_memscreen();
        init_screen("Test");
        shots.clear();
        reports.clear();
        help_fn = [](int16_t) {
            refresh_w();
            shot s;
            s.screen = snapshot();
            if (winrec* w = cur_w ? cur_w->prev : nullptr) {
                s.row = w->row0 + 1;
                s.col = w->col0 + 1;
                for (int r = 1; r <= w->rows; ++r) {
                    std::string line;
                    for (int c = 1; c <= cols_of(w); ++c) line += static_cast<char>(*cell_w(w, r, c));
                    s.rows.push_back(line);
                }
            }
            shots.push_back(s);
        };
        error_fn = [](const char* text) { reports.emplace_back(text); };
        env_editor[0] = 0;
    }
    void TearDown() override {
        close_help();
        help_fn = nullptr;
        while (pending_keys() > 0) get_key();
        end_w(0);
    }

    std::string bytes(const char* name) const { return read_bytes(dir_ / name); }
    void put(const char* name, const std::string& b) const { write_bytes(dir_ / name, b); }
    // Files in the folder, the help files and the tests' own set-up excepted.
    std::vector<std::string> strays(std::initializer_list<const char*> known) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
            std::string n = e.path().filename().string();
            bool k = false;
            for (const char* s : known) k = k || n == s;
            if (!k) out.push_back(n);
        }
        return out;
    }

    temp_dir dir_{"help"};
    cwd_guard cwd_;
    env_guard home_{"HOME"};
    env_guard tmp_{"TMP"};
    env_guard visual_{"VISUAL"};
    env_guard editor_{"EDITOR"};
};

}  // namespace korva::test
