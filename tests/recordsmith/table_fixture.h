// Shared set-up of the table program's tests: a fresh project folder as the current directory
// (records and source directories), the program started as main starts it on the memory
// backend, default settings, error boxes collected as texts, and builders for field records
// and list slot 1.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "records/dblayer.h"
#include "records/flatfile.h"
#include "records/fldrec.h"
#include "recordsmith/startup.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"
#include "support/memscreen.h"
#include "support/tempdir.h"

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
    // The program as main starts it, on the memory backend, in a fresh project folder (also
    // HOME) with its records and source directories, default settings and error boxes
    // collected as texts.
    void SetUp() override {
        cwd_.enter(dir_);
        std::filesystem::create_directory("records");
        std::filesystem::create_directory("src");
        home_.set(dir_.string());
        test::start_memscreen();
        boxes.clear();
        db_rows[0] = dbops{};
        ASSERT_EQ(recordsmith_start(), 0);
        env_defaults();
        error_fn = collect_box;
        help_fn = nullptr;
    }
    void TearDown() override {
        while (pending_keys() > 0) get_key();
        for (int16_t i = 0; i < MAX_DBFILES; ++i)
            if (dbfiles[i].open) db_close(i);
        for (int16_t slot : {0, 1}) {
            lst_current = slot;
            lst_free(fld_free);
        }
        lst_current = -1;
        end_w(0);
        reset_mouse_state();
        error_fn = nullptr;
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

    static std::string file_text(const std::string& path) { return test::read_bytes(path); }
    static std::vector<uint8_t> file_bytes(const std::string& path) {
        std::string s = file_text(path);
        return {s.begin(), s.end()};
    }

    test::temp_dir tmp_{"rs"};
    const std::filesystem::path& dir_ = tmp_.path();
    test::cwd_guard cwd_;
    test::env_guard home_{"HOME"};
};

}  // namespace korva
