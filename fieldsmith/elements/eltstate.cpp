// The shared element-file state; see eltstate.h.
#include "fieldsmith/elements/eltstate.h"

#include <cstdio>

namespace korva {

char elt_name[ELT_NAME_LEN + 1] = "";
char elt_path[ELT_NAME_LEN + 5] = "";
int16_t elt_fd = -1;
int16_t src_fd = -1;
int16_t elt_dirty = 0;
int16_t list_ready = 0;
int16_t save_all = 0;
int16_t sel_crit[2] = {-2, -2};
int16_t sel_which = 1;

void set_elt_path() { std::snprintf(elt_path, sizeof elt_path, "%.8s.elt", elt_name); }

void elt_reset() {
    elt_name[0] = elt_path[0] = 0;
    elt_fd = src_fd = -1;
    elt_dirty = list_ready = save_all = 0;
    sel_crit[0] = sel_crit[1] = -2;
    sel_which = 1;
}

}  // namespace korva
