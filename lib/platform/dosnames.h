// DOS names on a Linux file system: '\\' and '/' both separate, a drive prefix ("C:") is
// dropped, every component is found case-insensitively against what is on disk, and a component
// that does not exist yet is created in lower case; the 8.3 rule and DOS wildcards. Part of the
// DOS file services (dosfile.h, which includes this header).
#pragma once
#include <string>
#include <vector>

namespace korva {

// The Linux path of a DOS name, resolved as described above. Existing components keep their
// on-disk spelling (an exact match first, then the lower-case one, then the first in byte
// order); missing ones are lower-cased. An empty name gives an empty path.
std::string dos_path(const char* name);

// Whether a name (no directory part) fits 8.3: a base of 1-8 and an optional extension of 1-3
// characters that DOS allows in names, with at most one dot.
bool dos_fits83(const char* name);

// DOS wildcard match of a name (no directory part) against a pattern: both are laid out as the
// 8 + 3 characters of a directory entry ('*' fills the rest of its part with '?') and compared
// position by position, '?' matching any character or the blank padding, letters without case.
// So "*.*" matches "README" and "A?.TBL" matches "A.TBL".
bool dos_match(const char* pattern, const char* name);

// The directories of PATH, split at ':' (the Linux separator); empty entries are left out.
std::vector<std::string> dos_path_dirs();

}  // namespace korva
