// A started screen on the memory backend with the painter's pages allocated over a work file in
// a temporary folder and the painter window open at screen row 2, as Design opens it. Page
// cells are filled from text rows and read back from the page or from the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "choicesmith/painter/attrs.h"
#include "choicesmith/painter/blocks.h"
#include "choicesmith/painter/design.h"
#include "choicesmith/painter/extchar.h"
#include "choicesmith/painter/host.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "choicesmith/painter/textmode.h"
#include "menus/menubar.h"
#include "screen/boxes.h"
#include "screen/frames.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

// Whether any screen row shows text.
inline bool screen_shows(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (screen_text(r, 1, 80).find(text) != std::string::npos) return true;
    return false;
}

// Characters of a page row from col, n cells.
inline std::string page_text(int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) s += static_cast<char>(get_page_cell(row, c).ch);
    return s;
}

// The painter window's cells on the screen: window row r is screen row r + 1.
inline std::string view_text(int vrow, int col, int n) {
    refresh_w();
    return screen_text(vrow + 1, col, n);
}

// Messages of the error box, recorded instead of shown when a test sets record_messages.
inline std::vector<std::string> messages;
inline void record_message(const char* text) { messages.push_back(text); }

// Help numbers asked for, with the screen rows as they were at that moment.
inline std::vector<int> helps;
inline std::vector<std::string> help_screen;
inline void record_help(int16_t n) {
    helps.push_back(n);
    refresh_w();
    help_screen.clear();
    for (int r = 1; r <= 25; ++r) help_screen.push_back(screen_text(r, 1, 80));
}

// The free memory the painter sees; tests set it in bytes.
inline uint32_t test_memory = 0xFFFFFFFFu;
inline uint32_t test_avail() { return test_memory; }

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const temp_dir home{"painter-home"};
        setenv("HOME", home.str().c_str(), 1);
        start_memscreen();
        init_screen("Test");
        help_fn = nullptr;
        test_memory = 0xFFFFFFFFu;
        paint_host = {test_avail, nullptr, nullptr};
        reset_pages();
        reset_session();
        reset_typing();
        reset_blocks();
        reset_working_list();
        frame_style = 0;
        menu_depth = 0;
        messages.clear();
        // The menus open where they were left: every test starts them on their first item.
        reset_paint_menus();
        ASSERT_EQ(alloc_pages(), 1);
        std::string work = (dir_ / "work.tmp").string();
        ASSERT_GE(openf(work.c_str(), OPEN_CREATE, static_cast<int16_t>(pages.page_size), &pages.work_fd), 0);
        init_screens(0, 3);
        hcreat_w(2, 1, pages.page_rows, pages.page_cols, &view.paint_handle);
        helps.clear();
        help_screen.clear();
    }

    // Records messages and help calls instead of showing boxes.
    static void record() {
        error_fn = record_message;
        help_fn = record_help;
    }
    void TearDown() override {
        error_fn = error_report;
        help_fn = nullptr;
        while (pending_keys() > 0) get_key();
        closef(pages.work_fd);
        pages.work_fd = -1;
        free_pages();
        design_list.recs.clear();
        end_w(0);
    }

    // Page row `row` from column 1 set to text in attribute code attr.
    static void fill_row(int row, const std::string& text, uint8_t attr = NORMAL) {
        for (size_t i = 0; i < text.size(); ++i)
            put_page_cell(row, static_cast<int>(i) + 1, static_cast<uint8_t>(text[i]), attr);
    }

    temp_dir dir_{"painter"};
};

}  // namespace korva::test
