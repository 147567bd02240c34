// Find first / find next over a Linux directory (dosfind.h).
#include "platform/dosfind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/doscall.h"

namespace korva {

using namespace doscall;

namespace {

// Packed DOS time and date of a modification time (0 before 1980).
void pack_time(int64_t t, uint16_t* ftime, uint16_t* fdate) {
    // The fields hold local time, and seconds go in halved because they have only 5 bits: 13:45:30
    // packs to 13<<11 | 45<<5 | 15, which is 0x6DAF. An odd second is lost here but stays in
    // mtime.
    time_t tt = static_cast<time_t>(t);
    struct tm tm;
    *ftime = *fdate = 0;
    if (!localtime_r(&tt, &tm) || tm.tm_year < 80) return;
    *ftime = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    *fdate = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// Takes the next pending name that still has a status and fills the block from it.
int find_take(dos_find* f) {
    // Names were collected earlier, so a file deleted since then fails the status call and is
    // passed over instead of ending the search.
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
    // A search that matched nothing ends here too, so dos_findfirst then reports DOSERR_NOMORE
    // just as dos_findnext does at the end.
    set_dos_error(DOSERR_NOMORE, 8);
    return DOSERR_NOMORE;
}

std::string upper_of(const std::string& s) {
    std::string u = s;
    std::transform(u.begin(), u.end(), u.begin(), upper);
    return u;
}

}  // namespace

// Reads the whole directory at once and leaves the matches in the block, so dos_findnext needs no
// open directory. "C:\DATA\*.TBL" splits into "/DATA/" and "*.TBL".
int dos_findfirst(const char* path, uint8_t attrib, dos_find* f) {
    std::string s = path ? path : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    auto slash = s.find_last_of('/');
    // The slash stays with the directory part, so "\*.*" searches "/" and not the current
    // directory.
    std::string dirpart = slash == std::string::npos ? "" : s.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? s : s.substr(slash + 1);
    f->pending.clear();
    f->dir = dirpart.empty() ? "." : dos_path(dirpart.c_str());
    if (f->dir.empty()) f->dir = "/";

    DIR* d = opendir(f->dir.c_str());
    if (!d) {
        int e = errno;
        set_error(e, op::other, LOCUS_BLOCK);
        missing_is_path();
        return dos_extended_error().code;
    }
    bool want_dirs = attrib & ATTR_DIR;
    std::vector<std::pair<std::string, std::string>> found;  // upper-cased, actual
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            // Both names skip the 8.3 test below, which would refuse them for their empty base.
            if (!want_dirs || f->dir == "/" || !dos_match(pattern.c_str(), name.c_str())) continue;
        } else {
            if (!dos_fits83(name.c_str()) || !dos_match(pattern.c_str(), name.c_str())) continue;
            struct stat st;
            // stat follows links: a link to a directory counts as a directory, and a dangling link
            // is left out.
            if (stat(join(f->dir, name).c_str(), &st) != 0) continue;
            // Anything neither directory nor regular file, such as a pipe or device, is not
            // listed.
            if (S_ISDIR(st.st_mode) ? !want_dirs : !S_ISREG(st.st_mode)) continue;
        }
        found.emplace_back(upper_of(name), name);
    }
    closedir(d);
    // Sorting puts equal upper-cased names side by side, which std::unique relies on.
    std::sort(found.begin(), found.end());
    // Names that differ only in case show once, as the name resolution would find it.
    found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                found.end());
    // Stored backwards because find_take pops from the end.
    for (auto it = found.rbegin(); it != found.rend(); ++it) f->pending.push_back(it->second);
    return find_take(f);
}

int dos_findnext(dos_find* f) { return find_take(f); }

}  // namespace korva
