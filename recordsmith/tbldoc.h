// The table definition document of the current table: a cover page, the table header, the
// element listing of the plain fields, the key definitions and the segmented-key descriptions,
// printed through the print dialog and report loop of lib/print over the field list.
#pragma once
#include <cstdint>

namespace korva {

// The Document action of the table program.
void act_document();
// The print dialog over the field list.
void print_table_doc();

// The report loop's callbacks.
void doc_cover();
void doc_heading(int16_t* page, int16_t* line);
void doc_line(int16_t* line, void* item);

}  // namespace korva
