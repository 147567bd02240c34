// Test set-up on disk: a fresh temporary folder removed with all it holds, the current
// directory and environment variables put back as they were, and whole files read and written.
// The owners go in reverse order, so a folder entered outlives the stay in it.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace korva::test {

// /tmp/korva-<tag>-XXXXXX, made at construction and removed at destruction by the process that
// made it (a death test's child ending through exit leaves it to the parent). A folder that
// cannot be made throws, which fails the test that wanted it.
class temp_dir {
public:
    explicit temp_dir(const std::string& tag) {
        std::string tmpl = "/tmp/korva-" + tag + "-XXXXXX";
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp " + tmpl + ": " + std::strerror(errno));
        path_ = tmpl;
    }
    ~temp_dir() {
        if (getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
    // The folder as DOS writes it, with backslashes.
    std::string dos() const {
        std::string s = str();
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }

private:
    std::filesystem::path path_;
    pid_t owner_ = getpid();
};

// The current directory when made, restored when gone; enter() moves into another.
class cwd_guard {
public:
    cwd_guard() : old_(std::filesystem::current_path()) {}
    ~cwd_guard() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    cwd_guard(const cwd_guard&) = delete;
    cwd_guard& operator=(const cwd_guard&) = delete;
    void enter(const std::filesystem::path& dir) const { std::filesystem::current_path(dir); }
    const std::filesystem::path& old() const { return old_; }

private:
    std::filesystem::path old_;
};

// One environment variable, set or unset for a while and put back as it was found.
class env_guard {
public:
    explicit env_guard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~env_guard() { restore(); }
    env_guard(const env_guard&) = delete;
    env_guard& operator=(const env_guard&) = delete;
    void set(const std::string& value) const { setenv(name_.c_str(), value.c_str(), 1); }
    void unset() const { unsetenv(name_.c_str()); }
    void restore() const {
        if (old_) set(*old_);
        else unset();
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A whole file as bytes, and a file made of exactly these bytes.
inline std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace korva::test
