// The extended error of the DOS file services, the critical-error hook and the loop that runs
// their POSIX calls (doscall.h).
#include "platform/doscall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace korva {

criterr_handler criterr_fn = nullptr;

namespace doscall {

namespace {

dos_exterr last_error;
int last_errno = 0;  // the Linux error behind last_error, for the reason a message gives

// Whole-file saves in progress, and whether the critical-error handler has been answered
// during them: a save asks it once; after a fail the save's later writes fail quietly, so a
// full disk is one question, not one per record.
int saves_open = 0;
bool save_crit_answered = false;

// Whether an error is a critical one (the handler is asked): always, never, or only on a
// character device. A full disk or a file-size limit is no critical error on a file: DOS gives
// the write back short and the program says why; on a printer the same error is its paper.
enum class crit { no, yes, device };

// What a failing POSIX call means to DOS. A code of 0 takes the code from the operation kind
// (EIO: read fault on a read, write fault on a write, general failure otherwise).
struct errno_row {
    int err;
    int16_t code;
    uint8_t eclass;
    uint8_t action;
    crit critical;
};
constexpr errno_row errno_table[] = {
    {ENOENT, DOSERR_NOFILE, 8, 3, crit::no},
    {ENOTDIR, DOSERR_NOPATH, 8, 3, crit::no},
    {ENAMETOOLONG, DOSERR_NOPATH, 8, 3, crit::no},
    {ELOOP, DOSERR_NOPATH, 8, 3, crit::no},
    {EACCES, DOSERR_ACCESS, 3, 3, crit::no},
    {EPERM, DOSERR_ACCESS, 3, 3, crit::no},
    {EISDIR, DOSERR_ACCESS, 3, 3, crit::no},
    {ETXTBSY, DOSERR_ACCESS, 3, 3, crit::no},
    {ENOTEMPTY, DOSERR_ACCESS, 3, 3, crit::no},
    {EBUSY, DOSERR_ACCESS, 2, 2, crit::no},
    {EEXIST, DOSERR_EXISTS, 12, 3, crit::no},
    {EMFILE, DOSERR_TOOMANY, 1, 4, crit::no},
    {ENFILE, DOSERR_TOOMANY, 1, 4, crit::no},
    {EBADF, DOSERR_HANDLE, 7, 4, crit::no},
    {ENOMEM, DOSERR_MEMORY, 1, 4, crit::no},
    {EXDEV, DOSERR_DEVICE, 13, 3, crit::no},
    {EROFS, DOSERR_WRPROTECT, 11, 7, crit::yes},
    {ENXIO, DOSERR_NOTREADY, 11, 7, crit::yes},
    {ENODEV, DOSERR_NOTREADY, 11, 7, crit::yes},
    {ENOMEDIUM, DOSERR_NOTREADY, 11, 7, crit::yes},
    {EMEDIUMTYPE, DOSERR_MEDIUM, 11, 7, crit::yes},
    {ENOSPC, DOSERR_WRFAULT, 1, 7, crit::device},
    {EDQUOT, DOSERR_WRFAULT, 1, 7, crit::device},
    {EFBIG, DOSERR_WRFAULT, 1, 7, crit::device},  // a file-size limit fails the write like a full disk
    {EIO, 0, 5, 7, crit::yes},
};

}  // namespace

bool set_error(int e, op kind, uint8_t locus) {
    const errno_row* row = nullptr;
    for (const auto& r : errno_table)
        if (r.err == e) row = &r;
    dos_exterr x;
    bool critical = false;
    if (row && row->critical == crit::device && locus != LOCUS_SERIAL) {
        x.code = DOSERR_DISKFULL;
        x.eclass = 1;
        x.action = 4;
    } else if (row) {
        x.code = row->code;
        if (x.code == 0) x.code = kind == op::read ? int16_t(DOSERR_RDFAULT) : kind == op::write ? int16_t(DOSERR_WRFAULT) : int16_t(DOSERR_GENERAL);
        x.eclass = row->eclass;
        x.action = row->action;
        critical = row->critical != crit::no;
    } else {
        x.code = DOSERR_FUNCTION;
        x.eclass = 7;
        x.action = 4;
    }
    x.locus = e == ENOMEM ? uint8_t(LOCUS_MEMORY) : locus;
    last_error = x;
    last_errno = e;
    return critical;
}

void set_dos_error(int16_t code, uint8_t eclass) {
    last_error = dos_exterr{code, eclass, 3, LOCUS_BLOCK};
    last_errno = 0;
}

uint8_t handle_locus(int fd) {
    const int saved = errno;
    struct stat st;
    const bool serial = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    errno = saved;
    return serial ? uint8_t(LOCUS_SERIAL) : uint8_t(LOCUS_BLOCK);
}

// "File not found" becomes "path not found" when the directory part does not exist, as DOS
// tells the two apart.
void refine_not_found(const std::string& path) {
    if (last_error.code != DOSERR_NOFILE) return;
    struct errno_keeper {
        int saved = errno;
        ~errno_keeper() { errno = saved; }
    } keep;
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return;
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) last_error.code = DOSERR_NOPATH;
}

void missing_is_path() {
    if (last_error.code == DOSERR_NOFILE) last_error.code = DOSERR_NOPATH;
}

bool handler_says_retry() {
    if (!criterr_fn || (saves_open > 0 && save_crit_answered)) return false;
    if (criterr_fn(last_error) == CRIT_RETRY) return true;
    if (saves_open > 0) save_crit_answered = true;
    return false;
}

void save_opened() {
    if (saves_open++ == 0) save_crit_answered = false;
}

void save_closed() {
    if (saves_open > 0) --saves_open;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool fill_stat(const std::string& path, dos_stat_t* out) {
    struct stat st;
    if (posix_call(op::other, LOCUS_BLOCK, [&] { return stat(path.c_str(), &st); }) != 0) {
        refine_not_found(path);
        return false;
    }
    dos_stat_t r;
    if (S_ISDIR(st.st_mode)) {
        r.attrib = ATTR_DIR;
    } else {
        r.attrib = ATTR_ARCHIVE;
        r.size = st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
    }
    if (access(path.c_str(), W_OK) != 0) r.attrib |= ATTR_RDONLY;
    r.mtime = int64_t(st.st_mtim.tv_sec);
    *out = r;
    return true;
}

}  // namespace doscall

using namespace doscall;

dos_exterr dos_extended_error() { return last_error; }

const char* dos_error_reason() {
    static const struct {
        int err;
        const char* text;
    } reasons[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk quota is used up"},
        {EFBIG, "the file is larger than the system allows"},
        {EROFS, "the disk is write-protected"},
        {EACCES, "access is denied"},
        {EPERM, "access is denied"},
        {EIO, "the disk could not be read or written"},
        {ENOENT, "the file or directory does not exist"},
        {ENOTDIR, "the directory does not exist"},
        {EMFILE, "too many files are open"},
        {ENFILE, "too many files are open"},
    };
    for (const auto& r : reasons)
        if (r.err == last_errno) return r.text;
    switch (last_error.code) {
        case DOSERR_NOFILE: return "the file does not exist";
        case DOSERR_NOPATH: return "the directory does not exist";
        case DOSERR_ACCESS: return "access is denied";
        case DOSERR_EXISTS: return "the file exists";
        default: return "the disk could not be written";
    }
}

}  // namespace korva
