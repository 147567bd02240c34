// Private temporary files (see tempfile.h).
#include "platform/tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dosfile.h"

namespace korva {

namespace {

// The folder as a path ending in '/' ("./" for none); empty where the name is no path.
std::string dir_path(const char* dir) {
    std::string path = dir && *dir ? dos_path(dir) : std::string(".");
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

int16_t dos_create_private(const char* dir, const char* prefix, const char* ext, std::string* name) {
    std::string path = dir_path(dir);
    if (path.empty()) return -1;
    path += prefix ? prefix : "";
    path += "XXXXXX";
    const int suffix = ext ? static_cast<int>(std::strlen(ext)) : 0;
    path += ext ? ext : "";
    // mkostemps creates with O_EXCL (so never through a link) and permission 0600.
    int fd = mkostemps(path.data(), suffix, O_CLOEXEC);
    if (fd < 0) return -1;
    if (fd > INT16_MAX) {
        close(fd);
        unlink(path.c_str());
        return -1;
    }
    if (name) *name = path;
    return static_cast<int16_t>(fd);
}

namespace {

// The process id in an owned file's name, or -1 when the name is none of them.
long owner_of(const char* file, const std::string& prefix, const std::string& ext) {
    const size_t len = std::strlen(file);
    if (len != prefix.size() + 6 + ext.size()) return -1;
    if (strncasecmp(file, prefix.c_str(), prefix.size()) != 0 || strcasecmp(file + len - ext.size(), ext.c_str()) != 0)
        return -1;
    long pid = 0;
    for (size_t i = prefix.size(); i < prefix.size() + 6; ++i) {
        const char c = file[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return -1;
        pid = pid * 16 + d;
    }
    return pid;
}

}  // namespace

std::string dos_owned_name(const char* prefix, const char* ext) {
    char id[16];
    std::snprintf(id, sizeof id, "%06lx", static_cast<unsigned long>(getpid()) & 0xFFFFFF);
    return std::string(prefix ? prefix : "") + id + (ext ? ext : "");
}

int dos_remove_orphans(const char* dir, const char* prefix, const char* ext) {
    const std::string path = dir_path(dir);
    DIR* d = opendir(path.empty() ? "." : path.c_str());
    if (!d) return 0;
    const std::string pre = prefix ? prefix : "", suf = ext ? ext : "";
    int removed = 0;
    while (dirent* e = readdir(d)) {
        const long pid = owner_of(e->d_name, pre, suf);
        if (pid <= 0 || pid == static_cast<long>(getpid())) continue;
        // A process that runs (or runs as another user) answers; only a gone one gives ESRCH.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        if (unlinkat(dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

}  // namespace korva
