// Exports of a definition list: the output file name dialog shared by the exports (a name
// checked as a file name and an identifier, the extension added, an existing file replaced only
// after a question), and the ASCII delimited export of the current list, written whole through
// the safe save so that a failed write keeps the old file.
#pragma once
#include <string>

namespace korva {

// Formats of export_by.
enum : int { EXP_ASC = 0 };

// Runs the export of the format; other values do nothing.
void export_by(int format);
// The ASCII delimited export of the current list: one line per record up to the first
// segmented-key pseudo-field. 1 written, 0 nothing written (cancelled, empty list or a failure
// that was reported).
int export_asc();

// The name dialog: a window at row 3, column 1 with the label and an 8-character name field
// (help number help). The accepted name with the extension (".asc") goes into out, 13 bytes.
// 0 on Esc.
int ask_export_name(const char* label, const char* ext, int help, char* out);

// The export line of one element: five quoted fields, no line end.
std::string asc_line(const char* name, const char* desc, char type, const char* lentext,
                     const char* mask);

// Writes bytes as the whole new contents of the file (a Linux or DOS path) through the safe
// save; 0 done, -1 after nothing was changed.
int save_whole_file(const char* path, const std::string& bytes);

}  // namespace korva
