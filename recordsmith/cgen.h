// C header generation: the table's .th header in the source directory, with the record
// structure, the field and key descriptor tables, the key descriptions and the offset set-up
// functions. It reads the field list (list slot 1); how the list is kept, loaded and saved
// belongs to the table file and field list modules. Lines go out through srcwrite.h.
#pragma once
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "records/fldrec.h"

namespace korva {

// The items a header is made of: the shown records of list slot 1 that are not marked deleted
// (and no segmented key that lost a segment's field), ordered as a save orders them (plain
// fields first, then segmented keys by ascending segment count, keeping the list order within
// each group). The current list slot is kept.
std::vector<const fldrec*> header_items();

// The first reason why the items cannot become compilable C, or an empty text: a field whose
// type letter has no C type, or a name that is not a C identifier.
std::string header_problem(const char* name, const std::vector<const fldrec*>& items);

// Writes the whole header for a table of that (lower-case) name to an open stream.
void write_header(dos_stream* out, const char* name, const std::vector<const fldrec*>& items);

// Lower-cases name in place and writes name.th into the source directory from the field list.
// A file that cannot be created is skipped silently; items that cannot become C are reported in
// an error box and no file is written. A segmented key left out for a lost segment is named in
// an error box. Returns 1 when the header was written.
int gen_header(char* name);
// gen_header's file written into a save's temporary and left for the caller to commit (with the
// table, as a pair); 1, or 0 after its message with the save ended.
int gen_header_begin(char* name, dos_save* s);

}  // namespace korva
