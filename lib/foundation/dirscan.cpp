// Directory scans (see dirscan.h) on the DOS layer's find first / find next.
#include "foundation/dirscan.h"

#include <cstring>

#include "foundation/paths.h"
#include "foundation/slist.h"
#include "foundation/strings.h"

namespace korva {

namespace {

// The path of a name found in dir; an empty directory is the current one, as for the search.
std::string in_dir(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    std::string p = dir;
    add_bslash(p);
    return p + name;
}

int16_t item_order(const void* a, const void* b) {
    auto* x = static_cast<const dir_item*>(a);
    auto* y = static_cast<const dir_item*>(b);
    if (x->kind != y->kind) return x->kind < y->kind ? -1 : 1;
    int c = std::strncmp(x->name, y->name, sizeof x->name);  // glibc compares as unsigned bytes
    return int16_t(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// The walk that next_basefile keeps between calls.
struct basefile_state {
    dir_scan* scan = nullptr;
    std::string dir, base;
};
// One walk for the whole program: a walk with another directory or base, begun before this one has
// ended, replaces it.
basefile_state kept;

}  // namespace

dir_scan* dir_open(const char* dir) {
    auto* s = new dir_scan;
    s->dir = dir ? dir : "";
    return s;
}

// Uses the scan's path for two things: first the search path, then the name found, which stays
// valid until the next call or dir_close. started is set only after a hit, so a scan whose first
// search failed searches afresh with the next call's pattern.
const char* dir_next(dir_scan* scan, const char* pattern) {
    int r;
    if (!scan->started) {
        scan->path = scan->dir;
        if (!scan->path.empty()) add_bslash(scan->path);
        scan->path += pattern;
        r = dos_findfirst(scan->path.c_str(), ATTR_DIR, &scan->find);
    } else {
        r = dos_findnext(&scan->find);
    }
    if (r != 0) return nullptr;
    scan->path = scan->find.name;
    scan->started = 1;
    return scan->path.c_str();
}

void dir_close(dir_scan* scan) { delete scan; }

int16_t list_dir(const char* dir, const char* pattern, int16_t what) {
    std::string pat = upper_text(pattern);
    int16_t h = slist_new(item_order, int16_t(sizeof(dir_item)));
    if (h < 0) return -1;
    dir_scan* scan = dir_open(dir);
    while (const char* found = dir_next(scan, pat.c_str())) {
        std::string name = upper_text(found);
        if (name == "." || name[0] == '_') continue;
        int16_t kind;
        if (name == "..") {
            kind = DIR_KIND_DIR;
        } else {
            dos_stat_t st;
            // scan->path holds only the bare name by now, so the full path is built from
            // scan->dir.
            if (dos_stat(in_dir(scan->dir, name.c_str()).c_str(), &st) != 0) continue;
            kind = (st.attrib & ATTR_DIR) ? DIR_KIND_DIR : DIR_KIND_FILE;
        }
        if (!(kind & what)) continue;
        // Zeroed first, so that the name, cut to 13 characters, keeps its ending null.
        dir_item item{};
        std::strncpy(item.name, name.c_str(), sizeof item.name - 1);
        item.kind = kind;
        if (slist_add(h, &item, 0) != 0) {
            dir_close(scan);
            // The half-filled list is freed here, as the caller gets only -1 and no handle to
            // free.
            slist_free(h);
            return -1;
        }
    }
    dir_close(scan);
    return h;
}

const char* next_basefile(const char* dir, const char* base) {
    if (!dir) dir = "";
    if (!base) base = "";
    // Ending the old walk clears kept.scan, so the next test opens a scan for the new directory or
    // base.
    if (kept.scan && (kept.dir != dir || kept.base != base)) end_basefile();
    if (!kept.scan) {
        kept.scan = dir_open(dir);
        kept.dir = dir;
        kept.base = base;
    }
    while (const char* found = dir_next(kept.scan, "*.*")) {
        if (!std::strcmp(found, ".") || !std::strcmp(found, "..") || found[0] == '_') continue;
        dos_stat_t st;
        if (dos_stat(in_dir(kept.dir, found).c_str(), &st) != 0 || (st.attrib & ATTR_DIR)) continue;
        // strip_ext works on a copy, because found is the scan's own text and goes back to the
        // caller with its extension. With base INVOICE, both INVOICE.DAT and INVOICE.SCR match.
        std::string stem = found;
        strip_ext(stem.data());
        if (std::strcmp(stem.c_str(), base) == 0) return found;
    }
    end_basefile();
    return nullptr;
}

void end_basefile() {
    if (kept.scan) dir_close(kept.scan);
    // Resetting the pointer lets this be called again without deleting the scan twice;
    // basefile_walk relies on that when its walk has already run to the end.
    kept = basefile_state{};
}

}  // namespace korva
