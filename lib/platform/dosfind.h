// Directory search as DOS does it (find first / find next), and the attribute bits it reports.
// Part of the DOS file services (dosfile.h, which includes this header).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// Attribute bits as DOS gives them.
enum : uint8_t { ATTR_RDONLY = 0x01, ATTR_HIDDEN = 0x02, ATTR_SYSTEM = 0x04, ATTR_DIR = 0x10, ATTR_ARCHIVE = 0x20 };

// Find first / find next. The find block plays the DOS transfer area: it holds the entry found
// and the rest of the search, so searches with different blocks never disturb one another.
// Entries come in byte order of their upper-cased names; "." and ".." are found (outside "/")
// when directories are asked for.
struct dos_find {
    uint8_t attrib = 0;
    uint16_t ftime = 0;   // DOS packed time and date of the last modification
    uint16_t fdate = 0;
    int32_t size = 0;
    int64_t mtime = 0;
    char name[13] = {};   // upper case, NUL-terminated

    std::vector<std::string> pending;  // names still to give, in reverse order
    std::string dir;                   // Linux directory searched
};
// Searches "dir\pattern". attrib ATTR_DIR includes directories besides normal files.
// 0 and the first entry, or the DOS error (DOSERR_NOFILE, DOSERR_NOPATH, DOSERR_NOMORE).
int dos_findfirst(const char* path, uint8_t attrib, dos_find* f);
int dos_findnext(dos_find* f);                             // 0, or DOSERR_NOMORE

}  // namespace korva
