// Prompt order: see order.h.
#include "choicesmith/painter/order.h"

#include <algorithm>
#include <cstdlib>

#include "choicesmith/painter/boxes.h"
#include "choicesmith/painter/design.h"
#include "choicesmith/painter/overlay.h"
#include "choicesmith/painter/pages.h"
#include "choicesmith/painter/paintbar.h"
#include "screen/field.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

void renumber_items(const std::vector<order_item>& items, int screens) {
    int first = 1;
    for (int s = 1; s <= screens; ++s) {
        std::vector<uint16_t*> here;
        for (const order_item& i : items)
            if (i.prompt && i.screen == s) here.push_back(i.order);
        const int last = first + static_cast<int>(here.size()) - 1;
        // Numbers shared within the screen: of a group, all but the last give way. Only this
        // screen's prompts are compared, so a number that another screen's prompt carries
        // for the moment (a hand-typed one, say) never pushes a prompt out of its place.
        for (uint16_t* p : here) {
            if (*p == 0) continue;
            for (uint16_t* q : here)
                if (q != p && *q == *p) {
                    *p = ORDER_DUPLICATE;
                    break;
                }
        }
        for (uint16_t* p : here) {
            if (*p >= first && *p <= last) continue;
            uint16_t free_number = 0;
            for (int n = first; n <= last && !free_number; ++n) {
                bool taken = std::any_of(here.begin(), here.end(), [n](uint16_t* q) { return *q == n; });
                if (!taken) free_number = static_cast<uint16_t>(n);
            }
            *p = free_number;
        }
        first = last + 1;
    }
}

namespace {

constexpr int HELP_ORDER_NUMBER = 53;

int design_screens() {
    int screens = design_list.num_screens;
    for (const design_rec& r : design_list.recs) screens = std::max<int>(screens, r.screen);
    return screens;
}

void sort_by_order() {
    std::stable_sort(design_list.recs.begin(), design_list.recs.end(),
                     [](const design_rec& a, const design_rec& b) { return a.order < b.order; });
}

// Prompts sorted by a key of screen, row and column, numbered in that order screen by screen.
void order_auto(bool rows_first) {
    auto key = [rows_first](const design_rec& r) {
        int32_t a = rows_first ? r.row : r.col, b = rows_first ? r.col : r.row;
        return int32_t{r.screen} * 10000 + a * 100 + b;
    };
    std::stable_sort(design_list.recs.begin(), design_list.recs.end(),
                     [&key](const design_rec& a, const design_rec& b) { return key(a) < key(b); });
    uint16_t n = 1;
    for (int s = 1; s <= design_screens(); ++s)
        for (design_rec& r : design_list.recs)
            if (r.kind == 0 && r.screen == s) r.order = n++;
    sort_by_order();
}

// The records of the current screen that the manual order visits (extra fields passed over).
std::vector<size_t> screen_prompts() {
    std::vector<size_t> v;
    for (size_t i = 0; i < design_list.recs.size(); ++i)
        if (design_list.recs[i].kind == 0 && on_screen(design_list.recs[i])) v.push_back(i);
    return v;
}

int number_col(const design_rec& r) { return r.col > pages.page_cols - 3 ? pages.page_cols - 2 : r.col; }

void show_numbers() {
    paintwin_scope w;
    if (!w) return;
    for (size_t i : screen_prompts()) {
        const design_rec& r = design_list.recs[i];
        if (int v = view_row_of(r.row)) print_w(v, number_col(r), 5, "%-3d", r.order);
    }
}

// The order field over the record's number: the ending key.
int edit_number(design_rec& r) {
    show_page_rows(r.row, r.row);
    show_numbers();
    show_record(r);
    // The field starts empty over the number shown: what is typed replaces it, and an empty
    // entry (or 0) keeps it.
    char value[8] = "";
    inpfld f;
    f.row = static_cast<int16_t>(to_view_row(r.row));
    f.col = static_cast<int16_t>(number_col(r));
    f.value = value;
    f.mask = "ZZ9";
    f.help = HELP_ORDER_NUMBER;
    f.maxlen = 3;
    f.kind = FK_NUMERIC;
    int k = get_field(&f, K_ESC, K_TAB, K_UP, K_DOWN, 0);
    value[3] = '\0';
    int n = std::atoi(value);
    if (n > 0) r.order = static_cast<uint16_t>(n);
    return k;
}

}  // namespace

void renumber_design() {
    std::vector<order_item> items;
    for (design_rec& r : design_list.recs) items.push_back({r.screen, r.kind == 0, &r.order});
    renumber_items(items, design_screens());
}

void order_auto_rc() { order_auto(true); }
void order_auto_cr() { order_auto(false); }

void order_manual() {
    select_w(&view.paint_handle);
    paint_status(" ORDER ");
    renumber_design();
    std::vector<size_t> visit = screen_prompts();
    size_t at = 0;
    while (!visit.empty()) {
        select_w(&view.paint_handle);
        load_page();
        int k = edit_number(design_list.recs[visit[at]]);
        if (k == K_ESC) break;
        if (k == K_TAB || k == K_UP) at = at == 0 ? visit.size() - 1 : at - 1;
        else at = at + 1 == visit.size() ? 0 : at + 1;
    }
    select_w(&view.paint_handle);
    load_page();
    renumber_design();
    sort_by_order();
    paint_status(" ELEMENTS ");
}

}  // namespace korva
