// dBASE III export of a table: the file byte for byte, what python3-dbfread and shapelib's
// dbfdump read from it, the memo file, the type mapping, and the name dialog's overwrite rule.
#include "recordsmith/dbfexport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/lists.h"
#include "menus/listview.h"
#include "platform/clock.h"
#include "recordsmith/fieldlist.h"
#include "recordsmith/table_screen_fixture.h"
#include "recordsmith/tblstate.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/casename.h"
#include "support/dbftools.h"
#include "support/sizelimit.h"
#include "support/memscreen.h"

namespace korva {
namespace {

using namespace korva::test;

// The table list, the typed keys and the message boxes come from the base fixture; the tests here
// queue the answers to the name dialog with keys() before they call export_dbf, which reads them
// as it runs.
class DbfExportTest : public TableScreenTest {
protected:
    void SetUp() override {
        TableScreenTest::SetUp();
        // 27 December 2026, midday UTC.
        clock_set(1798372800);
    }
    void TearDown() override {
        // The clock is released first, so a fixed time does not carry over into later tests.
        clock_release();
        TableScreenTest::TearDown();
    }
    std::filesystem::path rec(const std::string& name) const { return dir_ / "records" / name; }
};

// The Part's customer table: custno, name, since, notes.
std::vector<fldrec*> customer_fields() {
    return {make_field({"custno", 'L', "4", "zz,zz9", "Customer number", 1}),
            make_field({"name", 'A', "30", "", "Name", 2}),
            make_field({"since", 'T', "6", "MM-DD-YY", "Customer since", 3}),
            make_field({"notes", 'E', "1K", "", "Notes", 4})};
}

// Builds one 32-byte field descriptor: name from byte 0 padded with zeros, type at 11, length at
// 16, decimals at 17. The bytes not set here must be zero in the file as well.
std::vector<uint8_t> descriptor(const char* name, char type, uint8_t len, uint8_t dec) {
    std::vector<uint8_t> d(32, 0);
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = static_cast<uint8_t>(type);
    d[16] = len;
    d[17] = dec;
    return d;
}

TEST_F(DbfExportTest, TheCustomerTableByteForByteAndAsDbaseToolsReadIt) {
    set_fields(customer_fields());
    keys({'c', 'u', 's', 't', K_ENTER});
    ASSERT_EQ(export_dbf(), 1);
    std::vector<uint8_t> want(32, 0);
    // The type byte is 0x83 when the table has a memo field and 0x03 when it has none.
    want[0] = 0x83;
    want[1] = 126;  // 2026 - 1900
    want[2] = 12;
    want[3] = 27;
    // Header length: 32 bytes, four descriptors of 32 and one end byte, 32 + 128 + 1 = 161.
    put16(want.data() + 8, 161);
    // Record length: one byte for the deletion flag plus the fields, 1 + 5 + 30 + 8 + 10 = 54. The
    // mask "zz,zz9" gives 5 because the comma is not counted.
    put16(want.data() + 10, 54);
    for (const auto& d : {descriptor("CUSTNO", 'N', 5, 0), descriptor("NAME", 'C', 30, 0),
                          descriptor("SINCE", 'D', 8, 0), descriptor("NOTES", 'M', 10, 0)})
        want.insert(want.end(), d.begin(), d.end());
    // 0x0D ends the descriptors. The end-of-file byte 0x1A follows directly, because the export
    // writes the structure without records.
    want.push_back(0x0D);
    want.push_back(0x1A);
    EXPECT_EQ(file_bytes(rec("cust.dbf").string()), want);
    std::vector<uint8_t> memo(513, 0);
    // The number of the next free block, which is 1 because block 0 is the header of the memo
    // file.
    memo[0] = 1;
    EXPECT_EQ(file_bytes(rec("cust.dbt").string()), memo);

    // The skip comes after the byte comparisons, so these have been made even where the tools are
    // not installed.
    if (!have_dbf_tools()) GTEST_SKIP() << "python3-dbfread or dbfdump is not installed";
    const tool_result read = dbfread_fields(rec("cust.dbf"));
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, "0x83 161 54 0\nCUSTNO N 5 0\nNAME C 30 0\nSINCE D 8 0\nNOTES M 10 0\n");
    const tool_result dump = dbfdump_fields(rec("cust.dbf"));
    EXPECT_EQ(dump.status, 0) << dump.out;
    for (const char* line : {"Title=`CUSTNO', Width=5, Decimals=0", "Title=`NAME', Width=30, Decimals=0",
                             "Title=`SINCE', Width=8, Decimals=0", "Title=`NOTES', Width=10, Decimals=0"})
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;
}

// One field and the descriptor expected for it. The what text names the case in the test list and
// in failure messages.
struct map_case {
    const char* what;
    fieldspec field;
    const char* name;  // as exported, up to 11 bytes
    char type;
    uint8_t len, dec;
};

// Width is counted from the mask for numbers: "z,zzz,zz9.99" has 7 digits, a point and 2 decimals,
// so 10 with 2 decimals, the commas left out. Characters and numeric literals take the field's
// length, and a date stored as long becomes a number of width 10.
const map_case map_cases[] = {
    {"a numeric mask with two decimals", {"price", 'N', "8", "z,zzz,zz9.99", "Price", 1}, "PRICE", 'N', 10, 2},
    {"a name of 10 characters fills bytes 0 to 9", {"abcdefghij", 'A', "12", "", "Long", 1}, "ABCDEFGHIJ", 'C', 12, 0},
    {"a date stored as long", {"due", 'Y', "4", "MM-DD-YY", "Due", 1}, "DUE", 'N', 10, 0},
    {"a numeric literal by its length", {"code", 'B', "8", "99999999", "Code", 1}, "CODE", 'C', 8, 0},
    {"a short integer by its mask", {"qty", 'I', "2", "z9", "Qty", 1}, "QTY", 'N', 2, 0},
};

// Lets GoogleTest print the case's description where it would otherwise dump the bytes of the
// struct.
void PrintTo(const map_case& c, std::ostream* os) { *os << c.what; }

class DbfMapping : public DbfExportTest, public ::testing::WithParamInterface<map_case> {};

TEST_P(DbfMapping, GivesTheDescriptor) {
    const map_case& c = GetParam();
    set_fields({make_field(c.field)});
    const std::vector<dbf_field> d = dbf_descriptors();
    ASSERT_EQ(d.size(), 1u);
    // Compares the full 11 bytes, so the zeros after the name are checked too. A name of 10
    // characters leaves just byte 10 for its zero.
    EXPECT_EQ(std::string(d[0].name, 11), std::string(c.name) + std::string(11 - std::strlen(c.name), '\0'));
    EXPECT_EQ(d[0].type, c.type);
    EXPECT_EQ(d[0].len, c.len);
    EXPECT_EQ(d[0].dec, c.dec);
}

INSTANTIATE_TEST_SUITE_P(All, DbfMapping, ::testing::ValuesIn(map_cases), by_what());

TEST_F(DbfExportTest, DeletedFieldsAndSegmentedKeysAreLeftOutAndNoMemoWithoutAMemoField) {
    fldrec* gone = make_field({"gone", 'A', "5", "", "Deleted", 2});
    gone->mark = 1;
    set_fields({make_field({"custno", 'L', "4", "zz,zz9", "Customer number", 1}), gone,
                make_segkey("SegKey1", "Segmented Key", 'U', {{1, 0, 4}})});
    keys({'s', 'h', 'o', 'p', K_ENTER});
    ASSERT_EQ(export_dbf(), 1);
    const std::vector<uint8_t> b = file_bytes(rec("shop.dbf").string());
    // One 32-byte header, one descriptor and the two end bytes make 66. The marked field and the
    // segmented key add no descriptor.
    ASSERT_EQ(b.size(), 2u * 32 + 2);
    EXPECT_EQ(b[0], 0x03);
    EXPECT_EQ(get16(b.data() + 8), 65);
    // Deletion flag and custno: 1 + 5 = 6. The 5 characters of the marked field are not counted.
    EXPECT_EQ(get16(b.data() + 10), 6);
    EXPECT_FALSE(std::filesystem::exists(rec("shop.dbt")));
}

TEST_F(DbfExportTest, AnExistingFileIsReplacedWholeAfterYes) {
    // The old file has 4000 bytes and the new one 66, so anything left of the old content would
    // show in the size. The temporary stream closes the file at the end of the statement.
    std::ofstream(rec("cust.dbf"), std::ios::binary) << std::string(4000, 'j');
    set_fields({make_field({"custno", 'L', "4", "zz,zz9", "Customer number", 1})});
    // No empties the name; the second answer Yes replaces the file.
    keys({'c', 'u', 's', 't', K_ENTER, 'N', 'c', 'u', 's', 't', K_ENTER, 'Y'});
    ASSERT_EQ(export_dbf(), 1);
    EXPECT_EQ(file_bytes(rec("cust.dbf").string()).size(), 2u * 32 + 2);
    // An empty queue shows that the overwrite question was asked twice: without the first one, 'N'
    // and the second name would not have been used up.
    EXPECT_EQ(pending_keys(), 0);
}

TEST_F(DbfExportTest, AnEmptyFieldListExportsNothingAndAsksNothing) {
    set_fields({});
    EXPECT_EQ(export_dbf(), 0);
    // No keys were queued, so the export has to return before the name dialog.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "records"));
}

// A memo file that cannot be written stops the export before the table file claims a memo.
TEST_F(DbfExportTest, AMemoFileThatCannotBeWrittenIsReportedAndNoTableWritten) {
    // A directory with the memo file's name makes it impossible to create that file.
    std::filesystem::create_directory(rec("cust.dbt"));
    set_fields(customer_fields());
    keys({'c', 'u', 's', 't', K_ENTER});
    EXPECT_EQ(export_dbf(), 0);
    EXPECT_FALSE(std::filesystem::exists(rec("cust.dbf")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Memo file cust.dbt could not be written:\n", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("\nthe table was not exported"), std::string::npos) << boxes[0];
}

// Past a file-size limit (as on a full disk) the export writes nothing: one message names the
// file and the reason, no file of that name is left, and the program goes on.
struct dbf_limit {
    const char* name;
    int64_t limit;
    bool memo;           // the table has a memo field: the memo file is written first
    const char* said;    // the start of the one message
};

// Runs one export under a limit smaller than the file to be written: 40 is less than the 66 bytes
// of the table file, and 100 is less than the 513 bytes of the memo file.
class DbfExportLimit : public DbfExportTest, public ::testing::WithParamInterface<dbf_limit> {};

TEST_P(DbfExportLimit, OneMessageAndNoFileLeft) {
    const dbf_limit& c = GetParam();
    if (c.memo)
        set_fields(customer_fields());
    else
        set_fields({make_field({"custno", 'L', "4", "zz,zz9", "Customer number", 1})});
    keys({'c', 'u', 's', 't', K_ENTER});
    int result;
    {
        // The limit holds for this block only, so it is lifted before the checks below use the
        // file system.
        size_limit full(c.limit);
        keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // answers to any critical-error question
        result = export_dbf();
    }
    while (pending_keys() > 0) get_key();
    EXPECT_EQ(result, 0);
    std::vector<std::string> said;
    // The critical-error prompts contain "Press ENTER" and are left out, so what remains is the
    // export's own message.
    for (const std::string& b : boxes)
        if (b.find("Press ENTER") == std::string::npos) said.push_back(b);
    ASSERT_EQ(said.size(), 1u) << (said.empty() ? "" : said.back());
    EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
    EXPECT_NE(said[0].find("the file is larger than the system allows"), std::string::npos) << said[0];
    EXPECT_FALSE(std::filesystem::exists(rec("cust.dbf")));
    EXPECT_FALSE(std::filesystem::exists(rec("cust.dbt")));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "records")) left.push_back(e.path().filename().string());
    // left[0] is evaluated only when the check fails, and then the list has at least one name.
    EXPECT_TRUE(left.empty()) << left[0];
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DbfExportLimit,
    ::testing::Values(dbf_limit{"TheTableFile", 40, false, "Export file cust.dbf could not be written"},
                      dbf_limit{"TheMemoFile", 100, true, "Memo file cust.dbt could not be written"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
