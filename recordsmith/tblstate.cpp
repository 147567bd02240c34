// The table program's state; see tblstate.h.
#include "recordsmith/tblstate.h"

#include <cstdio>

namespace korva {

char tbl_name[TBL_NAME_LEN + 1] = "";
char tbl_path[TBL_NAME_LEN + 5] = "";
int16_t tbl_fd = -1;
tblhdr tbl_hdr{};
tblhdr work_hdr{};
int16_t tbl_changed = 0;
int16_t fields_built = 0;
int16_t elements_built = 0;
int16_t elements_any = 0;
uint16_t picker_handle = 0;
uint16_t keywin_handle = 0;
int16_t skip_segkey = 0;

// The precision of 8 plus ".tbl" and the terminator exactly fills the 13 bytes; an empty name
// gives just ".tbl". Call again after changing tbl_name, since tbl_path doesn't follow it.
void set_tbl_path() { std::snprintf(tbl_path, sizeof tbl_path, "%.8s.tbl", tbl_name); }

}  // namespace korva
