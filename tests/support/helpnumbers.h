// The help numbers a program uses, for the check that its shipped help has a message for each:
// the items of its run-time menus (after build_menus), and the numbers its sources pass where
// a help number goes (the help argument of the calls below, "help = N" and "lst_help = N"
// assignments), with named constants of the sources resolved.
#pragma once
#include <filesystem>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "menus/menubar.h"

namespace korva::test {

// Calls whose argument at `arg` (from 0) is a help number; `pair`: the next number is used too
// (the range prompt's high field).
struct help_call {
    const char* name;
    int arg;
    bool pair;
};
inline constexpr help_call help_calls[] = {
    {"show_help", 0, false},    {"get_choice", 2, false},   {"choose_file", 6, false},
    {"copy_files", 4, false},   {"rename_files", 4, false}, {"delete_files", 4, false},
    {"pick_items", 8, false},   {"make_field", 3, false},   {"ask_sel_value", 2, false},
    {"ask_sel_range", 2, true}, {"edit_text", 5, false},    {"text_field", 3, false},
    {"row_field", 4, false},    {"pick_program", 4, true},  {"yes_no_field", 3, false},
    {"drag_paint", 1, false},
};

// The arguments of the call whose "(" is at open, split at top-level commas.
inline std::vector<std::string> call_args(const std::string& s, size_t open) {
    std::vector<std::string> args;
    std::string cur;
    int depth = 0;
    char quote = 0;
    for (size_t i = open + 1; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            cur += c;
            if (c == '\\' && i + 1 < s.size()) cur += s[++i];
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) {
                args.push_back(cur);
                return args;
            }
            --depth;
        }
        if (c == ',' && depth == 0) {
            args.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    return args;
}

inline std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The .cpp and .h files of these folders (not below them).
inline std::vector<std::string> sources_in(const std::vector<std::string>& folders) {
    std::vector<std::string> files;
    for (const std::string& f : folders)
        for (const auto& e : std::filesystem::directory_iterator(f)) {
            std::string ext = e.path().extension().string();
            if (ext == ".cpp" || ext == ".h") files.push_back(e.path().string());
        }
    return files;
}

inline std::set<int> help_numbers_in_sources(const std::vector<std::string>& files) {
    std::vector<std::string> texts;
    std::map<std::string, int> constants;
    const std::regex constant(R"(constexpr\s+int(?:16_t)?\s+(\w+)\s*=\s*(\d+)\s*;)");
    for (const std::string& f : files) {
        std::ifstream in(f);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(texts.back().begin(), texts.back().end(), constant), end; m != end; ++m)
            constants[(*m)[1]] = std::stoi((*m)[2]);
    }
    std::set<int> found;
    auto take = [&](const std::string& arg, bool pair) {
        std::string a = trimmed(arg);
        int n = -1;
        if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0])) &&
            a.find_first_not_of("0123456789") == std::string::npos)
            n = std::stoi(a);
        else if (auto c = constants.find(a); c != constants.end())
            n = c->second;
        if (n > 0) {
            found.insert(n);
            if (pair) found.insert(n + 1);
        }
    };
    const std::regex assigned(R"((?:\.help|\blst_help)\s*=\s*(\w+)\s*;)");
    for (const std::string& text : texts) {
        for (const help_call& c : help_calls) {
            const std::regex call(std::string(R"(\b)") + c.name + R"(\s*\()");
            for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
                size_t open = static_cast<size_t>(m->position(0) + m->length(0) - 1);
                std::vector<std::string> args = call_args(text, open);
                if (static_cast<int>(args.size()) > c.arg) take(args[static_cast<size_t>(c.arg)], c.pair);
            }
        }
        for (std::sregex_iterator m(text.begin(), text.end(), assigned), end; m != end; ++m) take((*m)[1], false);
    }
    return found;
}

// The help numbers of the run-time menus, walked from the bar through every pull-down.
inline void menu_help_numbers(const menuitem* items, std::set<int>* found) {
    for (const menuitem* it = items; it && it->label; ++it) {
        if (it->help > 0) found->insert(it->help);
        menu_help_numbers(it->submenu, found);
    }
}

// The messages of a help file pair as the index points at them: number -> text after the
// header up to the form feed (read straight from the bytes, not through the help system).
inline std::map<int, std::string> shipped_messages(const std::string& base) {
    std::ifstream ndx(base + ".ndx", std::ios::binary), hlp(base + ".hlp", std::ios::binary);
    std::string index((std::istreambuf_iterator<char>(ndx)), std::istreambuf_iterator<char>());
    std::string text((std::istreambuf_iterator<char>(hlp)), std::istreambuf_iterator<char>());
    std::map<int, std::string> msgs;
    for (size_t n = 1; 6 * n + 6 <= index.size(); ++n) {
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(index[6 * n + i])); };
        uint32_t offset = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        uint32_t length = byte(4) | byte(5) << 8;
        if (offset + 40 + length > text.size() || length == 0) continue;
        msgs[static_cast<int>(n)] = text.substr(offset + 40, length - 1);
    }
    return msgs;
}

// The check of one program: every number in used (its menus) or in the sources of the folders
// given (below the source tree) has a message with text in the help files beside the program,
// and no message with text is for a number the program does not use.
// pending: shipped messages of commands not reached yet (hidden or not wired), allowed unused.
inline void expect_shipped_help(const std::string& program, std::set<int> used,
                                const std::vector<std::string>& folders, const std::set<int>& pending = {}) {
    std::vector<std::string> dirs;
    for (const std::string& f : folders) dirs.push_back(std::string(KORVA_SOURCE_DIR) + "/" + f);
    for (int n : help_numbers_in_sources(sources_in(dirs))) used.insert(n);
    std::map<int, std::string> shipped = shipped_messages(std::string(KORVA_BIN_DIR) + "/" + program);
    ASSERT_FALSE(shipped.empty()) << program << ".hlp and " << program << ".ndx are built beside the program";
    auto has_text = [](const std::string& t) { return t.find_first_not_of("\r\n ") != std::string::npos; };
    for (int n : used) {
        auto it = shipped.find(n);
        ASSERT_NE(it, shipped.end()) << "help number " << n << " has no message";
        EXPECT_TRUE(has_text(it->second)) << "message " << n << " is empty";
    }
    for (const auto& [n, text] : shipped) {
        if (has_text(text) && !pending.count(n)) {
            EXPECT_TRUE(used.count(n)) << "message " << n << " is for a number " << program << " does not use";
        }
    }
}

}  // namespace korva::test
