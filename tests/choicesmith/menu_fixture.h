// Shared set-up of the menu program's tests: a fresh project folder as the current directory
// (with the work directories) that is also HOME, the program started on the memory-backed
// screen as main starts it, messages collected as texts, and the bytes of .mnu records built
// from their fields.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "choicesmith/actions.h"
#include "choicesmith/freemem.h"
#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/prompts.h"
#include "choicesmith/startup.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "menus/listview.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/casename.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

// A case's `what` as a test name.
inline constexpr by_what case_name{};

inline std::vector<std::string> messages;
inline void keep_message(const char* text) { messages.emplace_back(text); }

// Whether a row of video memory shows the text now: a box closed by its key stays there until
// the next refresh.
inline bool on_screen_now(const std::string& text) {
    for (int r = 1; r <= 24; ++r)
        if (screen_text(r, 1, 80).find(text) != std::string::npos) return true;
    return false;
}

// A 92-byte record of a .mnu file.
struct mnu_bytes {
    std::string b = std::string(92, '\0');
    mnu_bytes& text(int at, const std::string& s) {
        b.replace(static_cast<size_t>(at), s.size(), s);
        return *this;
    }
    mnu_bytes& u8(int at, uint8_t v) {
        b[static_cast<size_t>(at)] = static_cast<char>(v);
        return *this;
    }
    mnu_bytes& u16(int at, uint16_t v) {
        b[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
        b[static_cast<size_t>(at) + 1] = static_cast<char>(v >> 8);
        return *this;
    }
};

// The header record of a menu made by New and saved with `prompts` prompts.
inline std::string header_bytes(const std::string& name, uint16_t prompts, uint16_t screens = 1,
                                int16_t type = 0, uint16_t rows = 24, uint16_t cols = 80) {
    return mnu_bytes{}
        .u16(0, 20)
        .u16(4, static_cast<uint16_t>(prompts + 1))
        .u16(6, screens)
        .text(8, name)
        .u16(32, static_cast<uint16_t>(type))
        .text(45, name)
        .text(56, "KORVA")
        .u16(68, rows)
        .u16(70, cols)
        .b;
}

struct prompt_spec {
    std::string program, text;
    uint8_t screen = 1, row = 1, col = 1;
    char submenu = 'N', ret = 'N';
    uint16_t order = 0;
    uint16_t flags = 0x200;
    std::string mask = "";
};

inline std::string prompt_bytes(const prompt_spec& p) {
    return mnu_bytes{}
        .text(0, p.program)
        .text(10, p.text)
        .text(40, p.mask)
        .u8(60, p.screen)
        .u8(61, p.row)
        .u8(62, p.col)
        .u16(64, 1)
        .u8(66, static_cast<uint8_t>(p.submenu))
        .u8(67, static_cast<uint8_t>(p.ret))
        .u16(68, 1)
        .u16(70, 1)
        .u16(76, p.order)
        .u16(78, p.flags)
        .b;
}

// The Date and Time records of a new menu.
inline std::string extras_bytes() {
    return prompt_bytes({"Date", "MM/DD/YY", 1, 1, 1, 'N', 'N', 19998, 0, "MM/DD/YY"}) +
           prompt_bytes({"Time", "HH:NN", 1, 1, 1, 'N', 'N', 19999, 0, "HH:NN"});
}

// A blank screen packed: per plane the page of 1840 bytes in runs of 255 and one of 55.
inline std::string packed_blank_screens(int screens) {
    std::string s("RLE\0", 4);
    for (int k = 0; k < screens; ++k)
        for (char b : {' ', '\1'}) {
            for (int i = 0; i < 7; ++i) s += std::string{b, '\xff'};
            s += std::string{b, '\x37'};
        }
    return s;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.enter(dir_.path());
        for (const char* d : {"menus", "screens", "reports", "batches", "records", "src", "exe"})
            std::filesystem::create_directory(d);
        home_.set(dir_.str());
        memory_.unset();
        start_memscreen();
        env_defaults();
        ASSERT_EQ(choicesmith_start(), 0);
        help_fn = nullptr;
        messages.clear();
        error_fn = keep_message;
        // A fixed work file name, whatever the time.
        std::strcpy(work_name, "120000.tmp");
        pages.work_fd = -1;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        close_menu_files();
        free_pages();
        for (int16_t slot : {PROMPT_SLOT, EXTRA_SLOT, DESIGN_SLOT}) {
            lst_current = slot;
            lst_free(prm_free);
        }
        lst_current = -1;
        error_fn = nullptr;
        end_w(0);
    }

    // A new menu made as the name step makes it (the create question answered Yes).
    void new_menu(const char* name) {
        std::strcpy(menu_name, name);
        push_key('Y');
        ASSERT_EQ(create_menu_file(), 1) << (messages.empty() ? "" : messages[0]);
        state_set(ST_OPEN | ST_MODIFIED);
    }

    // Appends a prompt to the prompt list.
    static prmnode* add_prompt(const prompt_spec& s) {
        prmnode* p = prm_new(PROMPT_SLOT);
        std::strcpy(p->program, s.program.c_str());
        prm_set_prompt(p, s.text.c_str());
        p->screen = s.screen;
        p->row = s.row;
        p->col = s.col;
        p->submenu = s.submenu;
        p->ret = s.ret;
        p->opts[4] = s.order;
        static prmnode* pending = nullptr;
        pending = p;
        lst_current = PROMPT_SLOT;
        lst_build([]() -> void* {
            void* r = pending;
            pending = nullptr;
            return r;
        });
        return p;
    }

    static std::string menus(const std::string& file) { return read_bytes("menus/" + file); }

    temp_dir dir_{"menu"};
    cwd_guard cwd_;
    env_guard home_{"HOME"};
    env_guard memory_{"KORVA_MEMORY"};
};

}  // namespace korva::test
