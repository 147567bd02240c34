// Readers of outside import files. Every offset is checked against the bytes at hand before it
// is read, so that a short, empty or damaged file gives a message instead of a read past its
// end; the file layer is only used to fetch the bytes.
#include "fieldsmith/elements/readers.h"

#include <cstdio>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/strings.h"
#include "platform/dosfile.h"

namespace korva {

namespace {

// Turns the bytes of outside files into plain records, names and texts for the import. Each read_
// function fetches its bytes through read_import_file and hands them to the matching parse_ or
// split_ function, which works on memory alone. Refusals with a message go through refuse_file,
// whose constant false lets a reader set err and return in one statement. parse_asc_line and
// parse_key_expr work on text already fetched and set no message. Nothing is kept between calls,
// and output arguments are reset before they are filled.
std::string say(const char* fmt, const char* shown) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, shown);
    return buf;
}

// The function names of an index expression that take a field as their first argument.
constexpr const char* key_functions[] = {"trim", "ltrim", "rtrim", "str", "val", "dtoc",
                                         "dtos", "upper"};

bool is_function(const std::string& t) {
    for (const char* f : key_functions)
        if (t == f) return true;
    return false;
}

bool has_letter(const std::string& t) {
    for (char c : t)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return true;
    return false;
}

// Gives -1 for an empty text, a sign, a letter or more than five characters. The length limit
// keeps v at 99999 or less, so the sum cannot overflow.
int number_of(const std::string& t) {
    if (t.empty() || t.size() > 5) return -1;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

bool refuse_file(std::string& err, const char* fmt, const char* shown) {
    err = say(fmt, shown);
    return false;
}

// The width is tested before the byte, so a text that fills all w bytes without a NUL is read
// whole and not beyond.
std::string text_of(const uint8_t* p, size_t w) {
    size_t k = 0;
    while (k < w && p[k]) ++k;
    return std::string(reinterpret_cast<const char*>(p), k);
}

std::string lower_text(std::string s) {
    lower_str(s.data());
    return s;
}

bool read_import_file(const char* path, const char* shown, std::vector<uint8_t>& bytes,
                      std::string& err, size_t prefix) {
    bytes.clear();
    const int16_t h = dos_open(path, DOS_RDONLY);
    if (h < 0) return refuse_file(err, FILE_NOT_READ, shown);
    const int32_t len = dos_filelength(h);
    // The size limit holds only for whole reads. With a prefix, a table of any length is accepted
    // because only its first bytes are loaded.
    bool ok = len >= 0 && (prefix > 0 || static_cast<size_t>(len) <= IMPORT_MAX);
    if (ok) {
        const size_t want = static_cast<size_t>(len);
        // A file shorter than the prefix gives just the bytes it has: 50 bytes read with prefix 84
        // give 50, and the parser must test that length.
        bytes.resize(prefix > 0 && prefix < want ? prefix : want);
        size_t got = 0;
        while (ok && got < bytes.size()) {
            const int32_t r = dos_read(h, bytes.data() + got, static_cast<uint32_t>(bytes.size() - got));
            // A read of 0 bytes before the buffer is full counts as a failure too; otherwise the
            // loop would never end.
            if (r <= 0) ok = false;
            else got += static_cast<size_t>(r);
        }
    }
    // Closed before ok is tested, so that a failed read does not leave the handle open.
    dos_close(h);
    if (!ok) {
        bytes.clear();
        return refuse_file(err, FILE_NOT_READ, shown);
    }
    return true;
}

// The count at byte 4 includes the header record, so 1 or less means no fields. A count of 3 needs
// 3 * 72 = 216 bytes and gives two records, those at 72 and 144.
bool parse_tpl(const uint8_t* p, size_t n, const char* shown, std::vector<tpl_rec>& recs,
               std::string& err) {
    recs.clear();
    if (n == 0) return refuse_file(err, FILE_NO_FIELDS, shown);
    // A full header record must be there before its count can be fetched.
    if (n < TPL_REC) return refuse_file(err, FILE_CUT_SHORT, shown);
    const size_t count = get16(p + 4);
    if (count <= 1) return refuse_file(err, FILE_NO_FIELDS, shown);
    if (count * TPL_REC > n) return refuse_file(err, FILE_CUT_SHORT, shown);
    for (size_t k = 1; k < count; ++k) {
        tpl_rec r;
        std::memcpy(r.raw, p + k * TPL_REC, TPL_REC);
        recs.push_back(r);
    }
    return true;
}

bool read_tpl(const char* path, const char* shown, std::vector<tpl_rec>& recs, std::string& err) {
    std::vector<uint8_t> b;
    if (!read_import_file(path, shown, b, err)) return false;
    return parse_tpl(b.data(), b.size(), shown, recs, err);
}

bool parse_paradox(const uint8_t* p, size_t n, const char* shown, px_table& table,
                   std::string& err) {
    table = px_table{};
    constexpr size_t FIELDS_AT = 88;
    // 36 bytes cover the field count at 33 and the key count at 35, both read before the whole
    // header is checked.
    if (n < 36) return refuse_file(err, n == 0 ? FILE_NO_FIELDS : FILE_CUT_SHORT, shown);
    const size_t count = p[33];
    if (count == 0) return refuse_file(err, FILE_NO_FIELDS, shown);
    // Paradox 3.0 and 3.5 keep the field list at 88; later versions have a longer header.
    if (n < 58 || (p[57] != 3 && p[57] != 4))
        return refuse_file(err, "File %s is not a Paradox 3 table:\nits field list cannot be read", shown);
    if (count > PX_MAX_FIELDS)
        return refuse_file(err, "File %s has more than 128 fields:\nit cannot be imported", shown);
    const size_t hdrsize = get16(p + 2);
    // Six bytes per field are passed over, of which the first two per field are the type and size
    // pairs read below. Two fields put the texts at 88 + 12 + 4 = 104.
    const size_t texts = FIELDS_AT + 6 * count + 4;
    // The pairs lie before texts, and texts before the header's end, which is inside the buffer.
    // This one test therefore covers the unchecked reads in the next loop.
    if (hdrsize > n || texts >= hdrsize) return refuse_file(err, FILE_CUT_SHORT, shown);
    table.keys = p[35];
    for (size_t k = 0; k < count; ++k) {
        px_field f{};
        f.type = p[FIELDS_AT + 2 * k];
        f.size = p[FIELDS_AT + 2 * k + 1];
        table.fields.push_back(f);
    }
    // The table name and any further texts, up to an empty one; the names follow 62 bytes on.
    size_t pos = texts, last_nul = 0;
    bool first = true;
    // The first pass runs even on a NUL, so that an empty table name is taken as a text and does
    // not end the list at once.
    while (first || (pos < hdrsize && p[pos] != 0)) {
        first = false;
        while (pos < hdrsize && p[pos] != 0) ++pos;
        if (pos >= hdrsize) {
            table = px_table{};
            return refuse_file(err, FILE_CUT_SHORT, shown);
        }
        // Remembers where the last text ended. With "AB" at 104, its NUL at 106 and another at
        // 107, last_nul is 106 and the search for names starts at 168.
        last_nul = pos++;
    }
    size_t at = last_nul + 62;
    // One byte past the header is allowed when the file has it, so the NUL of the last name may
    // stand there.
    const size_t end = hdrsize + 1 <= n ? hdrsize + 1 : n;
    while (at < end && p[at] == 0) ++at;
    for (px_field& f : table.fields) {
        size_t k = 0;
        while (at < end && p[at] != 0) {
            // A longer name is passed over in full but only its first 20 characters are kept. The
            // field was zero-filled, so the name stays NUL-terminated.
            if (k < PX_NAME_MAX) f.name[k++] = static_cast<char>(p[at]);
            ++at;
        }
        if (at >= end) {
            // Fields read so far are dropped, so a refused table comes back empty.
            table = px_table{};
            return refuse_file(err, FILE_CUT_SHORT, shown);
        }
        ++at;
    }
    return true;
}

bool read_paradox(const char* path, const char* shown, px_table& table, std::string& err) {
    std::vector<uint8_t> b;
    if (!read_import_file(path, shown, b, err, HEADER_MAX)) return false;
    return parse_paradox(b.data(), b.size(), shown, table, err);
}

std::vector<std::string> split_asc_lines(const uint8_t* p, size_t n) {
    std::vector<std::string> lines;
    std::string cur;
    // Drops one CR at most, then stores the line even when it is empty, which keeps index and line
    // number in step.
    auto finish = [&]() {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        lines.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < n && p[i] != 0x1A; ++i) {
        if (p[i] == '\n')
            finish();
        else
            cur += static_cast<char>(p[i]);
    }
    // Text after the last LF is a line of its own, while a file ending in LF gets no extra empty
    // line: "a\nb" and "a\nb\n" both give two.
    if (!cur.empty()) finish();
    return lines;
}

bool read_asc_lines(const char* path, const char* shown, std::vector<std::string>& lines,
                    std::string& err) {
    std::vector<uint8_t> b;
    lines.clear();
    if (!read_import_file(path, shown, b, err)) return false;
    lines = split_asc_lines(b.data(), b.size());
    return true;
}

bool parse_asc_line(const std::string& raw, asc_fields& out) {
    out = asc_fields{};
    // Cut at the first NUL because strchr also finds the terminator of the delimiter list, so a
    // NUL in the line would act as a delimiter.
    std::string s = raw.substr(0, raw.find('\0'));
    // Blanks after a comma are no part of the next field.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == ',')
            for (size_t j = i + 1; j < s.size() && s[j] == ' '; ++j) s[j] = '~';
    size_t pos = 0;
    char endc = 0;
    // Skips leading delimiters, takes the text up to the next one and steps past it, leaving it in
    // endc, or 0 at the end of the line. A token is never empty. From "city","Home town",C,20,"XX"
    // the first call gives city with a quote in endc.
    auto token = [&](const char* delims, std::string& t) {
        while (pos < s.size() && std::strchr(delims, s[pos])) ++pos;
        if (pos >= s.size()) return false;
        const size_t st = pos;
        while (pos < s.size() && !std::strchr(delims, s[pos])) ++pos;
        t = s.substr(st, pos - st);
        endc = pos < s.size() ? s[pos++] : 0;
        return true;
    };
    if (!token(" ,\"", out.name)) return false;
    out.name = lower_text(out.name);
    // An empty quoted description right after the name; blanks after the comma are allowed.
    size_t q = pos;
    while (q < s.size() && (s[q] == ',' || s[q] == '~')) ++q;
    // An empty description must be seen here: token would skip both quotes as delimiters and take
    // the type letter for the description.
    const bool empty_desc = s.compare(q, 2, "\"\"") == 0;
    // Space is left out of the delimiters so that a description such as Home town stays whole.
    if (!empty_desc && !token(",~\"", out.desc)) return false;
    std::string t;
    if (!token(" ,~\"", t)) return false;
    out.type = t[0];
    if (!token(" ,~\"", out.lentext)) return false;
    // The mask field: from the comma after the length.
    if (endc != ',') {
        // A quoted length ends at its quote, so the comma before the mask is still ahead. Without
        // that comma the mask field is missing.
        const size_t comma = s.find(',', pos);
        if (comma == std::string::npos) return false;
        pos = comma + 1;
    }
    while (pos < s.size() && (s[pos] == '~' || s[pos] == ' ')) ++pos;
    // Nothing left, or only quotes, is an empty mask and still a complete line.
    if (s.find_first_not_of('"', pos) == std::string::npos) return true;
    while (pos < s.size() && s[pos] == '"') ++pos;
    // Commas do not end the mask: "99,999" is kept whole up to its closing quote.
    const size_t stop = s.find_first_of("~\"", pos);
    out.mask = s.substr(pos, stop == std::string::npos ? std::string::npos : stop - pos);
    return true;
}

// The flag at 23 and the 60 bytes from 24 end at 84, which is NDX_REC, so the one length check
// covers both.
bool parse_ndx(const uint8_t* p, size_t n, const char* shown, ndx_key& key, std::string& err) {
    key = ndx_key{};
    if (n < NDX_REC)
        return refuse_file(err, "Index file %s is damaged:\nit is shorter than an index header", shown);
    key.unique = p[23];
    key.expr = text_of(p + 24, 60);
    return true;
}

bool read_ndx(const char* path, const char* shown, ndx_key& key, std::string& err) {
    std::vector<uint8_t> b;
    if (!read_import_file(path, shown, b, err, NDX_REC)) return false;
    return parse_ndx(b.data(), b.size(), shown, key, err);
}

bool key_is_segmented(const std::string& expr) {
    const std::string e = lower_text(expr);
    // rfind from position 0 matches only at the very start, so a substr inside another call does
    // not count here.
    return e.find('+') != std::string::npos || e.rfind("substr", 0) == 0;
}

// Splits the expression into words, then reads them in order. SUBSTR(NAME,2,3)+DTOS(DUE) becomes
// substr, name, 2, 3, dtos, due and gives the segments name with start 2 and length 3, and due
// with 0 and 0.
std::vector<key_seg> parse_key_expr(const std::string& expr) {
    std::vector<std::string> tokens;
    std::string cur;
    for (char c : lower_text(expr)) {
        if (std::strchr(" +,()\t", c)) {
            if (!cur.empty()) tokens.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) tokens.push_back(cur);
    std::vector<key_seg> segs;
    for (size_t i = 0; i < tokens.size() && segs.size() < 5; ++i) {
        key_seg s;
        if (tokens[i] == "substr") {
            if (i + 1 >= tokens.size()) break;
            s.field = tokens[i + 1];
            s.start = i + 2 < tokens.size() ? number_of(tokens[i + 2]) : -1;
            s.len = i + 3 < tokens.size() ? number_of(tokens[i + 3]) : -1;
            // With the loop's own step this passes the field, the start and the length.
            i += 3;
        } else if (is_function(tokens[i])) {
            if (i + 1 >= tokens.size()) break;
            s.field = tokens[++i];
        } else if (has_letter(tokens[i])) {
            s.field = tokens[i];
        } else {
            // Words without a letter are arguments, not fields: the 8 and 2 of str(amt,8,2) are
            // dropped here.
            continue;
        }
        if (s.field.size() > 10) s.field.resize(10);
        segs.push_back(s);
    }
    return segs;
}

}  // namespace korva
