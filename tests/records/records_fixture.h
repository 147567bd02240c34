// Shared set-up of the records tests: a fresh temporary directory as the current directory,
// the layer started with the built-in back end, and the error boxes collected as texts.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "records/dblayer.h"
#include "records/flatfile.h"

namespace korva {

inline std::vector<std::string> boxes;
inline void collect_box(const char* text) { boxes.emplace_back(text); }

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korva-records-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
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
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    static std::vector<uint8_t> file_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir_, old_;
};

}  // namespace korva
