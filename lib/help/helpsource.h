// The plain source of a program's help messages, as shipped in data/help, and the writing of
// the help files from it. A source is lines of text: "@N" (a message number, 1 or more; the
// rest of the line names the item for the reader) starts message N, the lines up to the next
// "@" line are its text, and lines starting with "#" outside a message are comments. Trailing
// blank lines of a message are dropped. Each message gets a window sized to its text, centred.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace korva {

struct help_source_msg {
    int number = 0;
    std::vector<std::string> lines;
};

// Parses a source; false with a message naming the line on an error (a bad or repeated number).
bool parse_help_source(const std::string& text, std::map<int, help_source_msg>* msgs, std::string* error);

// Writes base.hlp and base.ndx holding messages 1 to the highest number of msgs (numbers
// without a source message get the default header and text); 1, or 0 on a failure.
int write_help_set(const char* base, const std::map<int, help_source_msg>& msgs);

}  // namespace korva
