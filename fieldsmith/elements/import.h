// Element import: which file of a format is taken (a pick list of the records directory), the
// question whether every element or only selected ones are taken, the import loop with the
// duplicate dialog for names already in the list, and how imported elements join the list (the
// element program) or are written to the element file at once (the table program, whose
// write-through flag is the list display's `table_program`). The bytes of the files are read by
// readers.h; this module turns them into elements. The table program's field import uses the
// same chosen file and element builders.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fieldsmith/elements/dbf.h"
#include "fieldsmith/elements/readers.h"
#include "records/fldrec.h"

namespace korva {

// Formats of import_by.
enum : int { IMP_DBF = 0, IMP_TPL = 1, IMP_ELT = 2, IMP_ASC = 3, IMP_NONE = 4, IMP_PARADOX = 5 };

extern int16_t import_mode;    // 1 every element, 0 selected ones (asked before each import)
extern char import_pattern[8]; // "*.dbf" ...
extern char import_name[9];    // the chosen base name, lower case
extern char import_path[13];   // the base name with the pattern's extension

// What the chosen file holds, as its reader read it, and the entry the builders read next.
struct import_source {
    std::vector<dbf_field> dbf;
    std::vector<tpl_rec> tpl;
    px_table paradox;
    std::vector<std::string> asc;
    int at = 0;
    // The entries whose skip was reported. The table program reads an entry again when it
    // imports the file into the element file on the way; the entry is not reported again.
    std::set<int> reported;
};
extern import_source isrc;

// What the import loop does with an element read from the file. ADD and UPDATE are also the add
// flag of el_put and list_put.
enum import_action : int {
    IMPORT_SAME = -2,   // the list holds the same definition: nothing is written
    IMPORT_ABORT = -1,  // the import ends here
    IMPORT_UPDATE = 0,  // the element replaces the one of its name, taking its id
    IMPORT_ADD = 1,     // the element is added as a new one
    IMPORT_IGNORE = 2,  // the element of that name stays as it is; nothing is written
};

// A builder fills a fresh element from entry isrc.at: 1 an element, 0 the end, -1 this entry
// is skipped (its message shown). A post function adjusts an element before it is written
// (existing: the element of its name, or an empty record) and gives the action to take.
using elem_reader = int (*)(fldrec* rec);
using elem_post = import_action (*)(fldrec* rec, const fldrec* existing, import_action action);

// Asks the mode, then imports the format (the element file is not saved). 0 when nothing was
// tried (Esc on the mode question, no file chosen, format 4 or unknown).
int import_by(int format);
// The mode question; 0 on Esc (the import is cancelled).
int ask_import_mode();
// Sets the pattern of the format.
void set_import_pattern(int format);
// A file of the import pattern in the records directory: 1 with name and path filled, 0 when
// cancelled or nothing chosen. A file chosen is a new source: nothing of it is reported yet.
int choose_import(int help, char* name, char* path);

// Choosing and reading each format: the count of entries, 0 when the file cannot be read or has
// no fields (after the message), -1 when cancelled.
int choose_dbf();
int choose_tpl();
int choose_asc();
int choose_paradox();
// The Linux path of the chosen file in the records directory.
std::string import_file();

void import_dbf(int n);
void import_tpl(int n);
void import_asc();
void import_paradox(int n);
// The element-file import: opens the chosen file as the source, imports, closes it. 0 when it
// could not be opened.
int import_elt();

// The loop over count entries.
void import_elems(int count, elem_reader reader, elem_post post);
int ask_include(fldrec* rec, const char* source);
// The answer for an element whose name the list holds already: existing is a copy of the
// element of that name, listed the list's own record of it, which "rename Old" renames (the
// table program writes the renamed element to the element file instead).
import_action dup_dialog(fldrec* rec, fldrec* existing, fldrec* listed, const char* source);
int same_elem(const fldrec* rec, const fldrec* existing);
void show_elem(const fldrec* rec);
// Appends the element to the current list (add) or copies it over the list's record `into`.
void list_put(fldrec* rec, int add, fldrec* into);

// The builders of each format.
int dbf_elem(fldrec* rec);
import_action dbf_post(fldrec* rec, const fldrec* existing, import_action action);
int tpl_elem(fldrec* rec);
int asc_elem(fldrec* rec);
int paradox_elem(fldrec* rec);
int elt_elem(fldrec* rec);

// The element name of a Paradox field: its first 10 characters lower-cased, blanks as '_'.
std::string paradox_name(const px_field& f);

// The rules a typed element obeys, applied to an imported one: a name that is a C identifier of
// at most 10 characters and no reserved or SQL word, a known type letter, for an alphanumeric
// type a length of 1 to 255, a mask of at most 80 characters; the description is cut to 30.
// 0 when the element is to be skipped, after one message naming the element and its source
// (the file, or "line 3 of f.asc").
int vet_element(fldrec* rec, const char* source);

}  // namespace korva
