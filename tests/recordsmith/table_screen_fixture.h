// The table program's tests that drive dialogs: the project folder of TableTest with the screen
// started on the memory backend, error boxes collected as texts, and keys left over drained.
#pragma once
#include "recordsmith/table_fixture.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"

namespace korva {

class TableScreenTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        test::start_memscreen();
        init_screen("Table Definition: ");
        error_fn = collect_box;
        help_fn = nullptr;
        lst_release = fld_free;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        end_w(0);
        TableTest::TearDown();
    }
};

}  // namespace korva
