// Table definition import: the current table's field list filled from a dBASE table (with the
// key expressions of its index files), a template (with its key markers), another table file
// of the same element file (with its keys and segmented keys), an ASCII delimited file or a
// Paradox table (with its key field count). Each field is matched by name against the element
// list; a field without an element, or whose element differs, can have the file imported into
// the element file on the spot through the element import (write-through). The files are read
// by the element module's readers (fieldsmith/elements/readers.h, import.h).
#pragma once
#include <cstdint>
#include <string>

#include "records/fldrec.h"

namespace korva {

// Kinds of import_tbl_by (and of the export, which records its own).
enum : int { TBL_DBF = 0, TBL_TPL = 1, TBL_TABLE = 2, TBL_ASC = 3, TBL_NONE = 4, TBL_PARADOX = 5 };

extern int16_t import_kind;
// While 0, a field whose element differs is questioned; 1 once the element file was imported.
extern int16_t ask_differs;

// Runs the import of the kind; 4 and -1 do nothing.
void import_tbl_by(int kind);

// Looks the record's name up in the element list; when found the element is copied into the
// record and 1 is returned.
int find_element(fldrec* r);
// The question (a format with the field's name and the element file's) and, on Yes, the import
// of the chosen file into the element file. 1 go on, 0 end the import.
int ask_element(fldrec* r, int count, const char* question);
int import_elements(int count);
// Appends a copy of the record to the field list as a new field (plain: not a key).
void import_field(fldrec* r, bool plain = true);

// The keys of a dBASE import from its index files name1.ndx, name2.ndx ...
void read_ndx_keys();
// Applies one index key expression to the field list (unique: 'U', else 'D'); 0 when a field it
// names is not in the table (the key import ends), 1 otherwise (a bad substring is reported and
// the key skipped).
int apply_ndx_key(const std::string& expr, int unique, const char* source);
// Adds a segmented key over the segments unless the list already holds one with the same
// segments; the new key, or null.
fldrec* add_imported_segkey(const int32_t* ids, const uint16_t* starts, const uint16_t* lengths,
                            int nsegs, char keytype, char keyflag);

void act_import_dbf();
void act_import_tpl();
void act_import_table();
void act_import_asc();
void act_import_paradox();

// Puts the Import and Export entries into the menu action tables.
void set_transfer_actions();

}  // namespace korva
