// Shared set-up of the screen tests: the memory backend in a given BIOS mode and HOME in a fresh
// empty folder (so the environment file's defaults hold). Cells are read back 1-based, as the
// programs count them (screen_text, screen_ch, screen_attr of support/memscreen.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

class ScreenTest : public ::testing::Test {
protected:
    void start(int mode = 3) {
        start_memscreen(mode);
        home_.reset();
        home_.emplace("screen");
        home_env_.set(home_->str());
        env_defaults();
        identity_remap();
        frame_style = 0;
    }
    void SetUp() override { start(); }
    void TearDown() override {
        end_w(0);
        reset_mouse_state();
        home_.reset();
    }
    // Window system and one full-screen window, as init_w leaves them.
    void windows() {
        init_w();
        refresh_w();
    }
    // The same with the screen filled with dots, so that whatever is drawn over it shows.
    void dotted_windows() {
        windows();
        clear_w(1, '.');
        refresh_w();
    }

    env_guard home_env_{"HOME"};
    std::optional<temp_dir> home_;
};

}  // namespace korva::test
