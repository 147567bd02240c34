// The one-field name dialogs, with their region level held for as long as the field runs.
// The dialog's key bar belongs to its own window, so that the menu or dialog it was opened from
// shows its own key bar again once it is gone.
#include "fieldsmith/elements/namedialog.h"

#include "foundation/envfile.h"
#include "records/seldialog.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

int run_name_dialog(const name_dialog& d, char* value) {
    zone_scope zone;
    uint16_t handle = 0;
    hcreat_w(d.row, d.col, d.rows, d.cols, &handle);
    frame_w(frame_style, 5);
    keys_w(K_F1, key_labels[LBL_HELP], K_ENTER, key_labels[LBL_ACCEPT], K_ESC,
           key_labels[LBL_EXIT], 0);
    puts_w(d.prompt_row, d.prompt_col, 1, d.prompt);
    inpfld f;
    f.row = static_cast<int16_t>(d.prompt_row);
    f.col = static_cast<int16_t>(d.field_col);
    f.value = value;
    f.mask = d.mask;
    f.maxlen = static_cast<int16_t>(d.maxlen);
    f.help = static_cast<int16_t>(d.help);
    f.opts = FO_STAY;
    f.pre = sel_pre;
    f.check = d.check;
    const int key = get_field(&f, K_ESC, 0);
    delete_w();
    return key;
}

}  // namespace korva
