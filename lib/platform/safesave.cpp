// Whole-file saves through a temporary put in place in one step (safesave.h).
#include "platform/safesave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/doscall.h"

namespace korva {

using namespace doscall;

namespace {

// A save ends (its temporary gone or in place): the count of open saves drops with it.
void end_save(dos_save* s) {
    if (s->temp.empty()) return;
    s->temp.clear();
    save_closed();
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
    // mkostemp creates exclusively (never an existing file, never through a link), 0600.
    std::string temp = dir + "/." + base + ".save-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return save_failed(s, errno);
    close(fd);
    s->temp = temp;
    save_opened();
    return 0;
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

namespace {

// The temporary flushed to the disk with the target's permissions (new files: 0666 less the
// umask); 0, or -1 with the save failed.
int prepare(dos_save* s) {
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
    return 0;
}

int place(dos_save* s) {
    if (rename(s->temp.c_str(), s->target.c_str()) != 0) return save_failed(s, errno);
    end_save(s);
    return 0;
}

// The new name is in place; a directory that cannot be flushed changes nothing.
void sync_dir(const std::string& target) {
    int dfd = open(dir_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

}  // namespace

int dos_save_commit(dos_save* s) {
    if (prepare(s) != 0 || place(s) != 0) return -1;
    sync_dir(s->target);
    return 0;
}

int dos_save_commit_pair(dos_save* first, dos_save* second) {
    if (prepare(first) != 0) {
        dos_save_abort(second);
        return -1;
    }
    if (prepare(second) != 0) {
        dos_save_abort(first);
        return -1;
    }
    if (place(first) != 0) {
        dos_save_abort(second);
        return -1;
    }
    if (place(second) != 0) return -1;
    sync_dir(first->target);
    if (dir_of(second->target) != dir_of(first->target)) sync_dir(second->target);
    return 0;
}

void dos_save_abort(dos_save* s) {
    if (!s->temp.empty()) unlink(s->temp.c_str());
    end_save(s);
}

}  // namespace korva
