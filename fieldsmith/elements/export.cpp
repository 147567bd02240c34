// Exports of the current definition list. The whole file is composed in memory and written
// through the safe save, so an export that fails part way leaves the old file as it was.
#include "fieldsmith/elements/export.h"

#include <cstdio>
#include <cstring>

#include "fieldsmith/elements/namedialog.h"
#include "foundation/envfile.h"
#include "foundation/idents.h"
#include "foundation/lists.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "menus/listview.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "records/fldrec.h"
#include "records/seldialog.h"
#include "screen/boxes.h"
#include "screen/choice.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

constexpr int NAME_LEN = 8;

const char* export_ext = ".asc";

// Emptying the value and putting the caret back to 0 makes the next attempt start in a clear
// field; the 0 returned is the check's refusal.
int refuse(inpfld* f) {
    f->value[0] = 0;
    f->caret = 0;
    return 0;
}

// Esc passes before any test, so a half-typed name does not get in the way of leaving. check_fname
// accepts with nonzero, check_ident refuses with nonzero. The extension goes on before the
// existence test, so "parts" is looked up and returned as "parts.asc". Answering No clears name
// and extension together, so the extension is not added twice.
int check_export_name(inpfld* f) {
    if (lastkey == K_ESC) return 1;
    if (!f->value[0] || !check_fname(f->value) || check_ident(f->value)) return refuse(f);
    std::strcat(f->value, export_ext);
    if (!dos_exists(dir_file(f->value, DIR_RECORDS))) return 1;
    if (yes_no(0, "File %s already exists, overwrite it ?", f->value)) return 1;
    return refuse(f);
}

// A null pointer counts as empty text, since std::string cannot be built from null.
std::string cut(const char* s, size_t w) { return std::string(s ? s : "").substr(0, w); }

}  // namespace

int ask_export_name(const char* label, const char* ext, int help, char* out) {
    // The check gets only the field, so the extension reaches it through this variable, which must
    // be set before the dialog runs.
    export_ext = ext;
    // The value and the extension added by the check.
    static char value[NAME_LEN + 5];
    value[0] = 0;
    const name_dialog d{3, 1, 5, 32, 3, 3, label, 21, "Cccccccc", NAME_LEN, help,
                        check_export_name};
    if (run_name_dialog(d, value) == K_ESC || !value[0]) return 0;
    copy_max(out, value, NAME_LEN + 4);
    return 1;
}

std::string asc_line(const char* name, const char* desc, char type, const char* lentext,
                     const char* mask) {
    return "\"" + cut(name, 10) + "\",\"" + cut(desc, 30) + "\",\"" + std::string(1, type) +
           "\",\"" + cut(lentext, 3) + "\",\"" + cut(mask, 80) + "\"";
}

// The bytes go to the temporary file of the save, and only the commit puts them in place of the
// old contents. A failed open, short write, failed close or failed commit ends in the abort.
int save_whole_file(const char* path, const std::string& bytes) {
    dos_save s;
    if (dos_save_begin(path, &s) != 0) return -1;
    const int16_t h = dos_open(s.temp.c_str(), DOS_WRONLY | DOS_TRUNC);
    bool ok = h >= 0;
    if (ok && !bytes.empty())
        ok = dos_write(h, bytes.data(), static_cast<uint32_t>(bytes.size())) ==
             static_cast<int32_t>(bytes.size());
    // The handle is closed even after a failed write, and before the commit or abort deals with
    // the file.
    if (h >= 0 && dos_close(h) != 0) ok = false;
    if (!ok || dos_save_commit(&s) != 0) {
        dos_save_abort(&s);
        return -1;
    }
    return 0;
}

int export_asc() {
    lsthead* h = lst_head();
    if (!h || !h->first) return 0;
    char name[NAME_LEN + 5];
    if (!ask_export_name("Output File Name:", ".asc", 163, name)) return 0;
    std::string text;
    for (lstnode* n = h->first; n; n = n->next) {
        auto* r = static_cast<const fldrec*>(n->data);
        if (!r) continue;
        // The first name starting with "SegKey" ends the export, so nodes after it are not written
        // even when they are ordinary elements.
        if (std::strncmp(r->name ? r->name : "", "SegKey", 6) == 0) break;
        // Elements and fields marked for deletion are no longer part of the definition.
        if (r->mark || n->hide) continue;
        text += asc_line(r->name, r->desc, r->type, r->lentext, r->mask) + "\r\n";
    }
    if (save_whole_file(dir_file(name, DIR_RECORDS), text) != 0) {
        report_error("Export file %s could not be written", name);
        return 0;
    }
    return 1;
}

void export_by(int format) {
    if (format == EXP_ASC) export_asc();
}

}  // namespace korva
