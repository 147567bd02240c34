// A menu's files: the 92-byte records of the .mnu file (header, prompts, the Date and Time
// extra fields) and the in-memory prompt record, the reader that checks a file before anything
// of it is used, the menu file's open, create and save, and the screen file (.mxt) moved into
// and out of the work file that the painter edits. The planes of a screen belong to the
// painter's pages; the packed form of the screen file to rlcompress.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "choicesmith/menustate.h"

namespace korva {

constexpr int16_t MNUREC_LEN = 92;
constexpr uint16_t MENU_VERSION = 20;
constexpr uint16_t ORDER_DATE = 19998, ORDER_TIME = 19999;
constexpr uint16_t PRM_ON = 0x200;  // an extra field is used; set on every new prompt
constexpr int PRM_PROGRAM_LEN = 10, PRM_PROMPT_LEN = 30, PRM_MASK_LEN = 20;
constexpr int MAX_SCREENS = 255;    // a prompt's screen number is one byte

// A prompt or extra field as the lists hold it.
struct prmnode {
    char* program;  // 11 bytes
    char* prompt;   // 31 bytes
    char* mask;     // 21 bytes
    uint8_t plen;
    uint8_t screen, row, col;
    uint16_t attr;
    char submenu, ret;
    uint16_t opts[5];  // preview row, column, width, height; the order number
    int16_t saved_row, saved_col;
    uint16_t flags;
    uint16_t kind;     // the slot current when made: 0 prompt, 18 extra field, 19 Design
};

// A new record for list slot `slot`: in the prompt slot at the next-prompt position with PRM_ON,
// elsewhere at (1, 1) with no flags.
prmnode* prm_new(int16_t slot);
void prm_free(void* rec);
void prm_set_prompt(prmnode* p, const char* text);

// Records in file form and back (buf holds MNUREC_LEN bytes).
void encode_hdr(const mnuhdr& h, uint8_t* buf);
void decode_hdr(const uint8_t* buf, mnuhdr& h);
void encode_prm(const prmnode& p, uint8_t* buf);
prmnode* decode_prm(const uint8_t* buf, uint16_t kind);
// Holds a prompt read from a file within what the tables and the pages take: attribute 1-15,
// screen 1..screens, row and column from 1, the yes/no fields 'Y' or 'N'.
void hold_prompt(prmnode* p, int screens);

// A .mnu file read whole: the header, the prompts in file order and the two extra fields.
struct menu_image {
    mnuhdr hdr;
    std::vector<prmnode*> prompts;
    prmnode* extras[2] = {nullptr, nullptr};
    menu_image() = default;
    menu_image(const menu_image&) = delete;
    menu_image& operator=(const menu_image&) = delete;
    ~menu_image();
};

// Reads an open .mnu (record length MNUREC_LEN): 0, or 1 with the reason in msg (a short
// file, another version, counts that the file cannot hold, a bad screen-file name). Values that
// index tables (menu type, attributes, positions) are held within their ranges.
int read_menu(int16_t fd, menu_image& img, std::string& msg);
// The same on a path (opened and closed here).
int read_menu_file(const char* path, menu_image& img, std::string& msg);

// Paths in the menus directory: name + ext, and the work file.
std::string menu_path(const char* name, const char* ext);
std::string work_path();

// The File > Open dialog: chooses a menu and loads it; the chooser's last key. The menu name is
// empty afterwards when nothing was loaded.
int open_dialog();
// Loads the open menu file menu_fd: header checks, the lists, the pages, the screens. 1 when the
// menu is open, else 0 (both files closed, the name emptied, after a message).
int load_menu();
// The new menu file for menu_name, after the create question: 1 made and open, 0 refused or
// failed. Sets the new bit.
int create_menu_file();
// Writes the .mnu under name (the lists and menu_hdr) in one safe save and keeps it open as
// menu_fd; 1, or 0 after a message with the old file kept.
int save_menu_file(const char* name);
// The menu saved under name as a pair: the screen file (from the work file or, when there is
// none, copied from the screen file of `from`) and the .mnu are both written and flushed before
// either replaces its old file, then put in place one right after the other. 1, or 0 after a
// message with the old files kept; menu_fd is open afterwards on the menu that is current.
int save_menu(const char* name, const char* from);
// The work file into the screen file of name (packed when compress_screens); 1, or 0 after a
// message with the old screen file kept. Nothing to do (1) when there is no work file.
int save_screen_file(const char* name);
// The screen file into the work file: 1, or 0 when the screen file is damaged (after a
// message). Failures of the work file end the program through the launcher.
int load_screen_file();
// The work file open for the painter: loaded from the screen file again when a save closed it or
// Copy deleted it. 1, or 0 when the screen file is damaged (after a message).
int ready_work_file();
// Closes the menu file and the work file and deletes the work file.
void close_menu_files();

// The prompt list's records that a save writes, in list order (not marked deleted).
std::vector<prmnode*> kept_prompts();

}  // namespace korva
