// Private temporary files: a new file with a name no other file has, created exclusively (never
// an existing file, never through a link) and readable and writable by this user alone, so that
// two programs at once never share one and nobody else can plant a link in its place.
#pragma once
#include <cstdint>
#include <string>

namespace korva {

// Creates "<dir>/<prefix>XXXXXX<ext>" with the X's replaced, in the DOS directory dir (the
// current directory when empty). Returns the open handle (read and write, close-on-exec) and
// sets *name to the file's path, usable as a DOS name; -1 when no file could be made.
int16_t dos_create_private(const char* dir, const char* prefix, const char* ext, std::string* name);

// Work files that must keep their name for a whole run (a program closes and opens them again)
// and still never outlive it for long: "<prefix><this process's id in 6 hex digits><ext>", a
// name no other running process has (8.3 with a prefix of 2 and ".tmp"). The name alone.
std::string dos_owned_name(const char* prefix, const char* ext);

// Removes the files named by dos_owned_name in dir whose process no longer runs (ended however,
// kill -9 included); a running program's file is left. The number removed.
int dos_remove_orphans(const char* dir, const char* prefix, const char* ext);

}  // namespace korva
