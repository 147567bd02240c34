// recordsmith on a pseudo-terminal, driven as a user drives it: the start-up screen, table
// actions refused while no table is loaded, a new table made from an element file, given a
// unique key and saved (the table file byte for byte, the generated header compiled by gcc),
// opened again, a segmented key made by Keys with a substring chosen on the ruler (in the table
// file, the header and a program gcc builds from it) and edited again with F4, the key rule at
// eXit, elements defined with F2 from inside the field list, and eXit handing over to a
// stand-in launcher that records its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/cc.h"
#include "support/dbftools.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace korva::e2e {
namespace {

using bytes = std::vector<uint8_t>;

void put_text(bytes& b, size_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) b[at + i] = uint8_t(s[i]);
}
void put_u16(bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t(v >> 8);
}
void put_u32(bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// One 138-byte element record as the element file holds it.
bytes element(const std::string& name, const std::string& desc, char type, const std::string& len,
              const std::string& mask, uint32_t id) {
    bytes b(138, 0);
    put_text(b, 0, name);
    put_text(b, 11, desc);
    b[42] = uint8_t(type);
    put_text(b, 43, len);
    put_text(b, 47, mask);
    put_u32(b, 132, id);
    return b;
}

// The element file of the tests: custno (A 6) and balance (N 8).
bytes cust_elements() {
    bytes f = element("custno", "Customer number", 'A', "6", "xxxxxx", 1);
    const bytes b = element("balance", "Balance owing", 'N', "8", "z,zzz,zz9.99", 2);
    f.insert(f.end(), b.begin(), b.end());
    return f;
}

std::string today_ymd() {
    const std::time_t now = std::time(nullptr);
    char buf[8];
    std::strftime(buf, sizeof buf, "%y%m%d", std::localtime(&now));
    return buf;
}

// Record 0 of a table file made by New with the default file structure (code '8').
bytes table_header(const std::string& elt, const std::string& desc, uint16_t records,
                   uint16_t fields, uint16_t reclen) {
    bytes b(78, 0);
    put_text(b, 0, elt);
    put_text(b, 30, desc);
    b[56] = '8';
    put_u16(b, 58, 20);
    put_u16(b, 60, records);
    put_u16(b, 62, fields);
    put_u16(b, 64, reclen);
    put_text(b, 66, today_ymd());
    put_text(b, 72, today_ymd());
    return b;
}

// A field record of a table file for a plain field.
bytes table_field(uint32_t id, uint16_t seq, const std::string& desc, char keytype) {
    bytes b(78, 0);
    put_u32(b, 0, id);
    put_u16(b, 20, seq);
    put_u16(b, 22, 1);
    put_text(b, 24, desc);
    b[55] = uint8_t(keytype);
    b[56] = ' ';
    b[57] = '0';
    return b;
}

// A field record of a table file for a segmented key over (element id, start, length)
// segments, with the description that Keys gives it.
struct segment {
    uint32_t id;
    uint16_t start, len;
};
bytes table_segkey(uint16_t seq, char keytype, const std::vector<segment>& segs) {
    bytes b(78, 0);
    for (size_t i = 0; i < segs.size(); ++i) {
        put_u32(b, 4 * i, segs[i].id);
        put_u16(b, 58 + 2 * i, segs[i].start);
        put_u16(b, 68 + 2 * i, segs[i].len);
    }
    put_u16(b, 20, seq);
    put_u16(b, 22, 1);
    put_text(b, 24, "Segmented Key");
    b[55] = uint8_t(keytype);
    b[56] = 'A';
    b[57] = uint8_t('0' + segs.size());
    return b;
}

// A generated header's text with its CR LF line ends as LF alone.
std::string without_cr(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

bytes join(const std::vector<bytes>& parts) {
    bytes all;
    for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string file_text(const fs::path& p) { return test::read_bytes(p); }

bytes file_bytes(const fs::path& p) {
    const std::string s = file_text(p);
    return {s.begin(), s.end()};
}

// The launcher stand-in's folder, also holding the element file that each test's project starts with.
class table_launcher_stub : public launcher_stub {
public:
    table_launcher_stub() {
        const bytes elt = cust_elements();
        std::ofstream(dir() + "/cust.elt", std::ios::binary)
            .write(reinterpret_cast<const char*>(elt.data()), std::streamsize(elt.size()));
    }
    // recordsmith in a project folder with its work directories and, when asked, the element
    // file, dated well before any table that the test saves.
    std::vector<std::string> recordsmith(bool with_elements = true) const {
        std::string cmd = "mkdir -p records src exe menus reports screens batches";
        if (with_elements)
            cmd += " && cp " + dir() + "/cust.elt records/ && touch -d 2020-01-01 records/cust.elt";
        return {"/bin/sh", "-c", cmd + " && exec recordsmith"};
    }
};

class Recordsmith : public ::testing::Test {
protected:
    table_launcher_stub stub;

    fs::path records(session& s) const { return fs::path(s.folder()) / "records"; }

    // Esc alone, given time to be told from the start of a key sequence.
    static void esc(session& s) {
        s.send(keys::esc);
        s.idle();
    }

    // New table `name` over cust.elt, with the default description and file structure: the
    // title shows the table, the bar has moved on to Maintenance.
    static void new_table(session& s, const std::string& name) {
        step(s, "N", "Table Name ..... :");
        step(s, name + keys::enter, "create it ?");
        step(s, "Y", name + " TABLE");
        step(s, keys::enter, "CUST");  // the description as it is; the element-file chooser
        step(s, keys::enter, "Ascii delimited");  // the file-structure choice
        s.send(keys::enter);                      // on the default structure
        ASSERT_TRUE(s.wait_text("Table Definition: " + name + ".tbl")) << s.screen_text();
        ASSERT_TRUE(s.idle());  // the browse and its key bar drawn
    }

    // Maintenance on an empty table: the picker opens at once; picks the first `count` elements
    // (each pick moves the picker's cursor on) and leaves it.
    static void add_first_fields(session& s, int count) {
        step(s, keys::enter, "Select from Element File CUST");
        for (int i = 0; i < count; ++i) {
            s.send(" ");
            s.idle();
        }
        esc(s);
        ASSERT_TRUE(s.wait_text("F1 Help Enter Invoke")) << s.screen_text();
    }

    // The cells from the name column (4) to the end of the first row that shows the field's
    // name there, or "". Read cell by cell: the list pointer before the name is no ASCII.
    static std::string field_row(session& s, const std::string& name) {
        for (int r = 0; r < 24; ++r) {
            std::string row;
            for (int c = 3; c < 80; ++c) row += s.cell(r, c).text;
            if (row.compare(0, name.size() + 1, name + " ") == 0) return row;
        }
        return "";
    }
};

TEST_F(Recordsmith, StartsWithTheFilePullDownOpenUnderTheTitle) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    ASSERT_TRUE(s.idle());  // the start-up screen drawn whole
    const std::string title = s.row_text(0);
    EXPECT_EQ(title.find("Table Definition: "), 1u) << title;
    EXPECT_EQ(title.find("KORVA  2.0"), 69u) << title;
    // The rest of the shared bar is not offered.
    EXPECT_EQ(s.row_text(1).substr(0, 38), " File   Maintenance   Document   Keys ") << s.row_text(1);
    EXPECT_EQ(s.row_text(1).find_first_not_of(' ', 37), std::string::npos) << s.row_text(1);
    for (const char* item : {"New ...", "Save", "save As ...", "Copy ...", "Rename ...", "Delete ...",
                             "Header ...", "Import ...", "Export ...", "sheLl", "eXit"})
        EXPECT_NE(s.screen_text().find(item), std::string::npos) << item;
    EXPECT_TRUE(s.wait_text("Descriptive Name")) << s.screen_text();
    // The key bar is drawn after the pull-down: wait for it.
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(23).find("F1 Help") != std::string::npos; }))
        << s.row_text(23);
}

TEST_F(Recordsmith, TableActionsWithoutATableSaySo) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    // Save, save As and Header from the pull-down, then Maintenance from the bar.
    for (const std::string item : {"S", "A", "H"}) {
        step(s, item, "No table file is currently loaded");
        s.send(keys::enter);
        ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
        s.idle();
        EXPECT_EQ(s.screen_text().find("currently loaded"), std::string::npos) << item;
    }
    esc(s);
    step(s, "M", "No table file is currently loaded");
    EXPECT_TRUE(fs::is_empty(fs::path(s.folder()) / "src"));
}

TEST_F(Recordsmith, NewTableWithAUniqueKeySavedOpenedAgainAndLeft) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_table(s, "customer");
    EXPECT_NE(s.row_text(23).find("F1 Help Enter Invoke"), std::string::npos) << s.row_text(23);
    EXPECT_EQ(file_bytes(records(s) / "customer.tbl"), table_header("cust", "customer TABLE", 0, 0, 0));

    add_first_fields(s, 2);
    EXPECT_NE(s.row_text(0).find("Fields: 2"), std::string::npos) << s.row_text(0);
    EXPECT_NE(s.row_text(0).find("Record Length: 14"), std::string::npos) << s.row_text(0);
    EXPECT_EQ(field_row(s, "balance"),
              "balance     Balance owing                   N     8  z,zzz,zz9.99    1   N   ");

    // Maintenance again: custno's description and occurrences as they are, key type U.
    step(s, keys::enter, "F2 Add Element");
    step(s, keys::enter, "Enter Accept");
    s.send(keys::enter);
    s.idle();
    step(s, keys::enter, "F2 Choices");
    s.send("U");
    s.idle();
    step(s, keys::enter, "F2 Add Element");
    EXPECT_EQ(field_row(s, "custno").substr(67), "  1   U   ") << field_row(s, "custno");
    esc(s);
    ASSERT_TRUE(s.wait_text("Enter Invoke")) << s.screen_text();

    // Saving changes nothing on the screen; the files tell.
    s.send("F");
    step(s, "S", "Open ...");
    ASSERT_TRUE(s.wait_file("src/customer.th")) << s.screen_text();
    s.idle();
    bytes expected = table_header("cust", "customer TABLE", 2, 2, 14);
    for (const bytes& f : {table_field(1, 1, "Customer number", 'U'), table_field(2, 2, "Balance owing", 'N')})
        expected.insert(expected.end(), f.begin(), f.end());
    EXPECT_EQ(file_bytes(records(s) / "customer.tbl"), expected);

    // The generated header compiles, and its offsets are those of the structure.
    const bool gcc = test::have_gcc();
    if (gcc) {
        const test::c_result r = test::compile_and_run_c(fs::path(s.folder()) / "src", R"(#include <stdio.h>
#include <stddef.h>
#include "records/dbinfo.h"
#include "customer.th"
int main(void)
{
    struct customer_def rec;
    customer_fldoffset(&rec);
    customer_keyoffset(&rec);
    return !(FLDS_CUSTOMER == 2 && KEYS_CUSTOMER == 1 && KEY_UNQ_CUSTOMER == 1 &&
             sizeof rec.custno == 6 &&
             customer_fld[0].fldstart == offsetof(struct customer_def, custno) &&
             customer_fld[1].fldstart == offsetof(struct customer_def, balance) &&
             customer_key[0].segstart[0] == offsetof(struct customer_def, custno));
}
)");
        EXPECT_EQ(r.compile, 0) << r.log;
        EXPECT_EQ(r.run, 0) << r.log;
    }

    // Open shows the saved table again, the pull-down closed.
    step(s, "O", "CUSTOMER");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("Table Definition: customer.tbl")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Customer number")) << s.screen_text();
    EXPECT_EQ(field_row(s, "custno"),
              "custno      Customer number                 A     6  xxxxxx          1   U   ");
    EXPECT_NE(field_row(s, "balance"), "");
    EXPECT_EQ(s.screen_text().find("Open ..."), std::string::npos);

    // Unchanged since it was loaded: eXit asks to leave, and No stays.
    step(s, "F", "Open ...");
    step(s, "X", "Exit Table Definition ?");
    s.send("N");
    s.idle();
    EXPECT_EQ(s.screen_text().find("Exit Table Definition ?"), std::string::npos);
    step(s, "X", "Exit Table Definition ?");
    s.send("Y");
    const int status = s.wait_exit();
    ASSERT_NE(status, -1) << s.screen_text();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(stub.args(), "$D{DOWN}$\n");
    if (!gcc) GTEST_SKIP() << "gcc is not installed: the generated header was not compiled";
}

TEST_F(Recordsmith, ExitWithFieldsButNoKeyOpensMaintenance) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_table(s, "orders");
    add_first_fields(s, 1);
    step(s, "F", "Open ...");
    step(s, "X", "At least one field in the table MUST be a Key");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("F2 Add Element")) << s.screen_text();  // the Maintenance browse
    EXPECT_NE(field_row(s, "custno"), "");
    EXPECT_EQ(file_bytes(records(s) / "orders.tbl"), table_header("cust", "orders TABLE", 0, 0, 0));
    EXPECT_TRUE(fs::is_empty(fs::path(s.folder()) / "src"));
    EXPECT_EQ(waitpid(s.pid(), nullptr, WNOHANG), 0) << "still running";

    // custno becomes a key; eXit asks to save the changed table, and No leaves without saving,
    // after writing the missing C header from the fields in memory.
    step(s, keys::enter, "Enter Accept");
    s.send(keys::enter);
    s.idle();
    step(s, keys::enter, "F2 Choices");
    s.send("U");
    s.idle();
    step(s, keys::enter, "F2 Add Element");
    esc(s);
    step(s, "F", "Open ...");
    step(s, "X", "Save Changes ?");
    s.send("N");
    const int status = s.wait_exit();
    ASSERT_NE(status, -1) << s.screen_text();
    EXPECT_EQ(stub.args(), "$D{DOWN}$\n");
    EXPECT_EQ(file_bytes(records(s) / "orders.tbl"), table_header("cust", "orders TABLE", 0, 0, 0));
    const std::string th = file_text(fs::path(s.folder()) / "src/orders.th");
    EXPECT_NE(th.find("char          custno[6];"), std::string::npos) << th;
    EXPECT_NE(th.find("#define KEY_UNQ_ORDERS 1"), std::string::npos) << th;
}

TEST_F(Recordsmith, SaveAsWithFieldsButNoKeyOpensMaintenanceAndStaysThere) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_table(s, "orders");
    add_first_fields(s, 1);
    step(s, "F", "Open ...");
    step(s, "A", "Table Name ..... :");
    step(s, "stocks" + keys::enter, "At least one field in the table MUST be a Key");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("F2 Add Element")) << s.screen_text();
    // The browse stays open: nothing queued after the refusal leaves it again.
    s.idle();
    EXPECT_NE(s.row_text(23).find("F2 Add Element"), std::string::npos) << s.row_text(23);
    EXPECT_EQ(s.row_text(23).find("Enter Invoke"), std::string::npos) << s.row_text(23);
    EXPECT_NE(field_row(s, "custno"), "");
    EXPECT_FALSE(fs::exists(records(s) / "stocks.tbl"));
    EXPECT_EQ(file_bytes(records(s) / "orders.tbl"), table_header("cust", "orders TABLE", 0, 0, 0));
}

TEST_F(Recordsmith, F2DefinesAnElementAndTheTableComesBack) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_table(s, "orders");
    add_first_fields(s, 1);
    const bytes saved = file_bytes(records(s) / "orders.tbl");

    step(s, keys::enter, "F2 Add Element");
    step(s, keys::f(2), "Element Definition: cust.elt");
    step(s, keys::f(5), "Enter Accept");
    s.send("city" + keys::enter);
    s.idle();
    s.send("City name" + keys::enter);
    s.idle();
    s.send("A" + keys::enter);
    s.idle();
    s.send(keys::backspace + keys::backspace + keys::backspace + "20" + keys::enter);
    ASSERT_TRUE(s.wait_text("xxxxxxxxxxxxxxxxxxxx")) << s.screen_text();
    s.send(keys::enter);  // the mask as offered
    s.idle();
    esc(s);  // no second element
    esc(s);  // end of element definition
    ASSERT_TRUE(s.wait_text("Table Definition: orders.tbl")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("F2 Add Element")) << s.screen_text();  // back in the field list
    EXPECT_NE(field_row(s, "custno"), "") << s.screen_text();
    EXPECT_EQ(s.row_text(1).substr(0, 20), " File   Maintenance ");

    // The new element is in the element file; the table's own file was never touched and no
    // parked copy is left behind.
    const bytes elt = file_bytes(records(s) / "cust.elt");
    ASSERT_EQ(elt.size(), 3 * 138u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&elt[276])), "city");
    EXPECT_EQ(file_bytes(records(s) / "orders.tbl"), saved);
    for (const auto& e : fs::directory_iterator(records(s)))
        EXPECT_TRUE(e.path().filename() == "cust.elt" || e.path().filename() == "orders.tbl") << e.path();

    // The picker offers the new element at once.
    step(s, keys::f(5), "Select from Element File CUST");
    ASSERT_TRUE(s.wait_text("city ")) << s.screen_text();
    s.send(keys::down + keys::down + " ");  // custno is a field already; balance is skipped
    s.idle();
    esc(s);
    ASSERT_TRUE(s.wait_text("Record Length: 26")) << s.screen_text();
    EXPECT_NE(field_row(s, "city").find("City name"), std::string::npos) << s.screen_text();

    // Still no key: eXit is refused.
    esc(s);
    step(s, "F", "Open ...");
    step(s, "X", "At least one field");
}

TEST_F(Recordsmith, KeysMakesASegmentedKeyThatReachesTheTableFileAndTheHeader) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_table(s, "shop");
    add_first_fields(s, 2);
    EXPECT_EQ(s.row_text(1).substr(0, 38), " File   Maintenance   Document   Keys ") << s.row_text(1);

    // Keys: a new SegKey1 at the end of the list, its window with five empty slots and the
    // segment picker open at once over the two fields, in name order.
    step(s, "K", "Key:  Segmented Key");
    ASSERT_TRUE(s.wait_text("Seg5:")) << s.screen_text();
    EXPECT_NE(field_row(s, "SegKey1").find("Segmented Key"), std::string::npos) << s.screen_text();
    const size_t picker = s.screen_text().find(" balance    \xE2\x94\x82");
    EXPECT_NE(picker, std::string::npos) << s.screen_text();
    EXPECT_LT(picker, s.screen_text().find(" custno     \xE2\x94\x82")) << s.screen_text();

    // Slot 1: custno, a substring from its second to its fourth character on the ruler.
    step(s, keys::down + keys::enter, "Key Substring Selection");
    EXPECT_TRUE(s.wait_text("custno : length 6")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Press <ENTER> for start of key")) << s.screen_text();
    step(s, keys::right + keys::enter, "Press <ENTER> for end of key");
    step(s, keys::left + keys::left + keys::enter, "Seg1: custno     Start:   2 Len:   3");
    // Slot 2: balance, a whole numeric field, shown by its type letter.
    step(s, keys::enter, " balance    \xE2\x94\x82");  // the picker again, for slot 2
    step(s, keys::enter, "Seg2: balance     Type:   N Len:   8");
    EXPECT_TRUE(s.wait_text("Type: Duplicate          Length:  11")) << s.screen_text();
    // Esc ends the slots; the key becomes unique.
    esc(s);
    ASSERT_TRUE(s.wait_text("Key Type")) << s.screen_text();
    s.send(keys::up + keys::enter);
    ASSERT_TRUE(s.wait_text("F1 Help Enter Invoke")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("Key:  Segmented Key"), std::string::npos) << s.screen_text();
    EXPECT_EQ(field_row(s, "SegKey1"),
              "SegKey1     Segmented Key                        11                  1   U   ");
    EXPECT_NE(s.row_text(0).find("Fields: 2"), std::string::npos) << s.row_text(0);

    // Save: the plain fields, then the segmented key; its segments as chosen.
    s.send("F");
    step(s, "S", "Open ...");
    const fs::path th = fs::path(s.folder()) / "src/shop.th";
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(th); })) << s.screen_text();
    s.idle();
    EXPECT_EQ(file_bytes(records(s) / "shop.tbl"),
              join({table_header("cust", "shop TABLE", 3, 2, 14),
                    table_field(1, 1, "Customer number", 'N'), table_field(2, 2, "Balance owing", 'N'),
                    table_segkey(3, 'U', {{1, 1, 3}, {2, 0, 8}})}));

    // The header's key table and keyoffset function carry the key.
    const std::string text = without_cr(file_text(th));
    EXPECT_NE(text.find("\n   { 2, UNQ,  0, 0, 0, 0, 0,    3,   8,   0,   0,   0,    0,   1,   0,   0,   0 },\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("\n#define KEYS_SHOP 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#define KEY_UNQ_SHOP 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   \"Segmented Key\",\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   shop_key[0].segstart[0] = (int) (tmprec->custno - (char *)tmprec) + 1;\n"
                        "   shop_key[0].segstart[1] = (int) ((char *)&tmprec->balance - (char *)tmprec);\n}"),
              std::string::npos) << text;

    // gcc compiles it, and the segment starts are where the structure has the bytes.
    const bool gcc = test::have_gcc();
    if (gcc) {
        const test::c_result r = test::compile_and_run_c(fs::path(s.folder()) / "src", R"(#include <stddef.h>
#include "records/dbinfo.h"
#include "shop.th"
int main(void)
{
    struct shop_def rec;
    shop_fldoffset(&rec);
    shop_keyoffset(&rec);
    return !(KEYS_SHOP == 1 && KEY_UNQ_SHOP == 1 && shop_key[0].segcnt == 2 &&
             shop_key[0].keytype == UNQ &&
             shop_key[0].segstart[0] == offsetof(struct shop_def, custno) + 1 &&
             shop_key[0].segstart[1] == offsetof(struct shop_def, balance) &&
             shop_key[0].seglen[0] == 3 && shop_key[0].seglen[1] == 8 &&
             shop_key[0].segfld[0] == 0 && shop_key[0].segfld[1] == 1 &&
             shop_key[1].segcnt == -1);
}
)");
        EXPECT_EQ(r.compile, 0) << r.log;
        EXPECT_EQ(r.run, 0) << r.log;
    }

    // Maintenance on the loaded table: the key's window follows the cursor onto SegKey1.
    esc(s);
    step(s, "M", "F2 Add Element");
    s.send(keys::down + keys::down);
    ASSERT_TRUE(s.wait_text("Seg1: custno     Start:   2 Len:   3")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Type: Unique             Length:  11")) << s.screen_text();
    EXPECT_EQ(s.screen_text().find("Seg3:"), std::string::npos) << s.screen_text();
    // F4 edits it in five slots; F3 on slot 1 opens the ruler on the segment as it is, and
    // Enter twice keeps its start and takes it to the field's end.
    step(s, keys::f(4), "Seg5:");
    step(s, keys::f(3), "Key Substring Selection");
    step(s, keys::enter, "Press <ENTER> for end of key");
    step(s, keys::enter, "Seg1: custno     Start:   2 Len:   5");
    esc(s);  // the slots
    ASSERT_TRUE(s.wait_text("Key Type")) << s.screen_text();
    esc(s);  // the key keeps its type
    ASSERT_TRUE(s.wait_text("F2 Add Element")) << s.screen_text();
    EXPECT_EQ(field_row(s, "SegKey1").substr(0, 51),
              "SegKey1     Segmented Key                        13") << s.screen_text();
    // F4 on a plain field: the Key Type choice, opening on Duplicate.
    s.send(keys::up);
    s.idle();
    step(s, keys::f(4), "Not a Key");
    step(s, keys::enter, "F2 Add Element");
    EXPECT_EQ(field_row(s, "balance").substr(69), "1   D   ") << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_text("F1 Help Enter Invoke")) << s.screen_text();

    // Saved again: balance is a key of its own now, and the segment is longer.
    fs::remove(th);
    s.send("F");
    step(s, "S", "Open ...");
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(th); })) << s.screen_text();
    s.idle();
    EXPECT_EQ(file_bytes(records(s) / "shop.tbl"),
              join({table_header("cust", "shop TABLE", 3, 2, 14),
                    table_field(1, 1, "Customer number", 'N'), table_field(2, 2, "Balance owing", 'D'),
                    table_segkey(3, 'U', {{1, 1, 5}, {2, 0, 8}})}));
    const std::string again = without_cr(file_text(th));
    EXPECT_NE(again.find("\n#define KEYS_SHOP 2\n"), std::string::npos) << again;
    EXPECT_NE(again.find("\n#define KEY_UNQ_SHOP 2\n"), std::string::npos) << again;
    if (!gcc) GTEST_SKIP() << "gcc is not installed: the generated header was not compiled";
}

TEST_F(Recordsmith, ExitWithoutATableAsksAndStartsTheLauncher) {
    session s(stub.recordsmith(false), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "X", "Exit Table Definition ?");
    s.send("Y");
    const int status = s.wait_exit();
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(stub.args(), "$D{DOWN}$\n");
    EXPECT_TRUE(fs::is_empty(fs::path(s.folder()) / "src"));
}

// Document of a new table with two fields: the print dialog, the document built into File and
// shown in the viewer, its four sections in the file.
TEST_F(Recordsmith, DocumentToFileThenViewIt) {
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    new_table(s, "orders");
    add_first_fields(s, 2);
    step(s, "D", "Check paper alignment");
    step(s, "P", "View Document");
    step(s, "Y", "KORVA Table Module  -  Table Definition Document");
    step(s, keys::pgdn + keys::pgdn + keys::pgdn, "Table Header Outline");
    EXPECT_TRUE(s.wait_text("Table Description - orders TABLE")) << s.screen_text();
    esc(s);
    ASSERT_TRUE(s.wait_text("Check paper alignment")) << s.screen_text();
    esc(s);
    EXPECT_TRUE(s.wait_gone("Check paper alignment")) << s.screen_text();

    const std::string doc = file_text(fs::path(s.folder()) / "file");
    size_t at = 0;
    for (const char* text : {"  4. Segmented Key Descriptions", "I/O Manager       - ", "Element Listing",
                             "Type  Length  Format Mask      Occ", "Key Definitions",
                             "Segmented Key Descriptions", "No Elements Selected"}) {
        at = doc.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << "\n" << doc;
    }
}

// A dBASE table and its two indexes become the table's fields and keys; the saved table holds
// them, and the dBASE export is read back by python3-dbfread.
TEST_F(Recordsmith, ImportsADbaseTableWithItsIndexKeysSavesAndExportsIt) {
    if (!test::have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    session s(stub.recordsmith(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    ASSERT_EQ(test::write_dbf(records(s) / "cust.dbf", "custno C(6); balance N(10,2)").status, 0);
    auto ndx = [&](const std::string& name, int unique, const std::string& expr) {
        bytes b(512, 0);
        b[23] = uint8_t(unique);
        put_text(b, 24, expr);
        std::ofstream(records(s) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    ndx("cust1.ndx", 1, "CUSTNO");
    ndx("cust2.ndx", 0, "SUBSTR(CUSTNO,1,3)+BALANCE");
    new_table(s, "shop");
    s.send("F");
    step(s, "I", "dBASE III");
    step(s, "B", "CUST");
    s.send(keys::enter);
    ASSERT_TRUE(s.wait_text("Segmented Key")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Record Length: 14")) << s.screen_text();

    // The Import pull-down stays open after the import; Esc goes back to the File pull-down.
    const fs::path th = fs::path(s.folder()) / "src" / "shop.th";
    esc(s);
    step(s, "S", "Open ...");
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(th); })) << s.screen_text();
    ASSERT_TRUE(s.idle());
    bytes custno = table_field(1, 1, "Customer number", 'U');
    custno[56] = 'A';
    EXPECT_EQ(file_bytes(records(s) / "shop.tbl"),
              join({table_header("cust", "shop TABLE", 3, 2, 14), custno,
                    table_field(2, 2, "Balance owing", 'N'),
                    table_segkey(3, 'D', {{1, 0, 3}, {2, 0, 8}})}));

    esc(s);
    s.send("F");
    step(s, "E", "ASCII Delimited");
    step(s, "B", "dBASE File Name:");
    s.send("shop" + keys::enter);
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(records(s) / "shop.dbf"); })) << s.screen_text();
    ASSERT_TRUE(s.idle());
    const test::tool_result read = test::dbfread_fields(records(s) / "shop.dbf");
    EXPECT_EQ(read.out, "0x3 97 17 0\nCUSTNO C 6 0\nBALANCE N 10 2\n");
    // The Export pull-down is back with its own key bar, not the name dialog's.
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(23).find("Enter Select Esc Exit") != std::string::npos; }))
        << s.row_text(23);
}

}  // namespace
}  // namespace korva::e2e
