// Shared set-up of the element program's tests: a fresh project folder (current directory and
// HOME) with its records directory, the screen started on the memory backend, the record
// layer started quiet, and every message that would show in an error box collected as text.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "fieldsmith/elements/ellist.h"
#include "fieldsmith/elements/eltstate.h"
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

namespace korva::test {

inline std::vector<std::string> messages;
inline void collect(const char* text) { messages.emplace_back(text); }

// The BIOS word of a key code: characters as themselves, named keys by their scan code.
inline uint16_t bios_word(int code) {
    if (code < 256) return static_cast<uint16_t>(code);
    if (code == K_ENTER) return 0x1C0D;
    if (code == K_ESC) return 0x011B;
    if (code == K_TAB) return 0x0F09;
    if (code == K_BS) return 0x0E08;
    return static_cast<uint16_t>(scan_codes[code - 257] << 8);
}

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

inline uint8_t ch_at(int row, int col) { return mem_cell(row - 1, col - 1) & 0xFF; }
inline std::string row_text(int row, int col, int n) {
    refresh_w();
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(ch_at(row, col + i));
    return s;
}

inline bool has_message(const std::string& text) {
    for (const std::string& m : messages)
        if (m == text) return true;
    return false;
}

class FieldsmithTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korva-fs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory(dir_ / "records");
        setenv("HOME", dir_.c_str(), 1);
        console_use(backend::memory);
        mem_reset();
        reset_mouse_state();
        init_screen("Element Definition File: ");
        help_fn = nullptr;
        messages.clear();
        error_fn = collect;
        db_rows[0] = dbops{};
        load_flatdb(1);
        ASSERT_EQ(init_file(nullptr, nullptr, nullptr, 1), 0);
        db_quiet = 1;
        table_program = 0;
        select_mode = 0;
        insert_mode = 0;
        lst_release = fld_free;
        lst_help = 35;
        menu_step = 0;
        elt_name[0] = elt_path[0] = 0;
        elt_fd = src_fd = -1;
        elt_dirty = list_ready = save_all = 0;
        sel_crit[0] = sel_crit[1] = -2;
        sel_which = 1;
        el_heads();
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        el_close();
        el_closesrc();
        for (int16_t s = 0; s < LST_SLOTS; ++s)
            if (use_lst(s) == s) lst_free(fld_free);
        lst_current = -1;
        end_w(0);
        error_fn = nullptr;
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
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
        std::ifstream in(dir_ / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_, old_;
};

}  // namespace korva::test
