// Help text files, their indexes and the temporary line index (see helpfile.h).
#include "help/helpfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "platform/tempfile.h"
#include "screen/boxes.h"
#include "screen/video.h"

namespace korva {

std::string help_file_base;
dos_stream* help_fp = nullptr;
int16_t help_ndx = -1;
int16_t help_tdx = -1;
int16_t help_msg = 0;
hlpndx help_rec = {0, 0};
hlphdr help_hdr = {};
int16_t help_lines = 0;

const char HELP_DEFAULT_TEXT[] = "\r\n\f";

namespace {

// Widths of the header's fields, in the order they are held and written.
constexpr int field_widths[] = {2, 2, 2, 2, 1, 1, 1, 1, 1};
constexpr int NUMBER_AT = 36;

std::string text_name(const std::string& base) { return base + ".hlp"; }
std::string ndx_name(const std::string& base) { return base + ".ndx"; }

int16_t* field_ptr(hlphdr& h, int i) {
    int16_t* fields[] = {&h.row,       &h.col,        &h.width,       &h.height,     &h.box_style,
                         &h.box_colour, &h.text_colour, &h.reserved, &h.tab_setting};
    return fields[i];
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Right-aligned lowercase hexadecimal in width characters; a value too wide keeps its low digits.
void hex_put(char* at, int width, unsigned value) {
    static const char digits[] = "0123456789abcdef";
    for (int i = width - 1; i >= 0; --i) {
        at[i] = digits[value & 15];
        value >>= 4;
    }
}

int put_hdr_at(const hlpndx* r, const hlphdr& h, const char* who) {
    std::string text = encode_hdr(h);
    if (dos_fseek(help_fp, r->offset, DOS_SEEK_SET) != 0) {
        report_error("%s() : Seek failed (%d)", who, errno);
        return 0;
    }
    if (dos_fwrite(text.data(), text.size(), help_fp) != text.size() || dos_fflush(help_fp) != 0) {
        report_error("%s() : Write failed (%d)", who, errno);
        return 0;
    }
    return 1;
}

// 40 hexadecimal digits at `at`: what every message of a help text file begins with.
bool header_at(const std::string& text, size_t at) {
    if (at + HELP_HDRLEN > text.size()) return false;
    for (size_t i = at; i < at + HELP_HDRLEN; ++i)
        if (hex_value(text[i]) < 0) return false;
    return true;
}

// Where read_hdr finds the header of a record: past a line end left after a form feed.
size_t header_start(const std::string& text, size_t at) {
    while (at < text.size() && hex_value(text[at]) < 0) ++at;
    return at;
}

// The whole text file, read from the open stream; false when it cannot be read.
bool whole_text(std::string& out) {
    out.clear();
    int32_t length = help_text_length();
    if (length < 0 || dos_fseek(help_fp, 0, DOS_SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(length));
    return dos_fread(out.data(), out.size(), help_fp) == out.size();
}

// The index the text describes: entry n (from 1) the header offset and text length of the last
// version numbered n, {0, 0} for a number without one; entry 0 unused. The scan stops at a
// last message cut off before its form feed (the version before it stays the current one), and
// passes over a piece that is no whole message (one cut off by a full disk and closed by the
// form feed of the next, or damage).
std::vector<hlpndx> scan_text(const std::string& text) {
    std::vector<hlpndx> out(1, hlpndx{0, 0});
    size_t offset = 0;
    while (offset < text.size()) {
        size_t at = header_start(text, offset);
        size_t ff = text.find('\f', at);
        if (ff == std::string::npos) break;
        if (ff < at + HELP_HDRLEN || !header_at(text, at)) {
            offset = ff + 1;
            continue;
        }
        uint16_t number = decode_hdr(text.data() + at, HELP_HDRLEN).number;
        size_t count = ff + 1 - (at + HELP_HDRLEN);
        if (number != HELP_SUPERSEDED && number != 0 && count <= 0xFFFF) {
            if (out.size() <= number) out.resize(size_t{number} + 1, hlpndx{0, 0});
            out[number] = hlpndx{static_cast<int32_t>(at), static_cast<uint16_t>(count)};
        }
        offset = ff + 1;
    }
    return out;
}

// Whether the open index holds what the text describes (scan_text's answer; the garbage counter
// aside): every
// record at a header of its own number, with a length that ends on its form feed, and every
// current message indexed.
bool index_fits(const std::vector<hlpndx>& want) {
    int32_t size = sizef(help_ndx);
    if (size < HELP_RECLEN || size % HELP_RECLEN != 0) return false;
    if (static_cast<size_t>(size / HELP_RECLEN) != want.size()) return false;
    for (size_t n = 1; n < want.size(); ++n) {
        uint8_t buf[HELP_RECLEN];
        get_rec(help_ndx, static_cast<int32_t>(n), buf);
        hlpndx r = decode_ndx(buf);
        if (r.offset != want[n].offset || r.length != want[n].length) return false;
    }
    return true;
}

// After a write at the end of the text failed part way (a full disk, a size limit): a header
// that went out whole is marked superseded in place (which takes no room), so that what was cut
// off is never taken for the message's text, and the stream, which writes no more after a
// failure, is opened again.
void disown_torn(int32_t at) {
    const std::string name = text_name(help_file_base);
    dos_fclose(help_fp);
    help_fp = nullptr;
    dos_stat_t st;
    if (dos_stat(name.c_str(), &st) == 0 && st.size >= at + HELP_HDRLEN) {
        int16_t h = dos_open(name.c_str(), DOS_RDWR);
        if (h >= 0) {
            if (dos_seek(h, at + NUMBER_AT, DOS_SEEK_SET) == at + NUMBER_AT) dos_write(h, "ffff", 4);
            dos_close(h);
        }
    }
    help_fp = dos_fopen(name.c_str(), "r+b");
}

void close_text() {
    if (help_fp) dos_fclose(help_fp);
    help_fp = nullptr;
}

void close_index() {
    if (help_ndx >= 0) closef(help_ndx);
    help_ndx = -1;
}

// Index open in the read mode, after creation or a rebuild.
int reopen_index() {
    close_index();
    std::string ndx = ndx_name(help_file_base);
    if (openf(ndx.c_str(), OPEN_INDEX, HELP_RECLEN, &help_ndx) < 0) {
        help_ndx = -1;
        close_text();
        return 0;
    }
    return 1;
}

// A fresh index in the create mode, replacing any old one; 0 with the text file closed.
int fresh_index() {
    close_index();
    std::string ndx = ndx_name(help_file_base);
    dos_unlink(ndx.c_str());
    if (openf(ndx.c_str(), OPEN_INDEX_CREATE, HELP_RECLEN, &help_ndx) < 0) {
        help_ndx = -1;
        close_text();
        report_error("Unable to create help index file");
        return 0;
    }
    return 1;
}

// The open index written afresh from what the text describes (scan_text's answer), with the
// garbage counter at 0.
int write_scanned(const std::vector<hlpndx>& recs) {
    info_box("Building help index ...");
    hlpndx zero{0, 0};
    put_garbage(&zero);
    // Written in large pieces rather than record by record: an index of thousands of numbers
    // is one or a few writes.
    std::vector<uint8_t> bytes(recs.size() * HELP_RECLEN);
    for (size_t n = 1; n < recs.size(); ++n) encode_ndx(recs[n], &bytes[n * HELP_RECLEN]);
    constexpr size_t piece = 65532;  // whole records within a 16-bit length
    for (size_t at = HELP_RECLEN; at < bytes.size(); at += piece) {
        const size_t len = std::min(piece, bytes.size() - at);
        abs_put_rec(help_ndx, static_cast<uint16_t>(len), static_cast<int32_t>(at), &bytes[at]);
    }
    if (recs.size() > 1) help_rec = recs.back();
    return 1;
}

// The index rebuilt from the scan of the text file into a temporary that then takes the old
// one's place: an interrupted rebuild leaves the old index (which the next opening finds unfit
// and rebuilds again), never a torn one.
int rebuild_in_place(const std::vector<hlpndx>& recs) {
    close_index();
    std::string ndx = ndx_name(help_file_base);
    dos_save s;
    bool ok = dos_save_begin(ndx.c_str(), &s) == 0;
    if (ok && openf_save(s.temp.c_str(), HELP_RECLEN, &help_ndx, OPEN_INDEX) < 0) {
        help_ndx = -1;
        ok = false;
    }
    if (ok) {
        write_scanned(recs);
        ok = !recf_failed(help_ndx);
        close_index();
        ok = ok && dos_save_commit(&s) == 0;
    }
    if (!ok) {
        dos_save_abort(&s);
        close_text();
        report_error("Unable to create help index file");
        return 0;
    }
    return reopen_index();
}

}  // namespace

hlphdr default_hdr() {
    hlphdr h{};
    h.row = static_cast<int16_t>(scr_rows / 2);
    h.col = 1;
    h.width = scr_cols;
    h.height = static_cast<int16_t>(scr_rows / 2);
    h.box_style = 0;
    h.box_colour = 1;
    h.text_colour = 1;
    h.reserved = 0;
    h.tab_setting = 4;
    h.number = 0;
    return h;
}

void encode_ndx(const hlpndx& r, uint8_t out[HELP_RECLEN]) {
    put32s(out, r.offset);
    put16(out + 4, r.length);
}

hlpndx decode_ndx(const uint8_t in[HELP_RECLEN]) { return hlpndx{get32s(in), get16(in + 4)}; }

std::string encode_hdr(const hlphdr& h) {
    std::string s(HELP_HDRLEN, '0');
    hlphdr copy = h;
    int at = 0;
    for (int i = 0; i < 9; ++i) {
        hex_put(&s[at], field_widths[i], static_cast<unsigned>(*field_ptr(copy, i)) & 0xFFFF);
        at += field_widths[i];
    }
    hex_put(&s[NUMBER_AT], 4, h.number);
    return s;
}

hlphdr decode_hdr(const char* text, int n) {
    hlphdr h{};
    auto digits = [&](int at, int width) {
        unsigned v = 0;
        for (int i = at; i < at + width; ++i) {
            int d = i < n ? hex_value(text[i]) : 0;
            v = v * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
        }
        return v;
    };
    int at = 0;
    for (int i = 0; i < 9; ++i) {
        *field_ptr(h, i) = static_cast<int16_t>(digits(at, field_widths[i]));
        at += field_widths[i];
    }
    h.number = static_cast<uint16_t>(digits(NUMBER_AT, 4));
    clamp_hdr(h);
    return h;
}

void clamp_hdr(hlphdr& h) {
    auto clamp = [](int16_t& v, int lo, int hi) { v = static_cast<int16_t>(std::clamp<int>(v, lo, std::max(lo, hi))); };
    clamp(h.tab_setting, 1, 8);
    clamp(h.box_style, 0, 6);
    clamp(h.box_colour, 0, 15);
    clamp(h.text_colour, 0, 15);
    clamp(h.height, HELP_MIN_ROWS, scr_rows - 1);  // the key bar keeps the last row
    clamp(h.width, HELP_MIN_COLS, scr_cols);
    clamp(h.row, 1, scr_rows);
    clamp(h.col, 1, scr_cols);
}

int32_t help_text_length() {
    if (!help_fp || dos_fflush(help_fp) != 0) return -1;
    return dos_filelength(dos_fileno(help_fp));
}

int create_help(const char* base) {
    close_help();
    help_file_base = base;
    std::string text = text_name(help_file_base);
    help_fp = dos_fopen(text.c_str(), "w+b");
    if (!help_fp) {
        report_error("Unable to create help file");
        return 0;
    }
    if (!fresh_index()) return 0;
    hlpndx zero{0, 0};
    put_garbage(&zero);
    return 1;
}

int open_help(const char* base, int n) {
    close_help();
    help_file_base = base;
    std::string text = text_name(help_file_base);
    std::string ndx = ndx_name(help_file_base);
    help_fp = dos_fopen(text.c_str(), "r+b");
    if (!help_fp) {
        // Only a file that is not there is offered for creation; one that cannot be opened
        // (permissions, a device error) is left as it is.
        if (dos_exists(text.c_str())) {
            report_error("Unable to open help file %s", text.c_str());
            return 0;
        }
        if (!yes_no(0, "Help message not found, Create it ?")) return 0;
        if (!create_help(base)) return 0;
        if (!new_help(n)) {
            close_help();
            return 0;
        }
        return reopen_index();
    }
    // The text file describes itself; the index is only a short cut into it. A text that does
    // not begin with a message header is no help file and is left as it is.
    std::string whole;
    if (!whole_text(whole)) {
        close_text();
        report_error("Unable to read help file %s", text.c_str());
        return 0;
    }
    if (!whole.empty() && !header_at(whole, header_start(whole, 0))) {
        close_text();
        report_error("Help file %s is damaged:\nit does not begin with a message header", text.c_str());
        return 0;
    }
    // One scan of the text serves both the check of the index and its rebuild.
    const std::vector<hlpndx> recs = scan_text(whole);
    bool stale = false, unfit = false;
    if (openf(ndx.c_str(), OPEN_INDEX, HELP_RECLEN, &help_ndx) < 0) {
        help_ndx = -1;
        stale = true;
    } else {
        dos_stat_t ts, ns;
        if (dos_stat(text.c_str(), &ts) == 0 && dos_stat(ndx.c_str(), &ns) == 0 && ns.mtime < ts.mtime)
            stale = true;
        else
            unfit = !index_fits(recs);
    }
    if (!stale && !unfit) return 1;
    if (!rebuild_in_place(recs)) return 0;
    // A missing or older index is the ordinary case of a text file edited by hand; one that
    // does not fit its text was cut off or damaged, and the user is told it was replaced.
    if (unfit) report_error("Help index %s\ndid not fit its text file: it was built again from the text", ndx.c_str());
    return 1;
}

int new_help(int n) {
    int count = help_count();
    if (count < 0) count = 0;
    help_hdr = default_hdr();
    while (count < n) {
        ++count;
        if (!append_help(count, std::string(HELP_DEFAULT_TEXT, sizeof HELP_DEFAULT_TEXT - 1))) return 0;
    }
    return 1;
}

int append_help(int n, const std::string& text, std::string* why) {
    // The caller that passes why gives the one message itself; the others get the messages of
    // the routine that failed.
    auto fail = [&](const char* what) {
        if (why)
            *why = dos_error_reason();
        else
            report_error("%s (%d)", what, errno);
        return 0;
    };
    int32_t end = help_text_length();
    if (end < 0) return fail("write_help() : Seek failed");
    std::string body = text;
    if (body.empty() || body.back() != '\f') body += '\f';
    if (body.size() > 0xFFFF) {
        if (why)
            *why = "the text is too long";
        else
            report_error("The help text is too long (%zu characters)", body.size());
        return 0;
    }
    // A message cut off while it was written (a full disk) has no form feed yet: one ends it,
    // so that the new version's header is read as a header.
    std::string lead;
    if (end > 0) {
        if (dos_fseek(help_fp, end - 1, DOS_SEEK_SET) != 0) return fail("write_help() : Seek failed");
        if (dos_getc(help_fp) != '\f') lead = "\f";
    }
    const int32_t at = end + static_cast<int32_t>(lead.size());
    hlphdr h = help_hdr;
    h.number = static_cast<uint16_t>(n);
    // Header and text go out in one write; the index points at the new version only once it is
    // written whole.
    const std::string all = lead + encode_hdr(h) + body;
    if (dos_fseek(help_fp, end, DOS_SEEK_SET) != 0) return fail("write_help() : Seek failed");
    if (dos_fwrite(all.data(), all.size(), help_fp) != all.size() || dos_fflush(help_fp) != 0) {
        const int result = fail("write_help() : Write failed");
        disown_torn(at);
        return result;
    }
    help_hdr = h;
    help_rec = hlpndx{at, static_cast<uint16_t>(body.size())};
    write_index(n);
    return 1;
}

void close_help() {
    close_text();
    close_index();
    drop_tdx();
}

int help_count() {
    if (help_ndx < 0) return -1;
    int32_t len = sizef(help_ndx);
    if (len < 0) return -1;
    return len / HELP_RECLEN - 1;
}

int help_exists(int n) {
    if (help_ndx < 0 || n < 1) return 0;
    return static_cast<int64_t>(HELP_RECLEN) * n < sizef(help_ndx) ? 1 : 0;
}

int lock_help(int n, int type) {
    if (!help_exists(n)) return 0;
    return lock_rec(help_ndx, n, static_cast<int16_t>(type)) == 0 ? 1 : 0;
}

int read_index(int n) {
    if (!help_exists(n)) return 0;
    uint8_t buf[HELP_RECLEN];
    get_rec(help_ndx, n, buf);
    help_rec = decode_ndx(buf);
    return 1;
}

void write_index(int n) {
    uint8_t buf[HELP_RECLEN];
    encode_ndx(help_rec, buf);
    put_rec(help_ndx, n, buf);
}

void get_garbage(hlpndx* r) {
    uint8_t buf[HELP_RECLEN];
    get_rec(help_ndx, 0, buf);
    *r = decode_ndx(buf);
}

void put_garbage(const hlpndx* r) {
    uint8_t buf[HELP_RECLEN];
    encode_ndx(*r, buf);
    put_rec(help_ndx, 0, buf);
}

int rebuild_index() {
    std::string text;
    if (!whole_text(text)) return 0;
    return write_scanned(scan_text(text));
}

int read_hdr(hlpndx* r) {
    help_hdr = hlphdr{};
    int32_t length = help_text_length();
    if (r->offset < 0 || r->offset >= length) {
        report_error("read_hdr() : help does not exist");
        return 0;
    }
    if (dos_fseek(help_fp, r->offset, DOS_SEEK_SET) != 0) {
        report_error("read_hdr() : Seek failed (%d)", errno);
        return 0;
    }
    // A line end left after the previous form feed comes before the header's first digit.
    int32_t at = r->offset;
    int c;
    while ((c = dos_getc(help_fp)) >= 0 && hex_value(static_cast<char>(c)) < 0) ++at;
    if (c >= 0) r->offset = at;
    if (dos_fseek(help_fp, r->offset, DOS_SEEK_SET) != 0) {
        report_error("read_hdr() : Seek correction failed (%d)", errno);
        return 0;
    }
    char text[HELP_HDRLEN];
    size_t got = dos_fread(text, HELP_HDRLEN, help_fp);
    if (got == 0) {
        report_error("read_hdr() : Read failed (%d)", errno);
        return 0;
    }
    help_hdr = decode_hdr(text, static_cast<int>(got));
    return 1;
}

int write_hdr(const hlpndx* r) { return put_hdr_at(r, help_hdr, "write_hdr"); }

int mark_hdr(const hlpndx* r) {
    hlphdr h = help_hdr;
    h.number = HELP_SUPERSEDED;
    return put_hdr_at(r, h, "mark_hdr");
}

int write_help(const hlpndx* r, const char* text, size_t len) {
    if (dos_fseek(help_fp, r->offset + HELP_HDRLEN, DOS_SEEK_SET) != 0) {
        report_error("write_help() : Seek failed (%d)", errno);
        return 0;
    }
    if (dos_fwrite(text, len, help_fp) != len || dos_fflush(help_fp) != 0) {
        report_error("write_help() : Write failed (%d)", errno);
        return 0;
    }
    return 1;
}

int open_tdx() {
    drop_tdx();
    // A private file of its own name: two programs at once never share one, and no link
    // planted in TMP is followed. Its name is removed as soon as it is open, so that nothing is
    // left behind however the program ends.
    const char* tmp = std::getenv("TMP");
    std::string name;
    int16_t h = dos_create_private(tmp && *tmp ? tmp : "", "khelp", ".tdx", &name);
    if (h < 0) {
        report_error("Unable to create the help line index");
        return 0;
    }
    dos_close(h);
    int16_t fd = openf(name.c_str(), OPEN_INDEX, HELP_RECLEN, &help_tdx);
    dos_unlink(name.c_str());
    if (fd < 0) {
        help_tdx = -1;
        report_error("Unable to open the help line index");
        return 0;
    }
    return 1;
}

void drop_tdx() {
    if (help_tdx >= 0) closef(help_tdx);
    help_tdx = -1;
}

int build_help_ndxfile(int n) {
    help_lines = 0;
    if (!read_index(n)) {
        report_error("build_help_ndxfile(): read_index failed");
        return 0;
    }
    if (dos_fseek(help_fp, help_rec.offset + HELP_HDRLEN, DOS_SEEK_SET) != 0) {
        report_error("build_help_ndxfile(): fseek failed");
        return 0;
    }
    // Every line record is written once, in order, so the file is rewritten from record 0.
    uint8_t buf[HELP_RECLEN];
    encode_ndx(hlpndx{help_rec.offset, 0}, buf);
    put_rec(help_tdx, 0, buf);
    int32_t pos = help_rec.offset + HELP_HDRLEN;
    int32_t start = pos;
    int32_t read = 0;
    int records = 0;
    auto add_line = [&](int32_t end) {
        uint16_t len = static_cast<uint16_t>(std::min<int32_t>(end - start, 0xFFFF));
        encode_ndx(hlpndx{start - HELP_HDRLEN, len}, buf);
        put_rec(help_tdx, ++records, buf);
        start = end;
    };
    int c = -1;
    while (read < help_rec.length && (c = dos_getc(help_fp)) >= 0 && c != '\f') {
        ++read;
        ++pos;
        if (c == '\n') add_line(pos);
    }
    // A last line without a line end before the form feed is a line too (an editor may save
    // the text without a final line end); it would not be shown otherwise.
    if (pos > start) add_line(pos);
    help_lines = static_cast<int16_t>(std::min(records + 1, 0x7FFF));
    return 1;
}

int read_line_rec(int k, hlpndx* r) {
    if (help_tdx < 0 || k < 0) return 0;
    if (static_cast<int64_t>(HELP_RECLEN) * k >= sizef(help_tdx)) return 0;
    uint8_t buf[HELP_RECLEN];
    get_rec(help_tdx, k, buf);
    *r = decode_ndx(buf);
    return 1;
}

int read_line(char* buf, int size, const hlpndx& r) {
    if (size < 1) return 0;
    buf[0] = 0;
    if (dos_fseek(help_fp, r.offset + HELP_HDRLEN, DOS_SEEK_SET) != 0) return 0;
    int limit = std::min<int>(size - 1, r.length);
    int i = 0;
    while (i < limit) {
        int c = dos_getc(help_fp);
        if (c < 0) break;
        buf[i++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[i] = 0;
    return 1;
}

}  // namespace korva
