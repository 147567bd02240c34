// The DOS file services on Linux (see dosfile.h): handles, files and directories. Names are
// dosnames.cpp's, directory search dosfind.cpp's, streams dosstream.cpp's, whole-file saves
// safesave.cpp's; the extended error and the critical-error loop they share are doscall.cpp's.
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "platform/doscall.h"

namespace korva {

using namespace doscall;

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
