// The program definition document: see menudoc.h.
#include "choicesmith/menudoc.h"

#include <algorithm>

#include "choicesmith/menufile.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/pages.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "menus/listview.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/report.h"
#include "screen/frames.h"
#include "screen/video.h"

namespace korva {

namespace {

// Indexed by the low four bits of a painter attribute code. Codes 0 and 1 share plain print, so a
// cell or record with no code set still prints normally.
constexpr uint16_t attr_map[16] = {
    P_NORMAL,    P_NORMAL,      P_ITALIC,    P_BOLD,  P_UNDER, P_LQ,    P_PS,    P_SUBSCRIPT,
    P_SUPERSCRIPT, P_DBL_WIDE, P_DBL_HIGH, P_CONDENSED, P_CPI5, P_CPI10, P_CPI12, P_CPI16,
};

// The printer's part (prtcap.h) of each painter part 1-11.
constexpr int printer_part[12] = {
    0,           PART_TOP_RT, PART_TOP_LFT, PART_BOT_LFT, PART_BOT_RT, PART_LFT_TEE,
    PART_RT_TEE, PART_HORIZ,  PART_VERT,    PART_CROSS,   PART_BOT_TEE, PART_TOP_TEE,
};

// Painter part numbers, counted from 1 within a set; doc_box_char needs them to choose '-' or '|'
// over '+' when it falls back to ASCII.
constexpr int PAINT_HORIZ = 7, PAINT_VERT = 8;
// Zero-based set numbers. Sets 0 to 3 come from the printer's own line sets, so these two are the
// special cases after them.
constexpr int SOLID = 4, ASCII = 5;

// The order must follow the header's type values 0 to 4, which index this table directly.
const char* const type_texts[5] = {
    "A: Single Key Auto", "P: Pop-Up Bar     ", "S: Single Key     ", "D: Single Digit   ",
    "N: Numbered       ",
};

// Restarted by write_menu_document and advanced by heading(). The cover has no heading, so the
// menu header page is the one numbered 1.
int16_t page_no = 1;
// Replaced at the start of each document by the printer's own value; the legend, the page breaks
// and the lower ruler are all placed from it.
int lines_per_page = 66;

const char* name_of_menu() { return menu_hdr.text[0] ? menu_hdr.text : menu_name; }

// Sending must come before clearing, as both work on the one page being composed.
void next_page() {
    send_page();
    clear_page();
}

void rule(int row, int col, int width) { hrun_p(row, col, P_BOX, width, box_char(PART_HORIZ)); }

// Call it once for each page, because every call uses up a page number. The box takes rows 2 to 5
// and leaves row 4 free for the caller's section title.
void heading() {
    box_p(2, 1, P_NORMAL, 4, 80);
    print_p(3, 2, P_NORMAL, "KORVA Program Definition Document for : %s", name_of_menu());
    print_p(3, 69, P_NORMAL, "Page : %3d", page_no);
    ++page_no;
}

// Anchored to the foot of the page: with 66 lines the box starts at row 55 and its entries fill
// rows 56 to 63. page_break relies on this height, so change the two together.
void legend() {
    static const char* const left[8] = {
        "1 - Normal", "2 - Reverse",  "3 - Underlined",        "4 - Blink",
        "5 - Bold",   "6 - Reverse and Blink", "7 - Bold and Underlined", "8 - Bold and Blink",
    };
    const int l = lines_per_page;
    box_p(l - 11, 2, P_NORMAL, 10, 78);
    for (int i = 0; i < 8; ++i) puts_p(l - 10 + i, 10, P_NORMAL, left[i]);
    for (int i = 0; i < 7; ++i) print_p(l - 10 + i, 50, P_NORMAL, "%2d - User Colour %d", 9 + i, i + 1);
}

void cover() {
    frame_style = 0;
    box_p(6, 5, P_NORMAL, 17, 72);
    puts_p(8, 16, P_NORMAL, "KORVA Menu Module  -  Program Definition Document");
    print_p(12, 16, P_NORMAL, "Menu Name - %s", name_of_menu());
    puts_p(15, 16, P_NORMAL, "This document contains the following sections");
    static const char* const sections[4] = {"  1. Menu Header Outline", "  2. Positioning of Menu Prompts",
                                            "  3. Extra Features", "  4. Menu Layout"};
    for (int i = 0; i < 4; ++i) puts_p(17 + i, 16, P_NORMAL, sections[i]);
    next_page();
}

void header_page() {
    heading();
    puts_p(4, 2, P_NORMAL, "Menu Header Information");
    const mnuhdr& h = menu_hdr;
    print_p(10, 20, P_NORMAL, "Menu Name       - %s", name_of_menu());
    print_p(12, 20, P_NORMAL, "Text File Name  - %s", name_of_menu());
    print_p(14, 20, P_NORMAL, "Help File Name  - %.10s", h.help);
    print_p(16, 20, P_NORMAL, "Password File   - %.12s", h.password);
    print_p(18, 20, P_NORMAL, "Designed By     - %.11s", h.designer);
    // A newly created menu has type -1, which prints as an empty text instead of indexing outside
    // type_texts.
    print_p(20, 20, P_NORMAL, "Menu Type       - %s", h.type >= 0 && h.type <= 4 ? type_texts[h.type] : "");
    print_p(22, 20, P_NORMAL, "Next Program    - %.10s", h.next);
    next_page();
}

// The pointers are borrowed from the list, which keeps ownership, so the list must not change
// while the document is being written.
std::vector<prmnode*> records(int16_t slot) {
    std::vector<prmnode*> v;
    for (lstnode* n = lst_slots[slot].first; n; n = n->next) v.push_back(static_cast<prmnode*>(n->data));
    return v;
}

void prompt_heading(int screen) {
    heading();
    puts_p(4, 2, P_NORMAL, "Positioning of Menu Prompts");
    print_p(7, 25, P_NORMAL, "Screen Number : %3d", screen);
    rule(8, 25, 17);
    rule(10, 1, 80);
    puts_p(11, 1, P_NORMAL, "Field   Prompt Name");
    puts_p(12, 1, P_NORMAL, "        Program Name");
    puts_p(11, 37, P_NORMAL, "Sub Menu    Return     Prompt       Prompt");
    puts_p(12, 60, P_NORMAL, "Row,Col    Attributes");
    rule(13, 1, 80);
    legend();
}

// An extra field's display mask is its prompt text, which eXtras edits and Design shows; the
// record's mask keeps the value the field was made with.
const char* extra_mask(const prmnode* p) { return p->prompt ? p->prompt : ""; }

void none_defined(const char* what) { puts_p(15, 24, P_NORMAL, what); }

constexpr int FIRST_ROW = 15;

// Before a record at `row`: when it has reached the legend's space, the page goes out and a new
// one starts with its heading again.
template <typename Heading>
void page_break(int& row, Heading again) {
    // With 66 lines the limit is row 54. Prompts step by 3 from row 15, so the last starts at 51
    // and 13 fit; extras step by 2, so the last starts at 53 and 20 fit. Both stay above the
    // legend box at row 55.
    if (row < lines_per_page - 12) return;
    next_page();
    again();
    row = FIRST_ROW;
}

// Walks the screen numbers from 1 to the highest one used, rescanning the list for each, so
// records keep their list order within a screen and a screen without prompts still gets a page
// saying so.
void prompt_pages(const std::vector<prmnode*>& prompts) {
    int last = 0;
    for (const prmnode* p : prompts) last = std::max<int>(last, p->screen);
    if (last == 0) {
        prompt_heading(0);
        none_defined("No Prompts Defined");
        next_page();
        return;
    }
    for (int s = 1; s <= last; ++s) {
        prompt_heading(s);
        int row = FIRST_ROW;
        bool any = false;
        for (const prmnode* p : prompts) {
            if (p->screen != s) continue;
            // The lambda carries s, so a continuation page repeats the same screen number.
            page_break(row, [s] { prompt_heading(s); });
            print_p(row, 1, P_NORMAL, "%3d", p->opts[4]);
            puts_p(row, 9, P_NORMAL, p->prompt ? p->prompt : "");
            puts_p(row, 41, P_NORMAL, p->submenu == 'Y' ? "YES" : "NO ");
            puts_p(row, 52, P_NORMAL, p->ret == 'Y' ? "YES" : "NO ");
            print_p(row, 60, P_NORMAL, "(%3d,%3d)", p->row, p->col);
            print_p(row, 74, P_NORMAL, "%2d", p->attr & 0x0F);
            puts_p(row + 1, 9, P_NORMAL, p->program ? p->program : "");
            // Two printed lines and a blank one.
            row += 3;
            any = true;
        }
        if (!any) none_defined("No Prompts Defined");
        next_page();
    }
}

void extra_heading() {
    heading();
    puts_p(4, 2, P_NORMAL, "Menu Extras");
    rule(10, 1, 80);
    puts_p(12, 1, P_NORMAL, "Extra Field");
    puts_p(11, 20, P_NORMAL, "Display at");
    puts_p(12, 21, P_NORMAL, " Row,Col");
    puts_p(11, 37, P_NORMAL, "Display on");
    puts_p(12, 37, P_NORMAL, " Screen # ");
    puts_p(12, 53, P_NORMAL, "Format Mask");
    puts_p(12, 70, P_NORMAL, "Attributes");
    rule(13, 1, 80);
    legend();
}

void extra_pages(const std::vector<prmnode*>& extras) {
    extra_heading();
    int row = FIRST_ROW;
    bool any = false;
    for (const prmnode* p : extras) {
        // A switched-off extra does not count towards any, so a menu with all its extras off
        // reports that none are defined.
        if (!(p->flags & PRM_ON)) continue;
        page_break(row, extra_heading);
        puts_p(row, 1, P_NORMAL, p->program ? p->program : "");
        print_p(row, 20, P_NORMAL, "(%3d,%3d)", p->row, p->col);
        print_p(row, 40, P_NORMAL, "%3d", p->screen);
        puts_p(row, 53, P_NORMAL, extra_mask(p));
        print_p(row, 73, P_NORMAL, "%2d", p->attr & 0x0F);
        row += 2;
        any = true;
    }
    if (!any) none_defined("No Extras Defined");
    next_page();
}

// Takes four lines: a rule, the tens, the units and a rule. Starting at row 10 it ends at row 13,
// which is why layout_page puts screen row 1 on page row 14.
void column_ruler(int row, int width) {
    rule(row, 1, width);
    for (int c = 10; c <= width; c += 10) {
        int digit = c < 100 ? c / 10 : c == 100 ? 0 : c / 100;
        print_p(row + 1, c, P_NORMAL, "%1d", digit);
    }
    for (int c = 1; c <= width; c += 10) puts_p(row + 2, c, P_NORMAL, "1234567890");
    rule(row + 3, 1, width);
}

void layout_page(int n, const std::vector<prmnode*>& prompts, const std::vector<prmnode*>& extras) {
    // A screen that the work file does not hold (a prompt numbered past the menu's screens)
    // prints blank rather than reading past the file's end.
    if (pages.cur_page && pages.work_fd >= 0 && sizef(pages.work_fd) >= int64_t{2} * n * pages.page_size) {
        // Screens are numbered from 0 in the work file, each a page of characters and a page of
        // attributes, so screen 3 needs six page sizes in the test above.
        read_screen(n - 1);
        const uint8_t* chars = chars_of(pages.cur_page);
        const uint8_t* attrs = attrs_of(pages.cur_page);
        for (int r = 1; r <= pages.page_rows; ++r)
            for (int c = 1; c <= pages.page_cols; ++c) {
                int32_t i = page_index(r, c);
                uint8_t a = attrs[i];
                // In a box cell the character byte is a painter box index, not a printable
                // character, so it must go through doc_box_char and carry P_BOX.
                if (a & BOXCELL) putc_p(13 + r, c, uint16_t(doc_attr(a & ATTR_CODE) | P_BOX), doc_box_char(chars[i]));
                else putc_p(13 + r, c, doc_attr(a & ATTR_CODE), chars[i]);
            }
    }
    heading();
    puts_p(4, 2, P_NORMAL, "Menu Layouts");
    print_p(7, 25, P_NORMAL, "Screen Number : %3d", n);
    rule(8, 25, 18);
    column_ruler(10, scr_cols);
    // The lower ruler is drawn only if its four lines fit. On 66 lines, a 25-row screen puts it at
    // rows 39 to 42, while a 50-row screen would start it at 64, past the limit of 63.
    if (14 + scr_rows <= lines_per_page - 3) column_ruler(14 + scr_rows, scr_cols);
    bool any = false;
    // Prompts and extras are placed after the painted cells, so their text goes over the painting.
    for (const prmnode* p : prompts) {
        if (p->screen != n) continue;
        puts_p(13 + p->row, p->col, doc_attr(p->attr), p->prompt ? p->prompt : "");
        any = true;
    }
    for (const prmnode* p : extras) {
        if (p->screen != n || !(p->flags & PRM_ON)) continue;
        puts_p(13 + p->row, p->col, doc_attr(p->attr), extra_mask(p));
        any = true;
    }
    if (!any) none_defined("No Prompts Defined");
    next_page();
}

// Extras count towards the last screen as well, so a screen beyond the last prompt can still get a
// layout page.
void layout_pages(const std::vector<prmnode*>& prompts, const std::vector<prmnode*>& extras) {
    int last = 0;
    for (const prmnode* p : prompts) last = std::max<int>(last, p->screen);
    for (const prmnode* p : extras) last = std::max<int>(last, p->screen);
    if (last == 0) {
        none_defined("No Prompts Defined");
        next_page();
        return;
    }
    // Opens and fills the work file if it is not open yet. If it returns 0, work_fd is -1 and
    // layout_page prints the texts without the painted cells.
    ready_work_file();
    for (int n = 1; n <= last; ++n) layout_page(n, prompts, extras);
}

}  // namespace

uint16_t doc_attr(int code) { return attr_map[code & 0x0F]; }

uint8_t doc_box_char(int index) {
    if (index < 1 || index >= FRAME_ENTRIES) return ' ';
    // Indexes start at 1, so 1 is taken off before dividing and added back to the part. With 11
    // parts to a set, index 18 gives set 1, part 7, the horizontal line.
    const int set = (index - 1) / FRAME_PARTS, part = (index - 1) % FRAME_PARTS + 1;
    const uint8_t ascii = part == PAINT_HORIZ ? '-' : part == PAINT_VERT ? '|' : '+';
    int key = -1;
    // The printer orders its parts differently from the painter, hence the printer_part lookup;
    // the solid set uses one block character for every part.
    if (set <= 3) key = BOX1_VERT + set * PART_PARTS + printer_part[part];
    else if (set == SOLID) key = SOLID_BLOCK;
    else if (set == ASCII) return ascii;
    else return ' ';
    // A printer without the character, or with an empty entry for it, gets the ASCII shape;
    // otherwise only the first byte of the entry is used.
    return cap_has(key) && !cap_bytes(key).empty() ? uint8_t(cap_bytes(key)[0]) : ascii;
}

// Needs the printer set up first, which act_document does through init_print, because the page
// length is read from its capabilities before anything is laid out.
int write_menu_document() {
    page_no = 1;
    lines_per_page = cap_num(NUM_LINES);
    const std::vector<prmnode*> prompts = records(PROMPT_SLOT);
    const std::vector<prmnode*> extras = records(EXTRA_SLOT);
    cover();
    header_page();
    prompt_pages(prompts);
    extra_pages(extras);
    layout_pages(prompts, extras);
    // Leaves the prompt list as the selected one on return.
    use_lst(PROMPT_SLOT);
    return 1;
}

void act_document() {
    if (!state_has(ST_OPEN)) {
        report_error("%s", "No Current Program Definition");
        return;
    }
    if (!init_print()) return;
    print_job job;
    job.row = 6;
    job.col = 30;
    // Copied before the dialog runs, since cover() sets frame_style to 0 once writing starts.
    job.frame = frame_style;
    job.help = 36;
    job.busy = "Printing Report. Please Wait ...";
    job.file_busy = "Documenting current menu. Please Wait...";
    // The argument is ignored because the writer takes everything from the open menu's shared
    // state.
    job.write = [](void*) { return write_menu_document(); };
    print_dialog(job);
}

}  // namespace korva
