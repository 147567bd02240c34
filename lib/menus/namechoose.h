// The name chooser: one name picked out of a short array (printers, output devices) in a
// centred pop-up of hot-letter options in columns of ten, and its optional second step, the
// key-match prompt (partial or exact). The options themselves run through get_choice.
#pragma once
#include <cstdint>

namespace korva {

// Returns the chosen index + 1, or default_index + 1 on Esc or Tab. When *match holds 0 or more,
// the key-match prompt runs after a choice and stores its answer there; -1 skips it. The
// caller's strings are never changed: names too long for the layout are shown cut.
int choose_name(const char* const* names, int count, const char* title, int default_index,
                int16_t* match);

// The key-match prompt at (row, col): 1 with 0 (partial) or 1 (exact) stored in *match, or 0 on
// Esc (the remembered answer goes back to partial).
int match_prompt(int row, int col, int16_t* match);

}  // namespace korva
