// Shared set-up of the table program's tests: a fresh project folder as the current directory
// (records and source directories), default settings, the record layer with the built-in back
// end, error boxes collected as texts, and builders for field records and list slot 1.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "records/dblayer.h"
#include "records/flatfile.h"
#include "records/fldrec.h"

namespace korva {

inline std::vector<std::string> boxes;
inline void collect_box(const char* text) { boxes.emplace_back(text); }

// A field of a table as the field list holds it.
struct fieldspec {
    const char* name;
    char type;
    const char* len;
    const char* mask;
    const char* desc;
    int32_t id;
    uint16_t occ = 1;
    char keytype = 'N';
};

inline fldrec* make_field(const fieldspec& s) {
    fldrec* r = fld_make(FLD_TABLE);
    fld_set(r->name, s.name);
    fld_set(r->lentext, s.len);
    fld_set(r->mask, s.mask);
    fld_set(r->desc, s.desc);
    r->type = s.type;
    r->ids[0] = s.id;
    r->occ = s.occ;
    r->keytype = s.keytype;
    return r;
}

// A segmented-key pseudo-field over (element id, start, length) segments.
struct segspec {
    int32_t id;
    uint16_t start;
    uint16_t len;
};
inline fldrec* make_segkey(const char* name, const char* desc, char keytype,
                           const std::vector<segspec>& segs) {
    fldrec* r = fld_make(FLD_TABLE);
    fld_set(r->name, name);
    fld_set(r->desc, desc);
    fld_set(r->mask, "");
    r->type = ' ';
    r->keytype = keytype;
    r->segs = static_cast<char>('0' + segs.size());
    int total = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
        r->ids[i] = segs[i].id;
        r->starts[i] = segs[i].start;
        r->lengths[i] = segs[i].len;
        total += segs[i].len;
    }
    fld_set(r->lentext, std::to_string(total).c_str());
    return r;
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korva-rs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory("records");
        std::filesystem::create_directory("src");
        env_defaults();
        boxes.clear();
        error_fn = collect_box;
        db_rows[0] = dbops{};
        load_flatdb(1);
        db_quiet = 1;
        ASSERT_EQ(init_file(nullptr, nullptr, nullptr, 1), 0);
    }
    void TearDown() override {
        for (int16_t i = 0; i < MAX_DBFILES; ++i)
            if (dbfiles[i].open) db_close(i);
        for (int16_t slot : {0, 1}) {
            lst_current = slot;
            lst_free(fld_free);
        }
        lst_current = -1;
        error_fn = nullptr;
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    // Fills list slot 1 with the records, in order.
    static void set_fields(const std::vector<fldrec*>& recs) {
        lst_current = 1;
        lst_free(fld_free);
        lst_slots[1].in_use = 1;
        static std::vector<fldrec*> pending;
        pending.assign(recs.rbegin(), recs.rend());
        lst_build([]() -> void* {
            if (pending.empty()) return nullptr;
            fldrec* r = pending.back();
            pending.pop_back();
            return r;
        });
    }

    static std::string file_text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> file_bytes(const std::string& path) {
        std::string s = file_text(path);
        return {s.begin(), s.end()};
    }

    std::filesystem::path dir_, old_;
};

}  // namespace korva
