// The DOS file services on Linux (see dosfile.h): handles, files and directories. Names are
// dosnames.cpp's, directory search dosfind.cpp's, streams dosstream.cpp's, whole-file saves
// safesave.cpp's; the extended error and the critical-error loop they share are doscall.cpp's.
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/doscall.h"

namespace korva {

using namespace doscall;

// ---- Handles --------------------------------------------------------------------------------

namespace {

constexpr size_t BLOCK = 64 * 1024;          // read ahead
constexpr size_t GATHER = DOS_GATHER_BLOCK;   // gathered writes
constexpr auto BLOCK_LIFE = std::chrono::milliseconds(50);
// A gathering handle is a save's temporary, flushed to the disk before it replaces its target:
// the disk starts on what went out every so often, so that the flush at the end finds little
// left to write.
constexpr int64_t WRITE_BACK = 1024 * 1024;

// What the layer knows of a handle on a regular file: the file (so that a write through one
// handle drops what another holds of the same file), and for a handle opened with
// DOS_READAHEAD or DOS_GATHER its position and its block. The block holds either bytes read
// ahead (clean) or writes not yet made (dirty), never both.
struct handle_state {
    dev_t dev = 0;
    ino_t ino = 0;
    bool placed = false;  // the position is kept here: reads and writes go to it with pread/pwrite
    bool ahead = false;
    bool gather = false;
    int64_t pos = 0;
    std::vector<uint8_t> block;
    int64_t start = 0;    // the file offset of block[0]
    size_t len = 0;       // bytes held; 0 = no block
    bool dirty = false;
    int64_t read_end = 0; // where the last read ended: a read from there goes on in order
    std::chrono::steady_clock::time_point read_at;
    int failed = 0;       // the errno of a gathered write that failed; the handle is done
    int64_t written = 0;  // gathered bytes gone out since the disk was last set going
};

std::vector<std::unique_ptr<handle_state>> handles;  // by handle number
int blocks_held = 0;   // handles holding a block, clean or dirty: 0 = nothing to look at

handle_state* state_of(int16_t h) {
    return h >= 0 && size_t(h) < handles.size() ? handles[size_t(h)].get() : nullptr;
}

bool same_file(const handle_state& a, const handle_state& b) { return a.dev == b.dev && a.ino == b.ino; }

void drop_block(handle_state& s) {
    if (s.len == 0 && !s.dirty) return;
    s.len = 0;
    s.dirty = false;
    --blocks_held;
}

bool flush_block(int16_t h, handle_state& s);

// Before a transfer through handle h: what other handles of the same file gather goes out first,
// so every handle sees the file as written so far.
void before_transfer(const handle_state* me) {
    if (blocks_held == 0 || !me) return;
    for (size_t i = 0; i < handles.size(); ++i) {
        handle_state* o = handles[i].get();
        if (o && o != me && o->dirty && same_file(*o, *me)) flush_block(int16_t(i), *o);
    }
}

// After a write through a handle: bytes read ahead of the same file are out of date.
void after_write(const handle_state* me) {
    if (blocks_held == 0 || !me) return;
    for (auto& p : handles)
        if (p && p->len > 0 && !p->dirty && same_file(*p, *me)) drop_block(*p);
}

// The failure of a handle whose gathered writes failed: the same error again, no handler asked.
// Only a regular file holds a state, so the locus is the block device.
int32_t failed_again(const handle_state& s) {
    set_error(s.failed, op::write, LOCUS_BLOCK);
    errno = s.failed;
    return -1;
}

// A gathered write that moved less than it was given: the handle is done, with the error of the
// call that failed, or a full disk where the file took no more without one.
void mark_failed(handle_state& s) {
    s.failed = errno ? errno : ENOSPC;
    if (!errno) set_error(ENOSPC, op::write, LOCUS_BLOCK);
}

// Repeats a transfer until n bytes have moved, the file ends (a call moves 0), or a call fails
// (errno then tells why; 0 when the file ended): the count moved, or -1 when nothing moved.
template <class F>
int64_t move_all(op kind, int16_t h, size_t n, F step) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = posix_call_on(kind, h, [&] { return step(done); });
        if (r < 0) return done ? int64_t(done) : -1;
        if (r == 0) break;
        done += size_t(r);
    }
    return int64_t(done);
}

int32_t read_plain(int16_t h, uint8_t* p, uint32_t n) {
    return int32_t(move_all(op::read, h, n, [&](size_t d) { return read(h, p + d, n - d); }));
}

int32_t write_plain(int16_t h, const uint8_t* p, uint32_t n) {
    return int32_t(move_all(op::write, h, n, [&](size_t d) { return write(h, p + d, n - d); }));
}

// Reads and writes at the kept position straight from and to the file.
int64_t read_placed(int16_t h, handle_state& s, uint8_t* p, size_t n) {
    int64_t r = move_all(op::read, h, n, [&](size_t d) { return pread(h, p + d, n - d, off_t(s.pos) + off_t(d)); });
    if (r > 0) s.pos += r;
    return r;
}

int64_t write_placed(int16_t h, handle_state& s, const uint8_t* p, size_t n) {
    int64_t r = move_all(op::write, h, n, [&](size_t d) { return pwrite(h, p + d, n - d, off_t(s.pos) + off_t(d)); });
    if (r > 0) s.pos += r;
    return r;
}

// Puts the gathered writes into the file. False when a write failed: the extended error is set,
// the handle is marked failed and holds nothing more.
bool flush_block(int16_t h, handle_state& s) {
    if (!s.dirty) return true;
    const int64_t r = move_all(op::write, h, s.len, [&](size_t d) {
        return pwrite(h, s.block.data() + d, s.len - d, off_t(s.start) + off_t(d));
    });
    const bool whole = r == int64_t(s.len);
    if (!whole) {
        mark_failed(s);
    } else if ((s.written += int64_t(s.len)) >= WRITE_BACK) {
        sync_file_range(h, 0, 0, SYNC_FILE_RANGE_WRITE);  // only a start: the result changes nothing
        s.written = 0;
    }
    drop_block(s);
    errno = whole ? 0 : s.failed;
    return whole;
}

// Before a read or a look at the size: what any handle of h's file gathers goes out, so the file
// is as written so far. False (the extended error set) when h's own gathered writes fail now or
// failed before.
bool settle(int16_t h, handle_state* s) {
    before_transfer(s);
    if (!s) return true;
    if (s->failed) {
        failed_again(*s);
        return false;
    }
    return flush_block(h, *s);
}

int32_t read_ahead(int16_t h, handle_state& s, uint8_t* p, uint32_t n) {
    if (s.len > 0 && std::chrono::steady_clock::now() - s.read_at > BLOCK_LIFE) drop_block(s);
    uint32_t done = 0;
    while (done < n) {
        if (s.len > 0 && s.pos >= s.start && s.pos < s.start + int64_t(s.len)) {
            const size_t at = size_t(s.pos - s.start);
            const size_t take = std::min(size_t(n - done), s.len - at);
            std::memcpy(p + done, s.block.data() + at, take);
            done += uint32_t(take);
            s.pos += int64_t(take);
            continue;
        }
        const uint32_t rest = n - done;
        if (s.pos != s.read_end || rest >= BLOCK) {
            // Out of order, or too large to be worth a block: read as asked.
            int64_t r = read_placed(h, s, p + done, rest);
            if (r < 0) return done ? int32_t(done) : -1;
            done += uint32_t(r);
            break;
        }
        if (s.block.size() < BLOCK) s.block.resize(BLOCK);
        drop_block(s);
        const int64_t at = s.pos;
        int64_t r = read_placed(h, s, s.block.data(), BLOCK);
        s.pos = at;
        if (r < 0) return done ? int32_t(done) : -1;
        if (r == 0) break;
        s.start = at;
        s.len = size_t(r);
        s.read_at = std::chrono::steady_clock::now();
        ++blocks_held;
    }
    s.read_end = s.pos;
    return int32_t(done);
}

int32_t write_gathered(int16_t h, handle_state& s, const uint8_t* p, uint32_t n) {
    if (s.dirty && s.pos == s.start + int64_t(s.len) && s.len + n <= GATHER) {
        std::memcpy(s.block.data() + s.len, p, n);
        s.len += n;
    } else {
        if (s.dirty && !flush_block(h, s)) return -1;
        drop_block(s);
        if (n >= GATHER) {
            int64_t r = write_placed(h, s, p, n);
            if (r != int64_t(n)) mark_failed(s);
            return r < 0 ? -1 : int32_t(r);
        }
        if (s.block.size() < GATHER) s.block.resize(GATHER);
        std::memcpy(s.block.data(), p, n);
        s.start = s.pos;
        s.len = n;
        s.dirty = true;
        ++blocks_held;
    }
    s.pos += n;
    if (s.len == GATHER && !flush_block(h, s)) return -1;
    return int32_t(n);
}

}  // namespace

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
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {  // DOS never opens a directory as a file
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
    if (size_t(fd) >= handles.size()) handles.resize(size_t(fd) + 1);
    handles[size_t(fd)].reset();
    if (known && S_ISREG(st.st_mode)) {
        auto s = std::make_unique<handle_state>();
        s->dev = st.st_dev;
        s->ino = st.st_ino;
        // An appending handle writes where the file ends, which only the system knows.
        s->placed = (flags & (DOS_READAHEAD | DOS_GATHER)) && !(flags & DOS_APPEND);
        s->ahead = s->placed && (flags & DOS_READAHEAD);
        s->gather = s->placed && (flags & DOS_GATHER);
        // Emptying the file is a write to it, as far as other handles' blocks go.
        if (flags & DOS_TRUNC) after_write(s.get());
        handles[size_t(fd)] = std::move(s);
    }
    return int16_t(fd);
}

int dos_close(int16_t h) {
    handle_state* s = state_of(h);
    int result = 0;
    int e = 0;
    if (s) {
        result = dos_flush(h);
        e = errno;
        drop_block(*s);
        handles[size_t(h)].reset();
    }
    if (close(h) != 0) {
        set_error(errno, op::other, LOCUS_BLOCK);
        return -1;
    }
    errno = e;
    return result;
}

int dos_flush(int16_t h) {
    handle_state* s = state_of(h);
    if (!s) return 0;
    if (s->failed) return failed_again(*s);
    return flush_block(h, *s) ? 0 : -1;
}

int32_t dos_read(int16_t h, void* buf, uint32_t n) {
    auto* p = static_cast<uint8_t*>(buf);
    handle_state* s = state_of(h);
    if (!settle(h, s)) return -1;
    if (!s || !s->placed) return read_plain(h, p, n);
    if (s->ahead) return read_ahead(h, *s, p, n);
    int64_t r = read_placed(h, *s, p, n);
    return int32_t(r);
}

int32_t dos_write(int16_t h, const void* buf, uint32_t n) {
    auto* p = static_cast<const uint8_t*>(buf);
    handle_state* s = state_of(h);
    before_transfer(s);
    int32_t r;
    if (!s || !s->placed) {
        r = write_plain(h, p, n);
    } else if (s->failed) {
        return failed_again(*s);
    } else {
        r = s->gather ? write_gathered(h, *s, p, n) : int32_t(write_placed(h, *s, p, n));
    }
    after_write(s);
    return r;
}

int32_t dos_seek(int16_t h, int32_t offset, int whence) {
    handle_state* s = state_of(h);
    if (s && s->placed) {
        int64_t base = whence == DOS_SEEK_CUR ? s->pos : 0;
        if (whence == DOS_SEEK_END) {
            if (!settle(h, s)) return -1;
            struct stat st;
            if (posix_call_on(op::other, h, [&] { return fstat(h, &st); }) != 0) return -1;
            base = int64_t(st.st_size);
        }
        const int64_t to = base + offset;
        if (to < 0) {
            set_error(EINVAL, op::other, LOCUS_BLOCK);
            errno = EINVAL;
            return -1;
        }
        s->pos = to;
        return to > INT32_MAX ? INT32_MAX : int32_t(to);
    }
    int w = whence == DOS_SEEK_CUR ? SEEK_CUR : whence == DOS_SEEK_END ? SEEK_END : SEEK_SET;
    off_t r = posix_call_on(op::other, h, [&] { return lseek(h, off_t(offset), w); });
    if (r < 0) return -1;
    return r > INT32_MAX ? INT32_MAX : int32_t(r);
}

int32_t dos_filelength(int16_t h) {
    handle_state* s = state_of(h);
    if (!settle(h, s)) return -1;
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
        missing_is_path();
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

}  // namespace korva
