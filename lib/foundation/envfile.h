// The environment file korva.env: one 2048-byte record of version 20 in the directory of HOME,
// read once at start-up through the record file manager. This module owns the settings it holds
// (editor, work directories, generation options, labels ...); the attribute sets and the key
// remap table belong to the screen layer, which hands them to read_env to be filled.
#pragma once
#include <cstdint>
#include <string>

namespace korva {

constexpr int ENV_VERSION = 20;
constexpr int ENV_RECLEN = 2048;
constexpr int ENV_DIRS = 8;       // project, executables, menus, records, reports, screens, source, batches
constexpr int ENV_DIRLEN = 128;
constexpr int ENV_EDITLEN = 10;
constexpr int ENV_TEXTLEN = 12;
constexpr int ENV_GENOPTS = 10;
constexpr int ENV_LABELS = 18;
constexpr int ENV_LABELLEN = 10;  // characters; each label field is 11 bytes with its NUL
constexpr int ENV_MAX_STRUCTURE = 12;  // file-structure indexes 0-12: codes '1' to '='
constexpr int ENV_MAX_KEY = 511;       // key codes: characters 1-255 and named keys 257-511

// Field offsets of the record.
enum : int {
    ENV_OFF_VERSION = 0,
    ENV_OFF_SETTING = 2,
    ENV_OFF_STRUCTURE = 4,
    ENV_OFF_COLOUR = 6,
    ENV_OFF_MONO = 22,
    ENV_OFF_EDITOR = 38,
    ENV_OFF_DIRS = 48,
    ENV_OFF_REMAP = 1072,
    ENV_OFF_TEXT = 1584,
    ENV_OFF_GENOPTS = 1620,
    ENV_OFF_COMPRESS = 1640,
    ENV_OFF_LABELS = 1642,
    ENV_OFF_LEFTHAND = 1840,
    ENV_OFF_FIELDOPT = 1842,
};

// Indexes of key_labels.
enum : int {
    LBL_ACCEPT, LBL_CANCEL, LBL_EXIT, LBL_HELP, LBL_MENU, LBL_NO, LBL_OK, LBL_POPUP, LBL_SELECT,
    LBL_TOGGLE, LBL_YES, LBL_RESIZE, LBL_MOVE, LBL_CHOICES, LBL_SCROLL, LBL_RESCAN, LBL_INVOKE,
    LBL_CONTINUE,
};

// The settings, as the program holds them (values, not the stored value + 1).
struct envrec {
    int16_t env_setting;
    int16_t def_structure;  // index: a new table's code is '1' + def_structure
    uint8_t attr_colour[16];
    uint8_t attr_mono[16];
    char env_editor[ENV_EDITLEN + 1];
    char env_dirs[ENV_DIRS][ENV_DIRLEN + 1];
    uint16_t key_remap[256];
    char env_text[ENV_TEXTLEN + 1];
    int16_t gen_opts[ENV_GENOPTS];
    int16_t compress_screens;
    char key_labels[ENV_LABELS][ENV_LABELLEN + 1];
    int16_t left_handed;
    int16_t field_option;
};

// The program's settings; the defaults until read_env finds a file. The attribute sets and the
// remap table here are the file's (left as they were when no file was read).
extern envrec env;
extern bool env_found;  // the last read_env loaded a file

// The settings under the names the other modules use.
inline int16_t& def_structure = env.def_structure;
inline char (&env_editor)[ENV_EDITLEN + 1] = env.env_editor;
inline char (&env_dirs)[ENV_DIRS][ENV_DIRLEN + 1] = env.env_dirs;
inline int16_t (&gen_opts)[ENV_GENOPTS] = env.gen_opts;
inline int16_t& compress_screens = env.compress_screens;
inline char (&key_labels)[ENV_LABELS][ENV_LABELLEN + 1] = env.key_labels;
inline int16_t& left_handed = env.left_handed;
inline int16_t& field_option = env.field_option;

// What read_env fills for the screen layer when the file is found: the current and the
// alternate attribute set (16 bytes each; on a monochrome screen the monochrome set becomes the
// current one) and the key remap table (256 entries). Without a file they keep their values.
struct env_screen {
    uint8_t* current_set;
    uint8_t* alternate_set;
    bool mono;
    uint16_t* key_remap;
};

// Loads the settings from korva.env, or sets the defaults. A file of another version is deleted;
// a version-20 file shorter than 2048 bytes ends the program (the record manager's short read).
void read_env(const env_screen* screen = nullptr);
// Writes the settings as record 0 of korva.env (attribute sets and remap table from screen, or
// from env when null).
void write_env(const env_screen* screen = nullptr);

// The defaults of every setting this module owns (attribute sets and remap table untouched).
void env_defaults();

// The file's DOS path: home (or "." when null), a '\' unless it ends in a separator ('\' or
// '/'), then "korva.env". env_path composes it from HOME on the first call and keeps it;
// env_relocate makes the next call take HOME again (a new start, a test's own HOME).
std::string env_path_for(const char* home);
const char* env_path();
void env_relocate();

// Bounds the values read from a file before they are used, each replaced by its default when
// out of bounds: a file-structure index outside 0-12, a directory, editor or label holding a
// control character, a remap entry that is not a key code (1-511). The
// attribute sets are left: every byte is an attribute. Returns how many values were replaced.
int env_check(envrec& e);

// The record in file form and back (buf holds ENV_RECLEN bytes).
void env_encode(const envrec& e, uint8_t* buf);
void env_decode(const uint8_t* buf, envrec& e);

}  // namespace korva
