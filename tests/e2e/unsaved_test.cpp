// Unsaved work in the three programs on a pseudo-terminal: Esc at "Save Changes ?" backs out of
// the action with the work kept and still marked changed; fieldsmith's Document after No prints
// the file and keeps the list; opening the print dialog leaves the last document in File; the
// shipped laser entry's document shows clean in the viewer; and the help editor field, which
// starts with the user's editor and shows its own help on F1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "support/eltbytes.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace korva::e2e {
namespace {

// The 138-byte records of an element file: custno (N 8) and cname (A 30).
std::string cust_elements() {
    return test::element_records({{"custno", "Customer number", 'N', "8", "z,zzz,zz9"},
                                  {"cname", "Customer name", 'A', "30", std::string(30, 'x')}});
}

// fieldsmith in a project with records/cust.elt, opened, the bar on Maintenance; with
// `changed` the first element is marked deleted in the list (a change not saved).
struct element_project {
    explicit element_project(bool changed, std::vector<std::string> env = {})
        : s(fieldsmith_in_project(), 24, 80, with_stub(std::move(env))) {
        EXPECT_TRUE(s.wait_text("Open ...")) << s.screen_text();
        test::write_bytes(fs::path(s.folder()) / "records" / "cust.elt", cust_elements());
        step(s, "O", "CUST");
        step(s, keys::enter, "cust.elt");
        EXPECT_TRUE(s.idle());
        if (!changed) return;
        step(s, keys::enter, "F6 Del");
        s.send("D");
        EXPECT_TRUE(s.wait_text("D►custno")) << s.screen_text();
        esc(s);
        EXPECT_TRUE(s.wait_text(" D custno")) << s.screen_text();
    }
    std::vector<std::string> with_stub(std::vector<std::string> env) const {
        env.insert(env.begin(), stub.path_entry());
        return env;
    }
    std::string elt_file() const { return test::read_bytes(fs::path(s.folder()) / "records" / "cust.elt"); }
    std::string doc_file() const { return test::read_bytes(fs::path(s.folder()) / "file"); }
    bool shows(const std::string& text) { return s.screen_text().find(text) != std::string::npos; }

    // eXit asks to save while the list is still changed: Cancel stays.
    void still_changed() {
        step(s, "F", "eXit");
        step(s, "X", "Save Changes ?");
        EXPECT_TRUE(s.wait_text("Yes  No  Cancel")) << s.screen_text();
        s.send("C");
        EXPECT_TRUE(s.wait_gone("Save Changes ?")) << s.screen_text();
        EXPECT_TRUE(s.idle());
        EXPECT_EQ(s.wait_exit(0), -1) << "still running";
    }

    launcher_stub stub;
    session s;
};

// Where the save question guards the changed element list, and what the action would show next.
struct backout_case {
    const char* name;
    std::string menu;    // keys that open the pull-down holding the action ("" for a bar item)
    std::string action;  // the key of the action
    const char* next;    // what the action shows after the question when it goes on
};

class FieldsmithBackOut : public ::testing::TestWithParam<backout_case> {};

TEST_P(FieldsmithBackOut, EscAtSaveChangesKeepsTheListAndTheScreen) {
    const backout_case& c = GetParam();
    element_project p(true);
    session& s = p.s;
    const std::string saved = p.elt_file();
    if (!c.menu.empty()) {
        s.send(c.menu);
        ASSERT_TRUE(s.idle());
    }
    const std::string before = s.screen_text();
    step(s, c.action, "Save Changes ?");
    EXPECT_TRUE(s.wait_text("Yes  No")) << s.screen_text();
    esc(s);
    EXPECT_TRUE(s.wait_gone("Save Changes ?")) << s.screen_text();
    EXPECT_EQ(s.screen_text(), before) << "back where it was";
    EXPECT_FALSE(p.shows(c.next)) << s.screen_text();
    EXPECT_EQ(p.elt_file(), saved);
    if (!c.menu.empty()) esc(s);
    EXPECT_TRUE(p.shows(" D custno")) << s.screen_text();
    p.still_changed();
    esc(s);
    EXPECT_TRUE(p.shows(" D custno")) << s.screen_text();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FieldsmithBackOut,
    ::testing::Values(backout_case{"FileOpen", "F", "O", "CUST"},
                      backout_case{"FileNew", "F", "N", "Element File Name :"},
                      backout_case{"LoadAll", "L", "A", "Please Wait"},
                      backout_case{"LoadByType", "L", "T", "Value :"},
                      backout_case{"Document", "", "D", "Check paper alignment"}),
    [](const auto& info) { return std::string(info.param.name); });

// Document with the list changed, answered No: the document is the file (custno without its
// mark), the list keeps its mark and stays changed. Opening the dialog again leaves that
// document in File.
TEST(FieldsmithUnsaved, DocumentAfterNoPrintsTheFileAndKeepsTheList) {
    element_project p(true);
    session& s = p.s;
    step(s, "D", "Save Changes ?");
    step(s, "N", "Check paper alignment");
    step(s, "P", "View Document");
    s.send("N");
    ASSERT_TRUE(s.wait_gone("View Document")) << s.screen_text();
    const std::string doc = p.doc_file();
    EXPECT_NE(doc.find(" custno        Customer number"), std::string::npos) << doc;
    esc(s);
    ASSERT_TRUE(s.wait_gone("Check paper alignment")) << s.screen_text();
    EXPECT_TRUE(p.shows(" D custno")) << s.screen_text();

    // The dialog opened and left: the document stays as it was.
    step(s, "D", "Save Changes ?");
    step(s, "N", "Check paper alignment");
    EXPECT_EQ(p.doc_file(), doc);
    esc(s);
    ASSERT_TRUE(s.wait_gone("Check paper alignment")) << s.screen_text();
    EXPECT_EQ(p.doc_file(), doc);
    p.still_changed();
    esc(s);
    EXPECT_TRUE(p.shows(" D custno")) << s.screen_text();
}

// The shipped laser entry wraps every line character in symbol-set sequences: the viewer shows
// the document as the plain one, with the frames whole and in place.
TEST(FieldsmithUnsaved, LaserDocumentShowsCleanInTheViewer) {
    element_project p(false);
    session& s = p.s;
    step(s, "D", "Check paper alignment");
    step(s, "L", "Printer Selection");
    ASSERT_TRUE(s.wait_text("laser")) << s.screen_text();
    s.send(keys::down + keys::down + keys::enter);
    ASSERT_TRUE(s.wait_gone("Printer Selection")) << s.screen_text();
    step(s, "P", "View Document");
    step(s, "Y", "KORVA Element Module  -  Element Definition Document");
    ASSERT_TRUE(s.wait_text("Scroll Down")) << s.screen_text();
    ASSERT_NE(p.doc_file().find("\x1b(10U"), std::string::npos) << "the laser entry's sequences are in the file";
    // The cover's box: from column 5, 72 wide.
    const std::string top = "    ┌" + [] {
        std::string r;
        for (int i = 0; i < 70; ++i) r += "─";
        return r;
    }() + "┐    ";
    EXPECT_EQ(s.row_text(5), top) << s.screen_text();
    s.send(keys::pgdn + keys::pgdn + keys::pgdn);
    ASSERT_TRUE(s.wait_text("KORVA Element Definition Document for : cust")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Page :  1")) << s.screen_text();
    const std::string screen = s.screen_text();
    for (const char* stray : {"10U", "8U", "(s"}) EXPECT_EQ(screen.find(stray), std::string::npos) << stray << "\n" << screen;
    for (int r = 0; r < 23; ++r) {
        const std::string row = s.row_text(r);
        if (row.find("KORVA Element Definition Document for") != std::string::npos) {
            EXPECT_EQ(s.cell(r, 79).text, "│") << "the frame's right edge in column 80\n" << screen;
        }
    }
    esc(s);
    ASSERT_TRUE(s.wait_text("Check paper alignment")) << s.screen_text();
}

// The help editor field starts with the user's editor ($VISUAL, a path longer than the field
// giving its name) and F1 on it shows the field's own message.
TEST(FieldsmithUnsaved, HelpEditorFieldStartsWithVisualAndHasItsHelp) {
    launcher_stub stub;
    session s({"/bin/sh", "-c", "mkdir -p records && exec fieldsmith"}, 24, 80,
              {stub.path_entry(), "VISUAL=/usr/bin/vim.tiny", "EDITOR=nano"});
    ASSERT_TRUE(s.wait_text("Open ..."));
    step(s, keys::f(1), "Open loads an existing element file");
    step(s, keys::f(2), "Edit text");
    step(s, "E", "Editor Selection");
    EXPECT_TRUE(s.wait_text("Name: vim.tiny")) << s.screen_text();
    step(s, keys::f(1), "The program that edits help messages");
    EXPECT_TRUE(s.wait_text("VISUAL")) << s.screen_text();
    esc(s);
    EXPECT_TRUE(s.wait_gone("The program that edits help messages")) << s.screen_text();
    EXPECT_TRUE(s.wait_text("Name: vim.tiny")) << "the field goes on\n" << s.screen_text();
    esc(s);
    EXPECT_TRUE(s.wait_gone("Editor Selection")) << s.screen_text();
    esc(s);
    EXPECT_TRUE(s.wait_gone("Open loads an existing element file")) << s.screen_text();
    EXPECT_EQ(s.wait_exit(0), -1);
}

// recordsmith: a new table given a field, then Open and New answered with Esc at the question:
// the table stays, still changed.
TEST(RecordsmithUnsaved, EscAtSaveChangesKeepsTheTable) {
    launcher_stub stub;
    test::temp_dir elts{"elts"};
    test::write_bytes(elts.path() / "cust.elt", cust_elements());
    session s({"/bin/sh", "-c",
               "mkdir -p records src exe menus reports screens batches && cp " + elts.str() +
                   "/cust.elt records/ && touch -d 2020-01-01 records/cust.elt && exec recordsmith"},
              24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "N", "Table Name ..... :");
    step(s, "customer" + keys::enter, "create it ?");
    step(s, "Y", "customer TABLE");
    step(s, keys::enter, "CUST");
    step(s, keys::enter, "Ascii delimited");
    step(s, keys::enter, "Table Definition: customer.tbl");
    ASSERT_TRUE(s.idle());
    step(s, keys::enter, "Select from Element File CUST");
    s.send(" ");
    ASSERT_TRUE(s.idle());
    esc(s);
    ASSERT_TRUE(s.wait_text("Fields: 1")) << s.screen_text();
    const std::string table = test::read_bytes(fs::path(s.folder()) / "records" / "customer.tbl");
    for (const std::string action : {"O", "N"}) {
        step(s, "F", "Open ...");
        const std::string before = s.screen_text();
        step(s, action, "Save Changes ?");
        esc(s);
        EXPECT_TRUE(s.wait_gone("Save Changes ?")) << s.screen_text();
        EXPECT_EQ(s.screen_text(), before) << action;
        esc(s);
    }
    EXPECT_TRUE(s.wait_text("Fields: 1")) << s.screen_text();
    EXPECT_EQ(test::read_bytes(fs::path(s.folder()) / "records" / "customer.tbl"), table);
    // Still changed: Open asks again, and Cancel keeps the table too.
    step(s, "F", "Open ...");
    step(s, "O", "Save Changes ?");
    EXPECT_TRUE(s.wait_text("Yes  No  Cancel")) << s.screen_text();
    s.send("C");
    EXPECT_TRUE(s.wait_gone("Save Changes ?")) << s.screen_text();
    EXPECT_TRUE(s.idle());
    EXPECT_TRUE(s.wait_text("Table Definition: customer.tbl     Fields: 1")) << s.screen_text();
}

// choicesmith: a new menu, then Open, New and Copy answered with Esc at the question: the menu
// stays open, new and changed, with its file (No would have dropped it).
TEST(ChoicesmithUnsaved, EscAtSaveChangesKeepsTheNewMenu) {
    launcher_stub stub;
    session s({"/bin/sh", "-c", "mkdir -p menus screens reports batches records src exe && exec choicesmith"},
              24, 80, {stub.path_entry()});
    ASSERT_TRUE(s.wait_text("Open ...")) << s.screen_text();
    step(s, "N", "Menu Name .... :");
    step(s, "scratch" + keys::enter, "create it ?");
    step(s, "Y", "Help File Name : scratch");
    for (int i = 0; i < 5; ++i) {
        s.send(keys::enter);
        ASSERT_TRUE(s.idle());
    }
    ASSERT_TRUE(s.wait_text("Menu Name: scratch")) << s.screen_text();
    const fs::path mnu = fs::path(s.folder()) / "menus" / "scratch.mnu";
    ASSERT_TRUE(fs::exists(mnu));
    for (const std::string action : {"O", "N", "C"}) {
        step(s, "F", "Open ...");
        const std::string before = s.screen_text();
        step(s, action, "Save Changes ?");
        esc(s);
        EXPECT_TRUE(s.wait_gone("Save Changes ?")) << s.screen_text();
        EXPECT_EQ(s.screen_text(), before) << action;
        EXPECT_TRUE(fs::exists(mnu)) << action;
        esc(s);
    }
    EXPECT_TRUE(s.wait_text("Menu Name: scratch")) << s.screen_text();
    step(s, "F", "eXit");
    step(s, "X", "Save Changes ?");
    EXPECT_TRUE(s.wait_text("Cancel")) << "still changed\n" << s.screen_text();
    s.send("C");
    EXPECT_TRUE(s.wait_gone("Save Changes ?")) << s.screen_text();
    EXPECT_TRUE(s.idle());
    EXPECT_EQ(s.wait_exit(0), -1) << "still running";
    EXPECT_TRUE(fs::exists(mnu));
}

}  // namespace
}  // namespace korva::e2e
