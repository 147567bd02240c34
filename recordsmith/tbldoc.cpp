// The table definition document (tbldoc.h). The report loop walks the field list; the segment
// descriptions look their fields up in the element list without moving the field list's cursor.
#include "recordsmith/tbldoc.h"

#include <string>

#include "foundation/lists.h"
#include "foundation/numpic.h"
#include "menus/listview.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "records/fldrec.h"
#include "records/types.h"
#include "recordsmith/actions.h"
#include "recordsmith/header.h"
#include "recordsmith/keys.h"
#include "recordsmith/tblstate.h"
#include "screen/frames.h"

namespace korva {

namespace {

// Prints the table definition document in numbered passes over the field list. print_table_doc
// makes that list current and hands print_menu three callbacks for the cover, the page heading and
// one list item. The callbacks read report_pass to choose the title, the column heads and which
// fields get printed. The row counter is shared through a pointer: doc_heading sets it to the
// first free row, and each line printer moves it on by the rows it has used.
constexpr int DOC_COLS = 80;
// Bounds the walk over a key's ids, since a key that uses all five segments has no zero id to end
// it.
constexpr int MAX_SEGMENTS = 5;

struct pass_row {
    int16_t pass;
    const char* title;
};
constexpr pass_row pass_titles[] = {
    {1, "Table Header Outline"},
    {2, "Element Listing"},
    {3, "Key Definitions"},
    {4, "Segmented Key Descriptions"},
};

const char* pass_title(int pass) {
    for (const auto& p : pass_titles)
        if (p.pass == pass) return p.title;
    return "";
}

void rule(int row) { hrun_p(row, 1, P_BOX, DOC_COLS, box_char(PART_HORIZ)); }

const char* text(const char* s) { return s ? s : ""; }

// Both texts are ten characters wide, so what follows them stays aligned. Every key type but 'U'
// reads as Duplicate.
const char* unique_text(const fldrec* r) { return r->keytype == 'U' ? "Unique    " : "Duplicate "; }

void plain_line(int16_t* line, const fldrec* r) {
    print_p(*line, 2, P_NORMAL, "%s", text(r->name));
    print_p(*line, 19, P_NORMAL, "%s", text(r->desc));
    putc_p(*line, 48, P_NORMAL, uint8_t(r->type));
    print_p(*line, 54, P_NORMAL, "%3s", text(r->lentext));
    putn_p(*line, 60, P_NORMAL, 13, text(r->mask));
    print_p(*line, 77, P_NORMAL, "%s", pic_int(int16_t(r->occ), "z9"));
    *line += 1;
}

void key_line(int16_t* line, const fldrec* r) {
    print_p(*line, 2, P_NORMAL, "%s", text(r->name));
    print_p(*line, 19, P_NORMAL, "%s", text(r->desc));
    print_p(*line, 48, P_NORMAL, "%3s", text(r->lentext));
    print_p(*line, 56, P_NORMAL, "%s %s", unique_text(r), is_segkey(r) ? "Segmented Key" : "Key");
    *line += 1;
}

// Prints one key as a block whose height depends on its segments. With top = 9 and two segments,
// the name is on row 9, the type on 10, the segments on 12 and 13, the rule on 14, and the next
// block starts on row 15.
void segkey_lines(int16_t* line, const fldrec* r) {
    const int top = *line;
    print_p(top, 3, P_NORMAL, "Key:  %s", text(r->name));
    print_p(top + 1, 3, P_NORMAL, "Type: %s   Length:", unique_text(r));
    int n = 0, total = 0;
    for (; n < MAX_SEGMENTS && r->ids[n] != 0; ++n) {
        char name[11];
        element_name(r->ids[n], name);
        const char type = element_type(r->ids[n]);
        // Alphanumeric segments show their start, stored from 0 and printed from 1, so a stored 0
        // prints as 1. Other segments show their type letter instead.
        const bool alpha = type_class(type) == 'A';
        const char letter[2] = {type, 0};
        print_p(top + 3 + n, 3, P_NORMAL, "Seg%d: %-10s     %5s: %3s    Len: %3d", n + 1, name,
                alpha ? "Start" : "Type", alpha ? pic_int(int16_t(r->starts[n] + 1), "zz9") : letter,
                int(r->lengths[n]));
        total += r->lengths[n];
    }
    // The total is known only after the segment loop, so it is filled in behind the "Length:"
    // already printed on this row.
    print_p(top + 1, 30, P_NORMAL, "%s", pic_int(int16_t(total), "zzz9"));
    rule(top + 3 + n);
    *line = int16_t(top + n + 4);
}

}  // namespace

void doc_cover() {
    frame_style = 0;
    static const char* const sections[] = {pass_titles[0].title, pass_titles[1].title, pass_titles[2].title,
                                           pass_titles[3].title};
    const std::string file_line = std::string("Table File Name     - ") + tbl_name;
    cover_page(17, "KORVA Table Module  -  Table Definition Document", file_line.c_str(), sections, 4);
}

void doc_heading(int16_t* page, int16_t* line) {
    *page += 1;
    *line = 0;
    frame_style = 0;
    box_p(1, 1, P_NORMAL, 4, DOC_COLS);
    print_p(2, 3, P_NORMAL, "KORVA Table Definition Document for : %s", tbl_name);
    print_p(2, 69, P_NORMAL, "Page : %s", page_number(*page).c_str());
    print_p(3, 3, P_NORMAL, "%s", pass_title(report_pass));
    if (report_pass == 2 || report_pass == 3) {
        rule(6);
        print_p(7, 2, P_NORMAL, "Element Name");
        print_p(7, 19, P_NORMAL, "Descriptive Name");
        print_p(7, 46, P_NORMAL, "%s",
                report_pass == 2 ? "Type  Length  Format Mask      Occ" : "Length    Key Type");
    }
    if (report_pass != 1) rule(8);
    *line = 9;
    // The table header is printed here and not by doc_line, which does nothing in pass 1.
    if (report_pass == 1) {
        print_p(9, 20, P_NORMAL, "Table Name        - %s", tbl_name);
        print_p(11, 20, P_NORMAL, "Table Description - %s", tbl_hdr.desc);
        print_p(13, 20, P_NORMAL, "Element File      - %s", tbl_hdr.eltfile);
        print_p(15, 20, P_NORMAL, "I/O Manager       - %s", structure_name(tbl_hdr.code));
    }
}

// A field that does not belong to the pass leaves the row counter alone, so it makes no gap. A
// segmented key with a key type other than 'N' appears in both passes 3 and 4.
void doc_line(int16_t* line, void* item) {
    auto* r = static_cast<fldrec*>(item);
    if (!r) return;
    switch (report_pass) {
        case 2:
            if (!is_segkey(r)) plain_line(line, r);
            break;
        case 3:
            if (r->keytype != 'N') key_line(line, r);
            break;
        case 4:
            if (is_segkey(r)) segkey_lines(line, r);
            break;
        default:
            break;
    }
}

void print_table_doc() {
    if (!init_print()) return;
    use_lst(FIELD_SLOT);
    print_menu(doc_cover, doc_heading, doc_line);
}

void act_document() {
    if (need_table()) return;
    print_table_doc();
    idle_keys();
}

}  // namespace korva
