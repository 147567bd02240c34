// korva.env: the 2048-byte settings record, its defaults, and reading and writing it through the
// record file manager. Fields are taken from the record one by one at their offsets, little
// endian, texts bounded by their field widths.
#include "foundation/envfile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "platform/dosfile.h"

namespace korva {

namespace {

// Keeps the program's settings in one global record and moves them to and from a fixed-size file
// record. Reading goes from the file's version and size through decoding and a check of the values
// to the screen layer's attribute sets and key table; a missing or unusable file leaves the
// defaults in force. Writing takes the sets and keys back from the screen layer, encodes a copy of
// the record and stores it as record 0. Encoding and decoding use the same offsets and widths, so
// a change to one needs the same change to the other.
const char* const default_dirs[ENV_DIRS] = {
    ".\\", ".\\exe", ".\\menus", ".\\records", ".\\reports", ".\\screens", ".\\src", ".\\batches",
};

const int16_t default_gen_opts[ENV_GENOPTS] = {1, 95, 0, 0, 1, 1, 1, 0, 1, 0};

const char* const default_labels[ENV_LABELS] = {
    "Accept", "Cancel", "Exit", "Help", "Menu", "No", "Ok", "Popup", "Select", "Toggle", "Yes",
    "Resize", "Move", "Choices", "Scroll", "Rescan", "Invoke", "Continue",
};

// Leaves the two attribute sets and the key table alone, so env_defaults on the live record keeps
// whatever these hold; initial_env fills the key table itself.
void set_defaults(envrec& e) {
    e.env_setting = 1;
    e.def_structure = 7;
    e.env_editor[0] = '\0';
    for (int i = 0; i < ENV_DIRS; ++i) copy_max(e.env_dirs[i], default_dirs[i], ENV_DIRLEN);
    e.env_text[0] = '\0';
    memcpy(e.gen_opts, default_gen_opts, sizeof e.gen_opts);
    e.compress_screens = 1;
    for (int i = 0; i < ENV_LABELS; ++i) copy_max(e.key_labels[i], default_labels[i], ENV_LABELLEN);
    e.left_handed = 0;
    e.field_option = 1;
}

envrec initial_env() {
    envrec e{};
    set_defaults(e);
    // The default entry is 256 plus its own index: entry 59 holds 315. Entry 0 stays 0, and
    // env_check passes over it as well.
    for (int i = 1; i < 256; ++i) e.key_remap[i] = static_cast<uint16_t>(256 + i);
    return e;
}

}  // namespace

envrec env = initial_env();
bool env_found = false;

void env_defaults() { set_defaults(env); }

std::string env_path_for(const char* home) {
    // A null or empty home means the current directory, so the text is not empty when back() looks
    // at it. C:\KORVA gives C:\KORVA\korva.env.
    std::string p = home && *home ? home : ".";
    if (p.back() != '\\' && p.back() != '/') p += '\\';
    return p + "korva.env";
}

namespace {
std::string located;  // the file's path, taken from HOME on first use; empty: not yet
}  // namespace

const char* env_path() {
    // HOME is looked up once; a later change to it counts only after env_relocate, which also ends
    // the life of the pointer returned here.
    if (located.empty()) located = env_path_for(getenv("HOME"));
    return located.c_str();
}

void env_relocate() { located.clear(); }

void env_encode(const envrec& e, uint8_t* buf) {
    // Clears the whole record first, so bytes that belong to no field are written as zeros.
    memset(buf, 0, ENV_RECLEN);
    put16(buf + ENV_OFF_VERSION, ENV_VERSION);
    // The setting and the structure are stored one higher than in memory, so structure 7 goes out
    // as 8; env_decode takes the one off again.
    put16s(buf + ENV_OFF_SETTING, static_cast<int16_t>(e.env_setting + 1));
    put16s(buf + ENV_OFF_STRUCTURE, static_cast<int16_t>(e.def_structure + 1));
    memcpy(buf + ENV_OFF_COLOUR, e.attr_colour, 16);
    memcpy(buf + ENV_OFF_MONO, e.attr_mono, 16);
    pad_field(buf + ENV_OFF_EDITOR, e.env_editor, ENV_EDITLEN);
    for (int i = 0; i < ENV_DIRS; ++i) pad_field(buf + ENV_OFF_DIRS + i * ENV_DIRLEN, e.env_dirs[i], ENV_DIRLEN);
    for (int i = 0; i < 256; ++i) put16(buf + ENV_OFF_REMAP + 2 * i, e.key_remap[i]);
    pad_field(buf + ENV_OFF_TEXT, e.env_text, ENV_TEXTLEN);
    for (int i = 0; i < ENV_GENOPTS; ++i) put16s(buf + ENV_OFF_GENOPTS + 2 * i, e.gen_opts[i]);
    put16s(buf + ENV_OFF_COMPRESS, e.compress_screens);
    for (int i = 0; i < ENV_LABELS; ++i)
        pad_field(buf + ENV_OFF_LABELS + i * (ENV_LABELLEN + 1), e.key_labels[i], ENV_LABELLEN + 1);
    put16s(buf + ENV_OFF_LEFTHAND, e.left_handed);
    put16s(buf + ENV_OFF_FIELDOPT, e.field_option);
}

// Takes the values as they stand and does not look at the version: read_env tests that beforehand
// and runs env_check afterwards.
void env_decode(const uint8_t* buf, envrec& e) {
    e.env_setting = static_cast<int16_t>(get16s(buf + ENV_OFF_SETTING) - 1);
    e.def_structure = static_cast<int16_t>(get16s(buf + ENV_OFF_STRUCTURE) - 1);
    memcpy(e.attr_colour, buf + ENV_OFF_COLOUR, 16);
    memcpy(e.attr_mono, buf + ENV_OFF_MONO, 16);
    copy_max(e.env_editor, buf + ENV_OFF_EDITOR, ENV_EDITLEN);
    for (int i = 0; i < ENV_DIRS; ++i) copy_max(e.env_dirs[i], buf + ENV_OFF_DIRS + i * ENV_DIRLEN, ENV_DIRLEN);
    copy_max(e.env_text, buf + ENV_OFF_TEXT, ENV_TEXTLEN);
    for (int i = 0; i < 256; ++i) e.key_remap[i] = get16(buf + ENV_OFF_REMAP + 2 * i);
    for (int i = 0; i < ENV_GENOPTS; ++i) e.gen_opts[i] = get16s(buf + ENV_OFF_GENOPTS + 2 * i);
    e.compress_screens = get16s(buf + ENV_OFF_COMPRESS);
    for (int i = 0; i < ENV_LABELS; ++i)
        copy_max(e.key_labels[i], buf + ENV_OFF_LABELS + i * (ENV_LABELLEN + 1), ENV_LABELLEN);
    e.left_handed = get16s(buf + ENV_OFF_LEFTHAND);
    e.field_option = get16s(buf + ENV_OFF_FIELDOPT);
}

namespace {

// A text that the screen can show as it is: no control characters, which would move the
// cursor or change colours on the way out.
bool plain_text(const char* s) {
    // The cast keeps bytes from 128 up, such as accented letters, from turning negative and
    // counting as control characters where char is signed.
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) < 32 || *s == 127) return false;
    return true;
}

}  // namespace

// Repairs the record field by field, so one bad value does not cost the user the other settings.
// The result is the number of values replaced; 0 means the record was left as it was.
int env_check(envrec& e) {
    int replaced = 0;
    if (e.def_structure < 0 || e.def_structure > ENV_MAX_STRUCTURE) {
        e.def_structure = 7;
        ++replaced;
    }
    for (int i = 0; i < ENV_DIRS; ++i)
        if (!plain_text(e.env_dirs[i])) {
            copy_max(e.env_dirs[i], default_dirs[i], ENV_DIRLEN);
            ++replaced;
        }
    if (!plain_text(e.env_editor)) {
        e.env_editor[0] = '\0';
        ++replaced;
    }
    for (int i = 0; i < ENV_LABELS; ++i)
        if (!plain_text(e.key_labels[i])) {
            copy_max(e.key_labels[i], default_labels[i], ENV_LABELLEN);
            ++replaced;
        }
    for (int i = 1; i < 256; ++i)
        if (e.key_remap[i] < 1 || e.key_remap[i] > ENV_MAX_KEY) {
            e.key_remap[i] = static_cast<uint16_t>(256 + i);
            ++replaced;
        }
    return replaced;
}

void read_env(const env_screen* screen) {
    // Cleared first, so that each early return below leaves it false; it turns true only once the
    // record has been taken over.
    env_found = false;
    const char* path = env_path();
    int16_t h;
    if (openf(path, OPEN_EXISTING, ENV_RECLEN, &h) < 0) {
        env_defaults();
        return;
    }
    // The version is looked at directly, so that a file too short to hold it is simply one of
    // another version rather than a failed transfer.
    uint8_t head[14] = {};
    // A failed seek counts as -1 bytes and so is treated like another version. The version is
    // taken from byte 0, so ENV_OFF_VERSION has to stay 0.
    int32_t got = dos_seek(h, 0, DOS_SEEK_SET) < 0 ? -1 : dos_read(h, head, sizeof head);
    if (got < 2 || get16(head) != ENV_VERSION) {
        closef(h);
        // With the file gone, the next write_env makes a new one through OPEN_CREATE.
        dos_unlink(path);
        env_defaults();
        return;
    }
    // A file of this version cut short (an interrupted write of the program that writes it) is
    // replaced by the defaults like one of another version, and the user is told which file.
    const int32_t size = sizef(h);
    // Tested before get_rec, which asks for a whole record. A negative size also lands here and is
    // reported as 0 bytes.
    if (size < ENV_RECLEN) {
        closef(h);
        dos_unlink(path);
        env_defaults();
        report_error("Settings file %s is damaged:\nit holds %d of %d bytes; the default settings are used", path,
                     size < 0 ? 0 : size, ENV_RECLEN);
        return;
    }
    std::vector<uint8_t> buf(ENV_RECLEN);
    uint8_t* rec = buf.data();
    get_rec(h, 0, rec);
    env_decode(rec, env);
    env_check(env);
    if (screen) {
        memcpy(screen->current_set, env.attr_colour, 16);
        memcpy(screen->alternate_set, env.attr_mono, 16);
        // The file holds the colour set and the mono set in fixed places. On a mono screen the two
        // change places, so that current_set holds the mono attributes; write_env turns them back.
        if (screen->mono) {
            uint8_t t[16];
            memcpy(t, screen->current_set, 16);
            memcpy(screen->current_set, screen->alternate_set, 16);
            memcpy(screen->alternate_set, t, 16);
        }
        if (screen->key_remap) memcpy(screen->key_remap, env.key_remap, sizeof env.key_remap);
    }
    closef(h);
    env_found = true;
}

void write_env(const env_screen* screen) {
    // Works on a copy, so the screen's live sets and key table reach the file without changing
    // env.
    envrec e = env;
    if (screen) {
        memcpy(e.attr_colour, screen->mono ? screen->alternate_set : screen->current_set, 16);
        memcpy(e.attr_mono, screen->mono ? screen->current_set : screen->alternate_set, 16);
        if (screen->key_remap) memcpy(e.key_remap, screen->key_remap, sizeof e.key_remap);
    }
    const char* path = env_path();
    int16_t h;
    // An existing file is tried first and has its record 0 written over; a new one is made only
    // when that open fails. When neither works, nothing is written.
    if (openf(path, OPEN_EXISTING, ENV_RECLEN, &h) < 0 && openf(path, OPEN_CREATE, ENV_RECLEN, &h) < 0) return;
    auto* rec = static_cast<uint8_t*>(getmem(ENV_RECLEN));
    env_encode(e, rec);
    put_rec(h, 0, rec);
    closef(h);
    free(rec);
}

}  // namespace korva
