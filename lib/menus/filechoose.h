// File choosers and file operations: a work directory's files matching a pattern shown by base
// name in a pick list, and the Copy, Rename and Delete dialogs, which act on every file of the
// chosen base name whatever its extension. Directory scans are lib/foundation/dirscan.h; every
// file operation goes through the DOS file layer.
#pragma once
#include <cstdint>

namespace korva {

// Text of a directory entry without its extension (a static buffer).
const char* base_text(const void* item);

// One file chosen: its base name, lower-cased, in result (9 bytes) and 0; 1 when the directory
// cannot be listed; 3 on Esc or when no file matches ("No Entries Found!").
int choose_file(int row, int col, int rows, const char* dir, const char* pattern, char* result,
                int help);

// "%s %s not found\ncreate it ?" with kind and name: 1 Yes, 0 No.
int ask_create(const char* name, const char* kind, int def);

void copy_files(int row, int col, const char* dir, const char* pattern, int help);
void rename_files(int row, int col, const char* dir, const char* pattern, int help);
void delete_files(int row, int col, const char* dir, const char* pattern, int help);
// The Copy (mode 0) and Rename (mode 1) dialog.
void copy_dialog(int row, int col, const char* dir, const char* pattern, int help, int mode);

// 0 done, 1 failure. A target that is the source file itself is refused untouched.
int copy_file(const char* target, const char* source);
// 0 done, other on failure; never replaces an existing file.
int rename_file(const char* oldname, const char* newname);

// Results of copy_base and delete_base besides 0 (done) and a failing step's result.
constexpr int BASE_NONE = 2;  // no file of that base name
constexpr int BASE_SELF = 3;  // the target is the source itself (already reported)

// Copies (mode 0) or renames (mode 1) every file of the base name from srcdir into dstdir
// under the target name, keeping each extension. An existing target is asked about (copy) or
// reported and skipped (rename).
int copy_base(const char* dstdir, const char* target, const char* srcdir, const char* base,
              int mode);
// Deletes every file of the base name in dir.
int delete_base(const char* dir, const char* base);

}  // namespace korva
