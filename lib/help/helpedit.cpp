// Editing help messages with an outside editor and compacting the help files (see helpedit.h).
#include "help/helpedit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "foundation/chain.h"
#include "foundation/envfile.h"
#include "foundation/memory.h"
#include "foundation/recfile.h"
#include "foundation/strings.h"
#include "help/helpfile.h"
#include "help/popup.h"
#include "platform/dosfile.h"
#include "platform/safesave.h"
#include "platform/tempfile.h"
#include "screen/boxes.h"
#include "screen/field.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/text.h"
#include "screen/window.h"

namespace korva {

namespace {

// The editor a Linux user has named for programs: $VISUAL, else $EDITOR, as one program name
// that fits the setting (a path too long for it gives its last part, which the PATH search
// finds). A command with arguments cannot be run by its name alone and is passed over.
std::string user_editor() {
    for (const char* setting : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(setting);
        if (!value || !*value) continue;
        std::string name = value;
        if (name.find_first_of(" \t") != std::string::npos) continue;
        if (name.size() > size_t(ENV_EDITLEN) && name.find('/') != std::string::npos)
            name = name.substr(name.rfind('/') + 1);
        if (!name.empty() && name.size() <= size_t(ENV_EDITLEN)) return name;
    }
    return {};
}

// The editor selection: a small dialog editing the editor setting (kept for the run; the
// environment file is not written). The field starts with the user's editor, still to be
// accepted or changed; Esc leaves the setting empty.
void ask_editor() {
    creat_w(9, 30, 7, 20);
    frame_w(0, 5);
    hbar_w(3, 1, 5, 20);
    puts_w(2, 2, 2, " Editor Selection ");
    puts_w(5, 3, 1, "Name: ");
    // The field's own keys: the pop-up's bar (F2 Choices, scrolling) does not apply here.
    keys_w(K_ENTER, key_labels[LBL_ACCEPT], K_ESC, key_labels[LBL_EXIT], 0);
    char name[ENV_EDITLEN + 1];
    copy_max(name, user_editor().c_str(), ENV_EDITLEN);
    inpfld f;
    f.row = 5;
    f.col = 9;
    f.value = name;
    f.mask = "BVVVVVVVVV";
    f.help = EDITOR_HELP;
    f.maxlen = ENV_EDITLEN;
    if (get_field(&f, 0) != K_ESC) copy_max(env_editor, name, ENV_EDITLEN);
    delete_w();
}

// The state of the message open in the pop-up, kept while another message of the same files is
// shown over it, and given back with its line index built again.
class open_message_keep {
public:
    open_message_keep()
        : msg_(help_msg), rec_(help_rec), hdr_(help_hdr), lines_(help_lines), top_(help_top), hofs_(help_hofs) {}
    ~open_message_keep() {
        build_help_ndxfile(msg_);
        help_msg = msg_;
        help_rec = rec_;
        help_hdr = hdr_;
        help_lines = lines_;
        help_top = top_;
        help_hofs = hofs_;
    }
    open_message_keep(const open_message_keep&) = delete;
    open_message_keep& operator=(const open_message_keep&) = delete;
    int16_t msg() const { return msg_; }

private:
    int16_t msg_;
    hlpndx rec_;
    hlphdr hdr_;
    int16_t lines_, top_, hofs_;
};

struct read_run {
    int key = 0;
    bool done = false;
};
const key_row<read_run> read_keys[] = {
    {K_ESC, [](read_run& r) { r.done = true; }},
    {K_ENTER, [](read_run& r) { r.done = true; }},
};

// The lines of the message whose line index is built, in a framed box until Esc or Enter.
void show_lines() {
    std::string text;
    char line[256];
    for (int k = 1; k < help_lines; ++k) {
        fetch_line(k, line, sizeof line);
        // The text starts after the header's own line end.
        if (text.empty() && !line[0]) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    int rows = 3, cols = 1;
    text_box(&rows, &cols, text.empty() ? " " : text.c_str());
    keys_w(K_ESC, key_labels[LBL_EXIT], 0);
    zone_scope zones;
    read_run run;
    while (!run.done) {
        run.key = get_key();
        if (run.key == M_PRESS || run.key == M_RELEASE) {
            hit_region(nullptr, run.key);
            continue;
        }
        act_on_key(read_keys, run);
    }
    delete_w();
}

// The text as the help file keeps it: CR LF line ends, and no form feed or Ctrl-Z inside (a
// form feed would end the message there, and the next rebuild would take the rest for a header).
std::string stored_text(const std::string& edited) {
    std::string out;
    out.reserve(edited.size() + edited.size() / 16);
    for (char c : edited) {
        if (c == '\r' || c == '\f' || c == '\x1a') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Copies one message (header and text up to its form feed) from the open text file to out,
// ending it with a form feed; the text length written, or -1 on a failure.
int32_t copy_message(int32_t offset, dos_stream* out) {
    if (dos_fseek(help_fp, offset, DOS_SEEK_SET) != 0) return -1;
    int32_t count = 0;
    int c;
    while ((c = dos_getc(help_fp)) >= 0 && c != '\f') {
        if (dos_putc(c, out) < 0) return -1;
        ++count;
    }
    if (dos_putc('\f', out) < 0) return -1;
    return count + 1 - HELP_HDRLEN;
}

}  // namespace

void field_help(int16_t n) {
    if (!help_fp || n < 1 || !help_exists(n)) return;
    const open_message_keep keep;
    // The open message is locked for its edit already.
    const bool other = n != keep.msg();
    if (other && !lock_help(n, 1)) return;
    help_msg = n;
    if (read_index(n) && read_hdr(&help_rec) && build_help_ndxfile(n)) show_lines();
    if (other) lock_help(n, 0);
}

int invoke_editor() {
    std::string temp;
    int16_t h = dos_create_private("", "ph", "", &temp);
    if (h < 0) {
        report_error("invoke_editor(): cannot create a temporary file");
        return 0;
    }
    dos_close(h);
    if (!env_editor[0]) ask_editor();
    if (!env_editor[0] || !helptofile(temp.c_str())) {
        dos_unlink(temp.c_str());
        return 0;
    }
    // The editor is started with an argument vector: its name and the file, never a command line.
    if (run_shell(env_editor, temp.c_str(), nullptr) == -1) {
        dos_unlink(temp.c_str());
        return 0;
    }
    // Every failure of filetohelp has given its own message already.
    filetohelp(temp.c_str());
    dos_unlink(temp.c_str());
    return 1;
}

int helptofile(const char* name) {
    dos_stream* out = dos_fopen(name, "wb");
    if (!out) {
        report_error("helptofile(): can not open text file");
        return 0;
    }
    if (!read_index(help_msg) || help_rec.length == 0 ||
        dos_fseek(help_fp, help_rec.offset + HELP_HDRLEN, DOS_SEEK_SET) != 0) {
        dos_fclose(out);
        return 0;
    }
    // The editor gets Linux line ends; the stored text keeps the DOS ones.
    int c;
    bool ok = true;
    while ((c = dos_getc(help_fp)) >= 0 && c != '\f')
        if (c != '\r' && dos_putc(c, out) < 0) ok = false;
    if (dos_fclose(out) != 0) ok = false;
    if (!ok) report_error("helptofile(): can not write text file");
    return ok ? 1 : 0;
}

int filetohelp(const char* name) {
    dos_stream* in = dos_fopen(name, "rb");
    if (!in) {
        report_error("filetohelp(): can not open text file");
        return 0;
    }
    std::string edited;
    char buf[4096];
    size_t got;
    while ((got = dos_fread(buf, sizeof buf, in)) > 0) edited.append(buf, got);
    dos_fclose(in);
    std::string text = stored_text(edited);
    if (text.size() + 1 > 0xFFFF) {
        report_error("The help text is too long (%zu characters)", text.size());
        return 0;
    }

    // The new version goes in whole and the index points at it before the old one is marked:
    // a run cut off anywhere in between leaves one of the two current, never neither.
    const hlpndx old = help_rec;
    text += '\f';
    std::string why;
    if (!append_help(help_msg, text, &why)) {
        // One message for the edit that could not be stored; the old version stays current.
        help_rec = old;
        report_error("Help file %s.hlp was not changed:\n%s", help_file_base.c_str(), why.c_str());
        return 0;
    }
    if (!mark_hdr(&old)) return 0;
    hlpndx garbage;
    get_garbage(&garbage);
    // The counter is 16 bits wide: it stops at its top rather than wrapping to a small count.
    garbage.length = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{garbage.length} + old.length, 0xFFFF));
    put_garbage(&garbage);

    lock_help(help_msg, 0);
    if (!eat_garbage(help_file_base.c_str())) {
        report_error("filetohelp(): got FALSE from eat_garbage()");
        return 0;
    }
    lock_help(help_msg, 2);
    drop_tdx();
    if (!open_tdx() || !build_help_ndxfile(help_msg)) {
        report_error("filetohelp(): build_help_ndxfile failed");
        return 0;
    }
    return 1;
}

int eat_garbage(const char* base) {
    hlpndx garbage;
    get_garbage(&garbage);
    int32_t length = help_text_length();
    if (length < 0) return 0;
    if (length / 5 > garbage.length) return 1;

    // Both files are rewritten whole through the safe save: until both are in place the old
    // ones stay as they were, and a failure keeps them.
    std::string text_name = std::string(base) + ".hlp", ndx_name = std::string(base) + ".ndx";
    // A compaction that cannot be made (a full disk) changes nothing: the edit is stored, the old
    // files stay open, and the next edit tries again.
    auto not_compacted = [&](dos_save* a, dos_save* b) {
        const std::string reason = dos_error_reason();
        dos_save_abort(a);
        dos_save_abort(b);
        report_error("The help files %s were not compacted:\n%s", base, reason.c_str());
        return 1;
    };
    dos_save st, sn;
    if (dos_save_begin(text_name.c_str(), &st) != 0 || dos_save_begin(ndx_name.c_str(), &sn) != 0)
        return not_compacted(&st, &sn);
    dos_stream* out = dos_fopen(st.temp.c_str(), "wb");
    int16_t ndx = -1;
    if (out) openf_save(sn.temp.c_str(), HELP_RECLEN, &ndx, OPEN_INDEX);
    bool ok = out && ndx >= 0;
    if (ok) {
        uint8_t rec[HELP_RECLEN];
        encode_ndx(hlpndx{0, 0}, rec);
        put_rec(ndx, 0, rec);
        int32_t at = 0;
        for (int n = 1; ok && read_index(n); ++n) {
            int32_t len = copy_message(help_rec.offset, out);
            if (len < 0 || len > 0xFFFF) {
                ok = false;
                break;
            }
            encode_ndx(hlpndx{at, static_cast<uint16_t>(len)}, rec);
            put_rec(ndx, n, rec);
            at += HELP_HDRLEN + len;
        }
    }
    if (out && dos_fclose(out) != 0) ok = false;
    if (ndx >= 0 && recf_failed(ndx)) ok = false;  // a full disk fails the compaction, not the program
    if (ndx >= 0) closef(ndx);
    // The two files go in together (the text first); should a run end between the two renames,
    // the next opening finds that the old index does not fit the new text and rebuilds it.
    if (!ok) return not_compacted(&st, &sn);
    // The open files stay the old pair until both new ones are in place, so a failure leaves the
    // pop-up reading what it read.
    if (dos_save_commit_pair(&st, &sn) != 0) return not_compacted(&st, &sn);
    closef(help_ndx);
    help_ndx = -1;
    dos_fclose(help_fp);
    help_fp = nullptr;
    if (openf(ndx_name.c_str(), OPEN_INDEX, HELP_RECLEN, &help_ndx) < 0) help_ndx = -1;
    help_fp = dos_fopen(text_name.c_str(), "r+b");
    return help_fp ? 1 : 0;
}

}  // namespace korva
