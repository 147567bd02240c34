// File choosers and the copy, rename and delete of every file of a base name, on a temporary
// directory: the bytes on disk afterwards, the questions asked, the refusals, and the dialogs
// driven by keys on the memory screen.
#include "menus/filechoose.h"

#include <filesystem>
#include <map>
#include <string>

#include "screen/keys.h"
#include "screen_fixture.h"
#include "support/tempdir.h"

namespace korva {
namespace {

using namespace korva::test;
namespace fs = std::filesystem;

// Each test starts from an empty temporary directory of its own, runs one operation or dialog and
// then compares the whole directory with the expected set, so a stray, missing or altered file
// fails it too. Keys are queued before the call that reads them.
class FileOps : public MenuScreenTest {
protected:
    // Must stay above dir, which is initialised from it: members are constructed in the order they
    // are declared.
    const temp_dir tmp_{"files"};
    const std::string dir = tmp_.str();
    void put(const std::string& name, const std::string& bytes) { write_bytes(tmp_ / name, bytes); }
    // Every file of the directory with its bytes.
    std::map<std::string, std::string> files() {
        // A map sorts by name, so the order in which the directory is listed does not matter to a
        // comparison.
        std::map<std::string, std::string> m;
        for (const auto& e : fs::directory_iterator(dir))
            m[e.path().filename().string()] = read_bytes(e.path());
        return m;
    }
    bool on_screen(const std::string& text) {
        // Looks at one row of 80 columns at a time, so a text broken over two rows is not found.
        // The tests call it after the dialog has returned and read what is left on the screen.
        for (int r = 1; r <= 24; ++r)
            if (screen_text(r, 1, 80).find(text) != std::string::npos) return true;
        return false;
    }
    void table_files() {
        // The length is given because the bytes hold a null: 5 letters and 3 binary bytes make 8,
        // and without it the string would end after "table".
        put("cust.tbl", std::string("table\0\x01\xff", 8));
        put("cust.th", "header\r\n");
        // Shares the extension but not the base name, so an operation that matches too widely
        // shows up here.
        put("other.tbl", "other");
    }
};

using files_t = std::map<std::string, std::string>;

TEST_F(FileOps, CopyTakesEveryFileOfTheBaseName) {
    table_files();
    // The target directory and name come before the source; the last argument is 0 to copy and 1
    // to rename.
    EXPECT_EQ(copy_base(dir.c_str(), "client", dir.c_str(), "cust", 0), 0);
    EXPECT_EQ(files(), (files_t{{"cust.tbl", std::string("table\0\x01\xff", 8)},
                                {"cust.th", "header\r\n"},
                                {"client.tbl", std::string("table\0\x01\xff", 8)},
                                {"client.th", "header\r\n"},
                                {"other.tbl", "other"}}));
}

TEST_F(FileOps, RenameTakesEveryFileOfTheBaseName) {
    table_files();
    // Names in capitals find the lower-case files, and the new files are written in lower case.
    EXPECT_EQ(copy_base(dir.c_str(), "CLIENT", dir.c_str(), "CUST", 1), 0);
    EXPECT_EQ(files(), (files_t{{"client.tbl", std::string("table\0\x01\xff", 8)},
                                {"client.th", "header\r\n"},
                                {"other.tbl", "other"}}));
}

TEST_F(FileOps, OverwriteIsAskedOncePerExistingFile) {
    table_files();
    put("client.tbl", "a much longer file than the table");
    keys({'n'});  // No for CLIENT.TBL; CLIENT.TH does not exist and is not asked about
    EXPECT_EQ(copy_base(dir.c_str(), "client", dir.c_str(), "cust", 0), 0);
    // An empty queue shows that the question took the key. The call still gives 0 although one
    // file was declined.
    EXPECT_EQ(key_ready(), 0);
    EXPECT_EQ(files()["client.tbl"], "a much longer file than the table");
    EXPECT_EQ(files()["client.th"], "header\r\n");

    // CLIENT.TH exists since the first copy, so this time there are two questions.
    keys({K_ENTER, K_ENTER});  // Yes to both: the short file replaces the longer one exactly
    EXPECT_EQ(copy_base(dir.c_str(), "client", dir.c_str(), "cust", 0), 0);
    EXPECT_EQ(key_ready(), 0);
    EXPECT_EQ(files()["client.tbl"], std::string("table\0\x01\xff", 8));
}

TEST_F(FileOps, RenameNeverReplacesAnExistingFile) {
    table_files();
    put("client.tbl", "keep me");
    keys({K_ENTER});  // closes "'CLIENT.TBL' already exists!"
    EXPECT_EQ(copy_base(dir.c_str(), "client", dir.c_str(), "cust", 1), 0);
    EXPECT_TRUE(on_screen("'CLIENT.TBL' already exists!"));
    // The refusal covers one file only: cust.tbl keeps its name while cust.th still becomes
    // client.th.
    EXPECT_EQ(files(), (files_t{{"cust.tbl", std::string("table\0\x01\xff", 8)},
                                {"client.tbl", "keep me"},
                                {"client.th", "header\r\n"},
                                {"other.tbl", "other"}}));
}

TEST_F(FileOps, ATargetThatIsTheSourceIsRefusedUntouched) {
    table_files();
    const files_t before = files();
    // Three spellings of one directory, with a base name differing only in case: comparing the
    // paths as plain strings would miss all of them.
    for (std::string dst : {dir, dir + "/.", dir + "//"}) {
        keys({K_ENTER});
        EXPECT_EQ(copy_base(dst.c_str(), "Cust", dir.c_str(), "cust", 0), BASE_SELF) << dst;
        EXPECT_TRUE(on_screen("Cannot Copy file to itself!"));
        EXPECT_EQ(files(), before);
    }
    // The same rule one level down, for a single file: the result is 1 and the bytes stay as they
    // were.
    EXPECT_EQ(copy_file((dir + "/CUST.TBL").c_str(), (dir + "/cust.tbl").c_str()), 1);
    EXPECT_EQ(files(), before);
}

TEST_F(FileOps, NoFileOfTheBaseName) {
    table_files();
    EXPECT_EQ(copy_base(dir.c_str(), "x", dir.c_str(), "none", 0), BASE_NONE);
    EXPECT_EQ(delete_base(dir.c_str(), "none"), BASE_NONE);
}

TEST_F(FileOps, DeleteTakesEveryFileOfTheBaseName) {
    table_files();
    EXPECT_EQ(delete_base(dir.c_str(), "cust.tbl"), 0);  // an extension given is cut
    // The extension given does not narrow the deletion: cust.th goes as well.
    EXPECT_EQ(files(), (files_t{{"other.tbl", "other"}}));
    EXPECT_EQ(delete_base(dir.c_str(), "cust"), BASE_NONE);
}

TEST_F(FileOps, ChooseFileGivesTheBaseNameInLowerCase) {
    table_files();
    put("orders.tbl", "");
    put("notes.txt", "");
    // Eight characters and the closing null.
    char name[9] = "";
    keys({K_DOWN, K_ENTER});  // CUST, ORDERS, OTHER: the second
    EXPECT_EQ(choose_file(5, 10, 10, dir.c_str(), "*.tbl", name, 0), 0);
    EXPECT_STREQ(name, "orders");
    keys({K_ESC});
    // Esc gives 3, the same result as an empty list in NoEntriesFoundInEveryDialog.
    EXPECT_EQ(choose_file(5, 10, 10, dir.c_str(), "*.tbl", name, 0), 3);
}

TEST_F(FileOps, NoEntriesFoundInEveryDialog) {
    // The directory is not empty, but nothing in it matches *.tbl.
    put("cust.th", "");
    char name[9] = "";
    keys({K_ENTER});
    EXPECT_EQ(choose_file(5, 10, 10, dir.c_str(), "*.tbl", name, 0), 3);
    EXPECT_TRUE(on_screen("No Entries Found!"));
    using dialog = void (*)(int, int, const char*, const char*, int);
    for (dialog d : {dialog{copy_files}, dialog{rename_files}, dialog{delete_files}}) {
        keys({K_ENTER});
        d(5, 10, dir.c_str(), "*.tbl", 0);
        EXPECT_TRUE(on_screen("No Entries Found!"));
        EXPECT_EQ(key_ready(), 0);
    }
    EXPECT_EQ(files(), (files_t{{"cust.th", ""}}));
}

TEST_F(FileOps, CopyDialog) {
    table_files();
    keys({K_ENTER});  // CUST
    type("client");
    keys({K_ENTER});
    copy_files(5, 10, dir.c_str(), "*.tbl", 0);
    EXPECT_EQ(key_ready(), 0);
    // The pattern only chooses what the picker lists; the copy takes cust.th along too.
    EXPECT_EQ(files()["client.th"], "header\r\n");
    EXPECT_EQ(files()["client.tbl"], std::string("table\0\x01\xff", 8));
}

TEST_F(FileOps, RenameDialogEscInTheFieldGoesBackToThePicker) {
    table_files();
    keys({K_ENTER});
    type("wrong");
    // Esc drops "wrong" and nothing of it reaches the next field: the file ends up as last.tbl.
    keys({K_ESC, K_DOWN, K_ENTER});  // back in the picker: OTHER
    type("last");
    keys({K_ENTER});
    rename_files(5, 10, dir.c_str(), "*.tbl", 0);
    EXPECT_EQ(files(), (files_t{{"cust.tbl", std::string("table\0\x01\xff", 8)},
                                {"cust.th", "header\r\n"},
                                {"last.tbl", "other"}}));
}

TEST_F(FileOps, DialogRefusals) {
    table_files();
    const files_t before = files();
    // One row for each refusal; the CUST row shows that a change of case alone counts as the same
    // name.
    struct refusal {
        void (*dialog)(int, int, const char*, const char*, int);
        const char* target;
        const char* message;
    } cases[] = {
        {copy_files, "", "No target specified!"},
        {copy_files, "cust", "Cannot Copy file to itself!"},
        {rename_files, "CUST", "Cannot Rename file as itself!"},
    };
    for (const refusal& c : cases) {
        keys({K_ENTER});
        type(c.target);
        keys({K_ENTER, K_ENTER});  // the field, then the message box
        c.dialog(5, 10, dir.c_str(), "*.tbl", 0);
        EXPECT_TRUE(on_screen(c.message)) << c.message;
        EXPECT_EQ(key_ready(), 0) << c.message;
        EXPECT_EQ(files(), before) << c.message;
    }
    keys({K_ESC});  // Esc in the picker ends the dialog without a message
    copy_files(5, 10, dir.c_str(), "*.tbl", 0);
    EXPECT_EQ(files(), before);
}

TEST_F(FileOps, DeleteDialogDeletesTheMarkedNames) {
    table_files();
    put("third.tbl", "3");
    // Space marks without moving on: from CUST two steps down pass OTHER and reach THIRD.
    keys({' ', K_DOWN, K_DOWN, ' ', K_ENTER});  // CUST and THIRD
    delete_files(5, 10, dir.c_str(), "*.tbl", 0);
    EXPECT_EQ(files(), (files_t{{"other.tbl", "other"}}));
}

TEST_F(FileOps, AskCreate) {
    // Enter accepts the offered Yes and gives 1, 'n' gives 0.
    keys({K_ENTER});
    EXPECT_EQ(ask_create("CUST", "Table", 0), 1);
    EXPECT_TRUE(on_screen("Table CUST not found"));
    EXPECT_TRUE(on_screen("create it ?"));
    keys({'n'});
    EXPECT_EQ(ask_create("CUST", "Table", 0), 0);
}

}  // namespace
}  // namespace korva
