// The print dialog, the report loop and the alignment page (report.h). The output is open only
// inside one print or alignment action; a document reaches the user's device or file whole or
// the user is told that it did not.
#include "print/report.h"

#include <cstdio>
#include <vector>

#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/numpic.h"
#include "menus/namechoose.h"
#include "platform/dosstream.h"
#include "platform/ports.h"
#include "print/page.h"
#include "print/prtcap.h"
#include "print/viewer.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

int printer_index = 0;
int device_index = 0;
std::string printer_name;
std::string device_name = "File";
std::string device_settings;

int16_t report_passes = 0;
int16_t report_pass = 0;
int16_t page_lines = 66;
// 1 until run_report has passed an item to the line callback; a heading alone does not change it.
int16_t page_empty = 1;

namespace {

constexpr int DIALOG_HELP = 4;
constexpr int MIN_PAGE_LINES = 20;

// Closes the output; on a failure says why: 1 when the device took the whole document.
int finish_output() {
    if (close_page() == 0) return 1;
    report_error("Unable to write to %s\n%s", device_name.c_str(), port_error());
    return 0;
}

// Copies of the names for the name chooser, which may cut what it shows.
int choose_from(const std::vector<std::string>& names, const char* title, int current,
                int16_t* match) {
    std::vector<std::string> copies(names);
    std::vector<const char*> ptrs;
    for (const auto& s : copies) ptrs.push_back(s.c_str());
    // The chooser counts from 1. A result outside the list, such as 0, keeps the current choice.
    int chosen = choose_name(ptrs.data(), int(ptrs.size()), title, current, match) - 1;
    return chosen >= 0 && chosen < int(names.size()) ? chosen : current;
}

void print_document(const print_job& job) {
    const bool to_file = device_index == 0;
    info_box("%s", to_file ? job.file_busy : job.busy);
    if (!open_output()) return;
    page_empty = 1;
    int whole = job.write(job.context);
    // Called before the test below, not inside it, so that the output is also closed after an
    // abort. The offer to view needs both results.
    int written = finish_output();
    if (to_file && whole && written && yes_no(0, "View Document")) {
        view_file(device_name.c_str(), 80);
        cursor_shape(CURSOR_HIDDEN);
    }
}

void alignment() {
    if (!open_output()) return;
    align_page(cap_num(NUM_LINES), 80);
    finish_output();
}

}  // namespace

int open_output() {
    // Loaded before the device and the page are opened, because the page size is taken from
    // captab.
    if (load_prtcap(printer_name.c_str()) != 0) return 0;
    if (!open_dev(device_name.c_str(), device_settings.c_str())) {
        report_error("Unable to open device.");
        return 0;
    }
    open_page(cap_num(NUM_LINES), cap_num(NUM_COLS));
    // The page itself gets the printer's real length; only the limit for page breaks is raised to
    // the minimum.
    page_lines = int16_t(cap_num(NUM_LINES) < MIN_PAGE_LINES ? MIN_PAGE_LINES : cap_num(NUM_LINES));
    clear_page();
    return 1;
}

int init_print() {
    // A zero result means that there is at least one name, so entry 0 is there to fall back on
    // when printer_index lies beyond the list.
    if (list_printers() != 0)
        printer_name.clear();
    else
        printer_name = printer_names[size_t(printer_index < printer_count ? printer_index : 0)];
    device_name = "File";
    device_index = 0;
    device_settings.clear();
    // A printer entry that cannot be read has been reported; the dialog still opens so that
    // another entry can be chosen.
    if (load_prtcap(printer_name.c_str()) != 0) cap_defaults(captab);
    // The test of the output must not empty it: the last document printed to File stays until
    // the next print to it starts. An open for appending makes the file when it is not there.
    dos_stream* test = dos_fopen(device_name.c_str(), "ab");
    if (!test || dos_fclose(test) != 0) {
        report_error("Unable to open device.");
        return 0;
    }
    return 1;
}

namespace {

// The document's callbacks, the context of print_menu's job.
struct report_document {
    cover_fn cover;
    heading_fn heading;
    line_fn line;
};
int write_report(void* context) {
    const auto* d = static_cast<const report_document*>(context);
    return run_report(d->cover, d->heading, d->line);
}

}  // namespace

void print_menu(cover_fn cover, heading_fn heading, line_fn line) {
    // Lives on the stack while the job points to it; this holds because print_dialog returns only
    // after the user has left the dialog.
    report_document document{cover, heading, line};
    print_job job;
    job.help = DIALOG_HELP;
    job.write = write_report;
    job.context = &document;
    print_dialog(job);
}

void print_dialog(const print_job& job) {
    uint16_t ports[PORT_WORDS];
    const std::vector<std::string> devices = device_names(count_ports(ports), ports);
    int16_t match = -1;
    optinfo opts[] = {
        {2, 2, "seLect printer       "},
        {3, 2, "select Device        "},
        {4, 2, "Print the report     "},
        {5, 2, "Check paper alignment"},
        {1, 2, nullptr},
    };
    uint16_t handle = 0;
    hcreat_w(job.row, job.col, 6, 23, &handle);
    frame_w(job.frame, 5);
    for (;;) {
        select_w(&handle);
        int choice = get_choice(opts, 2, job.help);
        if (choice < 0) break;
        switch (choice) {
            case 0:
                // With an empty list there is no name to index, so the case ends before the
                // chooser.
                if (printer_count == 0) {
                    report_error("No printer file found!  Using defaults ");
                    break;
                }
                printer_index = choose_from(printer_names, "Printer Selection", printer_index, &match);
                printer_name = printer_names[size_t(printer_index)];
                break;
            case 1:
                device_index = choose_from(devices, "Device Selection", device_index, &match);
                device_name = devices[size_t(device_index)];
                break;
            case 2:
                print_document(job);
                break;
            default:
                alignment();
                break;
        }
    }
    remove_w(&handle);
}

int check_abort() {
    int k = poll_key();
    if (k == 0 || k == K_NONE) return 0;
    if (k != K_ESC) return 0;
    report_error("Report Program Aborted");
    return 1;
}

// Returns 0 on an abort without sending the page in work; the caller still has to close the
// output. The cover callback must set report_passes and report_pass, which are read right after
// it.
int run_report(cover_fn cover, heading_fn heading, line_fn line) {
    int16_t page = 0, lineno = 0;
    cover();
    // With 3 sections cover_page sets report_passes 4 and report_pass 1: section 1 is a page with
    // only its heading, and the loop runs passes 2 and 3. With 1 section the values are 2 and 1;
    // the step back to 0 makes the loop run pass 1.
    if (report_passes > 2) {
        heading(&page, &lineno);
        send_page();
        clear_page();
    } else {
        report_pass -= 1;
    }
    for (;;) {
        if (++report_pass >= report_passes) return 1;
        // A full page to begin with, so the first round of a pass calls the heading. The page
        // variable is not reset, so its count goes on through all passes.
        lineno = page_lines;
        int16_t start_page = -1, start_line = -1;
        void* item = lst_first();
        for (;;) {
            if (check_abort()) return 0;
            // On a 66-line form the break comes once lineno is above 57, which leaves room for an
            // item of several lines.
            if (lineno > page_lines - 9) {
                if (!page_empty) {
                    send_page();
                    clear_page();
                }
                heading(&page, &lineno);
                // True only for the first heading of a pass. Its page and line are kept to see
                // later whether the items printed anything.
                if (page_empty) {
                    start_page = page;
                    start_line = lineno;
                }
            }
            if (!item) {
                // Also covers a list whose items were all skipped by the line callback: page_empty
                // is 0 then, but page and line still stand where the first heading left them.
                if (page_empty || (page == start_page && lineno == start_line))
                    print_p(lineno, 30, P_NORMAL, "No Elements Selected");
                send_page();
                clear_page();
                page_empty = 1;
                break;
            }
            line(&lineno, item);
            page_empty = 0;
            item = lst_next();
        }
    }
}

void cover_page(int box_height, const char* title, const char* file_line,
                const char* const* sections, int count) {
    box_p(6, 5, P_NORMAL, box_height, 72);
    print_p(8, 15, P_NORMAL, "%s", title);
    print_p(12, 16, P_NORMAL, "%s", file_line);
    print_p(15, 16, P_NORMAL, "This document contains the following sections");
    for (int i = 0; i < count; ++i) print_p(17 + i, 16, P_NORMAL, "  %d. %s", i + 1, sections[i]);
    send_page();
    clear_page();
    report_passes = int16_t(count + 1);
    report_pass = 1;
}

std::string page_number(int16_t page) {
    std::string picture = "Z9";
    // Page 99 keeps "Z9", 100 gets "ZZ9" and 12345 gets "ZZZZ9". Five places hold the largest
    // int16_t, so the limit stops at 10000.
    for (int limit = 100; page >= limit && limit <= 10000; limit *= 10) picture.insert(0, "Z");
    return pic_int(page, picture.c_str());
}

void align_page(int lines, int width) {
    clear_page();
    hbar_p(1, 1, P_NORMAL, width);
    printc_p(1, 1, P_BOLD, width, " TOF ");
    char num[8];
    for (int col = 1; col <= width; ++col) {
        std::snprintf(num, sizeof num, "%3d", col % 1000);
        for (int k = 0; k < 3; ++k) putc_p(3 + k, col, P_NORMAL, uint8_t(num[k]));
    }
    hbar_p(lines, 1, P_NORMAL, width);
    printc_p(lines, 1, P_BOLD, width, " BOF ");
    send_page();
    clear_page();
}

}  // namespace korva
