// The .mnu records, the menu file's life (open, create, save) and the screen file's trips into
// and out of the work file. Every whole-file save goes through the platform's safe save, so a
// failed or interrupted save keeps the old file; every read is checked against the file's length
// first, so a short or damaged file gives a message and opens nothing.
#include "choicesmith/menufile.h"

#include <cstring>

#include "choicesmith/painter/pages.h"
#include "choicesmith/prompts.h"
#include "choicesmith/rlcompress.h"
#include "foundation/bytes.h"
#include "foundation/chain.h"
#include "foundation/envfile.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "menus/filechoose.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "screen/boxes.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace korva {

namespace {

// Field offsets of the header record.
enum : int {
    H_VERSION = 0, H_SPARE = 2, H_FIRST_EXTRA = 4, H_SCREENS = 6, H_HELP = 8, H_PASSWORD = 19,
    H_TYPE = 32, H_NEXT = 34, H_TEXT = 45, H_DESIGNER = 56, H_ROWS = 68, H_COLS = 70,
};
// Field offsets of a prompt record.
enum : int {
    P_PROGRAM = 0, P_PROMPT = 10, P_MASK = 40, P_SCREEN = 60, P_ROW = 61, P_COL = 62,
    P_ATTR = 64, P_SUBMENU = 66, P_RETURN = 67, P_OPTS = 68, P_FLAGS = 78,
};

// Stored sizes that stand for "any": such a menu opens on every screen.
constexpr uint16_t ANY_ROWS = 67, ANY_COLS = 76;

const char* const DAMAGED = "The menu file is damaged:\n";

void read_text(char* dest, const uint8_t* field, size_t w, size_t room) {
    copy_max(dest, field, w < room - 1 ? w : room - 1);
}

[[noreturn]] void abandon_menu() {
    close_menu_files();
    free_pages();
    chain("korva", "$G{DOWN}$", nullptr);
}

int16_t page_reclen() { return static_cast<int16_t>(pages.page_size); }

// A work file that could not be filled whole is never painted: closed and deleted (0).
int drop_work_file(int16_t screen_fd) {
    if (screen_fd >= 0) closef(screen_fd);
    if (pages.work_fd >= 0) closef(pages.work_fd);
    pages.work_fd = -1;
    dos_unlink(work_path().c_str());
    return 0;
}

}  // namespace

menu_image::~menu_image() {
    for (prmnode* p : prompts) prm_free(p);
    for (prmnode* p : extras)
        if (p) prm_free(p);
}

prmnode* prm_new(int16_t slot) {
    auto* p = static_cast<prmnode*>(getmem(sizeof(prmnode)));
    p->program = static_cast<char*>(getmem(PRM_PROGRAM_LEN + 1));
    p->prompt = static_cast<char*>(getmem(PRM_PROMPT_LEN + 1));
    p->mask = static_cast<char*>(getmem(PRM_MASK_LEN + 1));
    p->screen = 1;
    p->attr = 1;
    p->submenu = 'N';
    p->ret = 'N';
    p->opts[0] = p->opts[1] = 1;
    p->kind = static_cast<uint16_t>(slot);
    if (slot == PROMPT_SLOT) {
        p->row = static_cast<uint8_t>(next_row);
        p->col = static_cast<uint8_t>(next_col);
        p->flags = PRM_ON;
    } else {
        p->row = p->col = 1;
    }
    return p;
}

void prm_free(void* rec) {
    auto* p = static_cast<prmnode*>(rec);
    if (!p) return;
    std::free(p->program);
    std::free(p->prompt);
    std::free(p->mask);
    std::free(p);
}

void prm_set_prompt(prmnode* p, const char* text) {
    copy_max(p->prompt, text, PRM_PROMPT_LEN);
    p->plen = static_cast<uint8_t>(std::strlen(p->prompt));
}

void encode_hdr(const mnuhdr& h, uint8_t* buf) {
    std::memset(buf, 0, MNUREC_LEN);
    put16(buf + H_VERSION, h.version);
    put16(buf + H_SPARE, h.spare);
    put16(buf + H_FIRST_EXTRA, h.first_extra);
    put16(buf + H_SCREENS, h.screens);
    pad_field(buf + H_HELP, h.help, 11);
    pad_field(buf + H_PASSWORD, h.password, 13);
    put16s(buf + H_TYPE, h.type);
    pad_field(buf + H_NEXT, h.next, 11);
    pad_field(buf + H_TEXT, h.text, 11);
    pad_field(buf + H_DESIGNER, h.designer, 12);
    put16(buf + H_ROWS, h.rows);
    put16(buf + H_COLS, h.cols);
}

void decode_hdr(const uint8_t* buf, mnuhdr& h) {
    h = mnuhdr{};
    h.version = get16(buf + H_VERSION);
    h.spare = get16(buf + H_SPARE);
    h.first_extra = get16(buf + H_FIRST_EXTRA);
    h.screens = get16(buf + H_SCREENS);
    read_text(h.help, buf + H_HELP, 11, sizeof h.help);
    read_text(h.password, buf + H_PASSWORD, 13, sizeof h.password);
    h.type = get16s(buf + H_TYPE);
    read_text(h.next, buf + H_NEXT, 11, sizeof h.next);
    read_text(h.text, buf + H_TEXT, 11, sizeof h.text);
    read_text(h.designer, buf + H_DESIGNER, 12, sizeof h.designer);
    h.rows = get16(buf + H_ROWS);
    h.cols = get16(buf + H_COLS);
}

void encode_prm(const prmnode& p, uint8_t* buf) {
    std::memset(buf, 0, MNUREC_LEN);
    pad_field(buf + P_PROGRAM, p.program, PRM_PROGRAM_LEN);
    pad_field(buf + P_PROMPT, p.prompt, PRM_PROMPT_LEN);
    pad_field(buf + P_MASK, p.mask, PRM_MASK_LEN);
    buf[P_SCREEN] = p.screen;
    buf[P_ROW] = p.row;
    buf[P_COL] = p.col;
    put16(buf + P_ATTR, p.attr);
    buf[P_SUBMENU] = static_cast<uint8_t>(p.submenu);
    buf[P_RETURN] = static_cast<uint8_t>(p.ret);
    for (int i = 0; i < 5; ++i) put16(buf + P_OPTS + 2 * i, p.opts[i]);
    put16(buf + P_FLAGS, p.flags);
}

prmnode* decode_prm(const uint8_t* buf, uint16_t kind) {
    prmnode* p = prm_new(static_cast<int16_t>(kind == PROMPT_SLOT ? EXTRA_SLOT : kind));
    p->kind = kind;
    copy_max(p->program, buf + P_PROGRAM, PRM_PROGRAM_LEN);
    copy_max(p->prompt, buf + P_PROMPT, PRM_PROMPT_LEN);
    copy_max(p->mask, buf + P_MASK, PRM_MASK_LEN);
    p->plen = static_cast<uint8_t>(std::strlen(p->prompt));
    p->screen = buf[P_SCREEN];
    p->row = buf[P_ROW];
    p->col = buf[P_COL];
    p->attr = get16(buf + P_ATTR);
    p->submenu = static_cast<char>(buf[P_SUBMENU]);
    p->ret = static_cast<char>(buf[P_RETURN]);
    for (int i = 0; i < 5; ++i) p->opts[i] = get16(buf + P_OPTS + 2 * i);
    p->flags = get16(buf + P_FLAGS);
    return p;
}

void hold_prompt(prmnode* p, int screens) {
    auto yes_no = [](char& c) {
        if (c != 'Y' && c != 'N') c = 'N';
    };
    if (p->attr < 1 || p->attr > 15) p->attr = 1;
    if (p->screen < 1) p->screen = 1;
    if (p->screen > screens) p->screen = static_cast<uint8_t>(screens);
    if (p->row < 1) p->row = 1;
    if (p->col < 1) p->col = 1;
    yes_no(p->submenu);
    yes_no(p->ret);
}

int read_menu(int16_t fd, menu_image& img, std::string& msg) {
    const int32_t size = sizef(fd);
    if (size < MNUREC_LEN || size % MNUREC_LEN != 0) {
        msg = std::string(DAMAGED) + "it is not a whole number of records";
        return 1;
    }
    const int32_t records = size / MNUREC_LEN;
    uint8_t buf[MNUREC_LEN];
    get_rec(fd, 0, buf);
    decode_hdr(buf, img.hdr);
    mnuhdr& h = img.hdr;
    if (h.version != MENU_VERSION) {
        msg = "File is Not in v 2.0 Format, please convert";
        return 1;
    }
    if (h.first_extra < 1 || static_cast<int32_t>(h.first_extra) + 2 > records) {
        msg = std::string(DAMAGED) + "it holds fewer records than its header counts";
        return 1;
    }
    if (h.screens > MAX_SCREENS) {
        msg = std::string(DAMAGED) + "its screen count is out of range";
        return 1;
    }
    if (h.screens == 0) h.screens = 1;
    // The screen file is named by this text: a plain name, never a path.
    if (h.text[0] && !check_fname(h.text)) {
        msg = std::string(DAMAGED) + "its screen file name is not a file name";
        return 1;
    }
    if (h.type < -1 || h.type > 4) h.type = 0;
    for (int32_t r = 1; r <= h.first_extra + 1; ++r) {
        get_rec(fd, r, buf);
        const bool extra = r >= h.first_extra;
        prmnode* p = decode_prm(buf, extra ? EXTRA_SLOT : PROMPT_SLOT);
        hold_prompt(p, h.screens);
        if (extra)
            img.extras[r - h.first_extra] = p;
        else
            img.prompts.push_back(p);
    }
    return 0;
}

int read_menu_file(const char* path, menu_image& img, std::string& msg) {
    int16_t fd = -1;
    if (openf(path, OPEN_EXISTING, MNUREC_LEN, &fd) < 0) {
        msg = std::string("Menu file ") + path + " cannot be opened";
        return 1;
    }
    const int r = read_menu(fd, img, msg);
    closef(fd);
    return r;
}

std::string menu_path(const char* name, const char* ext) {
    std::string file = std::string(name) + ext;
    lower_str(file.data());
    return dir_file(file.c_str(), DIR_MENUS);
}

std::string work_path() { return dir_file(work_name, DIR_MENUS); }

std::vector<prmnode*> kept_prompts() {
    std::vector<prmnode*> out;
    for (lstnode* n = lst_slots[PROMPT_SLOT].first; n; n = n->next)
        if (!n->hide) out.push_back(static_cast<prmnode*>(n->data));
    return out;
}

int open_dialog() {
    for (;;) {
        char chosen[16] = "";
        const int got =
            choose_file(5, 10, 12, dir_file("", DIR_MENUS), "*.mnu", chosen, 20);
        if (got != 0 || !chosen[0]) {
            menu_name[0] = '\0';
            return K_ESC;
        }
        info_box("Please Wait ...");
        copy_max(menu_name, chosen, MENU_NAME_LEN);
        if (openf(menu_path(menu_name, ".mnu").c_str(), OPEN_EXISTING, MNUREC_LEN, &menu_fd) < 0) {
            menu_fd = -1;
            continue;
        }
        load_menu();
        return K_ENTER;
    }
}

int load_menu() {
    menu_image img;
    std::string msg;
    auto refuse = [&](const std::string& text) {
        report_error("%s", text.c_str());
        close_menu_files();
        menu_name[0] = '\0';
        return 0;
    };
    if (read_menu(menu_fd, img, msg) != 0) return refuse(msg);
    mnuhdr& h = img.hdr;
    if (h.rows == 0 || h.rows == ANY_ROWS) h.rows = static_cast<uint16_t>(scr_rows);
    if (h.cols == 0 || h.cols == ANY_COLS) h.cols = static_cast<uint16_t>(scr_cols);
    if (h.rows != scr_rows || h.cols != scr_cols) {
        char text[96];
        std::snprintf(text, sizeof text, "Program was created %d by %d.  Current settings %d by %d",
                      h.rows, h.cols, scr_rows, scr_cols);
        return refuse(text);
    }
    // A menu renamed by File > Rename still names its old self inside: the file opened is the
    // menu, so its name names the screen file too.
    if (upper_text(h.text) != upper_text(menu_name)) copy_max(h.text, menu_name, MENU_NAME_LEN);
    copy_max(menu_name, h.text, MENU_NAME_LEN);
    for (prmnode* p : img.prompts) {
        if (p->row > pages.page_rows) p->row = static_cast<uint8_t>(pages.page_rows);
        if (p->col > pages.page_cols) p->col = static_cast<uint8_t>(pages.page_cols);
        if (p->row > next_row) {
            next_row = static_cast<int16_t>(p->row + 1);
            if (next_row == scr_rows - 1) next_row = 1;
        }
        if (p->col > next_col) next_col = p->col;
    }
    menu_hdr = h;
    fill_lists(img.prompts, img.extras);
    img.prompts.clear();
    img.extras[0] = img.extras[1] = nullptr;
    uint8_t buf[MNUREC_LEN];
    encode_hdr(menu_hdr, buf);
    put_rec(menu_fd, 0, buf);
    if (!alloc_pages()) {
        reset_lists();
        return refuse("Not Enough Memory to open the menu");
    }
    if (!load_screen_file()) {
        reset_lists();
        close_menu_files();
        menu_name[0] = '\0';
        return 0;
    }
    return 1;
}

int create_menu_file() {
    const std::string path = menu_path(menu_name, ".mnu");
    if (!ask_create(path.c_str(), "Menu Program", 1)) return 0;
    if (openf(path.c_str(), OPEN_CREATE, MNUREC_LEN, &menu_fd) < 0) {
        menu_fd = -1;
        return 0;
    }
    state_set(ST_NEW);
    if (!import_flag) {
        menu_hdr = mnuhdr{};
        menu_hdr.type = -1;
        menu_hdr.first_extra = 1;
        menu_hdr.screens = 1;
        copy_max(menu_hdr.text, menu_name, MENU_NAME_LEN);
        copy_max(menu_hdr.help, menu_name, MENU_NAME_LEN);
        copy_max(menu_hdr.designer, "KORVA", 10);
    }
    menu_hdr.rows = static_cast<uint16_t>(scr_rows);
    menu_hdr.cols = static_cast<uint16_t>(scr_cols);
    menu_hdr.version = MENU_VERSION;
    uint8_t buf[MNUREC_LEN];
    encode_hdr(menu_hdr, buf);
    put_rec(menu_fd, 0, buf);
    prmnode* extras[2] = {prm_new(EXTRA_SLOT), prm_new(EXTRA_SLOT)};
    static const struct {
        const char* name;
        const char* mask;
        uint16_t order;
    } defaults[2] = {{"Date", "MM/DD/YY", ORDER_DATE}, {"Time", "HH:NN", ORDER_TIME}};
    for (int i = 0; i < 2; ++i) {
        copy_max(extras[i]->program, defaults[i].name, PRM_PROGRAM_LEN);
        prm_set_prompt(extras[i], defaults[i].mask);
        copy_max(extras[i]->mask, defaults[i].mask, PRM_MASK_LEN);
        extras[i]->opts[4] = defaults[i].order;
        encode_prm(*extras[i], buf);
        put_rec(menu_fd, menu_hdr.first_extra + i, buf);
    }
    std::vector<prmnode*> none;
    fill_lists(none, extras);
    const bool pages = alloc_pages() != 0;
    if (!pages) report_error("Not Enough Memory to open the menu");
    if (pages && load_screen_file()) return 1;
    // The half-made menu goes again, files and all, so that another name can be tried.
    reset_lists();
    close_menu_files();
    delete_base(dir_file("", DIR_MENUS), menu_name);
    state_clear(ST_NEW);
    return 0;
}

namespace {

// The .mnu of name written into a save's temporary (menu_fd closed first); 1, or 0 with the save
// ended and the old file untouched.
int write_menu_temp(const char* name, dos_save* s) {
    const std::vector<prmnode*> prompts = kept_prompts();
    menu_hdr.first_extra = static_cast<uint16_t>(1 + prompts.size());
    menu_hdr.screens = static_cast<uint16_t>(screen_count);
    menu_hdr.version = MENU_VERSION;
    const std::string path = menu_path(name, ".mnu");
    if (menu_fd >= 0) closef(menu_fd);
    menu_fd = -1;
    int16_t fd = -1;
    if (dos_save_begin(path.c_str(), s) != 0 || openf_save(s->temp.c_str(), MNUREC_LEN, &fd) < 0) {
        dos_save_abort(s);
        return 0;
    }
    uint8_t buf[MNUREC_LEN];
    encode_hdr(menu_hdr, buf);
    put_rec(fd, 0, buf);
    int32_t r = 1;
    for (prmnode* p : prompts) {
        encode_prm(*p, buf);
        put_rec(fd, r++, buf);
    }
    int extras = 0;
    for (lstnode* n = lst_slots[EXTRA_SLOT].first; n && extras < 2; n = n->next, ++extras) {
        encode_prm(*static_cast<prmnode*>(n->data), buf);
        put_rec(fd, r++, buf);
    }
    // A write that failed (a full disk) fails the save: the old file stays.
    const bool written = !recf_failed(fd);
    closef(fd);
    if (!written) dos_save_abort(s);
    return written ? 1 : 0;
}

// The screens of name written into a save's temporary: from the work file (packed when
// compress_screens), else, for a new name, a copy of the screen file of `from`. 1 written, 0
// nothing to write (s->temp empty), -1 failed with the save ended. The work file is left closed.
int write_screen_temp(const char* name, const char* from, dos_save* s) {
    const std::string wpath = work_path();
    const std::string path = menu_path(name, ".mxt");
    if (!dos_exists(wpath.c_str())) {
        if (!from || !from[0]) return 0;
        const std::string old = menu_path(from, ".mxt");
        if (old == path || !dos_exists(old.c_str())) return 0;
        if (dos_save_begin(path.c_str(), s) != 0 || copy_file(s->temp.c_str(), old.c_str()) != 0) {
            dos_save_abort(s);
            return -1;
        }
        return 1;
    }
    if (pages.work_fd >= 0) closef(pages.work_fd);
    pages.work_fd = -1;
    int16_t work = -1;
    if (openf(wpath.c_str(), OPEN_EXISTING, page_reclen(), &work) < 0) abandon_menu();
    int16_t fd = -1;
    if (dos_save_begin(path.c_str(), s) != 0 || openf_save(s->temp.c_str(), 2, &fd) < 0) {
        dos_save_abort(s);
        closef(work);
        return -1;
    }
    bool ok = true;
    if (compress_screens) {
        std::vector<uint8_t> buf(static_cast<size_t>(pages.page_size));
        if (rl_compress(fd, work, buf.data(), page_reclen()) < 0) {
            report_error("Compression Failed !");
            closef(fd);
            closef(work);
            dos_save_abort(s);
            abandon_menu();
        }
        ok = !recf_failed(fd);
        closef(fd);
        closef(work);
    } else {
        closef(fd);
        closef(work);
        ok = copy_file(s->temp.c_str(), wpath.c_str()) == 0;
    }
    if (!ok) {
        dos_save_abort(s);
        return -1;
    }
    return 1;
}

void reopen_menu(const char* name) {
    if (menu_fd >= 0) return;
    if (openf(menu_path(name, ".mnu").c_str(), OPEN_EXISTING, MNUREC_LEN, &menu_fd) < 0) menu_fd = -1;
}

// A failed save's message. The writers and the commits have removed their own temporaries
// already, and removing one leaves the extended error alone, so the reason is still the failure's.
void menu_not_saved(const char* name) {
    report_error("The menu %s could not be saved:\n%s", name, dos_error_reason());
}
void screens_not_saved(const char* name) {
    report_error("The screens of %s could not be saved:\n%s", name, dos_error_reason());
}

}  // namespace

int save_menu_file(const char* name) {
    dos_save s;
    const int ok = write_menu_temp(name, &s) && dos_save_commit(&s) == 0;
    if (!ok) menu_not_saved(name);
    reopen_menu(name);
    return ok;
}

int save_screen_file(const char* name) {
    dos_save s;
    const int r = write_screen_temp(name, nullptr, &s);
    if (r == 0) return 1;
    if (r < 0 || dos_save_commit(&s) != 0) {
        screens_not_saved(name);
        return 0;
    }
    return 1;
}

int save_menu(const char* name, const char* from) {
    const char* current = from && from[0] ? from : name;  // the menu on disk while the save fails
    dos_save screens, menu;
    const int r = write_screen_temp(name, from, &screens);
    if (r < 0) {
        screens_not_saved(name);
        reopen_menu(current);
        return 0;
    }
    if (!write_menu_temp(name, &menu)) {
        dos_save_abort(&screens);
        menu_not_saved(name);
        reopen_menu(current);
        return 0;
    }
    // The screen file goes in first: should the run end between the two renames, the old menu
    // file finds at least the screens it counts.
    const int ok = (r == 1 ? dos_save_commit_pair(&screens, &menu) : dos_save_commit(&menu)) == 0;
    if (!ok) menu_not_saved(name);
    reopen_menu(ok ? name : current);
    return ok;
}

int load_screen_file() {
    if (!menu_hdr.text[0]) copy_max(menu_hdr.text, menu_name, MENU_NAME_LEN);
    const std::string mxt = menu_path(menu_hdr.text, ".mxt");
    const std::string wpath = work_path();
    const int screens = menu_hdr.screens ? menu_hdr.screens : 1;
    // The screen file is looked at before anything is moved: one that cannot be read in the
    // form the settings say is named with the reason, and the menu is not opened, so that a
    // save can never put blank screens in its place.
    int16_t sf = -1;
    openf(mxt.c_str(), OPEN_EXISTING, 2, &sf);
    const bool missing = sf < 0 || sizef(sf) == 0;
    if (!missing) {
        const char* why = nullptr;
        if (compress_screens) {
            why = rl_problem(sf);
        } else if (rl_packed(sf)) {
            why = "it is in the packed form, and the settings keep screens unpacked";
        }
        if (why) {
            closef(sf);
            report_error("Screen file %s cannot be read:\n%s\nThe menu is not opened", mxt.c_str(), why);
            return drop_work_file(-1);
        }
    }
    // The work file starts as the screen file's copy, or empty: no screen of an earlier fill
    // (a save leaves the work file on disk) may stand behind what the screen file holds.
    if (pages.work_fd < 0) dos_unlink(wpath.c_str());
    if (!compress_screens && !missing) copy_file(wpath.c_str(), mxt.c_str());
    if (pages.work_fd < 0 && openf(wpath.c_str(), OPEN_CREATE, page_reclen(), &pages.work_fd) < 0) {
        pages.work_fd = -1;
        if (sf >= 0) closef(sf);
        abandon_menu();
    }
    if (missing) {
        if (sf < 0 && openf(mxt.c_str(), OPEN_CREATE, 2, &sf) < 0) abandon_menu();
        init_screens(0, screens);
    } else if (compress_screens && rl_expand(sf, pages.work_fd, page_reclen()) < 0) {
        report_error("Decompression Failed !");
        closef(sf);
        abandon_menu();
    }
    closef(sf);
    screen_count = static_cast<int16_t>(screens);
    // Fewer screens than the menu counts (the menu file saved, the screen file not): the prompts
    // are the user's work, so the menu opens and the missing screens start blank.
    const int32_t screen_bytes = 2 * static_cast<int32_t>(pages.page_size);
    const int have = static_cast<int>(sizef(pages.work_fd) / screen_bytes);
    if (have < screens) {
        init_screens(have, screens);
        report_error("Screen file %s holds %d of the %d screens the menu counts:\nthe missing screens are blank",
                     mxt.c_str(), have, screens);
    }
    return 1;
}

int ready_work_file() { return pages.work_fd >= 0 ? 1 : load_screen_file(); }

void close_menu_files() {
    if (menu_fd >= 0) closef(menu_fd);
    if (pages.work_fd >= 0) closef(pages.work_fd);
    menu_fd = -1;
    pages.work_fd = -1;
    if (work_name[0]) dos_unlink(work_path().c_str());
}

}  // namespace korva
