// The print tests' set-up: a fresh folder as the current directory with PATH pointing into it
// (so no capability file is found unless a test writes one), the screen on the memory backend,
// and every message that would show in an error box collected as text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

namespace korva::test {

inline std::vector<std::string> print_messages;

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const temp_dir home{"print-home"};
        setenv("HOME", home.str().c_str(), 1);
        cwd_.enter(dir_.path());
        path_.set(dir_.str());
        start_memscreen();
        init_screen("Test");
        help_fn = nullptr;
        print_messages.clear();
        error_fn = [](const char* text) { print_messages.emplace_back(text); };
        cap_defaults(captab);
        printer_count = 0;
        printer_names.clear();
        printer_index = 0;
        printer_name.clear();
        device_name = "File";
        device_index = 0;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        if (out_stream) close_page();
        end_w(0);
        error_fn = nullptr;
        help_fn = nullptr;
        cap_defaults(captab);
    }
    temp_dir dir_{"print"};
    cwd_guard cwd_;
    env_guard path_{"PATH"};
};

}  // namespace korva::test
