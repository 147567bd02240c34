// The help files of a program: the text file (".hlp", messages one after another, each a
// 40-digit header, its text and a form feed), its index (".ndx", 6-byte records through the
// record file manager) and the temporary line index of the message being shown. This module owns
// the three formats and the routines that read and write them; the pop-up (popup.h) and the
// editing and compaction (helpedit.h) work on the state kept here.
//
// One unit throughout: every offset and length is a count of bytes of the file. The text file
// keeps DOS line ends (CR LF) and is read and written unchanged (binary).
#pragma once
#include <cstdint>
#include <string>

namespace korva {

struct dos_stream;

constexpr int HELP_HDRLEN = 40;           // characters of a message header
constexpr uint16_t HELP_SUPERSEDED = 0xFFFF;
constexpr int HELP_RECLEN = 6;            // index and line index records
constexpr int HELP_MIN_ROWS = 4;          // smallest window the pop-up draws, frame included
constexpr int HELP_MIN_COLS = 10;

// A decoded header, in the order its fields are held.
struct hlphdr {
    int16_t row, col, width, height;
    int16_t box_style, box_colour, text_colour, reserved, tab_setting;
    uint16_t number;
};

// An index record: the header's offset and the text length (after the header, up to and
// including the form feed). Record 0 holds 0 and the garbage counter; in the line index, record
// 0 holds the header offset and record k the start of line k less the header length.
struct hlpndx {
    int32_t offset;
    uint16_t length;
};

// The state of the open help files.
extern std::string help_file_base;  // path without extension
extern dos_stream* help_fp;         // the text file, or null
extern int16_t help_ndx;            // index handle, -1 when closed
extern int16_t help_tdx;            // line index handle, -1 when closed
extern int16_t help_msg;            // current message number
extern hlpndx help_rec;             // index record of the current message
extern hlphdr help_hdr;             // its header
extern int16_t help_lines;          // its line count (line records + 1)

// The header of a new message on the current screen, and the text of a new message.
hlphdr default_hdr();
extern const char HELP_DEFAULT_TEXT[];  // CR LF FF

// Index records as the file holds them (offset 32-bit, length 16-bit, little-endian).
void encode_ndx(const hlpndx& r, uint8_t out[HELP_RECLEN]);
hlpndx decode_ndx(const uint8_t in[HELP_RECLEN]);
// The 40 header characters of h (number as given, "ffff" for a superseded version), and the
// header of 40 characters: lowercase and uppercase hexadecimal digits count, anything else is 0;
// the values are then brought within what the pop-up can show (clamp_hdr).
std::string encode_hdr(const hlphdr& h);
hlphdr decode_hdr(const char* text, int n);
void clamp_hdr(hlphdr& h);

// Opens the help files of base for message n, creating or rebuilding them as needed; 1, or 0
// with the files closed.
int open_help(const char* base, int n);
// Creates base's text file and an index holding only record 0, and leaves both open (the index
// in the create mode); 1, or 0 with nothing open. Any old files are replaced.
int create_help(const char* base);
int new_help(int n);
void close_help();
int help_count();
int help_exists(int n);
int lock_help(int n, int type);
int read_index(int n);
void write_index(int n);
void get_garbage(hlpndx* r);
void put_garbage(const hlpndx* r);
int rebuild_index();
int read_hdr(hlpndx* r);
int write_hdr(const hlpndx* r);
int mark_hdr(const hlpndx* r);
int write_help(const hlpndx* r, const char* text, size_t len);
// Appends a version of message n with help_hdr and text (a form feed ends it; one is added when
// text lacks it) at the end of the text file and points index record n at it; help_rec becomes
// the new record. 1, or 0 on a failure, after its message; with why, the reason is put there
// instead and no message is shown. help_rec and help_hdr are unchanged on a failure.
int append_help(int n, const std::string& text, std::string* why = nullptr);
// The text file's length in bytes (written data flushed first), -1 on failure.
int32_t help_text_length();

int open_tdx();
void drop_tdx();
int build_help_ndxfile(int n);
int read_line_rec(int k, hlpndx* r);
int read_line(char* buf, int size, const hlpndx& r);

}  // namespace korva
