// Paths, file names and the PATH search (see paths.h). Both '\' and '/' count as separators, as
// they do for the DOS file layer underneath.
#include "foundation/paths.h"

#include <cstring>

#include "foundation/envfile.h"
#include "platform/dosfile.h"

namespace korva {

namespace {

// Builds and takes apart path text, finds files along PATH and checks typed names. The char and
// std::string helpers share one separator test, and dir_file combines them with the settings'
// directory table to place a file. init_help stores what find_path found, and help_base hands out
// that text, which is empty until then.
bool is_sep(char c) { return c == '\\' || c == '/'; }

std::string help_name;
std::string dir_buf;

// What each work-directory index points at: an entry of the environment's directory table, or
// the current directory (-1).
constexpr int work_dirs[9] = {3, 5, 4, 2, 7, 6, 6, -1, 1};

}  // namespace

char* strip_ext(char* path) {
    size_t n = std::strlen(path);
    // Index 0 is not examined, so the dot of ".cfg" counts as part of the name. A separator met
    // first ends the scan, so "a.b\c" keeps its directory's dot.
    for (size_t i = n; i-- > 1;) {
        if (is_sep(path[i])) break;
        if (path[i] == '.') {
            if (!is_sep(path[i - 1])) path[i] = 0;
            break;
        }
    }
    return path;
}

char* add_bslash(char* path) {
    size_t n = std::strlen(path);
    if (n == 0 || !is_sep(path[n - 1])) {
        // The two writes need n + 2 bytes in all: "C:\DATA" has 7 characters and needs a 9-byte
        // buffer.
        path[n] = '\\';
        path[n + 1] = 0;
    }
    return path;
}

char* del_bslash(char* path) {
    size_t n = std::strlen(path);
    if (n > 0 && is_sep(path[n - 1])) path[n - 1] = 0;
    return path;
}

void add_bslash(std::string& path) {
    if (path.empty() || !is_sep(path.back())) path += '\\';
}

void del_bslash(std::string& path) {
    if (!path.empty() && is_sep(path.back())) path.pop_back();
}

const char* base_name(const char* path) {
    const char* b = path;
    for (const char* p = path; *p; ++p)
        if (is_sep(*p)) b = p + 1;
    return b;
}

// The cast selects the const overload; without it the function would call itself endlessly.
char* base_name(char* path) { return const_cast<char*>(base_name(static_cast<const char*>(path))); }

char* dir_file(const char* name, int dir) {
    // Index 0 becomes entry 3 of env_dirs; an index outside 0-8 means the current directory, as -1
    // does.
    int entry = dir >= 0 && dir < 9 ? work_dirs[dir] : -1;
    dir_buf = entry < 0 ? "." : env_dirs[entry];
    if (!name || !*name) {
        // The root directory keeps its separator: an empty path names nothing.
        if (dir_buf.size() > 1) del_bslash(dir_buf);
    } else {
        add_bslash(dir_buf);
        dir_buf += base_name(name);
    }
    return dir_buf.data();
}

void find_path(const char* name, std::string& out, const char* ext) {
    std::string base = name;
    // strip_ext writes a NUL but leaves the string's size alone, so the assignment through c_str()
    // is what drops the tail. This result stands when no directory matches.
    strip_ext(base.data());
    out = base.c_str();
    for (const std::string& entry : dos_path_dirs()) {
        std::string candidate = entry + "\\" + name + ext;
        // Opening serves as the existence test, so the handle is closed at once.
        int16_t h = dos_open(candidate.c_str(), DOS_RDONLY);
        if (h < 0) continue;
        dos_close(h);
        strip_ext(candidate.data());
        out = candidate.c_str();
        return;
    }
}

int init_help(const char* program, help_hook hook) {
    if (hook) help_fn = hook;
    find_path(program, help_name, ".hlp");
    return 1;
}

void end_help() {}

const char* help_base() { return help_name.c_str(); }

int check_fname(const char* name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = name;
    if (letter(*p)) {
        ++p;
        while (letter(*p) || digit(*p) || *p == '.' || *p == '_') ++p;
        if (*p == 0) return 1;
    }
    // p stands at the first character refused, so "ab-c" is reported as "-c".
    report_error("Bad file name - <%s>", p);
    return 0;
}

int64_t fsize(const char* name) {
    dos_stat_t st;
    if (dos_stat(name, &st) != 0) {
        report_error("fsize() : Error getting status on index file (%d)", dos_extended_error().code);
        return -1;
    }
    return st.mtime;
}

int32_t fd_length(int16_t handle) { return dos_filelength(handle); }

}  // namespace korva
