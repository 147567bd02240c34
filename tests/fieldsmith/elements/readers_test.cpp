// The readers of import files on their own: tables written by python3-dbf, Paradox and index
// headers and templates laid out by the test writers, damaged files of every format, ASCII lines
// as DOS and Linux write them, and index key expressions.
#include "fieldsmith/elements/readers.h"

#include "fieldsmith/elements/dbf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/casename.h"
#include "support/dbftools.h"
#include "support/importfiles.h"
#include "support/tempdir.h"

namespace korva {
namespace {

using namespace korva::test;

// Hands the readers sound and damaged bytes and checks the returned bool, the error text and the
// entries read. The parse functions take a pointer and a length and need no file; the few tests
// that go through a path use a temporary directory. Small builders lay out the bytes and return
// new vectors, so one case cannot change the input of another. The tables come first, with one
// exact message for each kind of damage. The sweep at the end goes through read_as, which reduces
// the result of whichever reader it runs to a verdict, and expect_refused_or_read, which judges
// that verdict by the same rules for the four formats.
std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The reader reports the descriptors as they stand in the file, with names in upper case and dBASE
// type letters; turning them into element types is left to the import. Lengths that the definition
// does not give come from the format: 1 for L, 8 for D and 10 for M.
TEST(DbfReader, ReadsTheFieldsOfATableWrittenByPythonDbf) {
    if (!have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    temp_dir dir("readers");
    const auto path = dir.path() / "cust.dbf";
    ASSERT_EQ(write_dbf(path, "name C(10); qty N(4,0); big N(5,0); price N(10,2); ok L; "
                              "since D; notes M")
                  .status,
              0);
    std::vector<dbf_field> f;
    std::string err;
    ASSERT_TRUE(read_dbf(path.c_str(), "cust.dbf", f, err)) << err;
    struct want {
        const char* name;
        char type;
        int len, dec;
    };
    const want expect[] = {{"NAME", 'C', 10, 0}, {"QTY", 'N', 4, 0},  {"BIG", 'N', 5, 0},
                           {"PRICE", 'N', 10, 2}, {"OK", 'L', 1, 0},  {"SINCE", 'D', 8, 0},
                           {"NOTES", 'M', 10, 0}};
    // Has to be an ASSERT, as the loop indexes expect by the size of f.
    ASSERT_EQ(f.size(), std::size(expect));
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_STREQ(f[i].name, expect[i].name);
        EXPECT_EQ(f[i].type, expect[i].type) << expect[i].name;
        EXPECT_EQ(f[i].len, expect[i].len) << expect[i].name;
        EXPECT_EQ(f[i].dec, expect[i].dec) << expect[i].name;
    }
}

// A dBASE III header of n descriptors, as dBASE writes it.
std::vector<uint8_t> dbf_header(int n, uint8_t version = 0x03) {
    // One block of 32 bytes for the header and one for each field, then the two closing bytes: two
    // fields make 98 bytes.
    std::vector<uint8_t> b(32 * (n + 1) + 2, 0);
    b[0] = version;
    // The stated length includes the 0x0D but not the 0x1A after it, so it is one less than the
    // size of the vector: 97 for two fields.
    put_le16(b, 8, 32 * (n + 1) + 1);
    for (int k = 1; k <= n; ++k) {
        // One-letter names A, B, C and so on; the zeros around them end the name and give 0
        // decimals.
        b[32 * k] = static_cast<uint8_t>('A' + k - 1);
        b[32 * k + 11] = 'C';
        b[32 * k + 16] = 5;
    }
    b[32 * (n + 1)] = 0x0D;
    b[32 * (n + 1) + 1] = 0x1A;
    return b;
}

// Only the header of a table is read: a table with records far past what a whole file may be
// imports its fields; a text file that large is refused.
TEST(DbfReader, ATableWithManyRecordsGivesItsFields) {
    temp_dir dir("readers");
    const auto path = dir.path() / "big.dbf";
    write_bytes(path, dbf_header(2));
    // The bytes added read as zeros. Only the size matters here: it is past IMPORT_MAX, which
    // limits files that are read whole.
    std::filesystem::resize_file(path, IMPORT_MAX + 4096);  // sparse: the records
    std::vector<dbf_field> f;
    std::string err;
    ASSERT_TRUE(read_dbf(path.c_str(), "big.dbf", f, err)) << err;
    EXPECT_EQ(f.size(), 2u);
    std::vector<std::string> lines;
    // The same file is offered as text. The message says big.asc because the readers put the name
    // they are given into it, not the one in the path.
    EXPECT_FALSE(read_asc_lines(path.c_str(), "big.asc", lines, err));
    EXPECT_EQ(err, "File big.asc could not be opened or read");
}

TEST(DbfReader, AcceptsTheVersionsWithTheSameHeaderAndRefusesOthers) {
    for (uint8_t v : {0x03, 0x83, 0x04, 0x8B, 0xF5}) {
        std::vector<dbf_field> f;
        std::string err;
        const auto b = dbf_header(2, v);
        // The cast makes a failure print the version as a number; a uint8_t would be printed as a
        // character.
        EXPECT_TRUE(parse_dbf(b.data(), b.size(), "t.dbf", f, err)) << int(v) << err;
        EXPECT_EQ(f.size(), 2u);
    }
    std::vector<dbf_field> f;
    std::string err;
    // 0x30 stands in an otherwise sound header, so the version byte alone causes the refusal, and
    // the message gives it in hexadecimal.
    const auto b = dbf_header(2, 0x30);
    EXPECT_FALSE(parse_dbf(b.data(), b.size(), "t.dbf", f, err));
    EXPECT_EQ(err, "File t.dbf is not a dBASE III table\n(its version byte is 30h)");
}

// The export writes the header through the same layout the import reads: every descriptor comes
// back as written, a name of 10 characters whole.
TEST(DbfTable, WhatTheWriterWritesTheReaderReadsBack) {
    const std::vector<dbf_field> written = {{"CUSTNO", 'N', 5, 0},
                                            {"ABCDEFGHIJ", 'C', 30, 0},
                                            {"PRICE", 'N', 10, 2},
                                            {"NOTES", 'M', 10, 0}};
    const std::string text = dbf_table_bytes(written, 2026, 12, 27);
    const auto b = bytes_of(text);
    // A header block and four descriptors of 32 bytes each, then the two closing bytes: 162.
    ASSERT_EQ(b.size(), 5u * 32 + 2);
    // 0x83 marks a dBASE III table with a memo file; the M field makes this one such a table.
    EXPECT_EQ(b[0], 0x83);
    std::vector<dbf_field> read;
    std::string err;
    ASSERT_TRUE(parse_dbf(b.data(), b.size(), "t.dbf", read, err)) << err;
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_STREQ(read[i].name, written[i].name);
        EXPECT_EQ(read[i].type, written[i].type) << written[i].name;
        EXPECT_EQ(read[i].len, written[i].len) << written[i].name;
        EXPECT_EQ(read[i].dec, written[i].dec) << written[i].name;
    }
}

// Each damaged file gives false and a message naming it, and nothing read.
struct damaged_case {
    const char* what;
    // Chooses the parser in the test body by comparing text. Any string other than dbf, tpl or db
    // runs the index reader, so a misspelt format is not reported as such.
    const char* format;  // dbf, tpl, db, ndx
    std::vector<uint8_t> bytes;
    // Compared as a whole, with the file name x that the test passes to the parsers.
    const char* message;
};

// Takes the vector by value, so the caller's bytes stay whole. An n above the size would append
// zeros and not cut.
std::vector<uint8_t> truncated(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}
// Overwrites two bytes in place, low byte first, and leaves the size alone. That is how a header
// comes to state a length that its bytes do not have.
std::vector<uint8_t> with16(std::vector<uint8_t> b, size_t at, unsigned v) {
    put_le16(b, at, v);
    return b;
}

// Shared by the dBASE, template and Paradox rows, in spite of its name.
const char* const short_dbf = "File x is damaged:\nit is shorter than its header says";

// Cuts and false lengths are chosen to fail at different points. dbf_header(3) has 130 bytes: a
// cut to 20 ends inside the first block, and one to 80 ends inside the second descriptor.
// with16(dbf_header(1), 8, 4000) leaves 66 bytes that claim a header of 4000. An empty file counts
// as one without fields for three of the formats, but as damaged for an index, which has no list
// of fields to be empty.
const damaged_case damaged_cases[] = {
    {"empty dBASE file", "dbf", {}, "File x does not contain any fields"},
    {"dBASE header cut at 20 bytes", "dbf", truncated(dbf_header(3), 20), short_dbf},
    {"dBASE header cut inside the descriptors", "dbf", truncated(dbf_header(3), 80), short_dbf},
    {"dBASE header length past the end", "dbf", with16(dbf_header(1), 8, 4000), short_dbf},
    {"dBASE table without descriptors", "dbf", dbf_header(0), "File x does not contain any fields"},
    {"empty template", "tpl", {}, "File x does not contain any fields"},
    {"template count past the end", "tpl", tpl_bytes({{"a", "", 'A', "1"}}, 9), short_dbf},
    {"template count 0", "tpl", tpl_bytes({}, 0), "File x does not contain any fields"},
    {"template count 1", "tpl", tpl_bytes({{"a", "", 'A', "1"}}, 1),
     "File x does not contain any fields"},
    {"empty Paradox table", "db", {}, "File x does not contain any fields"},
    {"Paradox header cut at 30 bytes", "db", truncated(paradox_bytes({{"a", 1, 5}}, 0), 30),
     short_dbf},
    {"Paradox 4 header", "db", paradox_bytes({{"a", 1, 5}}, 0, 5),
     "File x is not a Paradox 3 table:\nits field list cannot be read"},
    {"Paradox header size past the end", "db", with16(paradox_bytes({{"a", 1, 5}}, 0), 2, 9000),
     short_dbf},
    {"Paradox names cut off", "db", with16(paradox_bytes({{"a", 1, 5}, {"b", 1, 5}}, 0), 2, 170),
     short_dbf},
    {"Paradox field count 0", "db", paradox_bytes({}, 0), "File x does not contain any fields"},
    {"index of 83 bytes", "ndx", std::vector<uint8_t>(83, 0),
     "Index file x is damaged:\nit is shorter than an index header"},
    {"empty index", "ndx", {}, "Index file x is damaged:\nit is shorter than an index header"},
};

void PrintTo(const damaged_case& c, std::ostream* os) { *os << c.what; }

class DamagedFile : public ::testing::TestWithParam<damaged_case> {};

TEST_P(DamagedFile, IsRefusedWithAMessageAndNothingRead) {
    const damaged_case& c = GetParam();
    const std::string f = c.format;
    std::string err;
    // Starts as true, so the test passes only if the parser that was run returned false.
    bool ok = true;
    size_t got = 0;
    // For the empty rows data() may be a null pointer, so a parser has to look at the size before
    // it reads a byte.
    const uint8_t* p = c.bytes.data();
    if (f == "dbf") {
        std::vector<dbf_field> v;
        ok = parse_dbf(p, c.bytes.size(), "x", v, err);
        got = v.size();
    } else if (f == "tpl") {
        std::vector<tpl_rec> v;
        ok = parse_tpl(p, c.bytes.size(), "x", v, err);
        got = v.size();
    } else if (f == "db") {
        px_table t;
        ok = parse_paradox(p, c.bytes.size(), "x", t, err);
        got = t.fields.size();
    } else {
        ndx_key k;
        ok = parse_ndx(p, c.bytes.size(), "x", k, err);
        got = k.expr.size();
    }
    EXPECT_FALSE(ok);
    // A refused file must leave nothing half read in the output, which a caller could otherwise
    // take for fields.
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(err, c.message);
}

INSTANTIATE_TEST_SUITE_P(All, DamagedFile, ::testing::ValuesIn(damaged_cases), by_what());

TEST(ImportFile, AMissingFileCannotBeOpened) {
    temp_dir dir("readers");
    std::vector<uint8_t> b;
    std::string err;
    EXPECT_FALSE(read_import_file((dir.path() / "none.dbf").c_str(), "none.dbf", b, err));
    EXPECT_EQ(err, "File none.dbf could not be opened or read");
}

// Type and size come back as the numbers stored in the table; the import turns type 1 into A and
// type 2 into T. The 2 passed to paradox_bytes is the number of key fields, returned in keys.
TEST(ParadoxReader, ReadsFieldsNamesAndKeys) {
    const std::string longname = "Customer Since Date Of First Order";
    const auto b = paradox_bytes({{"Cust Number", 1, 25}, {longname, 2, 4}, {"Qty", 3, 2}}, 2);
    px_table t;
    std::string err;
    ASSERT_TRUE(parse_paradox(b.data(), b.size(), "cust.db", t, err)) << err;
    ASSERT_EQ(t.fields.size(), 3u);
    EXPECT_EQ(t.keys, 2);
    EXPECT_STREQ(t.fields[0].name, "Cust Number");
    EXPECT_EQ(t.fields[0].type, 1);
    EXPECT_EQ(t.fields[0].size, 25);
    // A name longer than its slot keeps the slot's 20 characters.
    EXPECT_EQ(std::string(t.fields[1].name), longname.substr(0, PX_NAME_MAX));
    EXPECT_STREQ(t.fields[2].name, "Qty");
}

TEST(ParadoxReader, RefusesMoreFieldsThanTheListHolds) {
    // One more than the 128 that are allowed, so this is the smallest table that must be refused.
    std::vector<px_spec> many(129, px_spec{"f", 1, 2});
    const auto b = paradox_bytes(many, 0);
    px_table t;
    std::string err;
    EXPECT_FALSE(parse_paradox(b.data(), b.size(), "big.db", t, err));
    EXPECT_EQ(err, "File big.db has more than 128 fields:\nit cannot be imported");
}

// Two records come back for the two given, so the header record is not among the entries.
TEST(TemplateReader, ReadsTheRecordsAfterTheHeader) {
    const auto b = tpl_bytes({{"custno", "Customer", 'L', "", 6, 0}, {"name", "Name", 'A', "30"}});
    std::vector<tpl_rec> r;
    std::string err;
    ASSERT_TRUE(parse_tpl(b.data(), b.size(), "c.tpl", r, err)) << err;
    ASSERT_EQ(r.size(), 2u);
    // The name stands at the start of the raw record and ends with a zero byte, so it can be read
    // as a C string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r[1].raw)), "name");
    // Byte 56 holds the width 6 given for custno above.
    EXPECT_EQ(r[0].raw[56], 6);
}

TEST(AscLines, LinuxAndDosLineEndsAndALastLineWithoutOne) {
    const std::string lf = "\"a\",\"x\",\"A\",\"1\",\"\"\n\"b\",\"y\",\"I\",\"2\",\"z9\"";
    const std::string crlf = "\"a\",\"x\",\"A\",\"1\",\"\"\r\n\"b\",\"y\",\"I\",\"2\",\"z9\"\r\n";
    // 0x1A ends a DOS text file, so the line for c behind it must not appear.
    const std::string ctrlz = crlf + "\x1A" + "\"c\",\"\",\"A\",\"1\",\"\"\r\n";
    for (const std::string& text : {lf, crlf, ctrlz}) {
        const auto b = bytes_of(text);
        const auto lines = split_asc_lines(b.data(), b.size());
        // Two lines for each text: the line end after the last line of crlf does not open an empty
        // third one, and the missing line end in lf does not lose the second.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "\"a\",\"x\",\"A\",\"1\",\"\"");
        EXPECT_EQ(lines[1], "\"b\",\"y\",\"I\",\"2\",\"z9\"");
    }
}

// A line longer than an element line is kept whole as one entry (the import refuses it), so the
// lines after it keep their numbers.
TEST(AscLines, EveryLineIsOneEntryWhateverItsLength) {
    for (const char* end : {"\n", "\r\n"}) {
        // The lengths 149 and 400 are followed by a short line, which would come out wrong or
        // under another number if a long one were split or dropped.
        const std::string text = std::string(149, 'p') + end + std::string(400, 'q') + end + "next";
        const auto b = bytes_of(text);
        const auto lines = split_asc_lines(b.data(), b.size());
        ASSERT_EQ(lines.size(), 3u) << (end[0] == '\r' ? "CR LF" : "LF");
        EXPECT_EQ(lines[0], std::string(149, 'p'));
        EXPECT_EQ(lines[1], std::string(400, 'q'));
        EXPECT_EQ(lines[2], "next");
    }
}

struct asc_case {
    const char* line;
    // When false, the members below are placeholders and are not compared.
    bool ok;
    const char *name, *desc;
    char type;
    const char *len, *mask;
};

// The name is put in lower case and the length loses its leading blank. Commas inside quotes
// belong to the field, a blank after a separating comma is skipped, and quotes may be missing
// altogether. The last field may be empty but not absent: "qty,Quantity,I,2," has five fields
// because of its final comma, while a line that stops after the length has four and is refused.
const asc_case asc_cases[] = {
    {"\"cust\",\"Customer\",\"A\",\"10\",\"\"", true, "cust", "Customer", 'A', "10", ""},
    {"\"cust\",\"\",\"A\",\" 10\",\"\"", true, "cust", "", 'A', "10", ""},
    {"\"PRICE\",\"Unit price\",\"N\",\"8\",\"z,zzz,zz9.99\"", true, "price", "Unit price", 'N',
     "8", "z,zzz,zz9.99"},
    {"\"a\", \"Blank after comma\", \"I\", \"2\", \"z9\"", true, "a", "Blank after comma", 'I',
     "2", "z9"},
    {"qty,Quantity,I,2,z9", true, "qty", "Quantity", 'I', "2", "z9"},
    {"qty,Quantity,I,2,", true, "qty", "Quantity", 'I', "2", ""},
    {"\"a\",\"b\",\"A\",\"1\"", false, "", "", 0, "", ""},
    {"\"a\",\"b\"", false, "", "", 0, "", ""},
    {"", false, "", "", 0, "", ""},
};

void PrintTo(const asc_case& c, std::ostream* os) { *os << c.line; }

class AscLine : public ::testing::TestWithParam<asc_case> {};

TEST_P(AscLine, GivesTheFiveFields) {
    const asc_case& c = GetParam();
    asc_fields f;
    // Checks refusal as well as acceptance; after a refusal there are no fields to compare.
    ASSERT_EQ(parse_asc_line(c.line, f), c.ok) << c.line;
    if (!c.ok) return;
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.desc, c.desc);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.lentext, c.len);
    EXPECT_EQ(f.mask, c.mask);
}

// asc_case has no what member, so by_what() is not used and gtest numbers the cases.
INSTANTIATE_TEST_SUITE_P(All, AscLine, ::testing::ValuesIn(asc_cases));

// The expression comes back in the case used in the file; lower case is applied later, by
// parse_key_expr.
TEST(NdxReader, UniqueFlagAndExpression) {
    const auto b = ndx_bytes(1, "SUBSTR(NAME,1,10)+CUSTNO");
    ndx_key k;
    std::string err;
    ASSERT_TRUE(parse_ndx(b.data(), b.size(), "cust1.ndx", k, err)) << err;
    EXPECT_EQ(k.unique, 1);
    EXPECT_EQ(k.expr, "SUBSTR(NAME,1,10)+CUSTNO");
}

struct expr_case {
    const char* expr;
    bool segmented;
    // A start and length of 0 mean the whole field.
    std::vector<key_seg> segs;
};

// Needed for the comparison of segments in the test. A member added to key_seg has to be added
// here too, or differences in it will go unnoticed.
bool operator==(const key_seg& a, const key_seg& b) {
    return a.field == b.field && a.start == b.start && a.len == b.len;
}

// Functions other than substr are dropped together with their extra arguments: str(custno,6) gives
// custno as a whole field. No more than five segments are kept, so f is lost from a+b+c+d+e+f. A
// start that is not a number becomes -1, and a field name is cut to 10 characters. One substr
// without any plus sign already counts as segmented.
const expr_case expr_cases[] = {
    {"custno", false, {{"custno", 0, 0}}},
    {"substr(name,1,10)+custno", true, {{"name", 1, 10}, {"custno", 0, 0}}},
    {"SUBSTR(NAME,1,10)+CUSTNO", true, {{"name", 1, 10}, {"custno", 0, 0}}},
    {"SUBSTR(NAME, 3, 4)", true, {{"name", 3, 4}}},
    {"str(custno,6)+dtoc(since)+trim(city)", true, {{"custno", 0, 0}, {"since", 0, 0},
                                                     {"city", 0, 0}}},
    {"a+b+c+d+e+f", true, {{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}, {"d", 0, 0}, {"e", 0, 0}}},
    {"substr(name,x,2)", true, {{"name", -1, 2}}},
    {"averyveryverylongname", false, {{"averyveryv", 0, 0}}},
};

void PrintTo(const expr_case& c, std::ostream* os) { *os << c.expr; }

class KeyExpression : public ::testing::TestWithParam<expr_case> {};

TEST_P(KeyExpression, GivesItsSegments) {
    const expr_case& c = GetParam();
    // Asked separately from the parsing, because the number of segments does not decide it: custno
    // and substr(name,3,4) both give one.
    EXPECT_EQ(key_is_segmented(c.expr), c.segmented);
    const auto segs = parse_key_expr(c.expr);
    ASSERT_EQ(segs.size(), c.segs.size()) << c.expr;
    for (size_t i = 0; i < segs.size(); ++i) EXPECT_TRUE(segs[i] == c.segs[i]) << c.expr << " " << i;
}

INSTANTIATE_TEST_SUITE_P(All, KeyExpression, ::testing::ValuesIn(expr_cases));

// The damaged-input sweep: every prefix of a sound file, and the file with each byte flipped in
// turn, given to every reader. Each reader either refuses the bytes (a message naming the file,
// nothing read) or reads them (no message, at least one entry, every entry inside the bytes); a
// read past the end is caught by the sanitizers, as the copy holds exactly the bytes given.
enum class format { dbf, tpl, db, ndx };

// The common result of four readers with different output types, which lets one function judge
// them all.
struct verdict {
    bool read = false;
    std::string err;
    size_t entries = 0;
    bool inside = true;  // every entry lies within the bytes
};

verdict read_as(format f, const std::vector<uint8_t>& b) {
    verdict v;
    const size_t n = b.size();
    switch (f) {
        case format::dbf: {
            std::vector<dbf_field> d;
            v.read = parse_dbf(b.data(), n, "f", d, v.err);
            v.entries = d.size();
            // One record more than the fields, for the header block in front of the descriptors.
            v.inside = DBF_REC * (d.size() + 1) <= n;
            break;
        }
        case format::tpl: {
            std::vector<tpl_rec> t;
            v.read = parse_tpl(b.data(), n, "f", t, v.err);
            v.entries = t.size();
            v.inside = TPL_REC * (t.size() + 1) <= n;
            break;
        }
        case format::db: {
            px_table t;
            v.read = parse_paradox(b.data(), n, "f", t, v.err);
            v.entries = t.fields.size();
            // v.read is tested first because b[33] may be past the end of a short input. The field
            // types and sizes take two bytes each from byte 88 on, so two fields need at least 92
            // bytes.
            v.inside = !v.read || (t.fields.size() == b[33] && 88 + 2 * t.fields.size() <= n);
            break;
        }
        case format::ndx: {
            ndx_key k;
            v.read = parse_ndx(b.data(), n, "f", k, v.err);
            // A sound index has one expression and counts as one entry. After a refusal the length
            // of the text is given instead, so that anything left in expr shows up as an entry.
            v.entries = v.read ? 1 : k.expr.size();
            v.inside = k.expr.size() <= 60 && (!v.read || NDX_REC <= n);
            break;
        }
    }
    return v;
}

const format all_formats[] = {format::dbf, format::tpl, format::db, format::ndx};

// Does not ask whether the reader was right to accept the bytes, since many damaged inputs are
// still readable. It asks that the answer be consistent: entries and no message, or a message and
// no entries.
void expect_refused_or_read(format f, const std::vector<uint8_t>& b, const std::string& what) {
    const verdict v = read_as(f, b);
    const std::string as = what + " read as format " + std::to_string(static_cast<int>(f));
    if (v.read) {
        EXPECT_EQ(v.err, "") << as;
        // A reader must not accept a file and return nothing; a file without fields counts as
        // refused.
        EXPECT_GE(v.entries, 1u) << as;
        EXPECT_TRUE(v.inside) << as;
    } else {
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the file's name, f.
        EXPECT_TRUE(v.err.rfind("File f ", 0) == 0 || v.err.rfind("Index file f ", 0) == 0)
            << as << ": " << v.err;
        EXPECT_EQ(v.entries, 0u) << as;
    }
}

// The lines of any bytes: none holds a line end, and a line taken as an element has its name and
// type.
void expect_lines(const std::vector<uint8_t>& b, const std::string& what) {
    for (const std::string& line : split_asc_lines(b.data(), b.size())) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << what;
        asc_fields a;
        // Refused lines are fine here, as cut or flipped text rarely has five fields.
        if (parse_asc_line(line, a)) {
            EXPECT_FALSE(a.name.empty()) << what;
            EXPECT_NE(a.type, 0) << what;
        }
    }
}

struct sound_case {
    const char* what;
    format f;
    std::vector<uint8_t> bytes;
    size_t least;    // the bytes its own reader needs: the header length it states (0: all)
    size_t entries;  // what its own reader reads from them
};

// The dBASE entry has 162 bytes and needs 161 of them. The template and Paradox entries use 0,
// since they need their last byte. The format has to match the builder, because the cut test
// expects this reader to accept the full bytes.
const sound_case sound_cases[] = {
    // The 0x1A after the header is not needed.
    {"dBASE header of four fields", format::dbf, dbf_header(4), 32 * 5 + 1, 4},
    {"template of two records", format::tpl,
     tpl_bytes({{"a", "x", 'A', "5"}, {"b", "y", 'I', "", 2, 0}}), 0, 2},
    {"Paradox header of two fields", format::db,
     paradox_bytes({{"Cust Number", 1, 25}, {"Qty", 3, 2}}, 1), 0, 2},
    {"index header", format::ndx, ndx_bytes(1, "custno"), NDX_REC, 1},
};

void PrintTo(const sound_case& c, std::ostream* os) { *os << c.what; }

class DamagedInput : public ::testing::TestWithParam<sound_case> {};

TEST_P(DamagedInput, EveryCutIsReadFromItsHeaderLengthOnAndRefusedBefore) {
    const sound_case& c = GetParam();
    const size_t least = c.least ? c.least : c.bytes.size();
    // Runs from the empty input up to and including the whole file, so the undamaged bytes are
    // tested too.
    for (size_t n = 0; n <= c.bytes.size(); ++n) {
        // A copy of exactly n bytes, so that a read past it is caught.
        const std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n));
        const std::string what = std::string(c.what) + " cut to " + std::to_string(n);
        const verdict own = read_as(c.f, cut);
        // Compares in both directions: for the dBASE header 160 bytes must be refused, and 161 and
        // 162 must be read.
        EXPECT_EQ(own.read, n >= least) << what << ": " << own.err;
        if (own.read) {
            EXPECT_EQ(own.entries, c.entries) << what;
        }
        // The cut also goes to the readers of the other formats, where either answer is accepted
        // as long as it is consistent.
        for (format f : all_formats) expect_refused_or_read(f, cut, what);
        expect_lines(cut, what);
    }
}

TEST_P(DamagedInput, EveryFlippedByteIsRefusedOrRead) {
    const sound_case& c = GetParam();
    for (size_t at = 0; at < c.bytes.size(); ++at) {
        // A fresh copy in each round, so exactly one byte differs from the sound file.
        std::vector<uint8_t> flipped = c.bytes;
        // Inverts all eight bits, so the byte is certain to change whatever its value was: 0x03
        // becomes 0xFC.
        flipped[at] ^= 0xFF;
        const std::string what =
            std::string(c.what) + " with byte " + std::to_string(at) + " flipped";
        // No fixed answer is expected even from the file's own reader: a flipped byte in a name
        // leaves a readable table, while one in a length or version may not.
        for (format f : all_formats) expect_refused_or_read(f, flipped, what);
        expect_lines(flipped, what);
    }
}

INSTANTIATE_TEST_SUITE_P(All, DamagedInput, ::testing::ValuesIn(sound_cases), by_what());

}  // namespace
}  // namespace korva
