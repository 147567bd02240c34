// The DOS file services on Linux (see dosfile.h): name resolution, handles, streams, directory
// search, the extended error and the critical-error hook.
#include "platform/dosfile.h"
#include "platform/safesave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

namespace korva {

criterr_handler criterr_fn = nullptr;

namespace {

dos_exterr last_error;
int last_errno = 0;  // the Linux error behind last_error, for the reason a message gives

// Whole-file saves in progress, and whether the critical-error handler has been answered
// during them: a save asks it once; after a fail the save's later writes fail quietly, so a
// full disk is one question, not one per record.
int saves_open = 0;
bool save_crit_answered = false;

// What a failing POSIX call means to DOS. A code of 0 takes the code from the operation kind
// (EIO: read fault on a read, write fault on a write, general failure otherwise).
struct errno_row {
    int err;
    int16_t code;
    uint8_t eclass;
    uint8_t action;
    bool critical;
};
constexpr errno_row errno_table[] = {
    {ENOENT, DOSERR_NOFILE, 8, 3, false},
    {ENOTDIR, DOSERR_NOPATH, 8, 3, false},
    {ENAMETOOLONG, DOSERR_NOPATH, 8, 3, false},
    {ELOOP, DOSERR_NOPATH, 8, 3, false},
    {EACCES, DOSERR_ACCESS, 3, 3, false},
    {EPERM, DOSERR_ACCESS, 3, 3, false},
    {EISDIR, DOSERR_ACCESS, 3, 3, false},
    {ETXTBSY, DOSERR_ACCESS, 3, 3, false},
    {ENOTEMPTY, DOSERR_ACCESS, 3, 3, false},
    {EBUSY, DOSERR_ACCESS, 2, 2, false},
    {EEXIST, DOSERR_EXISTS, 12, 3, false},
    {EMFILE, DOSERR_TOOMANY, 1, 4, false},
    {ENFILE, DOSERR_TOOMANY, 1, 4, false},
    {EBADF, DOSERR_HANDLE, 7, 4, false},
    {ENOMEM, DOSERR_MEMORY, 1, 4, false},
    {EXDEV, DOSERR_DEVICE, 13, 3, false},
    {EROFS, DOSERR_WRPROTECT, 11, 7, true},
    {ENXIO, DOSERR_NOTREADY, 11, 7, true},
    {ENODEV, DOSERR_NOTREADY, 11, 7, true},
    {ENOMEDIUM, DOSERR_NOTREADY, 11, 7, true},
    {EMEDIUMTYPE, DOSERR_MEDIUM, 11, 7, true},
    {ENOSPC, DOSERR_WRFAULT, 1, 7, true},
    {EDQUOT, DOSERR_WRFAULT, 1, 7, true},
    {EFBIG, DOSERR_WRFAULT, 1, 7, true},  // a file-size limit fails the write like a full disk
    {EIO, 0, 5, 7, true},
};

enum class op { other, read, write };

// Records the extended error for errno e; true when it is a critical error.
bool set_error(int e, op kind, uint8_t locus) {
    const errno_row* row = nullptr;
    for (const auto& r : errno_table)
        if (r.err == e) row = &r;
    dos_exterr x;
    if (row) {
        x.code = row->code;
        if (x.code == 0) x.code = kind == op::read ? int16_t(DOSERR_RDFAULT) : kind == op::write ? int16_t(DOSERR_WRFAULT) : int16_t(DOSERR_GENERAL);
        x.eclass = row->eclass;
        x.action = row->action;
    } else {
        x.code = DOSERR_FUNCTION;
        x.eclass = 7;
        x.action = 4;
    }
    x.locus = e == ENOMEM ? uint8_t(LOCUS_MEMORY) : locus;
    last_error = x;
    last_errno = e;
    return row && row->critical;
}

void set_dos_error(int16_t code, uint8_t eclass) {
    last_error = dos_exterr{code, eclass, 3, LOCUS_BLOCK};
    last_errno = 0;
}

// Whether a critical error is put to the handler: always outside a save, once inside one.
bool ask_handler() {
    if (!criterr_fn) return false;
    if (saves_open > 0 && save_crit_answered) return false;
    return true;
}

// Runs a POSIX call until it succeeds, fails with an ordinary error, or fails with a critical
// one that the handler does not want retried. errno is left as the call set it.
template <class F>
auto posix_call(op kind, uint8_t locus, F f) -> decltype(f()) {
    for (;;) {
        errno = 0;
        auto r = f();
        if (r >= 0) return r;
        int e = errno;
        if (e == EINTR) continue;
        bool critical = set_error(e, kind, locus);
        if (critical && ask_handler()) {
            if (criterr_fn(last_error) == CRIT_RETRY) continue;
            if (saves_open > 0) save_crit_answered = true;
        }
        errno = e;
        return r;
    }
}

// A character device (a printer, a serial port) is the serial locus; files are block devices.
uint8_t handle_locus(int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) return LOCUS_SERIAL;
    return LOCUS_BLOCK;
}

// "File not found" becomes "path not found" when the directory part does not exist, as DOS
// tells the two apart.
void refine_not_found(const std::string& path) {
    if (last_error.code != DOSERR_NOFILE) return;
    struct errno_keeper {
        int saved = errno;
        ~errno_keeper() { errno = saved; }
    } keep;
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return;
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) last_error.code = DOSERR_NOPATH;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_fold(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The on-disk spelling of comp inside dir: exact, else the lower-case one, else the first in
// byte order; empty when there is none.
std::string find_component(const std::string& dir, const std::string& comp) {
    std::string where = dir.empty() ? "." : dir;
    struct stat st;
    if (lstat(join(where, comp).c_str(), &st) == 0) return comp;
    DIR* d = opendir(where.c_str());
    if (!d) return {};
    std::string best;
    bool best_lower = false;
    while (dirent* e = readdir(d)) {
        if (!same_fold(comp, e->d_name)) continue;
        std::string name = e->d_name;
        bool is_lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (best.empty() || (is_lower && !best_lower) || (is_lower == best_lower && name < best)) {
            best = name;
            best_lower = is_lower;
        }
    }
    closedir(d);
    return best;
}

// DOS characters allowed in a name besides letters and digits.
bool name_char(unsigned char c) {
    if (c >= 128) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// The 11 characters of a directory entry for a name or a pattern.
// "." and ".." stand in the name part of their entries, as DOS stores them.
void entry_form(const char* s, char out[11]) {
    std::memset(out, ' ', 11);
    if (!std::strcmp(s, ".") || !std::strcmp(s, "..")) {
        std::memcpy(out, s, std::strlen(s));
        return;
    }
    const char* p = s;
    int i = 0;
    for (; *p && *p != '.'; ++p) {
        if (*p == '*') {
            while (i < 8) out[i++] = '?';
            break;
        }
        if (i < 8) out[i++] = upper(*p);
    }
    while (*p && *p != '.') ++p;
    if (*p == '.') {
        ++p;
        int j = 8;
        for (; *p; ++p) {
            if (*p == '*') {
                while (j < 11) out[j++] = '?';
                break;
            }
            if (j < 11) out[j++] = upper(*p);
        }
    }
}

// Packed DOS time and date of a modification time (0 before 1980).
void pack_time(int64_t t, uint16_t* ftime, uint16_t* fdate) {
    time_t tt = static_cast<time_t>(t);
    struct tm tm;
    *ftime = *fdate = 0;
    if (!localtime_r(&tt, &tm) || tm.tm_year < 80) return;
    *ftime = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    *fdate = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

bool fill_stat(const std::string& path, dos_stat_t* out) {
    struct stat st;
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return stat(path.c_str(), &st); }) != 0) {
        refine_not_found(path);
        return false;
    }
    dos_stat_t r;
    if (S_ISDIR(st.st_mode)) {
        r.attrib = ATTR_DIR;
    } else {
        r.attrib = ATTR_ARCHIVE;
        r.size = st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
    }
    if (access(path.c_str(), W_OK) != 0) r.attrib |= ATTR_RDONLY;
    r.mtime = int64_t(st.st_mtim.tv_sec);
    *out = r;
    return true;
}

}  // namespace

dos_exterr dos_extended_error() { return last_error; }

const char* dos_error_reason() {
    static const struct {
        int err;
        const char* text;
    } reasons[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk quota is used up"},
        {EFBIG, "the file is larger than the system allows"},
        {EROFS, "the disk is write-protected"},
        {EACCES, "access is denied"},
        {EPERM, "access is denied"},
        {EIO, "the disk could not be read or written"},
        {ENOENT, "the file or directory does not exist"},
        {ENOTDIR, "the directory does not exist"},
        {EMFILE, "too many files are open"},
        {ENFILE, "too many files are open"},
    };
    for (const auto& r : reasons)
        if (r.err == last_errno) return r.text;
    switch (last_error.code) {
        case DOSERR_NOFILE: return "the file does not exist";
        case DOSERR_NOPATH: return "the directory does not exist";
        case DOSERR_ACCESS: return "access is denied";
        case DOSERR_EXISTS: return "the file exists";
        default: return "the disk could not be written";
    }
}

// ---- Names ----------------------------------------------------------------------------------

std::string dos_path(const char* name) {
    if (!name) return {};
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    bool drive = false;
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        s.erase(0, 2);
        drive = true;
    }
    bool absolute = !s.empty() && s[0] == '/';
    std::string cur = absolute ? "/" : "";
    bool missing = false;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string comp = s.substr(i, j - i);
        i = j + 1;
        if (comp.empty()) continue;
        if (comp != "." && comp != "..") {
            std::string found = missing ? std::string() : find_component(cur, comp);
            if (found.empty()) {
                missing = true;
                std::transform(comp.begin(), comp.end(), comp.begin(), lower);
            } else {
                comp = found;
            }
        }
        cur = join(cur, comp);
    }
    if (cur.empty() && drive) return ".";
    return cur;
}

bool dos_fits83(const char* name) {
    const char* dot = std::strchr(name, '.');
    size_t base = dot ? size_t(dot - name) : std::strlen(name);
    if (base < 1 || base > 8) return false;
    for (size_t k = 0; k < base; ++k)
        if (!name_char(static_cast<unsigned char>(name[k]))) return false;
    if (!dot) return true;
    size_t ext = std::strlen(dot + 1);
    if (ext < 1 || ext > 3) return false;
    for (size_t k = 1; k <= ext; ++k)
        if (!name_char(static_cast<unsigned char>(dot[k]))) return false;
    return true;
}

bool dos_match(const char* pattern, const char* name) {
    char p[11], n[11];
    entry_form(pattern, p);
    entry_form(name, n);
    for (int k = 0; k < 11; ++k)
        if (p[k] != '?' && p[k] != n[k]) return false;
    return true;
}

std::vector<std::string> dos_path_dirs() {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    if (!path) return dirs;
    std::string s = path;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find(':', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) dirs.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return dirs;
}

// ---- Handles --------------------------------------------------------------------------------

int16_t dos_open(const char* name, int flags) {
    std::string path = dos_path(name);
    int oflags = O_CLOEXEC;
    switch (flags & 3) {
        case DOS_WRONLY: oflags |= O_WRONLY; break;
        case DOS_RDWR: oflags |= O_RDWR; break;
        default: oflags |= O_RDONLY; break;
    }
    if (flags & DOS_CREATE) oflags |= O_CREAT;
    if (flags & DOS_TRUNC) oflags |= O_TRUNC;
    if (flags & DOS_EXCL) oflags |= O_EXCL;
    if (flags & DOS_APPEND) oflags |= O_APPEND;
    if (path.empty()) {
        set_dos_error(DOSERR_NOFILE, 8);
        return -1;
    }
    int fd = posix_call(op::other, LOCUS_BLOCK, [&] { return open(path.c_str(), oflags, 0666); });
    if (fd < 0) {
        refine_not_found(path);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // DOS never opens a directory as a file
        close(fd);
        set_dos_error(DOSERR_ACCESS, 3);
        errno = EISDIR;
        return -1;
    }
    if (fd > INT16_MAX) {
        close(fd);
        set_dos_error(DOSERR_TOOMANY, 1);
        errno = EMFILE;
        return -1;
    }
    return int16_t(fd);
}

int dos_close(int16_t h) {
    if (close(h) != 0) {
        set_error(errno, op::other, LOCUS_BLOCK);
        return -1;
    }
    return 0;
}

int32_t dos_read(int16_t h, void* buf, uint32_t n) {
    uint8_t locus = handle_locus(h);
    uint32_t done = 0;
    auto* p = static_cast<uint8_t*>(buf);
    while (done < n) {
        ssize_t r = posix_call(op::read, locus, [&] { return read(h, p + done, n - done); });
        if (r < 0) return done ? int32_t(done) : -1;
        if (r == 0) break;
        done += uint32_t(r);
    }
    return int32_t(done);
}

int32_t dos_write(int16_t h, const void* buf, uint32_t n) {
    uint8_t locus = handle_locus(h);
    uint32_t done = 0;
    auto* p = static_cast<const uint8_t*>(buf);
    while (done < n) {
        ssize_t r = posix_call(op::write, locus, [&] { return write(h, p + done, n - done); });
        if (r < 0) return done ? int32_t(done) : -1;
        if (r == 0) break;
        done += uint32_t(r);
    }
    return int32_t(done);
}

int32_t dos_seek(int16_t h, int32_t offset, int whence) {
    int w = whence == DOS_SEEK_CUR ? SEEK_CUR : whence == DOS_SEEK_END ? SEEK_END : SEEK_SET;
    off_t r = posix_call(op::other, handle_locus(h), [&] { return lseek(h, off_t(offset), w); });
    if (r < 0) return -1;
    return r > INT32_MAX ? INT32_MAX : int32_t(r);
}

int32_t dos_filelength(int16_t h) {
    struct stat st;
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return fstat(h, &st); }) != 0) return -1;
    return st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
}

// ---- Files and directories ------------------------------------------------------------------

int dos_stat(const char* name, dos_stat_t* st) {
    std::string path = dos_path(name);
    if (path.empty()) {
        set_dos_error(DOSERR_NOFILE, 8);
        return -1;
    }
    return fill_stat(path, st) ? 0 : -1;
}

bool dos_samefile(const char* a, const char* b) {
    std::string pa = dos_path(a), pb = dos_path(b);
    if (pa.empty() || pb.empty()) return false;
    struct stat sa, sb;
    if (stat(pa.c_str(), &sa) == 0 && stat(pb.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return std::filesystem::path(pa).lexically_normal() == std::filesystem::path(pb).lexically_normal();
}

bool dos_exists(const char* name) {
    std::string path = dos_path(name);
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

int dos_unlink(const char* name) {
    std::string path = dos_path(name);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        set_dos_error(DOSERR_ACCESS, 3);
        return -1;
    }
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return unlink(path.c_str()); }) != 0) {
        refine_not_found(path);
        return -1;
    }
    return 0;
}

int dos_rename(const char* oldname, const char* newname) {
    std::string from = dos_path(oldname), to = dos_path(newname);
    int r = posix_call(op::other, LOCUS_BLOCK, [&] {
        int k = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (k != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace flag: a hard link fails on an existing target.
            k = link(from.c_str(), to.c_str());
            if (k == 0) k = unlink(from.c_str());
        }
        return k;
    });
    if (r != 0) {
        refine_not_found(from);
        return -1;
    }
    return 0;
}

int dos_mkdir(const char* name) {
    std::string path = dos_path(name);
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return mkdir(path.c_str(), 0777); }) != 0) {
        refine_not_found(path);
        return -1;
    }
    return 0;
}

int dos_rmdir(const char* name) {
    std::string path = dos_path(name);
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return rmdir(path.c_str()); }) != 0) {
        refine_not_found(path);
        return -1;
    }
    return 0;
}

int dos_chdir(const char* name) {
    std::string path = dos_path(name);
    if (path.empty()) path = ".";
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return chdir(path.c_str()); }) != 0) {
        if (last_error.code == DOSERR_NOFILE) last_error.code = DOSERR_NOPATH;
        return -1;
    }
    return 0;
}

std::string dos_getcwd() {
    std::vector<char> buf(256);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE) {
            set_error(errno, op::other, LOCUS_BLOCK);
            return {};
        }
        buf.resize(buf.size() * 2);
    }
}

namespace {

// Takes the next pending name that still has a status and fills the block from it.
int find_take(dos_find* f) {
    while (!f->pending.empty()) {
        std::string actual = f->pending.back();
        f->pending.pop_back();
        dos_stat_t st;
        struct stat raw;
        if (stat(join(f->dir, actual).c_str(), &raw) != 0 || !fill_stat(join(f->dir, actual), &st)) continue;
        f->attrib = st.attrib;
        f->size = st.size;
        f->mtime = st.mtime;
        pack_time(st.mtime, &f->ftime, &f->fdate);
        std::memset(f->name, 0, sizeof f->name);
        for (size_t k = 0; k < actual.size() && k < 12; ++k) f->name[k] = upper(actual[k]);
        return 0;
    }
    set_dos_error(DOSERR_NOMORE, 8);
    return DOSERR_NOMORE;
}

std::string upper_of(const std::string& s) {
    std::string u = s;
    std::transform(u.begin(), u.end(), u.begin(), upper);
    return u;
}

}  // namespace

int dos_findfirst(const char* path, uint8_t attrib, dos_find* f) {
    std::string s = path ? path : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    auto slash = s.find_last_of('/');
    std::string dirpart = slash == std::string::npos ? "" : s.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? s : s.substr(slash + 1);
    f->pending.clear();
    f->dir = dirpart.empty() ? "." : dos_path(dirpart.c_str());
    if (f->dir.empty()) f->dir = "/";

    DIR* d = opendir(f->dir.c_str());
    if (!d) {
        int e = errno;
        set_error(e, op::other, LOCUS_BLOCK);
        if (last_error.code == DOSERR_NOFILE) last_error.code = DOSERR_NOPATH;
        return last_error.code;
    }
    bool want_dirs = attrib & ATTR_DIR;
    std::vector<std::pair<std::string, std::string>> found;  // upper-cased, actual
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            if (!want_dirs || f->dir == "/" || !dos_match(pattern.c_str(), name.c_str())) continue;
        } else {
            if (!dos_fits83(name.c_str()) || !dos_match(pattern.c_str(), name.c_str())) continue;
            struct stat st;
            if (stat(join(f->dir, name).c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode) ? !want_dirs : !S_ISREG(st.st_mode)) continue;
        }
        found.emplace_back(upper_of(name), name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    // Names that differ only in case show once, as the name resolution would find it.
    found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                found.end());
    for (auto it = found.rbegin(); it != found.rend(); ++it) f->pending.push_back(it->second);
    return find_take(f);
}

int dos_findnext(dos_find* f) { return find_take(f); }

// ---- Streams --------------------------------------------------------------------------------

struct dos_stream {
    int16_t fd = -1;
    bool text = true;
    bool can_read = false, can_write = false, append = false;
    enum { idle, reading, writing } state = idle;
    unsigned char buf[4096];
    size_t pos = 0, len = 0;  // reading: unread bytes are buf[pos, len); writing: buf[0, len) pending
    int64_t base = 0;         // file offset of buf[0]
    int unget = -1;
    bool eof = false, err = false;
    bool write_failed = false;  // a write failed: later ones are refused without touching the file
};

namespace {

int flush_out(dos_stream* s) {
    if (s->state != dos_stream::writing || s->len == 0) return 0;
    if (s->write_failed) return -1;
    int32_t n = dos_write(s->fd, s->buf, uint32_t(s->len));
    if (n != int32_t(s->len)) {
        s->err = true;
        s->write_failed = true;
        if (n > 0) {
            std::memmove(s->buf, s->buf + n, s->len - size_t(n));
            s->len -= size_t(n);
            s->base += n;
        }
        return -1;
    }
    s->base += n;
    s->len = 0;
    return 0;
}

int64_t logical_pos(dos_stream* s) {
    switch (s->state) {
        case dos_stream::reading: return s->base + int64_t(s->pos) - (s->unget >= 0 ? 1 : 0);
        case dos_stream::writing: return s->base + int64_t(s->len);
        default: return lseek(s->fd, 0, SEEK_CUR);
    }
}

bool start_read(dos_stream* s) {
    if (!s->can_read) {
        s->err = true;
        return false;
    }
    if (s->state == dos_stream::reading) return true;
    if (s->state == dos_stream::writing && flush_out(s) != 0) return false;
    int64_t at = s->state == dos_stream::writing ? s->base : lseek(s->fd, 0, SEEK_CUR);
    if (s->append) lseek(s->fd, off_t(at), SEEK_SET);
    s->base = at < 0 ? 0 : at;
    s->pos = s->len = 0;
    s->state = dos_stream::reading;
    return true;
}

bool start_write(dos_stream* s) {
    if (!s->can_write) {
        s->err = true;
        return false;
    }
    if (s->state == dos_stream::writing) return true;
    int64_t at;
    if (s->append) {
        at = lseek(s->fd, 0, SEEK_END);
    } else if (s->state == dos_stream::reading) {
        at = logical_pos(s);
        lseek(s->fd, off_t(at), SEEK_SET);
    } else {
        at = lseek(s->fd, 0, SEEK_CUR);
    }
    s->base = at < 0 ? 0 : at;
    s->pos = s->len = 0;
    s->unget = -1;
    s->eof = false;
    s->state = dos_stream::writing;
    return true;
}

// The next byte of the file as it is, or -1; peek leaves it unread.
int raw_byte(dos_stream* s, bool peek) {
    if (s->pos == s->len) {
        s->base += int64_t(s->len);
        s->pos = s->len = 0;
        int32_t n = dos_read(s->fd, s->buf, sizeof s->buf);
        if (n < 0) s->err = true;
        if (n <= 0) return -1;
        s->len = size_t(n);
    }
    return peek ? s->buf[s->pos] : s->buf[s->pos++];
}

int put_raw(dos_stream* s, unsigned char c) {
    if (s->write_failed) return -1;
    if (s->len == sizeof s->buf && flush_out(s) != 0) return -1;
    s->buf[s->len++] = c;
    return c;
}

}  // namespace

dos_stream* dos_fopen(const char* name, const char* mode) {
    if (!mode || !std::strchr("rwa", mode[0])) {
        set_dos_error(DOSERR_FUNCTION, 7);
        return nullptr;
    }
    bool update = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    int flags = update ? DOS_RDWR : mode[0] == 'r' ? DOS_RDONLY : DOS_WRONLY;
    if (mode[0] == 'w') flags |= DOS_CREATE | DOS_TRUNC;
    if (mode[0] == 'a') flags |= DOS_CREATE | DOS_APPEND;
    int16_t fd = dos_open(name, flags);
    if (fd < 0) return nullptr;
    auto* s = new dos_stream;
    s->fd = fd;
    s->text = !binary;
    s->can_read = mode[0] == 'r' || update;
    s->can_write = mode[0] != 'r' || update;
    s->append = mode[0] == 'a';
    return s;
}

int dos_fclose(dos_stream* s) {
    if (!s) return -1;
    int r = flush_out(s);
    if (dos_close(s->fd) != 0) r = -1;
    if (s->err) r = -1;
    delete s;
    return r;
}

int dos_getc(dos_stream* s) {
    if (s->unget >= 0) {
        int c = s->unget;
        s->unget = -1;
        return c;
    }
    if (s->eof || !start_read(s)) return -1;
    int c = raw_byte(s, false);
    if (c < 0) {
        s->eof = true;
        return -1;
    }
    if (s->text) {
        if (c == 0x1A) {  // Ctrl-Z ends a text file; it stays unread
            --s->pos;
            s->eof = true;
            return -1;
        }
        if (c == '\r' && raw_byte(s, true) == '\n') c = raw_byte(s, false);
    }
    return c;
}

int dos_ungetc(int c, dos_stream* s) {
    if (c < 0 || s->unget >= 0 || !start_read(s)) return -1;
    s->unget = c & 0xFF;
    s->eof = false;
    return s->unget;
}

char* dos_gets(char* buf, int n, dos_stream* s) {
    if (n <= 0) return nullptr;
    int k = 0;
    while (k < n - 1) {
        int c = dos_getc(s);
        if (c < 0) break;
        buf[k++] = char(c);
        if (c == '\n') break;
    }
    buf[k] = 0;
    return k == 0 ? nullptr : buf;
}

int dos_putc(int c, dos_stream* s) {
    if (!start_write(s)) return -1;
    unsigned char b = static_cast<unsigned char>(c);
    if (s->text && b == '\n' && put_raw(s, '\r') < 0) return -1;
    return put_raw(s, b);
}

int dos_puts(const char* str, dos_stream* s) {
    for (; *str; ++str)
        if (dos_putc(static_cast<unsigned char>(*str), s) < 0) return -1;
    return 0;
}

int dos_printf(dos_stream* s, const char* fmt, ...) {
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return -1;
    }
    std::vector<char> text(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, ap2);
    va_end(ap2);
    return dos_fwrite(text.data(), size_t(n), s) == size_t(n) ? n : -1;
}

size_t dos_fread(void* buf, size_t n, dos_stream* s) {
    auto* p = static_cast<unsigned char*>(buf);
    size_t k = 0;
    for (; k < n; ++k) {
        int c = dos_getc(s);
        if (c < 0) break;
        p[k] = static_cast<unsigned char>(c);
    }
    return k;
}

size_t dos_fwrite(const void* buf, size_t n, dos_stream* s) {
    auto* p = static_cast<const unsigned char*>(buf);
    size_t k = 0;
    for (; k < n; ++k)
        if (dos_putc(p[k], s) < 0) break;
    return k;
}

int dos_fflush(dos_stream* s) { return flush_out(s); }

int32_t dos_ftell(dos_stream* s) {
    int64_t p = logical_pos(s);
    return p < 0 ? -1 : p > INT32_MAX ? INT32_MAX : int32_t(p);
}

int dos_fseek(dos_stream* s, int32_t offset, int whence) {
    int64_t target;
    if (whence == DOS_SEEK_CUR) target = logical_pos(s) + offset;
    else if (whence == DOS_SEEK_END) target = -1;
    else target = offset;
    if (flush_out(s) != 0) return -1;
    int32_t r = whence == DOS_SEEK_END ? dos_seek(s->fd, offset, DOS_SEEK_END)
                                        : target < 0 || target > INT32_MAX ? -1
                                                                           : dos_seek(s->fd, int32_t(target), DOS_SEEK_SET);
    if (r < 0) return -1;
    s->state = dos_stream::idle;
    s->pos = s->len = 0;
    s->base = r;
    s->unget = -1;
    s->eof = false;
    return 0;
}

bool dos_feof(dos_stream* s) { return s->eof; }
bool dos_ferror(dos_stream* s) { return s->err; }
int16_t dos_fileno(dos_stream* s) { return s->fd; }

}  // namespace korva

// ---- Whole-file saves (safesave.h) ----------------------------------------------------------

namespace korva {

namespace {

// A save ends (its temporary gone or in place): the count of open saves drops with it.
void end_save(dos_save* s) {
    if (s->temp.empty()) return;
    s->temp.clear();
    if (saves_open > 0) --saves_open;
}

// Fails the save: the extended error from errno, the temporary gone.
int save_failed(dos_save* s, int e) {
    set_error(e, op::write, LOCUS_BLOCK);
    if (!s->temp.empty()) unlink(s->temp.c_str());
    end_save(s);
    errno = e;
    return -1;
}

std::string dir_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporaries that saves of this target cut off by a crash left behind: the save in hand
// replaces them, so they never pile up.
void remove_stale_temps(const std::string& dir, const std::string& base) {
    const std::string prefix = "." + base + ".save-";
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            unlinkat(dirfd(d), e->d_name, 0);
    closedir(d);
}

}  // namespace

int dos_save_begin(const char* name, dos_save* s) {
    s->target.clear();
    s->temp.clear();
    std::string path = dos_path(name);
    if (path.empty() || path.back() == '/') {
        set_dos_error(DOSERR_NOFILE, 8);
        return -1;
    }
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) return save_failed(s, ENOENT);
    // A link is kept: its target file is the one replaced.
    struct stat lst;
    if (lstat(abs.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        auto real = std::filesystem::canonical(abs, ec);
        if (!ec) abs = real;
    }
    s->target = abs.string();
    std::string dir = dir_of(s->target);
    struct stat dst;
    if (stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
        set_dos_error(DOSERR_NOPATH, 8);
        return -1;
    }
    if (lstat(s->target.c_str(), &lst) == 0 && S_ISDIR(lst.st_mode)) {
        set_dos_error(DOSERR_ACCESS, 3);
        return -1;
    }
    std::string base = s->target.substr(s->target.find_last_of('/') + 1);
    remove_stale_temps(dir, base);
    static std::mt19937_64 rng{std::random_device{}() ^ uint64_t(getpid())};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        std::string tail;
        for (int i = 0; i < 8; ++i) tail += digits[rng() % 36];
        std::string temp = dir + "/." + base + ".save-" + tail;
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            s->temp = temp;
            if (saves_open++ == 0) save_crit_answered = false;
            return 0;
        }
        if (errno != EEXIST) return save_failed(s, errno);
    }
    return save_failed(s, EEXIST);
}

int dos_save_keep(dos_save* s, int64_t bytes) {
    if (s->temp.empty()) {
        set_dos_error(DOSERR_HANDLE, 7);
        return -1;
    }
    int in = open(s->target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT ? 0 : (set_error(errno, op::read, LOCUS_BLOCK), -1);
    int out = open(s->temp.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) {
        set_error(errno, op::write, LOCUS_BLOCK);
        close(in);
        return -1;
    }
    char buf[65536];
    int result = 0;
    while (bytes > 0) {
        size_t want = bytes < int64_t(sizeof buf) ? size_t(bytes) : sizeof buf;
        ssize_t got = posix_call(op::read, LOCUS_BLOCK, [&] { return read(in, buf, want); });
        if (got < 0) {
            result = -1;
            break;
        }
        if (got == 0) break;
        ssize_t done = 0;
        while (done < got) {
            ssize_t put = posix_call(op::write, LOCUS_BLOCK, [&] { return write(out, buf + done, size_t(got - done)); });
            if (put <= 0) {
                if (put == 0) set_error(ENOSPC, op::write, LOCUS_BLOCK);
                result = -1;
                break;
            }
            done += put;
        }
        if (result != 0) break;
        bytes -= got;
    }
    close(in);
    if (close(out) != 0 && result == 0) {
        set_error(errno, op::write, LOCUS_BLOCK);
        result = -1;
    }
    return result;
}

int dos_save_commit(dos_save* s) {
    if (s->temp.empty()) {
        set_dos_error(DOSERR_HANDLE, 7);
        return -1;
    }
    int fd = open(s->temp.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return save_failed(s, errno);
    struct stat st;
    mode_t mode;
    if (stat(s->target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(022);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0) {
        int e = errno;
        close(fd);
        return save_failed(s, e);
    }
    if (close(fd) != 0) return save_failed(s, errno);
    if (rename(s->temp.c_str(), s->target.c_str()) != 0) return save_failed(s, errno);
    end_save(s);
    int dfd = open(dir_of(s->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);  // the new name is in place; a directory that cannot be flushed changes nothing
        close(dfd);
    }
    return 0;
}

void dos_save_abort(dos_save* s) {
    if (!s->temp.empty()) unlink(s->temp.c_str());
    end_save(s);
}

}  // namespace korva
