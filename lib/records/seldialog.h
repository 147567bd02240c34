// The dialogs of the field records: the type choice, the one-value and the low/high prompts
// that fill a selection criterion (sel_ranges, fldrec.h), and the pre-entry function that the
// name fields of the programs share. The criteria, their defaults and the range test itself
// are fldrec.h's; fields, choices and windows are lib/screen's.
#pragma once

#include "screen/field.h"

namespace korva {

// Help number of the type choice.
constexpr int TYPE_HELP = 145;

// The type choice: the chosen type letter, or 0 on Esc (or Tab). It opens on the row chosen
// last; leaving without a choice keeps that row.
char pick_type();

// Asks one value of criterion crit in a field of len characters (1 to 30); it becomes both the
// low and the high text. Esc keeps the low text, which then becomes the high text too. Returns
// the key that ended the field.
int ask_sel_value(int crit, int len, int help);

// Asks the low (help) and high (help + 1) texts of criterion crit. Tab on either field goes
// back to the low field; Esc on either ends the prompt, keeping that field's text as it was
// (a low text accepted before an Esc on the high field stays). Returns the key that ended the
// prompt.
int ask_sel_range(int crit, int len, int help);

// Pre-entry function: the caret on the first position; always enters.
int sel_pre(inpfld* f);

}  // namespace korva
