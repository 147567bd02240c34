// The name chooser and the key-match prompt: the layout of names in columns of ten, kept on the
// screen whatever the number and length of the names, and the two-option match prompt with its
// remembered answer. Choosing is get_choice's (lib/screen).
#include "menus/namechoose.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int PER_COLUMN = 10;
constexpr int CUT_ABOVE = 20;  // with more names than this, names are cut to CUT_LEN
constexpr int CUT_LEN = 10;
constexpr int NAME_HELP = 2;
constexpr int MATCH_HELP = 3;

int16_t match_answer = 0;  // the last answer of the key-match prompt

void titled_box(int row, int col, int rows, int cols, const char* title) {
    creat_w(row, col, rows, cols);
    frame_w(0, 5);
    printc_w(1, 1, 5, cols, "%s", title);
}

}  // namespace

int match_prompt(int row, int col, int16_t* match) {
    optinfo opts[] = {
        {2, 2, "Partial Key Match"},
        {3, 2, "Exact Key Match  "},
        {1, 2, nullptr},
    };
    titled_box(row, col, 4, 20, " Type of Match ");
    int r = get_choice(opts, match_answer, MATCH_HELP);
    delete_w();
    if (r < 0) {
        match_answer = 0;
        return 0;
    }
    match_answer = static_cast<int16_t>(r);
    *match = match_answer;
    return 1;
}

int choose_name(const char* const* names, int count, const char* title, int default_index,
                int16_t* match) {
    if (count <= 0) return 0;
    bool ask_match = match && *match >= 0;
    if (count == 1) {
        if (ask_match) match_prompt(10, 30, match);
        return default_index + 1;
    }

    // Copies of the names, cut where the layout needs it; the caller's strings stay as they are.
    std::vector<std::string> shown(names, names + count);
    int longest = 1;
    for (const std::string& s : shown) longest = std::max<int>(longest, s.size());
    if (count > CUT_ABOVE) longest = std::min(longest, CUT_LEN);
    longest = std::min<int>(longest, scr_cols - 3);
    int max_columns = std::max(1, (scr_cols - 1) / (longest + 1));
    int n = std::min(count, max_columns * PER_COLUMN);
    shown.resize(n);
    for (std::string& s : shown)
        if (static_cast<int>(s.size()) > longest) s.resize(longest);

    std::vector<optinfo> opts(n + 1);
    for (int i = 0; i < n; ++i)
        opts[i] = {static_cast<int16_t>(i % PER_COLUMN + 2),
                   static_cast<int16_t>(i / PER_COLUMN * (longest + 1) + 2), shown[i].c_str()};
    opts[n] = {1, 2, nullptr};

    int columns = (n + PER_COLUMN - 1) / PER_COLUMN;
    int title_len = title ? static_cast<int>(strlen(title)) : 0;
    int width = std::max(columns * (longest + 1) + 1, title_len + 2);
    width = std::min<int>(width, scr_cols);
    int height = n > PER_COLUMN ? PER_COLUMN + 2 : n + 2;
    int left = std::max(1, 40 - width / 2);
    if (left + width - 1 > scr_cols) left = scr_cols - width + 1;

    titled_box(8, left, height, width, title ? title : "");
    int start = default_index >= 0 && default_index < n ? default_index : 0;
    int r = get_choice(opts.data(), start, NAME_HELP);
    delete_w();
    if (r < 0) return default_index + 1;
    if (ask_match) match_prompt(10, 30, match);
    return r + 1;
}

}  // namespace korva
