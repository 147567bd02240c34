// The element file that a host program works on, as both definition programs share it: its
// name and path, its record-layer descriptor while it is open, whether the list in slot 0 was
// changed or set up, the save mode and the selection used when elements are read. The host
// programs (fieldsmith, recordsmith) set and read these; the element list module and the
// import read them. The host's write-through flag `table_program` is handed to the list
// display with the element list's control block.
#pragma once
#include <cstdint>

namespace korva {

constexpr int ELT_NAME_LEN = 8;

extern char elt_name[ELT_NAME_LEN + 1];  // without extension; empty: no element file
extern char elt_path[ELT_NAME_LEN + 5];  // elt_name + ".elt", or empty after a failed open
extern int16_t elt_fd;                    // -1 while the file is closed
extern int16_t src_fd;                    // a second element file read for import
extern int16_t elt_dirty;                 // the element list changed since load or save
extern int16_t list_ready;                // slot 0 has been set up as the element list
extern int16_t save_all;                  // the next save writes every element as new
extern int16_t table_program;             // the host is the table program: edits write through

// Selection criteria: -2 every live element, -1 none, 0 name range, 2 type, 3 length range.
// sel_which picks the one el_next uses: 1 the list's own, 0 while the document reads the file.
extern int16_t sel_crit[2];
extern int16_t sel_which;

// Selection `which` is the one el_next uses while the scope lasts; the one before comes back.
class sel_scope {
public:
    explicit sel_scope(int16_t which) : before_(sel_which) { sel_which = which; }
    ~sel_scope() { sel_which = before_; }
    sel_scope(const sel_scope&) = delete;
    sel_scope& operator=(const sel_scope&) = delete;

private:
    int16_t before_;
};

// Sets elt_path from elt_name.
void set_elt_path();
// Puts the state back as a program starts: no element file, nothing changed, every element.
void elt_reset();

// The start-up both host programs share, before their own: help for the program, the record
// layer started quiet, the list settings of element records (table_program 1 writes through),
// overtype, and this state reset. Returns 0, or -1 when the record layer cannot start.
int elt_host_start(const char* program, int16_t table);

}  // namespace korva
