// The element definition document: every live element of the current element file, sorted by
// name, with a cover page and a page heading, printed through the print dialog and report loop
// of lib/print. The document is read from the file into a list of its own, so the element list
// keeps its selection and any changes not saved.
#pragma once
#include <cstdint>

namespace korva {

// The Document action of the element program.
void act_document();
// Reads the document's list, runs the print dialog over it and frees the list again.
void elt_document();
// The two halves around the dialog, with the element file open: every live element of the file
// read into a list of the document's own, sorted by name, made current; then that list freed and
// the element list current again. The element list itself, with its changes, is not touched.
void elt_doc_list();
void elt_list_back();

// The report loop's callbacks.
void elt_cover();
void elt_heading(int16_t* page, int16_t* line);
void elt_line(int16_t* line, void* item);

}  // namespace korva
