// The menu program's state, zero at start but for the descriptors and the next-prompt position.
#include "choicesmith/menustate.h"

namespace korva {

uint16_t menu_state = 0;
char menu_name[MENU_NAME_LEN + 1] = "";
char work_name[16] = "";
int16_t menu_fd = -1;
int16_t next_row = 1, next_col = 1;
int16_t import_flag = 0;
mnuhdr menu_hdr;
int16_t screen_count = 0;

}  // namespace korva
