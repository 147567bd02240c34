// Whole-file saves that never leave a torn file: the new contents go into a private temporary
// file beside the target, which is flushed to the disk and then put in the target's place in one
// step (rename over it, then a flush of the directory). Until the commit the target is the old
// file whole; after it, the new file whole. The DOS-style rename that never replaces
// (dos_rename) stays for the user's own Copy and Rename.
//
// Use: dos_save_begin(name, &s); write the new contents to s.temp by any means of the DOS file
// layer or the record file manager (dos_open, dos_fopen, openf), close it; then
// dos_save_commit(&s) (or dos_save_commit_pair for two files saved together) when every write succeeded, dos_save_abort(&s) otherwise.
#pragma once
#include <string>

namespace korva {

struct dos_save {
    std::string target;  // Linux path of the file to replace (a link's own target when it is one)
    std::string temp;    // Linux path of the temporary, usable as a DOS name; empty when none
};

// Creates the temporary beside the DOS name (exclusively, never following a link; a dot name, so
// directory listings never show it). Temporaries of the same target that an interrupted save
// left are removed first. 0, or -1 with the extended error (a missing directory is
// DOSERR_NOPATH); nothing is created on failure.
int dos_save_begin(const char* name, dos_save* s);

// Starts the temporary with the first `bytes` bytes of the target as it is now (a save that
// changes a few records of a file keeps the rest). A missing target gives an empty temporary.
// 0, or -1 with the extended error; the save stays open either way (abort it on failure).
int dos_save_keep(dos_save* s, int64_t bytes);

// Flushes the temporary to the disk, gives it the target's permissions (new files: 0666 less the
// umask), renames it over the target and flushes the directory. 0, or -1 with the extended error:
// then the temporary is removed and the target is untouched.
int dos_save_commit(dos_save* s);

// Two saves put in place together (files that only make sense as a pair): both temporaries are
// flushed to the disk before either is renamed, and then the two renames follow one right after
// the other, first then second, so a crash leaves the old pair, the new pair, or at worst the new
// first file beside the old second one. 0, or -1 with the extended error: a failure before the
// first rename keeps both old files; after it (a rename of the second refused) the first is new.
// Both saves are ended either way.
int dos_save_commit_pair(dos_save* first, dos_save* second);

// Removes the temporary; the target is untouched. Safe to call twice or after a commit.
void dos_save_abort(dos_save* s);

}  // namespace korva
