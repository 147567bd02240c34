// Import of menus of the older version 1.3: the 68-byte records of their menu file and the
// uncompressed 1840-byte screen records of their screen file, as read; the File > Import action
// that turns such a menu into a new open menu of the current format; the painter's import hook
// that fills a new screen from the old screen file; the real-number picture used for the version
// in the refusal. The new menu's files and lists are menufile.h's and prompts.h's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "choicesmith/menufile.h"

namespace korva {

constexpr int16_t M13REC_LEN = 68;
constexpr int16_t M13SCREEN_LEN = 1840;  // 23 rows of 80 columns, one plane
constexpr int16_t M13_VERSION = 13;      // the only version imported; 0 counts as 13
constexpr int M13_NAME_LEN = 10;         // the 1.3 name, and its help and next-program fields

// A 1.3 menu read whole. The prompts are new prompt-list records in file order, with their order
// numbers 1, 2, 3 ... and everything the import sets already set.
struct menu13_image {
    int16_t version = 0;     // as stored (0 already counted as 13)
    uint16_t records = 0;    // n: the header and n - 1 prompts
    uint16_t screens = 0;    // at least 1
    char help[M13_NAME_LEN + 1] = {};
    char next[M13_NAME_LEN + 1] = {};
    int16_t type = 0;        // the current type (0-4 into "APSDN"): 1.3's 1 is 0
    std::vector<prmnode*> prompts;
    menu13_image() = default;
    menu13_image(const menu13_image&) = delete;
    menu13_image& operator=(const menu13_image&) = delete;
    ~menu13_image();
};

// What the reader found.
enum : int { M13_OK = 0, M13_DAMAGED = 1, M13_OTHER_VERSION = 2 };

// Reads an open 1.3 menu file (any record length: the reader moves bytes by offset, after
// checking the file's length). M13_OK; M13_OTHER_VERSION with img.version set; M13_DAMAGED with
// the reason in msg (a file shorter than its header, not whole records, a record count the file
// does not hold, a screen count out of range). Screen numbers, attributes and the yes/no fields
// of the prompts are held within their ranges, as the current format's reader holds them.
int read_menu13(int16_t fd, menu13_image& img, std::string& msg);
// The same on a path; a file that cannot be opened is M13_DAMAGED with its message.
int read_menu13_file(const char* path, menu13_image& img, std::string& msg);

// Screen n of a 1.3 screen file into the two planes (room bytes each; the rest of a plane is
// left alone): 1 read, 0 the file cannot be opened, -1 the file does not hold screen n.
int read_screen13(const char* path, int n, uint8_t* chars, uint8_t* attrs, size_t room);

// The File > Import action.
void import_13();

// The current page blanked and filled with screen n of the 1.3 screen file being imported: 1, or
// 0 after "Text file %s not found" (or the damaged-file message) with the page left blank.
int load_screen(int n);
// The painter's import hook (paint_host.import_load): screen `first` of the 1.3 screen file.
void import_load(int first);

// A real number laid out by a numeric picture ("9.9", "zz9.99" ...), in a static buffer that the
// next call overwrites; a value with more integer digits than the picture has places starts with
// '?'.
const char* format_real(double value, const char* picture);

}  // namespace korva
