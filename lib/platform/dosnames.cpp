// DOS names resolved on the Linux file system (dosnames.h).
#include "platform/dosnames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/doscall.h"

namespace korva {

using namespace doscall;

namespace {

// Only A-Z change, whatever the locale; bytes of 128 and up pass through untouched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_fold(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The on-disk spelling of comp inside dir: exact, else the lower-case one, else the first in
// byte order; empty when there is none.
std::string find_component(const std::string& dir, const std::string& comp) {
    // An empty dir stands for the current directory, as at the start of a relative path.
    std::string where = dir.empty() ? "." : dir;
    struct stat st;
    // An exact match saves reading the directory. lstat does not follow links, so a dangling link
    // still counts as an existing name.
    if (lstat(join(where, comp).c_str(), &st) == 0) return comp;
    DIR* d = opendir(where.c_str());
    // A directory that can't be read gives the same answer as no match, so dos_path goes on with
    // the lower-cased component.
    if (!d) return {};
    std::string best;
    bool best_lower = false;
    while (dirent* e = readdir(d)) {
        if (!same_fold(comp, e->d_name)) continue;
        std::string name = e->d_name;
        bool is_lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        // With "README", "Readme" and "readme" on disk, "ReadMe" finds "readme"; without that one
        // it finds "README", the lower in byte order. The result does not depend on the order
        // readdir gives.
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
    // Lengths are counted in bytes, so a UTF-8 letter of two bytes uses two of the 8 base
    // positions.
    if (c >= 128) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating NUL, hence the separate test for 0.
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
        // What follows '*' in the same part is ignored: "A*B.TXT" gives the same form as "A*.TXT".
        if (*p == '*') {
            while (i < 8) out[i++] = '?';
            break;
        }
        // Characters past the eighth are dropped, not refused; the extension is cut at three in
        // the same way.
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

}  // namespace

// Walks the name from left to right, resolving each component inside the path found so far. With
// "Data" on disk but no "new.tbl" in it, "C:\DATA\NEW.TBL" becomes "/Data/new.tbl". Nothing is
// created here.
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
        // Doubled and trailing separators give empty components, which vanish.
        if (comp.empty()) continue;
        if (comp != "." && comp != "..") {
            // Once one component is missing the later ones are not looked up, since nothing can
            // exist below it.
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
    // A bare "C:" means the current directory, while an empty name stays empty.
    if (cur.empty() && drive) return ".";
    return cur;
}

// A leading dot gives an empty base, so Linux hidden files do not fit. A second dot fails in
// name_char, and a trailing dot fails for its empty extension.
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

// A '?' in the name is not a wildcard; only the pattern's side is tested for it. "*" alone leaves
// the extension blank and so matches only names without one, unlike "*.*".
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
    // An i equal to the size is one last empty entry, which is skipped; i then passes the size and
    // the loop ends. "/bin::/usr/bin" gives two directories.
    while (i <= s.size()) {
        size_t j = s.find(':', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) dirs.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return dirs;
}

}  // namespace korva
