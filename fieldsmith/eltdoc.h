// The element definition document: every live element of the current element file, sorted by
// name, with a cover page and a page heading, printed through the print dialog and report loop
// of lib/print. The element list is replaced by the whole file while it prints and rebuilt
// with its own selection afterwards.
#pragma once
#include <cstdint>

namespace korva {

// The Document action of the element program.
void act_document();
// Builds the document list, runs the print dialog over it, rebuilds the list.
void elt_document();
// The two halves around the dialog, with the element file open: slot 0 filled with every live
// element sorted by name (1 when the list held records before), and the list built again
// with its own selection.
int elt_doc_list();
void elt_list_back(int had_records);

// The report loop's callbacks.
void elt_cover();
void elt_heading(int16_t* page, int16_t* line);
void elt_line(int16_t* line, void* item);

}  // namespace korva
