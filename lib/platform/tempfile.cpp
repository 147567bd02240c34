// Private temporary files (see tempfile.h).
#include "platform/tempfile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/dosfile.h"

namespace korva {

int16_t dos_create_private(const char* dir, const char* prefix, const char* ext, std::string* name) {
    std::string path = dir && *dir ? dos_path(dir) : std::string(".");
    if (path.empty()) return -1;
    if (path.back() != '/') path += '/';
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

}  // namespace korva
