// DOS path names as the programs compose them: extension and backslash handling, a file's path
// in one of the project's work directories (from the environment settings), the PATH search for
// help and capability files, the check of a typed file name, and file times and lengths.
// Resolving names on disk is left to the DOS file layer (platform/dosfile.h).
#pragma once
#include <cstdint>
#include <string>

#include "foundation/memory.h"

namespace korva {

// Work-directory indexes of dir_file.
enum : int {
    DIR_RECORDS = 0, DIR_SCREENS = 1, DIR_REPORTS = 2, DIR_MENUS = 3, DIR_BATCHES = 4,
    DIR_SOURCE = 5, DIR_SOURCE2 = 6, DIR_CURRENT = 7, DIR_EXEC = 8,
};

// out: the first PATH directory's name + ext without ext, or name itself without its extension
// when no PATH directory holds it. The current directory is not searched on its own.
void find_path(const char* name, std::string& out, const char* ext);

// Installs hook (the help system's pop-up) as the help hook when it is given, and fills the help
// base name with find_path(program, ".hlp"). Returns 1.
int init_help(const char* program, help_hook hook = nullptr);
void end_help();
// The help base name that init_help found (the help system adds ".hlp" and ".ndx").
const char* help_base();

char* strip_ext(char* path);           // cuts the extension in place
char* add_bslash(char* path);          // needs room for one more character
char* del_bslash(char* path);
void add_bslash(std::string& path);
void del_bslash(std::string& path);
const char* base_name(const char* path);  // behind the last '\' or '/'
char* base_name(char* path);

// The indexed work directory, a '\' unless it ends in a separator, and the base name of name;
// a null or empty name gives the directory with one trailing separator removed. The text lies
// in a buffer that the next call overwrites; it is never cut short.
char* dir_file(const char* name, int dir);

// 1 when the name is a letter followed by letters, digits, '.' or '_'; otherwise the error box
// "Bad file name - <%s>" with the name from the first bad character on, and 0.
int check_fname(const char* name);

// The file's last-modification time in seconds since 1 January 1970, or -1 after the error box
// "fsize() : Error getting status on index file (%d)" with the C library's error number.
int64_t fsize(const char* name);
// The length of an open file (a DOS handle); the file position is kept.
int32_t fd_length(int16_t handle);

}  // namespace korva
