// Import of 1.3 menus. The old menu file is read whole and closed before any question is asked,
// so no way out of the dialog leaves it open; every count in it is checked against the file's
// length before a record is moved, so a short or damaged file gives a message and imports
// nothing. The new menu is made by the header form's name step, as File > New makes one, with
// the imported header kept (the import flag), and its screens are filled from the old screen
// file one by one.
#include "choicesmith/menu13.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "choicesmith/actions.h"
#include "choicesmith/header.h"
#include "choicesmith/menustate.h"
#include "choicesmith/painter/host.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/prompts.h"
#include "foundation/bytes.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "foundation/paths.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "menus/menubar.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

// Field offsets of the 1.3 header record.
enum : int { O_VERSION = 0, O_RECORDS = 4, O_SCREENS = 6, O_HELP = 8, O_TYPE = 20, O_NEXT = 22 };
// Field offsets of a 1.3 prompt record.
enum : int {
    O_PROGRAM = 0, O_PROMPT = 10, O_SCREEN = 40, O_ROW = 41, O_COL = 42, O_ATTR = 44,
    O_SUBMENU = 46, O_RETURN = 47, O_OPT1 = 48, O_OPT2 = 50,
};

const char* const DESIGNER = "1.3 Import";

// The 1.3 menu being imported: its name names the old screen file.
char import_name[M13_NAME_LEN + 1];

int damaged(std::string& msg, const char* why) {
    msg = why;
    return M13_DAMAGED;
}

void report_damaged(const std::string& file, const std::string& why) {
    report_error("The 1.3 menu file %s is damaged:\n%s", file.c_str(), why.c_str());
}

prmnode* read_prompt(const uint8_t* rec, uint16_t order, uint16_t screens) {
    prmnode* p = prm_new(PROMPT_SLOT);
    copy_max(p->program, rec + O_PROGRAM, PRM_PROGRAM_LEN);
    copy_max(p->prompt, rec + O_PROMPT, PRM_PROMPT_LEN);
    p->plen = static_cast<uint8_t>(std::strlen(p->prompt));
    p->mask[0] = '\0';
    p->screen = rec[O_SCREEN];
    p->row = rec[O_ROW];
    p->col = rec[O_COL];
    p->attr = get16(rec + O_ATTR);
    p->submenu = static_cast<char>(rec[O_SUBMENU]);
    p->ret = static_cast<char>(rec[O_RETURN]);
    p->opts[0] = get16(rec + O_OPT1);
    p->opts[1] = get16(rec + O_OPT2);
    p->opts[2] = p->opts[3] = 0;
    p->opts[4] = order;
    p->flags = PRM_ON;
    p->kind = PROMPT_SLOT;
    // Held within what the tables and the pages take, as a current menu's prompts are.
    hold_prompt(p, screens);
    return p;
}

// Appends the records to the current list slot in their order (lst_build takes a generator).
const std::vector<prmnode*>* feed = nullptr;
size_t fed = 0;

void append_prompts(const std::vector<prmnode*>& prompts) {
    feed = &prompts;
    fed = 0;
    lst_current = PROMPT_SLOT;
    lst_build([]() -> void* { return fed < feed->size() ? (*feed)[fed++] : nullptr; });
    feed = nullptr;
}

std::string screen_file() { return menu_path(import_name, ".mxt"); }

std::string shown_name(const char* name, const char* ext) { return std::string(name) + ext; }

// Reads the chosen 1.3 menu: M13_OK, or after its message M13_DAMAGED or M13_OTHER_VERSION.
int read_chosen(menu13_image& img) {
    const std::string file = shown_name(import_name, ".mnu");
    int16_t fd = -1;
    if (openf(menu_path(import_name, ".mnu").c_str(), OPEN_EXISTING, M13REC_LEN, &fd) < 0) {
        report_error("Cannot access import file %s", file.c_str());
        return M13_DAMAGED;
    }
    std::string msg;
    const int r = read_menu13(fd, img, msg);
    closef(fd);
    if (r == M13_OTHER_VERSION)
        report_error("Cannot import %s (version %s)", import_name,
                     format_real(img.version / 10.0, "9.9"));
    else if (r != M13_OK)
        report_damaged(file, msg);
    return r;
}

// The header of the new menu from the old one; the rest is the name step's (create_menu_file).
void make_header(const menu13_image& img) {
    menu_hdr = mnuhdr{};
    copy_max(menu_hdr.designer, DESIGNER, sizeof menu_hdr.designer - 1);
    copy_max(menu_hdr.help, img.help, sizeof menu_hdr.help - 1);
    copy_max(menu_hdr.next, img.next, sizeof menu_hdr.next - 1);
    menu_hdr.screens = img.screens;
    menu_hdr.first_extra = img.records;
    menu_hdr.type = img.type;
}

void report_short_screens() {
    report_error("Text file %s is damaged:\nit holds fewer screens than the menu counts",
                 shown_name(import_name, ".mxt").c_str());
}

// Every screen of the new menu from the old screen file: the painter's own fill copies screen 0
// into them all, so each is read and written here. A screen the file does not hold stays blank;
// the first screen's load has already told of a missing or short file, a later short one is
// told once.
void fill_screens(int screens) {
    if (!pages.cur_page || pages.work_fd < 0) return;
    bool told = false;
    for (int k = 0; k < screens; ++k) {
        blank_page();
        const int r = read_screen13(screen_file().c_str(), k, chars_of(pages.cur_page),
                                    attrs_of(pages.cur_page), static_cast<size_t>(pages.page_size));
        if (r != 1) blank_page();
        if (k == 0) told = r != 1;
        if (r < 0 && !told) {
            report_short_screens();
            told = true;
        }
        write_screen(k);
    }
    blank_page();
}

}  // namespace

menu13_image::~menu13_image() {
    for (prmnode* p : prompts) prm_free(p);
}

int read_menu13(int16_t fd, menu13_image& img, std::string& msg) {
    const int32_t size = sizef(fd);
    if (size < M13REC_LEN) return damaged(msg, "it is shorter than its header");
    uint8_t rec[M13REC_LEN];
    abs_get_rec(fd, M13REC_LEN, 0, rec);
    img.version = get16s(rec + O_VERSION);
    if (img.version == 0) img.version = M13_VERSION;
    if (img.version != M13_VERSION) return M13_OTHER_VERSION;
    if (size % M13REC_LEN != 0) return damaged(msg, "it is not a whole number of records");
    const int32_t records = size / M13REC_LEN;
    img.records = get16(rec + O_RECORDS);
    if (img.records < 1 || img.records > records)
        return damaged(msg, "it holds fewer records than its header counts");
    img.screens = get16(rec + O_SCREENS);
    if (img.screens > MAX_SCREENS) return damaged(msg, "its screen count is out of range");
    if (img.screens == 0) img.screens = 1;
    copy_max(img.help, rec + O_HELP, M13_NAME_LEN);
    copy_max(img.next, rec + O_NEXT, M13_NAME_LEN);
    const int16_t type = get16s(rec + O_TYPE);
    img.type = type == 1 ? 0 : type;
    if (img.type < 0 || img.type >= MENU_TYPES) img.type = 0;
    uint16_t order = 1;
    for (int32_t r = 1; r < img.records; ++r) {
        abs_get_rec(fd, M13REC_LEN, r * M13REC_LEN, rec);
        img.prompts.push_back(read_prompt(rec, order++, img.screens));
    }
    return M13_OK;
}

int read_menu13_file(const char* path, menu13_image& img, std::string& msg) {
    int16_t fd = -1;
    if (openf(path, OPEN_EXISTING, M13REC_LEN, &fd) < 0) {
        msg = std::string("Cannot access import file ") + path;
        return M13_DAMAGED;
    }
    const int r = read_menu13(fd, img, msg);
    closef(fd);
    return r;
}

int read_screen13(const char* path, int n, uint8_t* chars, uint8_t* attrs, size_t room) {
    int16_t fd = -1;
    if (openf(path, OPEN_EXISTING, M13SCREEN_LEN, &fd) < 0) return 0;
    const int64_t need = (2 * static_cast<int64_t>(n) + 2) * M13SCREEN_LEN;
    if (n < 0 || sizef(fd) < need) {
        closef(fd);
        return -1;
    }
    uint8_t rec[M13SCREEN_LEN];
    const size_t take = room < sizeof rec ? room : sizeof rec;
    get_rec(fd, 2 * n, rec);
    std::memcpy(chars, rec, take);
    get_rec(fd, 2 * n + 1, rec);
    std::memcpy(attrs, rec, take);
    closef(fd);
    return 1;
}

int load_screen(int n) {
    if (!pages.cur_page) return 0;
    blank_page();
    const int r = read_screen13(screen_file().c_str(), n, chars_of(pages.cur_page), attrs_of(pages.cur_page),
                                static_cast<size_t>(pages.page_size));
    if (r == 1) return 1;
    blank_page();
    if (r == 0)
        report_error("Text file %s not found", shown_name(import_name, ".mxt").c_str());
    else
        report_short_screens();
    return 0;
}

void import_load(int first) {
    if (import_flag)
        load_screen(first);
    else
        blank_page();
}

void import_13() {
    if (!save_query()) return;
    import_flag = 1;
    menu13_image img;
    for (;;) {
        char chosen[16] = "";
        if (choose_file(5, 10, 12, dir_file("", DIR_MENUS), "*.mnu", chosen, 99) != 0 ||
            !chosen[0]) {
            import_flag = 0;
            return;
        }
        copy_max(import_name, chosen, M13_NAME_LEN);
        if (read_chosen(img) == M13_OK) break;
        for (prmnode* p : img.prompts) prm_free(p);
        img.prompts.clear();
    }
    make_header(img);

    if (state_has(ST_OPEN)) close_current_menu();
    state_clear(ST_OPEN);
    reset_lists();

    // The name step makes the new menu file with the imported header, as New makes one.
    lst_current = PROMPT_SLOT;
    creat_w(5, 14, 3, 32);
    frame_w(0, 5);
    puts_w(2, 3, 1, "New Menu Name:");
    menu_name[0] = '\0';
    const int key = name_step_in(1);
    delete_w();
    if (key == K_ESC || !menu_name[0] || menu_fd < 0) {
        // A name step that failed part-way may have left the new files open: none stays open.
        if (menu_fd >= 0 || pages.work_fd >= 0) close_current_menu();
        state_clear(ST_OPEN | ST_NEW);
        import_flag = 0;
        lst_current = -1;
        show_title();
        return;
    }

    copy_max(menu_hdr.text, menu_name, MENU_NAME_LEN);
    if (!alloc_pages()) {
        // The new menu is dropped with the files its name step made.
        report_error("Not Enough Memory to open the menu");
        close_current_menu();
        const std::string dir = dir_file("", DIR_MENUS);
        delete_base(dir.c_str(), menu_name);
        state_clear(ST_OPEN | ST_NEW);
        menu_name[0] = '\0';
        import_flag = 0;
        show_title();
        return;
    }
    pages.importing = true;
    const int loaded = load_screen_file();
    pages.importing = false;
    if (loaded) fill_screens(screen_count);

    lst_current = -1;
    header_form(FORM_IMPORT);
    push_key(K_ESC);
    menu_step = 1;
    state_set(ST_OPEN | ST_MODIFIED);

    for (prmnode* p : img.prompts) {
        if (p->row > pages.page_rows) p->row = static_cast<uint8_t>(pages.page_rows);
        if (p->col > pages.page_cols) p->col = static_cast<uint8_t>(pages.page_cols);
    }
    append_prompts(img.prompts);
    img.prompts.clear();  // the list owns them now
    lst_current = -1;

    next_row = next_col = 1;
    show_title();
}

const char* format_real(double value, const char* picture) {
    // The picture's decimals: the digit places directly after its first '.'.
    int decimals = 0;
    if (const char* dot = picture ? std::strchr(picture, '.') : nullptr)
        while (dot[1 + decimals] == '9' || dot[1 + decimals] == 'z' || dot[1 + decimals] == 'Z')
            ++decimals;
    // The numeric picture lays out a fixed-point count of those decimals.
    const double scaled = std::round(value * std::pow(10.0, decimals));
    const int64_t count = std::isfinite(scaled) && std::fabs(scaled) < 9.0e18
                              ? static_cast<int64_t>(scaled)
                              : (value < 0 ? INT64_MIN + 1 : INT64_MAX);
    return pic_long(count, picture);
}

}  // namespace korva
