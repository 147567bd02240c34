// Shared set-up of the element program's tests: a fresh project folder (current directory and
// HOME) with its records directory, the program started as main starts it on the memory
// backend, and every message that would show in an error box collected as text.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
#include "fieldsmith/startup.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "menus/listview.h"
#include "menus/menubar.h"
#include "platform/console.h"
#include "records/dblayer.h"
#include "records/fldrec.h"
#include "records/flatfile.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

inline std::vector<std::string> messages;
inline void collect(const char* text) { messages.emplace_back(text); }

// Keys in the order typed: texts character by character, named keys as codes.
struct key_seq {
    std::vector<int> codes;
    key_seq() = default;
    key_seq(const char* text) { add(text); }  // NOLINT: a text types itself
    key_seq(int code) { codes.push_back(code); }  // NOLINT
    key_seq& add(const char* text) {
        for (; *text; ++text) codes.push_back(static_cast<uint8_t>(*text));
        return *this;
    }
};

inline void press(std::initializer_list<key_seq> seqs) {
    for (const key_seq& s : seqs)
        for (int c : s.codes) mem_push_key(bios_word(c));
}

// Screen cells, 1-based as the programs count them; the text brings the screen up to date first.
inline constexpr auto& ch_at = screen_ch;
inline std::string row_text(int row, int col, int n) {
    refresh_w();
    return screen_text(row, col, n);
}

inline bool has_message(const std::string& text) {
    for (const std::string& m : messages)
        if (m == text) return true;
    return false;
}

class FieldsmithTest : public ::testing::Test {
protected:
    // The program as main starts it, on the memory backend, in a fresh project folder that is
    // also HOME, with error boxes collected as texts and no help pop-up.
    void SetUp() override {
        cwd_.enter(dir_);
        std::filesystem::create_directory(dir_ / "records");
        home_.set(dir_.string());
        start_memscreen();
        messages.clear();
        db_rows[0] = dbops{};
        ASSERT_EQ(fieldsmith_start(), 0);
        error_fn = collect;
        help_fn = nullptr;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        el_close();
        el_closesrc();
        for (int16_t s = 0; s < LST_SLOTS; ++s)
            if (use_lst(s) == s) lst_free(fld_free);
        lst_current = -1;
        end_w(0);
        reset_mouse_state();
        error_fn = nullptr;
    }

    // An empty element list in slot 0, as a load leaves it.
    void empty_list() {
        setup_lst(0, list_ready, el_setup);
        list_ready = 1;
        select_w(&main_handle);
    }

    // The records of slot 0 in list order.
    static std::vector<fldrec*> records() {
        std::vector<fldrec*> v;
        use_lst(0);
        for (void* r = lst_first(); r; r = lst_next()) v.push_back(static_cast<fldrec*>(r));
        return v;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> v;
        for (fldrec* r : records()) v.emplace_back(r->name);
        return v;
    }

    std::vector<uint8_t> file_bytes(const std::string& rel) const {
        std::string s = read_bytes(dir_ / rel);
        return {s.begin(), s.end()};
    }

    temp_dir tmp_{"fs"};
    const std::filesystem::path& dir_ = tmp_.path();
    cwd_guard cwd_;
    env_guard home_{"HOME"};
};

}  // namespace korva::test
