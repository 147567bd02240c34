// fieldsmith on a pseudo-terminal, as a user runs it: the start-up screen, a new element file
// filled through the element dialog and saved, save As, copying, renaming and deleting element
// files, loading a selection, the three sorts, the mouse, and eXit handing over to a stand-in
// launcher that records its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/dbftools.h"
#include "support/eltbytes.h"
#include "support/tempdir.h"

namespace korva::e2e {
namespace {

// One element of an element file as the file stores it.
struct element {
    std::string name, desc;
    char type;
    std::string length, mask;
    int32_t id;
    bool deleted = false;
};

// The 138-byte records of an element file: NUL-padded texts, the id little-endian.
std::string element_file(const std::vector<element>& elements) {
    std::string bytes;
    for (const element& e : elements)
        bytes += test::element_record(e.name, e.desc, e.type, e.length, e.mask, e.id, e.deleted);
    return bytes;
}

std::string file_bytes(const std::string& path) { return test::read_bytes(path); }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The name and id of each record of an element file.
std::vector<std::pair<std::string, int32_t>> names_and_ids(const std::string& path) {
    const std::string b = file_bytes(path);
    std::vector<std::pair<std::string, int32_t>> out;
    for (size_t at = 0; at + 138 <= b.size(); at += 138) {
        uint32_t id = 0;
        for (int i = 0; i < 4; ++i) id |= uint32_t(uint8_t(b[at + 132 + i])) << (8 * i);
        out.emplace_back(std::string(b.c_str() + at), int32_t(id));
    }
    return out;
}

std::vector<std::string> with_path(const launcher_stub& stub, std::vector<std::string> env) {
    env.insert(env.begin(), stub.path_entry());
    return env;
}

// A user's project: fieldsmith started with an element file cust.elt in its records directory.
class project {
public:
    explicit project(const std::vector<element>& elements, std::vector<std::string> extra_env = {},
                     const std::vector<std::string>& argv = fieldsmith_in_project())
        : s(argv, 24, 80, with_path(stub, std::move(extra_env))) {
        EXPECT_TRUE(s.wait_text("Open ...")) << s.screen_text();
        std::filesystem::create_directories(records());
        std::ofstream(records() + "/cust.elt", std::ios::binary) << element_file(elements);
    }
    std::string records() const { return s.folder() + "/records"; }

    // Open from the File pull-down that start-up shows: the chooser offers CUST first.
    void open_cust() {
        step(s, "O", "CUST");
        step(s, keys::enter, "cust.elt");
        s.idle();
    }

    // The element names of the list rows shown, top to bottom.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int row = 6; row < 21; ++row) {
            std::string name = s.row_text(row).substr(3, 10);
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty()) out.push_back(name);
        }
        return out;
    }

    // Reads output until the list shows these names; false at the deadline.
    bool wait_names(const std::vector<std::string>& want, int timeout_ms = 3000) {
        return s.wait_until([&] { return names() == want; }, timeout_ms);
    }

    launcher_stub stub;
    session s;
};

using names_list = std::vector<std::string>;

// Under a file-size limit of 512 bytes (a full disk as the program meets it) a Save fails: no
// critical-error box (a full disk is no device fault), one message saying why, the old file
// whole, and the program going on with its list. Without SIGXFSZ ignored the program would
// have been killed at the write.
TEST(Fieldsmith, ASaveBeyondTheFileSizeLimitFailsOnceAndTheProgramGoesOn) {
    std::vector<element> five;
    for (int i = 0; i < 5; ++i) five.push_back({"elem" + std::to_string(i), "Element", 'A', "8", "XXXXXXXX", i + 1});
    project p(five, {}, {"/bin/sh", "-c", "mkdir -p records && ulimit -f 1 && exec fieldsmith"});
    const std::string before = file_bytes(p.records() + "/cust.elt");
    p.open_cust();
    step(p.s, "F", "Save");
    step(p.s, "S", "was not saved");
    EXPECT_TRUE(p.s.wait_text("the file is larger than the system allows")) << p.s.screen_text();
    EXPECT_EQ(p.s.screen_text().find("Write Fault"), std::string::npos) << p.s.screen_text();
    p.s.send(keys::enter);
    p.s.idle();
    EXPECT_EQ(p.s.screen_text().find("Write Fault"), std::string::npos) << "never asked\n" << p.s.screen_text();
    EXPECT_EQ(p.s.screen_text().find("was not saved"), std::string::npos) << p.s.screen_text();
    EXPECT_EQ(file_bytes(p.records() + "/cust.elt"), before);
    p.s.send(keys::esc);  // the pull-down closes over the list that is still there
    EXPECT_TRUE(p.wait_names(names_list{"elem0", "elem1", "elem2", "elem3", "elem4"})) << p.s.screen_text();
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(p.records())) entries.push_back(e.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"cust.elt"});
    // Still running and answering.
    p.s.send("F");
    EXPECT_TRUE(p.s.wait_text("eXit")) << p.s.screen_text();
    EXPECT_EQ(p.s.wait_exit(200), -1);
}

TEST(Fieldsmith, StartsWithTheFilePullDownOpen) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Element Definition File: ")) << s.screen_text();
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Maintenance"));
    EXPECT_TRUE(s.wait_text("Format Mask")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Document")) << s.screen_text();
}

TEST(Fieldsmith, EscClosesTheStartUpPullDownAndTheBarStaysActive) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    esc(s);
    EXPECT_EQ(s.screen_text().find("Open ..."), std::string::npos) << s.screen_text();
    esc(s);  // on the bar itself: nothing happens
    EXPECT_EQ(s.wait_exit(0), -1);
    EXPECT_TRUE(s.wait_text("Maintenance")) << s.screen_text();
    s.send("F");
    EXPECT_TRUE(s.wait_text("Open ...")) << s.screen_text();
}

// A reserved word as a new file's name is refused before any file is looked at, and the field
// stays open, emptied, for the next name.
TEST(Fieldsmith, NewRefusesAReservedWordAndTakesTheNextName) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "N", "Element File Name :");
    step(s, "int" + keys::enter, "is reserved");
    EXPECT_EQ(s.screen_text().find("create it ?"), std::string::npos);
    s.send(keys::enter);
    s.idle();
    step(s, "orders" + keys::enter, "create it ?");
    step(s, "Y", "orders.elt");
    s.idle();
    EXPECT_TRUE(exists(s.folder() + "/records/orders.elt"));
    EXPECT_FALSE(exists(s.folder() + "/records/int.elt"));
}

TEST(Fieldsmith, NewAddSaveAndExitToTheLauncher) {
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "N", "Element File Name :");
    step(s, "cust" + keys::enter, "create it ?");
    step(s, "Y", "cust.elt");

    // The bar has moved on to Maintenance: Enter opens the element dialog on the empty list.
    s.send(keys::enter);
    s.idle();
    s.send("custno" + keys::enter);
    s.idle();
    s.send(keys::enter);  // the description becomes the name
    s.idle();
    step(s, "N" + keys::enter, "z,zzz,zz9.99");
    s.send(keys::enter);
    s.idle();
    esc(s);  // no second element

    step(s, "F", "Save");
    s.send("S");
    s.idle();

    const std::string file = file_bytes(s.folder() + "/records/cust.elt");
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    ASSERT_EQ(bytes.size(), 138u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0])), "custno");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[11])), "custno");
    EXPECT_EQ(bytes[42], 'N');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[43])), "8");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[47])), "z,zzz,zz9.99");
    EXPECT_EQ(bytes[132], 1);

    s.send("F");
    s.idle();
    step(s, "X", "Exit Element Definition ?");
    s.send("Y");
    int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(stub.args(), "$D$\n");
}

const std::vector<element> three = {
    {"custno", "Customer number", 'N', "8", "z,zzz,zz9.99", 5},
    {"cname", "Customer name", 'A', "30", std::string(30, 'x'), 9},
    {"qty", "Quantity", 'I', "2", "z9", 12},
};

TEST(Fieldsmith, SaveAsWritesTheListIntoANewFileNumberedFromOne) {
    project p(three);
    p.open_cust();
    ASSERT_TRUE(p.wait_names({"custno", "cname", "qty"})) << p.s.screen_text();
    const std::string before = file_bytes(p.records() + "/cust.elt");

    step(p.s, "F", "save As");
    step(p.s, "A", "Element File Name :  cust");
    step(p.s, keys::enter, "Element file cust already exists");  // the name of the file already there
    p.s.send(keys::enter);
    p.s.idle();
    step(p.s, "cust2" + keys::enter, "cust2.elt");
    p.s.idle();

    using id_list = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(names_and_ids(p.records() + "/cust2.elt"), (id_list{{"custno", 1}, {"cname", 2}, {"qty", 3}}));
    EXPECT_EQ(file_bytes(p.records() + "/cust.elt"), before);
    EXPECT_TRUE(p.wait_names({"custno", "cname", "qty"})) << p.s.screen_text();
}

TEST(Fieldsmith, CopyRenameAndDeleteActOnTheElementFiles) {
    project p(three);
    const std::string cust = p.records() + "/cust.elt";
    const std::string bytes = file_bytes(cust);

    step(p.s, "C", "Copy:");
    ASSERT_TRUE(p.s.wait_text("CUST")) << p.s.screen_text();
    step(p.s, keys::enter, "Copy:  CUST");
    p.s.send("backup" + keys::enter);
    p.s.idle();
    ASSERT_TRUE(exists(p.records() + "/backup.elt")) << p.s.screen_text();
    EXPECT_EQ(file_bytes(p.records() + "/backup.elt"), bytes);

    step(p.s, "R", "BACKUP");
    step(p.s, keys::enter, "Rename:  BACKUP");  // BACKUP sorts first
    p.s.send("archive" + keys::enter);
    p.s.idle();
    EXPECT_FALSE(exists(p.records() + "/backup.elt"));
    ASSERT_TRUE(exists(p.records() + "/archive.elt")) << p.s.screen_text();
    EXPECT_EQ(file_bytes(p.records() + "/archive.elt"), bytes);

    step(p.s, "D", "ARCHIVE");
    p.s.send(" " + keys::enter);  // ARCHIVE marked and accepted
    p.s.idle();
    EXPECT_FALSE(exists(p.records() + "/archive.elt")) << p.s.screen_text();
    EXPECT_EQ(file_bytes(cust), bytes);
}

const std::vector<element> six = {
    {"custno", "custno", 'N', "8", "z,zzz,zz9.99", 1}, {"cname", "cname", 'A', "30", "xxx", 2},
    {"code", "code", 'C', "5", "aaaaa", 3},            {"qty", "qty", 'I', "2", "z9", 4},
    {"notes", "notes", 'E', "1K", "xxx", 5},           {"amount", "amount", 'B', "8", "99999999", 6},
};

TEST(Fieldsmith, LoadsTheElementsOfOneTypeOrOfALengthRange) {
    project p(six);
    p.open_cust();
    ASSERT_TRUE(p.wait_names({"custno", "cname", "code", "qty", "notes", "amount"})) << p.s.screen_text();

    step(p.s, "L", "Clear");
    step(p.s, "T", "Value :");
    p.s.send("N" + keys::enter);
    EXPECT_TRUE(p.wait_names({"custno"})) << p.s.screen_text();

    // Lengths 5 to 10: the prompt offers "  1" and "254", typed over from the first position.
    step(p.s, "L", "High :");
    p.s.send("5" + keys::del + keys::del + keys::enter);
    p.s.idle();
    p.s.send("10" + keys::del + keys::enter);
    // A memo's length text "1K" counts as 1 here.
    EXPECT_TRUE(p.wait_names({"custno", "code", "amount"})) << p.s.screen_text();
}

TEST(Fieldsmith, SortsByNameTypeAndLengthInBothOrders) {
    project p({
        {"b1", "b1", 'N', "8", "z,zzz,zz9.99", 1},
        {"d1", "d1", 'E', "1K", "xxx", 2},
        {"a1", "a1", 'A', "30", "xxx", 3},
        {"c1", "c1", 'I', "2", "z9", 4},
    });
    p.open_cust();
    ASSERT_TRUE(p.wait_names({"b1", "d1", "a1", "c1"})) << p.s.screen_text();
    const struct {
        const char* what;
        std::string item, order;
        names_list want;
    } sorts[] = {
        {"name ascending", "E", "A", {"a1", "b1", "c1", "d1"}},
        {"name descending", "E", "D", {"d1", "c1", "b1", "a1"}},
        {"type ascending", "T", "A", {"a1", "d1", "c1", "b1"}},
        {"type descending", "T", "D", {"b1", "c1", "d1", "a1"}},
        {"length ascending: a memo counts 1024", "L", "A", {"c1", "b1", "a1", "d1"}},
        {"length descending", "L", "D", {"d1", "a1", "b1", "c1"}},
    };
    step(p.s, "S", "Element Name│");
    for (const auto& c : sorts) {
        p.s.send(c.item);
        ASSERT_TRUE(p.s.wait_text("Descending")) << c.what << "\n" << p.s.screen_text();
        p.s.send(c.order);
        EXPECT_TRUE(p.wait_names(c.want)) << c.what << "\n" << p.s.screen_text();
    }
    // Sorting is no change: leaving asks only whether to exit. (Esc and a letter sent together
    // are Alt and the letter.)
    esc(p.s);
    step(p.s, "F", "eXit");
    p.s.send("X");
    EXPECT_TRUE(p.s.wait_text("Exit Element Definition ?")) << p.s.screen_text();
}

TEST(Fieldsmith, ExitWithChangesAsksToSaveCancelStaysYesSavesAndLeaves) {
    project p(three);
    p.open_cust();
    // The bar stands on Maintenance: Enter browses, D marks the first element deleted.
    step(p.s, keys::enter, "F6 Del");
    p.s.send("D");
    p.s.idle();
    esc(p.s);
    step(p.s, "F", "eXit");
    step(p.s, "X", "Save Changes ?");
    EXPECT_TRUE(p.s.wait_text("Yes  No  Cancel")) << p.s.screen_text();
    p.s.send("C");
    p.s.idle();
    EXPECT_EQ(p.s.screen_text().find("Save Changes ?"), std::string::npos) << p.s.screen_text();
    EXPECT_EQ(p.s.wait_exit(0), -1);  // still running
    EXPECT_EQ(file_bytes(p.records() + "/cust.elt")[136], 0);

    step(p.s, "X", "Save Changes ?");
    p.s.send("Y");
    const int status = p.s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(p.stub.args(), "$D$\n");
    // The delete mark went to the file; the element goes at the next load.
    const std::string saved = file_bytes(p.records() + "/cust.elt");
    ASSERT_EQ(saved.size(), 3u * 138);
    EXPECT_EQ(saved[136], 1);
    EXPECT_EQ(saved[138 + 136], 0);
}

TEST(Fieldsmith, ExitWithoutChangesAsksToExitAndNoStays) {
    project p(three);
    p.open_cust();
    step(p.s, "F", "eXit");
    step(p.s, "X", "Exit Element Definition ?");
    p.s.send("N");
    p.s.idle();
    EXPECT_EQ(p.s.screen_text().find("Exit Element Definition ?"), std::string::npos);
    EXPECT_EQ(p.s.wait_exit(0), -1);

    step(p.s, "X", "Exit Element Definition ?");
    p.s.send("Y");
    const int status = p.s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(p.stub.args(), "$D$\n");
}

TEST(Fieldsmith, MouseOpensAFileAndSortsIt) {
    project p(three);
    // Screen rows and columns here are 1-based, as the terminal reports them.
    p.s.click(4, 5);  // "Open ..." of the File pull-down
    ASSERT_TRUE(p.s.wait_text("CUST")) << p.s.screen_text();
    p.s.idle();
    p.s.click(6, 12);  // CUST in the chooser
    ASSERT_TRUE(p.s.wait_text("cust.elt")) << p.s.screen_text();
    ASSERT_TRUE(p.wait_names({"custno", "cname", "qty"})) << p.s.screen_text();

    p.s.click(2, 35);  // " Sort " on the bar
    ASSERT_TRUE(p.s.wait_text("Element Name│")) << p.s.screen_text();
    p.s.click(4, 36);  // "Element Name"
    ASSERT_TRUE(p.s.wait_text("Descending")) << p.s.screen_text();
    p.s.click(7, 46);  // "Descending"
    EXPECT_TRUE(p.wait_names({"qty", "custno", "cname"})) << p.s.screen_text();
}

// Document: the print dialog over the shipped printer file, the document built into File and
// shown in the viewer, then printed again on a configured port (a plain file as LPT1).
TEST(Fieldsmith, DocumentToFileThenViewItAndPrintOnAPort) {
    project p(three, {"KORVA_LPT1=lpt1.out"});  // a file in the project folder as the port
    p.open_cust();
    session& s = p.s;
    const std::string port = s.folder() + "/lpt1.out";

    step(s, "D", "Check paper alignment");
    step(s, "P", "View Document");
    step(s, "Y", "KORVA Element Module  -  Element Definition Document");
    EXPECT_TRUE(s.wait_text("Scroll Down")) << s.screen_text();
    step(s, keys::pgdn + keys::pgdn + keys::pgdn, "KORVA Element Definition Document for : cust");
    const std::string cname_line = " cname" + std::string(9, ' ') + "Customer name" + std::string(18, ' ') +
                                   "A" + std::string(4, ' ') + " 30" + std::string(6, ' ') + std::string(18, 'x');
    EXPECT_TRUE(s.wait_text(cname_line)) << s.screen_text();
    step(s, keys::esc, "Check paper alignment");

    const std::string doc = file_bytes(s.folder() + "/file");
    EXPECT_NE(doc.find(cname_line + "\r\n"), std::string::npos) << doc;
    EXPECT_LT(doc.find("cname"), doc.find("custno")) << "sorted by name";

    step(s, "D", "Device Selection");
    ASSERT_TRUE(s.wait_text("Lpt1")) << s.screen_text();
    s.send("L");
    ASSERT_TRUE(s.wait_gone("Device Selection")) << s.screen_text();
    s.send("P");
    EXPECT_TRUE(s.wait_until([&] { return file_bytes(port) == doc; })) << "the same document, on the port";
    ASSERT_TRUE(s.idle());
    s.send(keys::esc);
    ASSERT_TRUE(s.wait_gone("Check paper alignment")) << s.screen_text();
    EXPECT_EQ(file_bytes(port), doc) << "the same document, on the port";
    EXPECT_EQ(s.screen_text().find("View Document"), std::string::npos);
}

// A print command that fails: the user is told why, no viewing is offered, the program goes on.
TEST(Fieldsmith, DocumentOnAFailingPrintCommandSaysWhyAndGoesOn) {
    project p(three, {"KORVA_LPT1=|badlp -d nowhere"});
    {
        std::ofstream cmd(p.stub.dir() + "/badlp");
        cmd << "#!/bin/sh\ncat >/dev/null\necho 'badlp: no such queue' >&2\nexit 2\n";
    }
    chmod((p.stub.dir() + "/badlp").c_str(), 0755);
    p.open_cust();
    session& s = p.s;
    step(s, "D", "Check paper alignment");
    step(s, "D", "Lpt1");
    s.send("L");
    ASSERT_TRUE(s.wait_gone("Device Selection")) << s.screen_text();
    step(s, "P", "Unable to write to Lpt1");
    EXPECT_TRUE(s.wait_text("badlp: no such queue")) << s.screen_text();
    step(s, keys::enter, "Check paper alignment");
    EXPECT_EQ(s.screen_text().find("View Document"), std::string::npos);
    s.send(keys::esc);
    ASSERT_TRUE(s.wait_gone("Check paper alignment")) << s.screen_text();
    ASSERT_TRUE(s.idle());
    EXPECT_EQ(s.wait_exit(100), -1) << "the program goes on";
    EXPECT_TRUE(s.wait_text("cname")) << s.screen_text();
}

// The printer entries of the shipped prtcap: the PostScript one chosen, the document comes out
// as PostScript; the alignment page goes to File too.
TEST(Fieldsmith, PostScriptPrinterChosenInTheDialog) {
    project p(three);
    p.open_cust();
    step(p.s, "D", "Check paper alignment");
    step(p.s, "L", "Printer Selection");
    for (const char* name : {"plain", "dotmatrix", "laser", "postscript"})
        EXPECT_TRUE(p.s.wait_text(name)) << name << "\n" << p.s.screen_text();
    p.s.send(keys::down + keys::down + keys::down + keys::enter);
    ASSERT_TRUE(p.s.wait_gone("Printer Selection")) << p.s.screen_text();
    p.s.send("C");
    EXPECT_TRUE(p.s.wait_until([&] { return file_bytes(p.s.folder() + "/file").find("( BOF ) show") != std::string::npos; }));
    ASSERT_TRUE(p.s.idle());
    const std::string align = file_bytes(p.s.folder() + "/file");
    EXPECT_EQ(align.rfind("%!PS-Adobe\r\n", 0), 0u) << align.substr(0, 200);
    EXPECT_NE(align.find("( TOF ) show"), std::string::npos);
    step(p.s, "P", "View Document");
    step(p.s, "N", "Check paper alignment");
    const std::string doc = file_bytes(p.s.folder() + "/file");
    EXPECT_EQ(doc.rfind("%!PS-Adobe\r\n", 0), 0u);
    EXPECT_NE(doc.find(" cname         Customer name"), std::string::npos) << doc.substr(doc.size() - 2000);
}

// The fields of a dBASE table written by python3-dbf become elements, and the list goes out as
// ASCII delimited text.
TEST(Fieldsmith, ImportsADbaseTableAndExportsAsciiDelimited) {
    if (!test::have_dbf_tools()) GTEST_SKIP() << "python3-dbf is not installed";
    launcher_stub stub;
    session s(fieldsmith_in_project(), 24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    const std::string records = s.folder() + "/records";
    ASSERT_EQ(test::write_dbf(records + "/orders.dbf", "custno N(6,0); name C(20); since D").status,
              0);
    new_element_file(s, "cust");

    step(s, "F", "Import ...");
    step(s, "I", "Paradox");
    step(s, "B", "All elements automatically");
    step(s, keys::enter, "ORDERS");
    step(s, keys::enter, "DBF: orders");
    ASSERT_TRUE(s.wait_text("MM-DD-YY")) << s.screen_text();

    // The Import pull-down stays open after the import; Esc goes back to the File pull-down.
    s.send(keys::esc);
    ASSERT_TRUE(s.wait_gone("Paradox")) << s.screen_text();
    step(s, "E", "ASCII Delimited");
    step(s, "A", "Output File Name:");
    s.send("out" + keys::enter);
    // The export is saved whole under its name (a temporary file renamed), so once the name
    // shows the contents are all there.
    ASSERT_TRUE(s.wait_file("records/out.asc")) << s.screen_text();
    EXPECT_EQ(file_bytes(records + "/out.asc"),
              "\"custno\",\"DBF: orders\",\"L\",\"4\",\"zzz,zz9\"\r\n"
              "\"name\",\"DBF: orders\",\"A\",\" 20\",\"xxxxxxxxxxxxxxxxxxxx\"\r\n"
              "\"since\",\"DBF: orders\",\"T\",\"6\",\"MM-DD-YY\"\r\n");
    // The Export pull-down is back with its own key bar, not the name dialog's.
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(23).find("Enter Select Esc Exit") != std::string::npos; }))
        << s.row_text(23);
}

}  // namespace
}  // namespace korva::e2e
