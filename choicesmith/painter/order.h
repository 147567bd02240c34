// Prompt order: the order numbers that give the sequence in which a generated menu offers its
// prompts, set automatically by rows or by columns or typed by hand over the screen, the
// renumbering that keeps them consecutive per screen, and the sort by them. The menu program
// renumbers its own prompt list through the same routine (renumber_items).
#pragma once
#include <cstdint>
#include <vector>

namespace korva {

constexpr uint16_t ORDER_DUPLICATE = 19999;

// One record as the renumbering sees it: its screen (from 1), whether it is a prompt (extra
// fields keep their numbers) and where its order number lives.
struct order_item {
    int screen;
    bool prompt;
    uint16_t* order;
};

// Order numbers made consecutive per screen: screen s holds first(s)..last(s), numbers
// duplicated among the prompts of a screen are split, numbers outside the range take the
// smallest free one of it.
void renumber_items(const std::vector<order_item>& items, int screens);

// The Order pull-down's commands on Design's working list.
void renumber_design();
void order_auto_rc();
void order_auto_cr();
void order_manual();

}  // namespace korva
