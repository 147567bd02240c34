// Element saves under faults, on a real folder: a save killed after N bytes leaves the element
// file as it was or as the save makes it, whole; a size limit (a full disk) fails the save with
// one critical-error question and one message, keeps the old file, and keeps the list with its
// changes for the next save.
#include <cstring>
#include <filesystem>

#include "fieldsmith/eltload.h"
#include "fieldsmith_fixture.h"
#include "foundation/bytes.h"
#include "records/eltfile.h"
#include "support/sizelimit.h"

namespace korva {
namespace {

using namespace korva::test;
using bytes = std::vector<uint8_t>;

constexpr int ELEMENTS = 40;

bytes element(int i) {
    bytes r(ELEREC_LEN, 0);
    const std::string name = "elem" + std::to_string(i);
    std::memcpy(&r[ELE_NAME], name.data(), name.size());
    std::memcpy(&r[ELE_DESC], "Element", 7);
    r[ELE_TYPE] = 'A';
    std::memcpy(&r[ELE_LENGTH], "8", 1);
    std::memcpy(&r[ELE_MASK], "XXXXXXXX", 8);
    put32s(&r[ELE_ID], i + 1);
    return r;
}

struct save_case {
    const char* name;
    bool save_as;    // into a new file "copy", every element written anew
    int64_t limit;   // bytes any file may reach
};

class SaveFaults : public FieldsmithTest, public ::testing::WithParamInterface<save_case> {
protected:
    void SetUp() override {
        FieldsmithTest::SetUp();
        for (int i = 0; i < ELEMENTS; ++i) {
            bytes r = element(i);
            old_.insert(old_.end(), r.begin(), r.end());
        }
        std::ofstream(dir_ / "records/cust.elt", std::ios::binary)
            .write(reinterpret_cast<const char*>(old_.data()), std::streamsize(old_.size()));
        std::strcpy(elt_name, "cust");
        ASSERT_EQ(load_elts(1, 1), 1);
        // One element changed, one added: the list differs from the file.
        fldrec* first = records().front();
        fld_set(first->desc, "Changed");
        first->changed = '1';
        fldrec* r = fld_make(FLD_ELEMENT);
        fld_set(r->name, "added");
        fld_set(r->desc, "Added");
        fld_set(r->lentext, "4");
        fld_set(r->mask, "XXXX");
        r->type = 'A';
        r->changed = '1';
        auto* n = static_cast<lstnode*>(getmem(sizeof(lstnode)));
        n->data = r;
        lstnode* last = lst_head()->first;
        while (last && last->next) last = last->next;
        lst_insert_after(n, last);
        elt_dirty = 1;
        if (GetParam().save_as) {
            std::strcpy(elt_name, "copy");
            save_all = 1;
        }
        target_ = GetParam().save_as ? "records/copy.elt" : "records/cust.elt";
    }
    void TearDown() override {
        save_all = 0;
        FieldsmithTest::TearDown();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "records"))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<std::string> after_save() const {
        if (GetParam().save_as) return {"copy.elt", "cust.elt"};
        return {"cust.elt"};
    }
    bytes old_;
    std::string target_;
};

TEST_P(SaveFaults, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    // What the save gives when it runs to its end, from the same start.
    ASSERT_EQ(killed_after(1 << 24, [] { save_elt_file(); }), 0);
    const bytes fresh = file_bytes(target_);
    ASSERT_NE(fresh, old_);
    ASSERT_EQ(fresh.size(), (ELEMENTS + 1) * size_t(ELEREC_LEN));
    if (GetParam().save_as)
        std::filesystem::remove(dir_ / target_);
    else
        std::ofstream(dir_ / target_, std::ios::binary)
            .write(reinterpret_cast<const char*>(old_.data()), std::streamsize(old_.size()));

    const int status = killed_after(GetParam().limit, [] { save_elt_file(); });
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    if (WIFSIGNALED(status)) {
        if (GetParam().save_as)
            EXPECT_FALSE(std::filesystem::exists(dir_ / target_)) << "a killed save As left a file";
        else
            EXPECT_EQ(file_bytes(target_), old_);
    } else {
        EXPECT_EQ(file_bytes(target_), fresh);
    }
    if (WIFSIGNALED(status)) {
        // The next save puts the new file in place and clears what the kill left behind.
        ASSERT_EQ(save_elt_file(), 1);
        EXPECT_EQ(file_bytes(target_), fresh);
        EXPECT_EQ(entries(), after_save());
    }
}

TEST_P(SaveFaults, AFullDiskFailsTheSaveOnceAndKeepsTheFileAndTheChanges) {
    if (GetParam().limit >= int64_t(old_.size()) + ELEREC_LEN) {
        // A limit the save stays under changes nothing.
        size_limit roomy(GetParam().limit);
        EXPECT_EQ(save_elt_file(), 1);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(file_bytes(target_).size(), (ELEMENTS + 1) * size_t(ELEREC_LEN));
        return;
    }
    // A full disk is no critical error: no box takes the Enter waiting here.
    press({K_ENTER});
    {
        size_limit full(GetParam().limit);
        EXPECT_EQ(save_elt_file(), 0);
    }
    EXPECT_TRUE(key_ready()) << "the critical-error box was asked";
    get_key();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("was not saved:\nthe file is larger than the system allows"),
              std::string::npos)
        << messages[0];
    if (GetParam().save_as)
        EXPECT_FALSE(std::filesystem::exists(dir_ / target_));
    else
        EXPECT_EQ(file_bytes(target_), old_);
    EXPECT_EQ(entries(), std::vector<std::string>{"cust.elt"});
    // The program goes on with the list and its changes; the next save writes them.
    EXPECT_EQ(elt_dirty, 1);
    ASSERT_EQ(records().size(), size_t(ELEMENTS) + 1);
    EXPECT_EQ(records().front()->changed, '1');
    EXPECT_EQ(records().back()->changed, '1');
    messages.clear();
    ASSERT_EQ(save_elt_file(), 1);
    EXPECT_TRUE(messages.empty());
    const bytes saved = file_bytes(target_);
    ASSERT_EQ(saved.size(), (ELEMENTS + 1) * size_t(ELEREC_LEN));
    EXPECT_EQ(std::memcmp(&saved[ELE_DESC], "Changed", 7), 0);
    EXPECT_EQ(std::memcmp(&saved[ELEMENTS * ELEREC_LEN + ELE_NAME], "added", 5), 0);
}

const save_case save_cases[] = {
    {"SaveBeforeAnyByte", false, 0},
    {"SaveInTheFirstRecord", false, 100},
    {"SaveOnARecordBoundary", false, 10 * ELEREC_LEN},
    {"SaveInTheMiddle", false, 20 * ELEREC_LEN + 37},
    {"SaveInTheAddedRecord", false, ELEMENTS * ELEREC_LEN + 5},
    {"SaveThatFits", false, 1 << 20},
    {"SaveAsBeforeAnyByte", true, 0},
    {"SaveAsInTheMiddle", true, 20 * ELEREC_LEN + 37},
    {"SaveAsInTheLastRecord", true, ELEMENTS * ELEREC_LEN + 100},
    {"SaveAsThatFits", true, 1 << 20},
};
INSTANTIATE_TEST_SUITE_P(Elements, SaveFaults, ::testing::ValuesIn(save_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
