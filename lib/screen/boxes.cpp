// Message boxes: a framed window centred on the screen and sized to its text, with "\n"
// breaking lines and "^" switching the highlight. The box never grows beyond the screen; a
// longer text is cut at the bottom frame. Button labels come from the environment file and
// are drawn as text.
#include "screen/boxes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/envfile.h"
#include "screen/choice.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/text.h"
#include "screen/video.h"
#include "screen/window.h"

namespace korva {

namespace {

// Formats into buf; returns false (after writing the text to the error stream) while no
// window exists.
bool format_box(char* buf, const char* fmt, va_list ap) {
    vsnprintf(buf, BOX_BUF, fmt, ap);
    if (screen_state.initialised) return true;
    fputs(buf, stderr);
    fputc('\n', stderr);
    fflush(stderr);
    return false;
}

int label_len(int i) { return static_cast<int>(strlen(key_labels[i])); }

// A box with a row of buttons (labels of key_labels) under the text; returns the choice.
int button_box(const char* text, const int* labels, int n, int min_width) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += label_len(labels[i]);
    int rows = 5, cols = std::max(min_width, total + n - 1);
    text_box(&rows, &cols, text);
    optinfo opts[4] = {};
    int col = std::max(2, (cols - (total + 2 * (n - 1))) / 2 + 1);
    for (int i = 0; i < n; ++i) {
        opts[i] = {static_cast<int16_t>(rows - 1), static_cast<int16_t>(col), key_labels[labels[i]]};
        col += label_len(labels[i]) + 2;
    }
    opts[n] = {2, 1, nullptr};
    int choice = get_choice(opts, 0, -1);
    delete_w();
    return choice;
}

}  // namespace

void text_box(int* rows, int* cols, const char* text) {
    int breaks = 0, longest = 0, len = 0;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == 0) {
            longest = std::max(longest, len);
            len = 0;
            if (!*p) break;
            ++breaks;
        } else if (*p != '^') {
            ++len;
        }
    }
    int width = std::min(std::max(*cols, longest), scr_cols - 4);
    if (width < 1) width = 1;
    int extra = 0;
    len = 0;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == 0) {
            if (len > width) extra += (len - 1) / width;
            len = 0;
            if (!*p) break;
        } else if (*p != '^') {
            ++len;
        }
    }
    int height = std::min(*rows + breaks + extra, static_cast<int>(scr_rows));
    int wide = width + 4;
    *rows = height;
    *cols = wide;

    creat_w(scr_rows / 2 - (height / 2 - 1), scr_cols / 2 - (wide / 2 - 1), height, wide);
    clear_w(2, ' ');
    frame_w(0, 2);
    int r = 2, c = 3;
    uint8_t colour = 2;
    for (const char* p = text; *p && r < height; ++p) {
        if (*p == '\n') {
            ++r;
            c = 3;
        } else if (*p == '^') {
            colour = colour == 2 ? 5 : 2;
        } else {
            if (c > wide - 2) {
                ++r;
                c = 3;
                if (r >= height) break;
            }
            put_w(r, c++, colour, static_cast<uint8_t>(*p));
        }
    }
}

int error_box(const char* fmt, ...) {
    char buf[BOX_BUF];
    va_list ap;
    va_start(ap, fmt);
    bool windows = format_box(buf, fmt, ap);
    va_end(ap);
    if (!windows) return 1;
    int rows = 5, cols = 2;
    text_box(&rows, &cols, buf);
    keys_w(K_ENTER, key_labels[LBL_SELECT], 0);
    printc_w(rows - 1, 1, 1, cols, "%s", key_labels[LBL_OK]);
    cursor_w(rows - 1, cols / 2);
    for (;;) {
        int k = get_key();
        if (k == 0 || k == K_ENTER || k == K_ESC || k == M_RELEASE || k == 'o' || k == 'O') break;
    }
    delete_w();
    return 1;
}

int info_box(const char* fmt, ...) {
    char buf[BOX_BUF];
    va_list ap;
    va_start(ap, fmt);
    bool windows = format_box(buf, fmt, ap);
    va_end(ap);
    if (!windows) return 0;
    int rows = 3, cols = 1;
    text_box(&rows, &cols, buf);
    refresh_w();
    delete_w();
    return 0;
}

namespace {

const int yes_no_labels[] = {LBL_YES, LBL_NO, LBL_CANCEL};

// A question box over the formatted text with the first n of Yes, No, Cancel: 1 Yes, 0 No, -1
// for Cancel, K_ESC or K_TAB, and while no window exists (nothing can be asked, and the action
// does not go on).
int ask_box(int n, int min_width, const char* fmt, va_list ap) {
    char buf[BOX_BUF];
    if (!format_box(buf, fmt, ap)) return -1;
    const int choice = button_box(buf, yes_no_labels, n, min_width);
    return choice == 0 ? 1 : choice == 1 ? 0 : -1;
}

}  // namespace

int yes_no(int, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int answer = ask_box(2, 6, fmt, ap);
    va_end(ap);
    return answer == 1 ? 1 : 0;
}

int yes_no_esc(int, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int answer = ask_box(2, 6, fmt, ap);
    va_end(ap);
    return answer;
}

int yes_no_cancel(int, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int answer = ask_box(3, 13, fmt, ap);
    va_end(ap);
    return answer;
}

void ring_bell() {
    refresh_w();
    fputc(7, stdout);
    fflush(stdout);
}

void error_report(const char* text) { error_box("%s", text); }

}  // namespace korva
