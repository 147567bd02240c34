// Shared set-up of the records tests: a fresh temporary directory as the current directory,
// the layer started with the built-in back end, and the error boxes collected as texts.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "records/dblayer.h"
#include "records/flatfile.h"
#include "support/tempdir.h"

namespace korva {

inline std::vector<std::string> boxes;
inline void collect_box(const char* text) { boxes.emplace_back(text); }

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.enter(dir_.path());
        boxes.clear();
        error_fn = collect_box;
        db_rows[0] = dbops{};
        load_flatdb(1);
        db_quiet = 0;
        ASSERT_EQ(init_file(nullptr, nullptr, nullptr, 1), 0);
    }
    void TearDown() override {
        for (int16_t i = 0; i < MAX_DBFILES; ++i)
            if (dbfiles[i].open) db_close(i);
        db_rows[0] = dbops{};
        load_flatdb(1);
        error_fn = nullptr;
    }

    static std::vector<uint8_t> file_bytes(const std::string& path) {
        const std::string bytes = test::read_bytes(path);
        return {bytes.begin(), bytes.end()};
    }
    static void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
        test::write_bytes(path, std::string(bytes.begin(), bytes.end()));
    }

    // Declared in this order so that the test leaves the folder before it is removed.
    test::temp_dir dir_{"records"};
    test::cwd_guard cwd_;
};

}  // namespace korva
