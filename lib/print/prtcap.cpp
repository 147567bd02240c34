// The printer capability file (prtcap.h). The file is read whole and taken apart line by line
// as DOS reads a text file: CR before LF dropped, Ctrl-Z ends it, a line longer than the line
// buffer cut there (its rest is dropped, never read as a line of its own).
#include "print/prtcap.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/paths.h"
#include "platform/dosfile.h"

namespace korva {

// Turns the text of a printer capability file into a table of byte strings indexed by capability.
// load_prtcap reads the file and has prtcap_entry fill captab for one printer, while list_printers
// collects the names of the entries from the same text. Both parsers work on text in memory
// through line_reader and touch no file themselves. A row's index here is also its place in
// captab, and the null name ends the search in key_index. The cap_ readers then answer from
// captab, so they describe the printer loaded last.
const capkey_row capkey[CAP_KEYS + 1] = {
    {"NUM_LINES", 0}, {"NUM_COLS", 1}, {"BS", 2}, {"HT", 3}, {"FF", 4}, {"CR", 5}, {"SP", 6},
    {"LF", 7}, {"ITALIC_ON", 8}, {"ITALIC_OFF", 9}, {"BOLD_ON", 10}, {"BOLD_OFF", 11},
    {"UNDER_ON", 12}, {"UNDER_OFF", 13}, {"LQ_ON", 14}, {"LQ_OFF", 15}, {"PS_ON", 16},
    {"PS_OFF", 17}, {"SUBSCRIPT_ON", 18}, {"SUBSCRIPT_OFF", 19}, {"SUPERSCRIPT_ON", 20},
    {"SUPERSCRIPT_OFF", 21}, {"DBL_WIDE_ON", 22}, {"DBL_WIDE_OFF", 23}, {"DBL_HIGH_ON", 24},
    {"DBL_HIGH_OFF", 25}, {"CONDENSED_ON", 26}, {"CONDENSED_OFF", 27}, {"BOX_ON", 28},
    {"BOX_OFF", 29}, {"SOLID_BLOCK", 30}, {"SHADE_BLOCK", 31}, {"BOT_BLOCK", 32},
    {"TOP_BLOCK", 33}, {"BOX1_VERT", 34}, {"BOX1_HORIZ", 35}, {"BOX1_TOP_LFT", 36},
    {"BOX1_TOP_RT", 37}, {"BOX1_BOT_LFT", 38}, {"BOX1_BOT_RT", 39}, {"BOX1_TOP_TEE", 40},
    {"BOX1_BOT_TEE", 41}, {"BOX1_LFT_TEE", 42}, {"BOX1_RT_TEE", 43}, {"BOX1_CROSS", 44},
    {"BOX2_VERT", 45}, {"BOX2_HORIZ", 46}, {"BOX2_TOP_LFT", 47}, {"BOX2_TOP_RT", 48},
    {"BOX2_BOT_LFT", 49}, {"BOX2_BOT_RT", 50}, {"BOX2_TOP_TEE", 51}, {"BOX2_BOT_TEE", 52},
    {"BOX2_LFT_TEE", 53}, {"BOX2_RT_TEE", 54}, {"BOX2_CROSS", 55}, {"BOX3_VERT", 56},
    {"BOX3_HORIZ", 57}, {"BOX3_TOP_LFT", 58}, {"BOX3_TOP_RT", 59}, {"BOX3_BOT_LFT", 60},
    {"BOX3_BOT_RT", 61}, {"BOX3_TOP_TEE", 62}, {"BOX3_BOT_TEE", 63}, {"BOX3_LFT_TEE", 64},
    {"BOX3_RT_TEE", 65}, {"BOX3_CROSS", 66}, {"BOX4_VERT", 67}, {"BOX4_HORIZ", 68},
    {"BOX4_TOP_LFT", 69}, {"BOX4_TOP_RT", 70}, {"BOX4_BOT_LFT", 71}, {"BOX4_BOT_RT", 72},
    {"BOX4_TOP_TEE", 73}, {"BOX4_BOT_TEE", 74}, {"BOX4_LFT_TEE", 75}, {"BOX4_RT_TEE", 76},
    {"BOX4_CROSS", 77}, {"LPI1", 78}, {"LPI2", 79}, {"LPI3", 80}, {"LPI4", 81}, {"LPI6", 82},
    {"LPI8", 83}, {"LPI12", 84}, {"CPI5", 85}, {"CPI10", 86}, {"CPI12", 87}, {"CPI16", 88},
    {"POSTSCRIPT", 89}, {"ATTR_REFRESH", 90}, {nullptr, 0},
};

captable captab;
std::vector<std::string> printer_names;
// Also marks the list as read: while it is 0, list_printers goes back to the file.
int printer_count = 0;

namespace {

// The lines of a text file in memory, as the DOS line read gives them.
class line_reader {
public:
    // Keeps pointers into the caller's text and no copy, so that text must outlive the reader.
    line_reader(const char* text, size_t n) : p_(text), end_(text + n) {
        const void* z = std::memchr(text, 0x1A, n);
        if (z) end_ = static_cast<const char*>(z);
    }
    // The next line without its line end, cut to PRTCAP_LINE characters; false at the end.
    bool next(std::string& line) {
        // Text that ends with a line feed gives no extra empty line after it.
        if (p_ >= end_) return false;
        const char* nl = static_cast<const char*>(std::memchr(p_, '\n', size_t(end_ - p_)));
        const char* stop = nl ? nl : end_;
        const char* last = stop;
        if (last > p_ && last[-1] == '\r') --last;
        size_t len = size_t(last - p_);
        if (len > size_t(PRTCAP_LINE)) len = PRTCAP_LINE;
        line.assign(p_, len);
        // Moves on from the line feed and not from the cut, which is how the rest of an overlong
        // line is dropped.
        p_ = nl ? nl + 1 : end_;
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

size_t skip_blanks(const std::string& s, size_t i) {
    while (i < s.size() && blank(s[i])) ++i;
    return i;
}

// The position may equal the length, where only an empty text matches, but must not exceed it, or
// compare throws. skip_blanks keeps to that limit.
bool starts(const std::string& s, size_t at, const char* text) {
    return s.compare(at, std::strlen(text), text) == 0;
}

// The match is exact, case included; -1 means the word is no capability.
int key_index(const std::string& word) {
    for (const capkey_row* r = capkey; r->name; ++r)
        if (word == r->name) return r->index;
    return -1;
}

// The decimal number at the start of a value: blanks, an optional sign, digits; one byte kept.
int value_number(const std::string& v) {
    size_t i = skip_blanks(v, 0);
    bool neg = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) neg = v[i++] == '-';
    unsigned n = 0;
    // Masking to 16 bits at each digit keeps a long number from growing, and does not change the
    // low byte that is returned.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = (n * 10 + unsigned(v[i] - '0')) & 0xFFFF;
    // "300" gives 44 and "-1" gives 255.
    return int((neg ? 0u - n : n) & 0xFF);
}

struct escape_row {
    char letter;
    char byte;
};
constexpr escape_row escape_table[] = {
    {'E', 27}, {'S', ' '}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'}, {'f', '\f'},
};

}  // namespace

// Empties every entry first, so nothing from a previously loaded printer remains, then sets the
// four values a plain printer needs.
void cap_defaults(captable& table) {
    for (auto& c : table) c = capability{};
    // Numbers are stored as a single byte, the form cap_num reads back, so the largest is 255.
    table[NUM_LINES] = {true, std::string(1, char(66))};
    table[NUM_COLS] = {true, std::string(1, char(80))};
    table[CR] = {true, std::string(1, '\r')};
    table[LF] = {true, std::string(1, '\n')};
}

// Absent and empty both read as 0. The cast keeps bytes above 127 from turning negative where char
// is signed.
int cap_num(int key) { return captab[key].present && !captab[key].bytes.empty() ? uint8_t(captab[key].bytes[0]) : 0; }
bool cap_has(int key) { return captab[key].present; }
const std::string& cap_bytes(int key) { return captab[key].bytes; }

std::string cap_string(const std::string& value) {
    std::string out;
    // The limit counts bytes produced, not characters read; each round adds exactly one.
    for (size_t i = 0; i < value.size() && out.size() < size_t(CAP_VALUE_MAX); ++i) {
        char c = value[i];
        if (c != '\\' || i + 1 >= value.size()) {
            // A lone backslash at the end stands for itself.
            out += c;
            continue;
        }
        char e = value[++i];
        if (e >= '0' && e <= '7') {
            unsigned n = 0;
            int digits = 0;
            // At most three octal digits are taken: "\033" gives 3 * 8 + 3 = 27, while "\1010"
            // gives 65 followed by a literal 0.
            while (digits < 3 && i < value.size() && value[i] >= '0' && value[i] <= '7') {
                n = n * 8 + unsigned(value[i] - '0');
                ++i;
                ++digits;
            }
            // The digit loop stops one past the last digit, and the for loop will step again;
            // without this the next character would be lost.
            --i;
            out += char(n & 0xFF);
            continue;
        }
        // A letter not in escape_table stands for itself, so a doubled backslash gives one
        // backslash.
        char byte = e;
        for (const auto& r : escape_table)
            if (r.letter == e) byte = r.byte;
        out += byte;
    }
    return out;
}

std::vector<std::string> prtcap_names(const char* text, size_t n) {
    std::vector<std::string> names;
    line_reader lines(text, n);
    std::string line;
    while (int(names.size()) < PRINTERS_MAX && lines.next(line)) {
        if (!starts(line, 0, "BEGIN(")) continue;
        std::string name = line.substr(6);
        // pop_back needs a non-empty string, so a bare "BEGIN(" is passed over here, and "BEGIN()"
        // after its last character has gone.
        if (name.empty()) continue;
        // Takes off the closing bracket: "BEGIN(draft)" leaves "draft)" and then "draft".
        name.pop_back();
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// Returns 0 with the table filled, or -1 with *error set. Warnings are appended and can accompany
// either result. On "Unexpected EOF" the table already holds the lines read so far, so the caller
// has to discard it.
int prtcap_entry(const char* text, size_t n, const char* printer, captable& table,
                 std::string* error, std::string* warnings) {
    cap_defaults(table);
    char msg[PRTCAP_LINE + 64];
    // The closing bracket is part of the match, so asking for "ab" does not find "BEGIN(abc)". The
    // first matching entry in the file is used.
    std::string head = std::string("BEGIN(") + printer + ")";
    line_reader lines(text, n);
    std::string line;
    bool found = false;
    while (lines.next(line))
        if (starts(line, 0, head.c_str())) {
            found = true;
            break;
        }
    if (!found) {
        std::snprintf(msg, sizeof msg, "Unable to get member %s from prtcap", printer);
        *error = msg;
        return -1;
    }
    for (;;) {
        if (!lines.next(line)) {
            *error = "Unexpected EOF";
            return -1;
        }
        size_t i = skip_blanks(line, 0);
        // Tested before the key lookup and as a prefix only, so a capability name starting with
        // END could never be reached.
        if (starts(line, i, "END")) return 0;
        if (starts(line, i, "BEGIN(")) {
            *warnings += "WARNING: BEGIN without END.  Assuming entry is complete.\n";
            return 0;
        }
        // Skipping blank lines also ensures that the key below has at least one character.
        if (i >= line.size()) continue;
        size_t k = i;
        while (k < line.size() && !blank(line[k])) ++k;
        std::string key = line.substr(i, k - i);
        int index = key_index(key);
        if (index < 0) {
            // A word starting with # opens a comment line and is skipped without a warning.
            if (key[0] != '#') {
                std::snprintf(msg, sizeof msg, "WARNING: Skipping unrecognized token (%s).\n", key.c_str());
                *warnings += msg;
            }
            continue;
        }
        size_t v = skip_blanks(line, k);
        // A value ends at the first blank or #, even after a backslash. Inside a value a space is
        // therefore written \S and a # as \043, which is 4 * 8 + 3 = 35.
        size_t ve = v;
        while (ve < line.size() && !blank(line[ve]) && line[ve] != '#') ++ve;
        std::string value = line.substr(v, ve - v);
        capability& c = table[index];
        switch (index) {
            case NUM_LINES:
            case NUM_COLS:
                // Without a value the page keeps its default size.
                if (!value.empty()) c = {true, std::string(1, char(value_number(value)))};
                break;
            case POSTSCRIPT:
            case ATTR_REFRESH:
                // These two are switches: naming them turns them on, whatever value follows.
                c = {true, std::string(1, char(1))};
                break;
            default:
                // A key without a value removes the capability, so a bare CR or LF line cancels
                // its default. When a key is repeated, the later line wins.
                if (value.empty())
                    c = capability{};
                else
                    c = {true, cap_string(value)};
                break;
        }
    }
}

bool read_prtcap(std::string& text) {
    std::string path;
    find_path("prtcap", path, "");
    // Opened as binary so that carriage returns and Ctrl-Z arrive unchanged for line_reader to
    // handle.
    dos_stream* f = dos_fopen(path.c_str(), "rb");
    if (!f) return false;
    // Cleared only once the file is open, so on failure the caller's text is untouched.
    text.clear();
    char buf[4096];
    size_t got;
    while ((got = dos_fread(buf, sizeof buf, f)) > 0) text.append(buf, got);
    dos_fclose(f);
    return true;
}

int list_printers() {
    if (printer_count != 0) return 0;
    std::string text;
    if (!read_prtcap(text)) return -1;
    printer_names = prtcap_names(text.data(), text.size());
    printer_count = int(printer_names.size());
    // A file without any entry counts as failure, and the count of 0 makes the next call read it
    // again.
    return printer_count ? 0 : -1;
}

int load_prtcap(const char* printer) {
    cap_defaults(captab);
    // No printer name is a valid choice: the defaults stand and the file is not needed.
    if (!printer || !*printer) return 0;
    std::string text, error, warnings;
    if (!read_prtcap(text)) {
        report_error("Unable to get member %s from prtcap", printer);
        return -1;
    }
    int r = prtcap_entry(text.data(), text.size(), printer, captab, &error, &warnings);
    if (!warnings.empty()) {
        if (warnings.back() == '\n') warnings.pop_back();
        // The warnings quote words from the file, so they go through "%s" and a percent sign in
        // them is not taken as a format.
        report_error("%s", warnings.c_str());
    }
    if (r != 0) {
        // Drops whatever a broken entry had stored, so after a failure captab holds plain defaults
        // and not half a printer.
        cap_defaults(captab);
        report_error("%s", error.c_str());
        return -1;
    }
    return 0;
}

}  // namespace korva
