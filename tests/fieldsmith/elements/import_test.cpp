// Element import and export through the memory screen: files in the records directory written
// by python3-dbf or the test writers, the questions answered with keys as the BIOS gives them,
// and the element list (or the export file) read back.
#include "fieldsmith/elements/import.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fieldsmith/elements/export.h"
#include "fieldsmith/fieldsmith_fixture.h"
#include "records/eltfile.h"
#include "support/casename.h"
#include "support/dbftools.h"
#include "support/importfiles.h"
#include "support/longlines.h"

namespace korva {
namespace {

using namespace korva::test;

// Each test puts a file in the records directory, queues the keys that will answer the questions,
// calls import_by or export_asc, and then compares the element list, the dirty flag and the
// collected messages with what it expects. The keys have to be queued before the call, because the
// call itself consumes them. The struct is a value copy of a list record, which lets the tables
// state expected lists as literals; add and record_of turn it into a record, and list turns
// records back into it. Tests that import twice clear the list or the change marks in between,
// since both imports work on the same list.
struct elem {
    std::string name, desc;
    char type;
    std::string len, mask;
    // In an expected element, 0 means that the id is not compared; see expect_elems.
    int32_t id = 0;
};

class ImportTest : public FieldsmithTest {
protected:
    // The base SetUp runs first, as the rest builds on its directory and list. set_elt_path takes
    // no argument, so elt_name is filled in before the call.
    void SetUp() override {
        FieldsmithTest::SetUp();
        std::strcpy(elt_name, "cust");
        set_elt_path();
        empty_list();
        isrc = import_source{};
        // Answering S leaves 0 here, as the Selected test checks, so a test starts with a value
        // which that answer must change.
        import_mode = 1;
    }

    // Binary mode keeps "\r\n" and a bare "\n" as the test spells them. The stream is a temporary,
    // so it is closed at the end of the statement and the import finds the whole text on disk.
    void write_text(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "records" / name, std::ios::binary) << text;
    }

    // The caller owns the record and must give it to fld_free. The id is not copied: add sets it
    // on the record in the list.
    static fldrec* record_of(const elem& e) {
        fldrec* r = fld_make(FLD_ELEMENT);
        fld_set(r->name, e.name.c_str());
        fld_set(r->desc, e.desc.c_str());
        fld_set(r->lentext, e.len.c_str());
        fld_set(r->mask, e.mask.c_str());
        r->type = e.type;
        return r;
    }

    // The id and the changed mark are set on records().back() and not on r, which has been freed
    // by then. This relies on list_put having appended the element at the end of the list.
    static void add(const elem& e) {
        fldrec* r = record_of(e);
        list_put(r, 1, nullptr);
        fld_free(r);
        records().back()->ids[0] = e.id;
        records().back()->changed = 0;
    }

    // Returns copies, so the result stays valid when a later import changes or frees the records.
    static std::vector<elem> list() {
        std::vector<elem> v;
        for (fldrec* r : records())
            v.push_back({r->name, r->desc, r->type, r->lentext, r->mask, r->ids[0]});
        return v;
    }
};

// The size check is an ASSERT, so unequal lists end this function before got and want are indexed
// past their ends. It does not end the calling test, which goes on to its next statement.
void expect_elems(const std::vector<elem>& got, const std::vector<elem>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_EQ(got[i].desc, want[i].desc) << want[i].name;
        EXPECT_EQ(got[i].type, want[i].type) << want[i].name;
        EXPECT_EQ(got[i].len, want[i].len) << want[i].name;
        EXPECT_EQ(got[i].mask, want[i].mask) << want[i].name;
        // New elements carry id 0, and a want of 0 switches the comparison off. A test that needs
        // the id to be 0 therefore has to check ids[0] itself.
        if (want[i].id) {
            EXPECT_EQ(got[i].id, want[i].id) << want[i].name;
        }
    }
}

const std::string x80(80, 'x');

// The digits in the mask follow the width in the table: N(4,0) gives the four digits of z,zz9, and
// N(10,2) gives seven digits, the point and two decimals. Whole numbers change type between four
// and five digits: 9999 fits the two bytes of I, while 99999 needs the four bytes of L.
TEST_F(ImportTest, DbaseFieldsOfEachTypeBecomeElements) {
    if (!have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    ASSERT_EQ(write_dbf(dir_ / "records" / "cust.dbf",
                        "name C(10); qty N(4,0); big N(5,0); price N(10,2); ok L; since D; notes M")
                  .status,
              0);
    press({"A", K_ENTER});  // every element; the only file
    EXPECT_EQ(import_by(IMP_DBF), 1);
    expect_elems(list(), {{"name", "DBF: cust", 'A', " 10", std::string(10, 'x')},
                          {"qty", "DBF: cust", 'I', "2", "z,zz9"},
                          {"big", "DBF: cust", 'L', "4", "zz,zz9"},
                          {"price", "DBF: cust", 'N', "8", "z,zzz,zz9.99"},
                          {"ok", "DBF: cust", 'C', "  1", "a"},
                          {"since", "DBF: cust", 'T', "6", "MM-DD-YY"},
                          {"notes", "DBF: cust", 'E', "1K", x80}});
    EXPECT_EQ(elt_dirty, 1);
    // expect_elems skipped the ids, as the wanted ones are 0, so they are checked here.
    for (fldrec* r : records()) EXPECT_EQ(r->ids[0], 0) << r->name;

    // The same file again asks nothing and changes nothing; another file adds its name.
    for (fldrec* r : records()) r->changed = 0;
    press({"A", K_ENTER});
    import_by(IMP_DBF);
    EXPECT_EQ(records().size(), 7u);
    for (fldrec* r : records()) EXPECT_EQ(r->changed, 0) << r->name;
    // Renaming, where a copy would leave two tables, means that Enter alone still picks the file.
    // The fields are the same as before, so the file name is the one thing that can change the
    // description.
    std::filesystem::rename(dir_ / "records" / "cust.dbf", dir_ / "records" / "orders.dbf");
    press({"A", K_ENTER});
    import_by(IMP_DBF);
    // Still seven records: the fields of orders were matched by name to the existing elements. The
    // ASSERT also guards records()[0] below.
    ASSERT_EQ(records().size(), 7u);
    EXPECT_STREQ(records()[0]->desc, "DBF: cust, orders");
}

// The file holds a line that could be imported, so the empty list is due to Esc and not to a lack
// of input.
TEST_F(ImportTest, EscOnTheModeQuestionImportsNothing) {
    write_text("a.asc", "\"a\",\"x\",\"A\",\"1\",\"\"\r\n");
    press({K_ESC});
    EXPECT_EQ(import_by(IMP_ASC), 0);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(elt_dirty, 0);
}

// The duplicate dialog's answers on an ASCII line "cust","Other","A","12","" when the list
// holds cust (id 5) and cusp (id 6).
struct dup_case {
    // Shown as the name of the case, and also compared in the test body: the text of the Abort row
    // decides whether the element zz is expected. Change it in both places or not at all.
    const char* what;
    std::vector<key_seq> keys;  // after the mode and file keys
    // The expected list without zz, which the test appends itself.
    std::vector<elem> list;
    // With nullptr no message is looked for; it does not claim that there was none.
    const char* message;
};

// dup_cases copies these three when it is initialised. Objects in one file are initialised in the
// order they are defined, so they have to stay above the table.
const elem cust{"cust", "Customer", 'A', "10", "xxxxxxxxxx", 5};
const elem cusp{"cusp", "Cusp", 'A', "4", "xxxx", 6};
// Carries the id of cust because Replace puts the new contents into the existing element: id 5 has
// to survive.
const elem other{"cust", "Other", 'A', "12", "", 5};

// Rows with an id of 0 leave the id of the new element unchecked. In the refused rename, cusp
// brings up the message and the name question stays open, so cust3 answers the same question. In
// rename Old the existing element keeps place 0 and id 5 under the name oldcust, and the imported
// cust goes to the end.
const dup_case dup_cases[] = {
    {"Ignore keeps the existing element", {"I"}, {cust, cusp}, nullptr},
    {"Esc on the choice is Ignore", {K_ESC}, {cust, cusp}, nullptr},
    {"Replace keeps the id and the place", {"R"}, {other, cusp}, nullptr},
    {"rename New appends the new element", {"N", "cust2", K_ENTER},
     {cust, cusp, {"cust2", "Other", 'A', "12", ""}}, nullptr},
    {"a rename onto an existing name is refused", {"N", "cusp", K_ENTER, "cust3", K_ENTER},
     {cust, cusp, {"cust3", "Other", 'A', "12", ""}}, "Duplicate Element Name - cannot add cusp"},
    {"Esc in the rename is Ignore", {"N", K_ESC}, {cust, cusp}, nullptr},
    {"rename Old renames the existing one and adds the new",
     {"O", "oldcust", K_ENTER},
     {{"oldcust", "Customer", 'A', "10", "xxxxxxxxxx", 5}, cusp, {"cust", "Other", 'A', "12", ""}},
     nullptr},
    {"Abort ends the import", {"A"}, {cust, cusp}, nullptr},
};

void PrintTo(const dup_case& c, std::ostream* os) { *os << c.what; }

// ImportTest already brings in the gtest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class DupDialog : public ImportTest, public ::testing::WithParamInterface<dup_case> {};

TEST_P(DupDialog, AnswerGivesTheList) {
    const dup_case& c = GetParam();
    add(cust);
    add(cusp);
    // A line after the duplicate shows whether the import went on.
    write_text("new.asc", "\"cust\",\"Other\",\"A\",\"12\",\"\"\r\n\"zz\",\"Last\",\"I\",\"2\",\"z9\"\r\n");
    press({"A", K_ENTER});
    // One press for each answer, after the mode and file keys, so the queue holds them in the
    // order of the questions.
    for (const key_seq& k : c.keys) press({k});
    import_by(IMP_ASC);
    std::vector<elem> want = c.list;
    // Abort is the one answer after which the second line is not read; after the others, Esc
    // included, the import goes on to zz.
    if (std::string(c.what) != "Abort ends the import") want.push_back({"zz", "Last", 'I', "2", "z9"});
    expect_elems(list(), want);
    if (c.message) {
        EXPECT_TRUE(has_message(c.message));
    }
    // A key left over would mean that an expected question was not asked.
    EXPECT_EQ(pending_keys(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, DupDialog, ::testing::ValuesIn(dup_cases), by_what());

// S chooses the mode and Enter the file. N then refuses a, Y takes b, and Esc at c ends the
// import, so d is not offered and b stays in the list.
TEST_F(ImportTest, SelectedModeAsksForEachElementAndEscKeepsTheOnesBefore) {
    write_text("s.asc",
               "\"a\",\"x\",\"A\",\"1\",\"\"\n\"b\",\"y\",\"A\",\"1\",\"\"\n\"c\",\"z\",\"A\",\"1\",\"\"\n"
               "\"d\",\"w\",\"A\",\"1\",\"\"\n");
    press({"S", K_ENTER, "N", "Y", K_ESC});
    import_by(IMP_ASC);
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(import_mode, 0);

    // Esc at the third question keeps two; the mode question starts on the last choice.
    setup_lst(0, 1, el_setup);
    // The first Enter accepts Selected, still in import_mode from the run above, and the second
    // picks the file.
    press({K_ENTER, K_ENTER, "Y", "Y", K_ESC});
    import_by(IMP_ASC);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

// Five records give three elements: the two unusable ones are reported and passed over without
// ending the import. Numbers take their mask from width and decimals: 6,0 gives six digits, and
// 7,2 gives four digits, the point and two decimals. CUSTNO is stored in lower case.
TEST_F(ImportTest, TemplateRecordsBecomeElements) {
    write_bytes(dir_ / "records" / "c.tpl",
                tpl_bytes({{"CUSTNO", "Customer number", 'L', "", 6, 0},
                           {"name", "Name", 'A', "30"},
                           {"price", "Price", 'N', "", 7, 2},
                           {"bad", "Unknown type", 'Q', "3"},
                           {"huge", "Too long", 'A', "300"}}));
    press({"A", K_ENTER});
    import_by(IMP_TPL);
    expect_elems(list(), {{"custno", "Customer number", 'L', "4", "zzz,zz9"},
                          {"name", "Name", 'A', " 30", std::string(30, 'x')},
                          {"price", "Price", 'N', "8", "z,zz9.99"}});
    EXPECT_TRUE(has_message("Element bad from c.tpl is skipped:\nits type letter Q is not known"));
    EXPECT_TRUE(has_message("Element huge from c.tpl is skipped:\nits length is outside 1 to 255"));
}

// The count in the header includes the header record, so 1 stands for a template without fields
// even though a record follows it.
TEST_F(ImportTest, TemplateWithoutFieldsSaysSo) {
    for (int count : {1, 0}) {
        write_bytes(dir_ / "records" / "e.tpl", tpl_bytes({{"a", "", 'A', "1"}}, count));
        // Without this the second round could pass on the message left by the first.
        messages.clear();
        press({"A", K_ENTER});
        EXPECT_EQ(import_by(IMP_TPL), 0) << count;
        EXPECT_TRUE(has_message("File e.tpl does not contain any fields")) << count;
        EXPECT_TRUE(records().empty());
        EXPECT_EQ(elt_dirty, 0);
    }
}

// Names are put in lower case, blanks become underscores and the result is cut to 10 characters:
// "Cust Number" gives cust_numbe. The description keeps the blanks but has at most the 20
// characters of the name slot, which is why "first order date of " ends in a blank.
TEST_F(ImportTest, ParadoxFieldsBecomeElements) {
    write_bytes(dir_ / "records" / "cust.db",
                paradox_bytes({{"Cust Number", 1, 25},
                               {"First Order Date Of Customer", 2, 4},
                               {"Qty", 3, 2},
                               {"Amount", 5, 8},
                               {"Other", 4, 12}},
                              1));
    press({"A", K_ENTER});
    import_by(IMP_PARADOX);
    expect_elems(list(), {{"cust_numbe", "cust number", 'A', " 25", std::string(25, 'x')},
                          {"first_orde", "first order date of ", 'T', "6", "MM-DD-YY"},
                          {"qty", "qty", 'I', "2", "z9"},
                          {"amount", "amount", 'N', "8", "z,zzz,zz9.99"},
                          {"other", "other", 'A', " 12", std::string(12, 'x')}});
}

// The name is put in lower case before it is checked, so INT is refused as int. The whole list of
// messages is compared, which also shows that the accepted fifth line gave none.
TEST_F(ImportTest, ImportedNamesFollowTheRulesOfTypedNames) {
    write_text("bad.asc",
               "\"9abc\",\"digit first\",\"A\",\"1\",\"\"\n"
               "\"cu-st\",\"dash\",\"A\",\"1\",\"\"\n"
               "\"select\",\"sql word\",\"A\",\"1\",\"\"\n"
               "\"INT\",\"reserved\",\"A\",\"1\",\"\"\n"
               "\"good\",\"fine\",\"A\",\"5\",\"xxxxx\"\n");
    press({"A", K_ENTER});
    import_by(IMP_ASC);
    EXPECT_EQ(names(), (std::vector<std::string>{"good"}));
    // One message for each, naming the line the element came from.
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Element 9abc from line 1 of bad.asc is skipped:\nits name is not a C "
                  "identifier of 1 to 10 characters",
                  "Element cu-st from line 2 of bad.asc is skipped:\nits name is not a C "
                  "identifier of 1 to 10 characters",
                  "Element select from line 3 of bad.asc is skipped:\nits name is an SQL "
                  "reserved word",
                  "Element int from line 4 of bad.asc is skipped:\nits name is reserved by "
                  "Korva or the compiler"}));
}

// A line longer than an element line can be is skipped with one message, and every line after
// it is read as its own element.
class LongLines : public ImportTest, public ::testing::WithParamInterface<long_line_case> {};

TEST_P(LongLines, NoLineAfterALongOneIsLost) {
    const long_line_case& c = GetParam();
    write_text(long_lines_file, c.text());
    press({"A", K_ENTER});
    EXPECT_EQ(import_by(IMP_ASC), 1);
    // Names and messages are compared as whole lists, so a lost line, a long line read as two
    // elements and a surplus message each fail the test.
    EXPECT_EQ(names(), c.imported);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(pending_keys(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, LongLines, ::testing::ValuesIn(long_line_cases()), long_line_name());

TEST_F(ImportTest, DamagedFilesAreRefusedAndTheListStays) {
    add(cust);
    // Cleared after add, so that a 1 seen later can only come from the import.
    elt_dirty = 0;
    std::vector<uint8_t> dbf(40, 0);
    dbf[0] = 0x03;
    // 161 is the header length for four descriptors, 32 * 5 + 1, so the file would be sound if it
    // were long enough.
    dbf[8] = 0xA1;  // a header of 161 bytes in a file of 40
    write_bytes(dir_ / "records" / "cut.dbf", dbf);
    write_bytes(dir_ / "records" / "none.db", std::vector<uint8_t>{});
    struct step {
        int format;
        const char* message;
    } steps[] = {{IMP_DBF, "File cut.dbf is damaged:\nit is shorter than its header says"},
                 {IMP_PARADOX, "File none.db does not contain any fields"}};
    for (const step& s : steps) {
        messages.clear();
        press({"A", K_ENTER});
        EXPECT_EQ(import_by(s.format), 0);
        EXPECT_TRUE(has_message(s.message)) << s.message;
        expect_elems(list(), {cust});
        EXPECT_EQ(elt_dirty, 0);
    }
}

// The export stops at the first segmented key. The element after it is an ordinary one that could
// be written, so its absence shows a stop and not a skip. The mask of price contains commas, so
// reading the file back also tests that quoted commas do not split a field.
TEST_F(ImportTest, AsciiExportWritesOneLinePerElementUpToTheSegmentedKeys) {
    add({"cust", "Customer", 'A', "10", ""});
    add({"qty", "Quantity", 'I', "2", "z9"});
    add({"price", "Unit price", 'N', "8", "z,zzz,zz9.99"});
    add({"SegKey1", "Segmented Key", ' ', "0", ""});
    add({"after", "Behind the key", 'A', "1", "x"});
    press({"out", K_ENTER});
    ASSERT_EQ(export_asc(), 1);
    const std::vector<uint8_t> b = file_bytes("records/out.asc");
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "\"cust\",\"Customer\",\"A\",\"10\",\"\"\r\n"
              "\"qty\",\"Quantity\",\"I\",\"2\",\"z9\"\r\n"
              "\"price\",\"Unit price\",\"N\",\"8\",\"z,zzz,zz9.99\"\r\n");

    // Read back into an empty list: the same elements; an existing file is replaced after Yes.
    setup_lst(0, 1, el_setup);
    press({"A", K_ENTER});
    import_by(IMP_ASC);
    expect_elems(list(), {{"cust", "Customer", 'A', "10", ""},
                          {"qty", "Quantity", 'I', "2", "z9"},
                          {"price", "Unit price", 'N', "8", "z,zzz,zz9.99"}});
    setup_lst(0, 1, el_setup);
    add({"one", "Only one", 'A', "3", "xxx"});
    // The Y answers the question about replacing out.asc, which the first export left there.
    press({"out", K_ENTER, "Y"});
    ASSERT_EQ(export_asc(), 1);
    const std::vector<uint8_t> again = file_bytes("records/out.asc");
    // The new text is shorter than the old one, so equality also shows that nothing of the old
    // file remains behind it.
    EXPECT_EQ(std::string(again.begin(), again.end()), "\"one\",\"Only one\",\"A\",\"3\",\"xxx\"\r\n");
}

// The first call has no keys queued and still returns, because an empty list ends the export
// before the name question.
TEST_F(ImportTest, AsciiExportNameRulesAndNothingForAnEmptyList) {
    EXPECT_EQ(export_asc(), 0);  // asks nothing
    add(cust);
    // A name refused by the identifier rules stays open; Esc ends without a file.
    press({"int", K_ENTER, K_ESC});
    EXPECT_EQ(export_asc(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "records" / "int.asc"));
    EXPECT_TRUE(has_message("Identifier ^int^ is reserved\nby Korva or the compiler"));
    EXPECT_EQ(pending_keys(), 0);
}

// The source file is written with the record functions and closed before the import opens it. Its
// second element has the delete mark set, so two of the three come into the list.
TEST_F(ImportTest, AnElementFileGivesItsLiveElementsAndKeepsTheDeletedOne) {
    int16_t fd = -1;
    ASSERT_EQ(open_elt(&fd, "src.elt", 4), 0);
    const elem src[] = {{"alpha", "First", 'A', "5", "xxxxx"},
                        {"beta", "Marked deleted", 'I', "2", "z9"},
                        {"gamma", "Third", 'N', "8", "z,zzz,zz9.99"}};
    for (const elem& e : src) {
        fldrec* r = record_of(e);
        r->mark = e.name == "beta" ? 1 : 0;
        ASSERT_EQ(put_elt(r, 1, fd), 0);
        fld_free(r);
    }
    close_elt(fd);
    // Taken after close_elt, so that the comparison below covers the complete file and shows that
    // the import wrote nothing to it.
    const std::vector<uint8_t> before = file_bytes("records/src.elt");
    press({"A", K_ENTER});
    EXPECT_EQ(import_by(IMP_ELT), 1);
    expect_elems(list(), {src[0], src[2]});
    for (fldrec* r : records()) EXPECT_EQ(r->ids[0], 0) << r->name;
    EXPECT_EQ(file_bytes("records/src.elt"), before);
    // The import has to close its source itself; -1 is the value for no open file.
    EXPECT_EQ(src_fd, -1);
}

// A directory under the target name makes opening for writing fail whatever rights the test runs
// with, which a read-only file would not do for root. It also counts as existing, so the Y for
// replacing is needed.
TEST_F(ImportTest, AnExportThatCannotBeWrittenIsReportedAndLeavesWhatWasThere) {
    std::filesystem::create_directory(dir_ / "records" / "out.asc");
    add(cust);
    press({"out", K_ENTER, "Y"});
    EXPECT_EQ(export_asc(), 0);
    EXPECT_TRUE(has_message("Export file out.asc could not be written"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "records" / "out.asc"));
}

}  // namespace
}  // namespace korva
