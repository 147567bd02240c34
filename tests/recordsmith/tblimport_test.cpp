// Table definition import through the memory screen: an element file on disk, the table's field
// list in slot 1, import files in the records directory (dBASE tables by python3-dbf, index,
// template and Paradox headers by the test writers, table files by the program's own save),
// questions answered with keys, and the field list and element file read back.
#include "recordsmith/tblimport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fieldsmith/elements/eltstate.h"
#include "fieldsmith/elements/import.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "menus/listview.h"
#include "platform/console.h"
#include "records/eltfile.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/table_screen_fixture.h"
#include "recordsmith/tblfile.h"
#include "recordsmith/tblstate.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/casename.h"
#include "support/dbftools.h"
#include "support/importfiles.h"
#include "support/longlines.h"
#include "support/memscreen.h"

namespace korva {
namespace {

using namespace korva::test;

// Defined ahead of the element table, which stores its c_str() pointer. Namespace-scope objects in
// one source file are initialised in order of definition, so moving it below the table would leave
// that pointer taken from a string not yet constructed.
const std::string x30(30, 'x');

// The stored lengths here come back in the expected key summaries: custno counts 4 bytes, name 30
// and qty 2, whatever length the imported file gives them. Changing a length or the type of an
// element also changes which imports ask about a difference.
const fieldspec shop_elements[] = {
    {"custno", 'L', "4", "zzz,zz9", "Customer number", 0},
    {"name", 'A', "30", x30.c_str(), "Name", 0},
    {"since", 'T', "6", "MM-DD-YY", "Customer since", 0},
    {"notes", 'E', "1K", "", "Notes", 0},
    {"qty", 'I', "2", "z9", "Quantity", 0},
};

class TableImportTest : public TableScreenTest {
protected:
    // The order matters. The element file is written and closed first, then both headers name it,
    // then open_elements loads it for id_of to search, and last the field slot is set up empty for
    // the import to fill.
    void SetUp() override {
        TableScreenTest::SetUp();
        table_program = 1;
        fields_built = elements_built = 0;
        tbl_changed = 0;
        int16_t fd = -1;
        ASSERT_EQ(open_elt(&fd, "shop.elt", 4), 0);
        for (const fieldspec& s : shop_elements) {
            fldrec* e = make_field(s);
            // The record is freed right after it is put, so the tests never hold on to these
            // objects; they look the elements up by name once the file has been opened again.
            ASSERT_EQ(put_elt(e, 1, fd), 0);
            fld_free(e);
        }
        close_elt(fd);
        std::strcpy(tbl_name, "shop");
        set_tbl_path();
        std::strcpy(elt_name, "shop");
        tbl_hdr = tblhdr{};
        std::strcpy(tbl_hdr.eltfile, "shop");
        tbl_hdr.word58 = 20;
        // Copied after the element file name is filled in, so both headers name shop. The refusal
        // test later changes this name in work_hdr alone to save a table that belongs elsewhere.
        work_hdr = tbl_hdr;
        ASSERT_EQ(open_elements(1, 1), 1);
        setup_lst(FIELD_SLOT, 1, fields_setup);
        fields_built = 1;
        // The import state is a global that outlives a test, so it is blanked here and no test
        // starts with the source of the one before.
        isrc = import_source{};
    }
    void TearDown() override {
        close_all();
        table_program = 0;
        TableScreenTest::TearDown();
    }

    // Queues the Enter that picks the file, so it must run before each import_tbl_by call. Each
    // test creates one file of the type it imports, which makes the chooser's current entry the
    // wanted one. Answers to later questions are queued after it.
    static void press_chooser() { keys({K_ENTER}); }

    std::filesystem::path rec(const std::string& name) const { return dir_ / "records" / name; }

    // Searches the element list by switching the current slot, and leaves FIELD_SLOT current
    // whatever was selected before, also when the name is not found. The result is then -1, which
    // the tests use to show that an element was not added.
    static int32_t id_of(const char* name) {
        use_lst(ELEMENT_SLOT);
        fldrec* e = fld_find(name);
        use_lst(FIELD_SLOT);
        return e ? e->ids[0] : -1;
    }

    // Walks the field slot's list directly, so it works whichever slot is current. The pointers
    // are the list's own records, not copies: writing through one changes the table being tested,
    // and freeing one would break the list.
    static std::vector<fldrec*> fields() {
        std::vector<fldrec*> v;
        for (lstnode* n = lst_slots[FIELD_SLOT].first; n; n = n->next)
            v.push_back(static_cast<fldrec*>(n->data));
        return v;
    }
    // Flattens the field list to one string, so that a single comparison checks names, order, key
    // types and segments. A plain field gives "qty:N "; a segmented key adds id/start/length for
    // each segment and the total length. The trailing space after each entry belongs to the
    // expected strings.
    static std::string summary() {
        std::string s;
        for (fldrec* r : fields()) {
            s += std::string(r->name) + ":" + r->keytype;
            // segs is a digit character, not a number: '2' minus '0' gives two rounds of the loop
            // below. Fields with '0' have no segments to print.
            if (r->segs > '0') {
                s += "[";
                for (int k = 0; k < r->segs - '0'; ++k)
                    s += std::to_string(r->ids[k]) + "/" + std::to_string(r->starts[k]) + "/" +
                         std::to_string(r->lengths[k]) + (k + 1 < r->segs - '0' ? "," : "");
                // lentext is padded on the left to three characters, so a key of 14 bytes prints
                // as "] 14" with the blank coming from the field itself.
                s += "]" + std::string(r->lentext);
            }
            s += " ";
        }
        return s;
    }
    // Compares the whole message, line breaks included, but not its place among the others. Tests
    // that care about extra messages check the size or the full list of boxes as well.
    static bool boxed(const std::string& text) {
        for (const std::string& b : boxes)
            if (b == text) return true;
        return false;
    }
};

// The second pass meets fields and keys that the first one added and must leave them single.
// CUSTNO in the index matches custno in the table, so letter case does not matter.
TEST_F(TableImportTest, DbaseFieldsAndTheirIndexKeysOnceAfterTwoImports) {
    if (!have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    ASSERT_EQ(write_dbf(rec("cust.dbf"), "custno N(6,0); name C(30); since D").status, 0);
    write_bytes(rec("cust1.ndx"), ndx_bytes(1, "CUSTNO"));
    // The substring start counts from 1 and the segment start from 0, so substr(name,1,10) becomes
    // 0/10. custno adds the 4 bytes of its element, not the 6 digits of the dBASE column, which
    // makes 10 + 4 = 14.
    write_bytes(rec("cust2.ndx"), ndx_bytes(0, "substr(name,1,10)+custno"));
    for (int pass = 0; pass < 2; ++pass) {
        press_chooser();
        import_tbl_by(TBL_DBF);
    }
    const std::string name = std::to_string(id_of("name")), custno = std::to_string(id_of("custno"));
    EXPECT_EQ(summary(), "custno:U name:N since:N SegKey1:D[" + name + "/0/10," + custno +
                             "/0/4] 14 ");
    EXPECT_EQ(fields()[0]->keyflag, 'A');
    EXPECT_EQ(tbl_changed, 1);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(TableImportTest, BadIndexKeysAreReportedAndEndOrSkip) {
    if (!have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    ASSERT_EQ(write_dbf(rec("cust.dbf"), "custno N(6,0); name C(30)").status, 0);
    // Position 0 lies before the first character, as positions count from 1. The next file starts
    // at 25 and takes 10, reaching position 34 of a 30-character name. Both keys are skipped and
    // reading goes on, which the unique custno from cust3.ndx proves.
    write_bytes(rec("cust1.ndx"), ndx_bytes(0, "SUBSTR(NAME,0,5)"));
    write_bytes(rec("cust2.ndx"), ndx_bytes(0, "substr(name,25,10)"));
    write_bytes(rec("cust3.ndx"), ndx_bytes(1, "custno"));
    write_bytes(rec("cust4.ndx"), std::vector<uint8_t>(40, 0));
    // A good key behind the damaged file. name staying N shows that the damaged header ends the
    // index import instead of skipping one file, and the count of three boxes shows that this
    // happens without a further message.
    write_bytes(rec("cust5.ndx"), ndx_bytes(1, "name"));
    press_chooser();
    import_tbl_by(TBL_DBF);
    EXPECT_EQ(summary(), "custno:U name:N ");
    EXPECT_TRUE(boxed("Index file cust1.ndx: the substring of name\nlies outside the field; the "
                      "key is skipped"));
    EXPECT_TRUE(boxed("Index file cust2.ndx: the substring of name\nlies outside the field; the "
                      "key is skipped"));
    EXPECT_TRUE(boxed("Index file cust4.ndx is damaged:\nit is shorter than an index header"));
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(TableImportTest, AFieldMissingFromTheElementFileIsImportedOnYes) {
    if (!have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    ASSERT_EQ(write_dbf(rec("cust.dbf"), "promo C(5); qty N(2,0)").status, 0);
    // No: nothing is added and the element file stays.
    press_chooser();
    keys({'N'});
    import_tbl_by(TBL_DBF);
    EXPECT_EQ(summary(), "");
    EXPECT_EQ(id_of("promo"), -1);
    // Yes: the file goes into the element file (qty differs from the element: Ignore keeps it),
    // and the fields join.
    press_chooser();
    keys({'Y', 'I'});
    import_tbl_by(TBL_DBF);
    EXPECT_EQ(summary(), "promo:N qty:N ");
    // fld_find searches the current slot, so the element checks need this switch, and the field
    // slot must be selected again afterwards.
    use_lst(ELEMENT_SLOT);
    fldrec* e = fld_find("promo");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->desc, "DBF: cust");
    EXPECT_STREQ(e->lentext, "  5");
    // The description of the original element, not one beginning with DBF, shows that Ignore kept
    // it as it was.
    EXPECT_STREQ(fld_find("qty")->desc, "Quantity");
    use_lst(FIELD_SLOT);
    EXPECT_EQ(fields()[0]->ids[0], e->ids[0]);
}

// Marker P makes custno unique, and A with D gives name a key with duplicates. A with the unknown
// type X is reported and leaves since without a key, while the fields after it are still imported.
TEST_F(TableImportTest, TemplateFieldsWithTheirKeyMarkers) {
    write_bytes(rec("t.tpl"), tpl_bytes({{"CUSTNO", "Customer number", 'L', "", 6, 0, 'P', 0},
                                         {"name", "Name", 'A', "30", 0, 0, 'A', 'D'},
                                         {"since", "Since", 'T', "6", 0, 0, 'A', 'X'},
                                         {"qty", "Quantity", 'I', "2", 0, 0, 0, 0}}));
    press_chooser();
    import_tbl_by(TBL_TPL);
    EXPECT_EQ(summary(), "custno:U name:D since:N qty:N ");
    EXPECT_TRUE(boxed("Template t.tpl gives field since the key type X:\nit is not N, U or D"));
}

TEST_F(TableImportTest, AnotherTableOfTheSameElementFileTwice) {
    // The other table, saved by the program: custno a unique key, name, and a segmented key.
    std::strcpy(tbl_name, "old");
    set_fields({make_field({"custno", 'L', "4", "zzz,zz9", "Customer number", id_of("custno"), 1, 'U'}),
                make_field({"name", 'A', "30", x30.c_str(), "Name", id_of("name"), 1, 'N'}),
                make_segkey("SegKey1", "Segmented Key", 'D',
                            {{id_of("name"), 2, 8}, {id_of("custno"), 0, 4}})});
    work_hdr = tbl_hdr;
    ASSERT_EQ(save_table(0), 1);
    std::strcpy(tbl_name, "shop");
    set_tbl_path();
    // Empties the field list, which still holds the three fields just saved as the other table.
    // Without this the summary could not tell imported fields from leftovers.
    setup_lst(FIELD_SLOT, 1, fields_setup);
    fields_built = 1;
    // The current table already has name as a unique key.
    fldrec* own = make_field({"name", 'A', "30", x30.c_str(), "Name", id_of("name"), 1, 'N'});
    // own is freed straight afterwards, so the list has to hold a record of its own; the key type
    // is then changed on that record through fields().back().
    import_field(own);
    fld_free(own);
    fields().back()->keytype = 'U';
    for (int pass = 0; pass < 2; ++pass) {
        press_chooser();
        import_tbl_by(TBL_TABLE);
    }
    const std::string name = std::to_string(id_of("name")), custno = std::to_string(id_of("custno"));
    // name stands first because it was in the table before the import, and its key type has
    // changed from U to D. The segments add up to 8 + 4 = 12, and two passes still give one entry
    // for each.
    EXPECT_EQ(summary(), "name:D custno:U SegKey1:D[" + name + "/2/8," + custno + "/0/4] 12 ");
}

TEST_F(TableImportTest, ATableOfAnotherElementFileIsRefused) {
    std::strcpy(tbl_name, "other");
    set_fields({make_field({"custno", 'L', "4", "zzz,zz9", "Customer number", id_of("custno")})});
    work_hdr = tbl_hdr;
    // Only the header used for saving gets the other name; tbl_hdr keeps shop, and that difference
    // is what the import has to notice.
    std::strcpy(work_hdr.eltfile, "stock");
    ASSERT_EQ(save_table(0), 1);
    std::strcpy(tbl_name, "shop");
    set_tbl_path();
    setup_lst(FIELD_SLOT, 1, fields_setup);
    fields_built = 1;
    press_chooser();
    import_tbl_by(TBL_TABLE);
    EXPECT_EQ(summary(), "");
    EXPECT_TRUE(boxed("Different Element Files for\ntables shop.tbl and other.tbl"));
}

struct px_keys_case {
    const char* what;
    int keys;
    const char* summary;  // with %n for name's id, %c for custno's, %q for qty's
};

// With three key fields the segments add up to 30 + 4 + 2 = 36; custno counts 4 bytes from its
// element although the Paradox field has 2. A count of one marks the first field itself and builds
// no segmented key.
const px_keys_case px_keys_cases[] = {
    {"three key fields make one segmented key", 3, "name:N custno:N qty:N SegKey1:U[%n/0/30,%c/0/4,%q/0/2] 36 "},
    {"one key field makes the first field unique", 1, "name:U custno:N qty:N "},
    {"no key field makes no key", 0, "name:N custno:N qty:N "},
};

void PrintTo(const px_keys_case& c, std::ostream* os) { *os << c.what; }

class ParadoxKeys : public TableImportTest, public ::testing::WithParamInterface<px_keys_case> {};

TEST_P(ParadoxKeys, FromTheKeyFieldCount) {
    const px_keys_case& c = GetParam();
    // custno differs from its element (type I of size 2 against L): the question, and No ends.
    write_bytes(rec("shop.db"), paradox_bytes({{"Name", 1, 30}, {"custno", 3, 2}, {"qty", 3, 2}}, c.keys));
    press_chooser();
    keys({'Y', 'I', 'I', 'I'});
    import_tbl_by(TBL_PARADOX);
    std::string want = c.summary;
    for (auto [tag, name] : {std::pair{"%n", "name"}, {"%c", "custno"}, {"%q", "qty"}}) {
        // Each search starts again from the beginning. It ends because a replaced tag leaves only
        // digits behind, so no new % can appear.
        for (size_t at; (at = want.find(tag)) != std::string::npos;)
            want.replace(at, 2, std::to_string(id_of(name)));
    }
    EXPECT_EQ(summary(), want);
}

INSTANTIATE_TEST_SUITE_P(All, ParadoxKeys, ::testing::ValuesIn(px_keys_cases), by_what());

TEST_F(TableImportTest, AsciiLinesTakeTheElementsIds) {
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before the import opens it. Binary mode keeps the line ends as given, and the last line
    // has none, so it must be accepted without one.
    std::ofstream(rec("f.asc"), std::ios::binary)
        << "\"qty\",\"Quantity\",\"I\",\"2\",\"z9\"\r\n\"since\",\"Since\",\"T\",\"6\",\"MM-DD-YY\"";
    press_chooser();
    import_tbl_by(TBL_ASC);
    EXPECT_EQ(summary(), "qty:N since:N ");
    EXPECT_EQ(fields()[0]->ids[0], id_of("qty"));
    EXPECT_EQ(fields()[1]->ids[0], id_of("since"));
}

// A long line is skipped with one message, though the table import reads the file twice (its
// fields, and its elements into the element file); no line after it is lost.
class LongLines : public TableImportTest, public ::testing::WithParamInterface<long_line_case> {};

TEST_P(LongLines, NoLineAfterALongOneIsLost) {
    const long_line_case& c = GetParam();
    std::ofstream(rec(long_lines_file), std::ios::binary) << c.text();
    press_chooser();
    keys({'Y'});  // the first field not found: the file goes into the element file
    import_tbl_by(TBL_ASC);
    // The single Y was used up, so the question about the missing field did come.
    EXPECT_EQ(pending_keys(), 0);
    std::vector<std::string> names;
    for (fldrec* f : fields()) {
        names.emplace_back(f->name);
        // Needed beside the next check: a field with id -1 would equal the -1 that id_of returns
        // for a missing element.
        EXPECT_GT(f->ids[0], 0) << f->name;
        EXPECT_EQ(f->ids[0], id_of(f->name)) << f->name;
    }
    EXPECT_EQ(names, c.imported);
    // Compares the full list, so a message repeated by the second reading of the file would fail
    // here.
    EXPECT_EQ(boxes, c.messages);
}

INSTANTIATE_TEST_SUITE_P(All, LongLines, ::testing::ValuesIn(long_line_cases()), long_line_name());

// Both imports run before the one look at the field list, so neither may leave a partial field
// behind. Only the chooser's Enter is queued for each, as a damaged file must end without a
// question.
TEST_F(TableImportTest, DamagedFilesAddNothing) {
    write_bytes(rec("bad.dbf"), std::vector<uint8_t>(20, 3));
    press_chooser();
    import_tbl_by(TBL_DBF);
    write_bytes(rec("bad.tbl"), std::vector<uint8_t>(50, 0));
    press_chooser();
    import_tbl_by(TBL_TABLE);
    EXPECT_EQ(summary(), "");
    EXPECT_TRUE(boxed("File bad.dbf is damaged:\nit is shorter than its header says"));
    EXPECT_TRUE(boxed(
        "Table file bad.tbl is damaged:\nit holds fewer records than its header counts"));
}

}  // namespace
}  // namespace korva
