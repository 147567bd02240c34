// Readers of the outside files that elements and tables are imported from: the records of a
// template file, the header of a Paradox table, the lines of an ASCII delimited file and the key
// of a dBASE index (the field descriptors of a dBASE table are dbf.h's, beside their writer),
// and the file fetch and messages they share. Each reader takes the whole
// file as bytes, checks every count and length against the file's size before it uses them, and
// returns false with a message naming the file when the bytes cannot be what they claim; none of
// them ends the program or shows anything. Turning what they read into elements and fields is
// the import's (import.h) and the table program's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// The largest text or template file read whole.
constexpr size_t IMPORT_MAX = 16u << 20;
// What is read of a table or index whose definition is all in its header: the header lengths
// are 16-bit, and the records after the header are never read.
constexpr size_t HEADER_MAX = 65536 + 32;

// The file into bytes: with prefix 0 the whole file, otherwise at most its first prefix bytes.
// false with "File %s could not be opened or read" (shown: the name the message gives) when it
// cannot be opened or read, or when a whole file is larger than IMPORT_MAX.
bool read_import_file(const char* path, const char* shown, std::vector<uint8_t>& bytes,
                      std::string& err, size_t prefix = 0);

// The messages of a refused file; %s is the name shown.
constexpr const char* FILE_NOT_READ = "File %s could not be opened or read";
constexpr const char* FILE_NO_FIELDS = "File %s does not contain any fields";
constexpr const char* FILE_CUT_SHORT = "File %s is damaged:\nit is shorter than its header says";
// Sets err to the message fmt for the file shown and returns false, as a reader refuses.
bool refuse_file(std::string& err, const char* fmt, const char* shown);
// A NUL-terminated text of at most w bytes.
std::string text_of(const uint8_t* p, size_t w);

// Template records of 72 bytes, the header left out.
constexpr size_t TPL_REC = 72;
struct tpl_rec {
    uint8_t raw[TPL_REC];
};
bool parse_tpl(const uint8_t* p, size_t n, const char* shown, std::vector<tpl_rec>& recs,
               std::string& err);
bool read_tpl(const char* path, const char* shown, std::vector<tpl_rec>& recs, std::string& err);

// Paradox 3.x header: the (type, size) pair and name of each field, and the key field count.
constexpr int PX_MAX_FIELDS = 128;
constexpr int PX_NAME_MAX = 20;
struct px_field {
    uint8_t type;
    uint8_t size;
    char name[PX_NAME_MAX + 1];
};
struct px_table {
    std::vector<px_field> fields;
    int keys = 0;
};
bool parse_paradox(const uint8_t* p, size_t n, const char* shown, px_table& table,
                   std::string& err);
bool read_paradox(const char* path, const char* shown, px_table& table, std::string& err);

// The longest line of an ASCII delimited file that is read as an element (its line end not
// counted). The export writes at most 138 characters; a longer line is no element of this
// system's, and is skipped whole.
constexpr size_t ASC_LINE_MAX = 149;

// ASCII delimited text as DOS reads a text file: the file ends at Ctrl-Z, each line's line end
// (LF, or CR LF) is dropped and a last line without a line end is kept. One entry per line,
// whatever its length, so entry i is line i + 1 of the file.
std::vector<std::string> split_asc_lines(const uint8_t* p, size_t n);
bool read_asc_lines(const char* path, const char* shown, std::vector<std::string>& lines,
                    std::string& err);

// The five fields of one line, as the export writes them: name (lower-cased), description,
// type letter, length text and mask. false when a field is missing.
struct asc_fields {
    std::string name, desc;
    char type = 0;
    std::string lentext, mask;
};
bool parse_asc_line(const std::string& line, asc_fields& out);

// A dBASE index header: the unique flag and the key expression (at most 60 characters).
constexpr size_t NDX_REC = 84;
struct ndx_key {
    int unique = 0;
    std::string expr;
};
bool parse_ndx(const uint8_t* p, size_t n, const char* shown, ndx_key& key, std::string& err);
bool read_ndx(const char* path, const char* shown, ndx_key& key, std::string& err);

// A text with A-Z lower-cased, as names are read from import files.
std::string lower_text(std::string s);

// One segment of a key expression: the field name (lower case, at most 10 characters), the
// 1-based substring start (0 without one) and the substring length (0 without one).
struct key_seg {
    std::string field;
    int start = 0;
    int len = 0;
};
// Up to five segments of the expression, read without regard to case. A substring whose start or
// length is missing or not a number gives start or length -1.
std::vector<key_seg> parse_key_expr(const std::string& expr);
// Whether the key is made of segments (a '+' in it, or a leading substring).
bool key_is_segmented(const std::string& expr);

}  // namespace korva
