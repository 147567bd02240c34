// What the end-to-end tests of choicesmith share: the program started in a project folder with
// its work directories and a stand-in launcher first on PATH, the menus folder, a step that sends
// keys and waits for the text they bring, and files read and written byte for byte.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace korva::e2e {

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A little-endian 16-bit field.
inline std::string u16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

class choicesmith_test : public ::testing::Test {
protected:
    launcher_stub stub;

    std::vector<std::string> choicesmith() const {
        return {"/bin/sh", "-c",
                "mkdir -p menus screens reports batches records src exe && exec choicesmith"};
    }
    static std::filesystem::path menus(session& s) {
        return std::filesystem::path(s.folder()) / "menus";
    }

};

}  // namespace korva::e2e
