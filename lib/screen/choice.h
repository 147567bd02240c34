// Choices: labelled options placed in the current window and chosen with a hot letter, the
// arrows, Space, Enter or the mouse. Message boxes (boxes.h) build their buttons from these.
#pragma once
#include <cstdint>

namespace korva {

// One option; the array ends with an entry whose label is null. In that end entry, row is the
// colour index of options that are not current and col that of the current option. A label
// starting with "~" is shown without it, and Space accepts that option.
struct optinfo {
    int16_t row;
    int16_t col;
    const char* label;
};

extern int16_t hot_colour;   // colour index of hot letters (set through hot_colour_scope)
extern int16_t hot_current;  // while set, the current option is drawn in hot_colour
extern int lastkey;          // the key that ended the last get_choice or get_field

// Hot letters in another colour for as long as the guard lives (a menu driver's run).
class hot_colour_scope {
public:
    explicit hot_colour_scope(int16_t colour) : saved_(hot_colour) { hot_colour = colour; }
    ~hot_colour_scope() { hot_colour = saved_; }
    hot_colour_scope(const hot_colour_scope&) = delete;
    hot_colour_scope& operator=(const hot_colour_scope&) = delete;

private:
    int16_t saved_;
};

// The chosen index, or -1 on K_ESC or K_TAB; help -1 for none.
int get_choice(optinfo* opts, int start, int help);
void draw_choices(optinfo* opts, int* current);
int hot_letter(const char* label, int* offset);
void mark_choice(optinfo* opts, int* current);
char* upper_label(const char* text);

}  // namespace korva
