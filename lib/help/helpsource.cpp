// Help sources and the help files written from them (see helpsource.h).
#include "help/helpsource.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/recfile.h"
#include "help/helpfile.h"
#include "platform/dosfile.h"
#include "screen/video.h"

namespace korva {

namespace {

constexpr int MIN_WIDTH = 30;

// The window of a shipped message: the text with a blank column each side inside the frame,
// the empty first line, the text, and one row for "*** End of Help ***", centred above the key bar.
hlphdr layout_for(const help_source_msg& m) {
    hlphdr h = default_hdr();
    size_t widest = 0;
    for (const std::string& l : m.lines) widest = std::max(widest, l.size());
    int width = std::clamp(static_cast<int>(widest) + 4, MIN_WIDTH, static_cast<int>(scr_cols));
    int height = std::clamp(static_cast<int>(m.lines.size()) + 5, HELP_MIN_ROWS, scr_rows - 1);
    h.width = static_cast<int16_t>(width);
    h.height = static_cast<int16_t>(height);
    h.row = static_cast<int16_t>(std::max(1, (scr_rows - 1 - height) / 2 + 1));
    h.col = static_cast<int16_t>((scr_cols - width) / 2 + 1);
    h.box_colour = 5;
    h.text_colour = 1;
    return h;
}

std::string text_for(const help_source_msg& m) {
    std::string t = "\r\n";
    for (const std::string& l : m.lines) {
        if (!l.empty()) t += ' ';
        t += l;
        t += "\r\n";
    }
    t += '\f';
    return t;
}

}  // namespace

bool parse_help_source(const std::string& text, std::map<int, help_source_msg>* msgs, std::string* error) {
    msgs->clear();
    help_source_msg* cur = nullptr;
    size_t pos = 0;
    int lineno = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '@') {
            char* stop = nullptr;
            long n = std::strtol(line.c_str() + 1, &stop, 10);
            if (stop == line.c_str() + 1 || n < 1 || n > 0x7FFF || (*stop && *stop != ' ')) {
                *error = "line " + std::to_string(lineno) + ": bad message number";
                return false;
            }
            if (msgs->count(static_cast<int>(n))) {
                *error = "line " + std::to_string(lineno) + ": message " + std::to_string(n) + " given twice";
                return false;
            }
            cur = &(*msgs)[static_cast<int>(n)];
            cur->number = static_cast<int>(n);
            continue;
        }
        if (!cur) {
            if (line.empty() || line[0] == '#') continue;
            *error = "line " + std::to_string(lineno) + ": text before the first message";
            return false;
        }
        cur->lines.push_back(line);
    }
    for (auto& [n, m] : *msgs)
        while (!m.lines.empty() && m.lines.back().find_first_not_of(' ') == std::string::npos) m.lines.pop_back();
    return true;
}

int write_help_set(const char* base, const std::map<int, help_source_msg>& msgs) {
    if (!create_help(base)) return 0;
    int last = msgs.empty() ? 0 : msgs.rbegin()->first;
    for (int n = 1; n <= last; ++n) {
        auto it = msgs.find(n);
        std::string text;
        if (it == msgs.end()) {
            help_hdr = default_hdr();
            text = HELP_DEFAULT_TEXT;
        } else {
            help_hdr = layout_for(it->second);
            text = text_for(it->second);
        }
        if (!append_help(n, text)) {
            close_help();
            return 0;
        }
    }
    // The index is written last, so that it is never older than the text (which would make the
    // programs rebuild it).
    int ok = dos_fclose(help_fp) == 0;
    help_fp = nullptr;
    hlpndx zero{0, 0};
    put_garbage(&zero);
    close_help();
    return ok;
}

}  // namespace korva
