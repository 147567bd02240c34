// The element program's Import action: the save question before an import of a changed list,
// and what each answer leaves in the list and the element file.
#include "fieldsmith/transfer.h"

#include <cstring>
#include <fstream>

#include "fieldsmith/elements/import.h"
#include "fieldsmith/eltload.h"
#include "fieldsmith/fieldsmith_fixture.h"

namespace korva {
namespace {

using namespace korva::test;

class TransferTest : public FieldsmithTest {
protected:
    void SetUp() override {
        FieldsmithTest::SetUp();
        std::strcpy(elt_name, "cust");
        ASSERT_EQ(load_elts(1, 1), 1);
        fldrec* r = fld_make(FLD_ELEMENT);
        fld_set(r->name, "custno");
        fld_set(r->desc, "Customer number");
        fld_set(r->lentext, "6");
        fld_set(r->mask, "xxxxxx");
        list_put(r, 1, nullptr);
        fld_free(r);
        std::ofstream(dir_ / "records" / "more.asc", std::ios::binary)
            << "\"qty\",\"Quantity\",\"I\",\"2\",\"z9\"\r\n";
    }
};

TEST_F(TransferTest, NoToTheSaveQuestionImportsNothing) {
    press({"N"});
    import_format(IMP_ASC);
    EXPECT_EQ(names(), (std::vector<std::string>{"custno"}));
    EXPECT_EQ(elt_dirty, 1);
    EXPECT_TRUE(file_bytes("records/cust.elt").empty());
}

TEST_F(TransferTest, YesSavesTheListThenImports) {
    press({"Y", "A", K_ENTER});
    import_format(IMP_ASC);
    EXPECT_EQ(names(), (std::vector<std::string>{"custno", "qty"}));
    EXPECT_EQ(file_bytes("records/cust.elt").size(), 138u);  // custno saved; qty waits for Save
    EXPECT_EQ(elt_dirty, 1);
}

}  // namespace
}  // namespace korva
