// Directory scans: the names of a directory that match a DOS wildcard pattern, as a sorted item
// list of 16-byte entries (list_dir) or as a walk over the files sharing a base name
// (next_basefile, for copying, renaming or deleting a definition with its companion files).
// Finding and matching names is the DOS file layer's (platform/dosfile.h); the lists are slist's.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dosfile.h"

namespace korva {

// One scan of a directory. Each scan has its own find block, so scans never disturb one
// another.
struct dir_scan {
    std::string dir;
    std::string path;  // the search path, then each name found
    int16_t started = 0;
    dos_find find;
};

dir_scan* dir_open(const char* dir);
// The next name matching pattern (upper case, "." and ".." included), or null; the pattern is
// taken on the first call. The name stays in the scan until the next call.
const char* dir_next(dir_scan* scan, const char* pattern);
void dir_close(dir_scan* scan);

// The item of a directory listing: 16 bytes.
constexpr int16_t DIR_KIND_FILE = 1;
constexpr int16_t DIR_KIND_DIR = 2;
struct dir_item {
    char name[14];
    int16_t kind;
};
static_assert(sizeof(dir_item) == 16);

// A sorted item list (files before directories, then names in byte order) of the names that
// match pattern, of the kinds asked for (bit values DIR_KIND_FILE, DIR_KIND_DIR), or -1 when no
// list can be made. "." and names beginning with '_' are left out; a missing directory gives an
// empty list; an entry whose status cannot be read is skipped.
int16_t list_dir(const char* dir, const char* pattern, int16_t what);

// Each call gives the next file of dir whose name without extension is base (upper case), then
// null after the last. A call with another directory or base name starts a fresh walk, as does
// any call after end_basefile; a caller that stops before the end calls end_basefile (or uses
// basefile_walk, which does it on leaving scope).
const char* next_basefile(const char* dir, const char* base);
void end_basefile();

class basefile_walk {
public:
    basefile_walk(const char* dir, const char* base) : dir_(dir), base_(base) { end_basefile(); }
    ~basefile_walk() { end_basefile(); }
    basefile_walk(const basefile_walk&) = delete;
    basefile_walk& operator=(const basefile_walk&) = delete;
    const char* next() { return next_basefile(dir_.c_str(), base_.c_str()); }

private:
    std::string dir_, base_;
};

}  // namespace korva
