// A started screen on the memory backend for the menu tests: keys go in as the BIOS gives them,
// so that keys the code pushes itself come first, as on the PC; cells come back 1-based, as the
// programs count them (screen_text, screen_ch, screen_attr of support/memscreen.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/lists.h"
#include "foundation/memory.h"
#include "menus/menubar.h"
#include "platform/console.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

// Attributes of the colour indexes on the colour screen.
constexpr uint8_t ATTR_1 = 0x17, ATTR_2 = 0x30, ATTR_5 = 0x1F;

class MenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One HOME for the whole run: the environment file's path is taken once.
        static const temp_dir home{"menus-home"};
        setenv("HOME", home.str().c_str(), 1);
        start_memscreen();
        init_screen("Test");
        help_fn = nullptr;
        menu_step = 0;
        menu_depth = 0;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        end_w(0);
    }
};

}  // namespace korva::test
