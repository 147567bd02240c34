// The print dialog of the element and table documents and the report loop that prints them:
// the choice of printer entry and output device, the default output, the report loop over the
// current list with its passes, page breaks and abort key, and the alignment page. A document
// gives three callbacks (cover, page heading, line); the page itself is page.h.
#pragma once
#include <cstdint>
#include <string>

namespace korva {

using cover_fn = void (*)();
using heading_fn = void (*)(int16_t* page, int16_t* line);
using line_fn = void (*)(int16_t* line, void* item);

// Dialog state, kept for the program run.
extern int printer_index;
extern int device_index;           // 0 = "File"
extern std::string printer_name;   // empty: no entry (the defaults)
extern std::string device_name;
extern std::string device_settings;

// Report loop state, shared with the documents' callbacks.
extern int16_t report_passes;
extern int16_t report_pass;
extern int16_t page_lines;
extern int16_t page_empty;

// Reads the printer list, selects the device "File" and checks that it can be written, without
// emptying what it holds (a print to it empties it when it starts): 1 when it can, 0 after a
// message.
int init_print();
// The dialog: printer, device, print, alignment page; returns when the user leaves it.
void print_menu(cover_fn cover, heading_fn heading, line_fn line);

// The same dialog for a document with a writer of its own: where the window goes, its frame
// style, its help number, the message while it prints (and while it writes to the device
// "File"), and the writer, called on the open page with the job's context (1 when the document
// was written whole).
struct print_job {
    int row = 3, col = 22;
    int16_t frame = 0;
    int16_t help = 4;
    const char* busy = "Printing Report. Please Wait...";
    const char* file_busy = "Building Report. Please Wait...";
    int (*write)(void* context) = nullptr;
    void* context = nullptr;
};
void print_dialog(const print_job& job);
// Loads the printer, opens the device and the page: 1, or 0 after a message.
int open_output();
// The report loop; 1 when the document was printed whole, 0 when it was aborted.
int run_report(cover_fn cover, heading_fn heading, line_fn line);
// 1 after "Report Program Aborted" when Esc is waiting; any other waiting key is dropped.
int check_abort();
// The cover page that the definition documents share, drawn, sent and cleared: a box from line
// 6, column 5, box_height lines by 72 columns, the title on line 8 from column 15, the file line
// on line 12 and the list of sections from line 15, column 16. The report then runs one pass
// per section: report_passes = sections + 1, report_pass = 1.
void cover_page(int box_height, const char* title, const char* file_line,
                const char* const* sections, int count);
// The page number of a document's page heading through the picture "Z9" (" 1" for page 1),
// with a place more for each further digit, so that page 100 and on print whole, not as "?".
std::string page_number(int16_t page);
// The alignment page: rules at the top and bottom of the form, column numbers on lines 3-5.
void align_page(int lines, int width);

}  // namespace korva
