// The element list's generators over the files on disk: the import source read element by
// element as the built-in back end walks its id key (in file order), with what the user
// marked deleted skipped and left in the file.
#include "fieldsmith/elements/ellist.h"

#include <cstring>
#include <string>
#include <vector>

#include "fieldsmith/fieldsmith_fixture.h"
#include "foundation/bytes.h"
#include "records/eltfile.h"

namespace korva {
namespace {

using namespace korva::test;

// One 138-byte element record: name, description, type, length, mask, id and delete mark.
std::string element_record(const char* name, char type, int32_t id, bool deleted) {
    std::string r(ELEREC_LEN, '\0');
    std::memcpy(&r[0], name, std::strlen(name));
    std::memcpy(&r[11], name, std::strlen(name));
    r[42] = type;
    r[43] = '8';
    r[47] = 'x';
    put32s(reinterpret_cast<uint8_t*>(&r[132]), id);
    r[136] = deleted ? 1 : 0;
    return r;
}

using ElementSource = FieldsmithTest;

TEST_F(ElementSource, GivesEveryLiveElementInFileOrderAndLeavesTheDeletedOnes) {
    const std::string file = element_record("qty", 'I', 3, false) +
                             element_record("gone", 'A', 2, true) +
                             element_record("custno", 'N', 4, false) +
                             element_record("cname", 'A', 1, false);
    write_bytes(dir_ / "records" / "src.elt", file);
    ASSERT_EQ(open_elt(&src_fd, "src.elt", 4), 0);

    for (int pass = 0; pass < 2; ++pass) {  // a second import starts again from the first
        std::vector<std::string> got;
        while (void* p = el_nextsrc()) {
            auto* r = static_cast<fldrec*>(p);
            got.emplace_back(r->name);
            fld_free(r);
        }
        EXPECT_EQ(got, (std::vector<std::string>{"qty", "custno", "cname"})) << "pass " << pass;
    }
    el_closesrc();
    EXPECT_EQ(read_bytes(dir_ / "records" / "src.elt"), file) << "nothing removed from the source";
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace korva
