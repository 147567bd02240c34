// Buffered DOS streams over the file handles (dosstream.h).
#include "platform/dosstream.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/doscall.h"

namespace korva {

using namespace doscall;

// One buffer serves both directions, and state says which one it holds now. start_read and
// start_write switch it over, and a seek puts it back to idle. The position the caller sees comes
// from base plus the buffer indexes, not from the handle's own offset, which runs ahead when
// reading and lags behind when writing.
struct dos_stream {
    int16_t fd = -1;
    bool text = true;
    bool can_read = false, can_write = false, append = false;
    enum { idle, reading, writing } state = idle;
    unsigned char buf[4096];
    size_t pos = 0, len = 0;  // reading: unread bytes are buf[pos, len); writing: buf[0, len) pending
    int64_t base = 0;         // file offset of buf[0]
    // One byte pushed back by dos_ungetc, or -1; it is kept outside buf, so the buffered file data
    // is never altered.
    int unget = -1;
    // eof is cleared by a seek, a pushed-back byte or a switch to writing. err stays set once
    // raised and makes dos_fclose return -1.
    bool eof = false, err = false;
    bool write_failed = false;  // a write failed: later ones are refused without touching the file
};

namespace {

int flush_out(dos_stream* s) {
    if (s->state != dos_stream::writing || s->len == 0) return 0;
    if (s->write_failed) return -1;
    int32_t n = dos_write(s->fd, s->buf, uint32_t(s->len));
    // After a short write the written part is removed and base moves with it, so the position
    // stays right: with 1000 of 4096 bytes written, 3096 stay pending at base + 1000.
    if (n != int32_t(s->len)) {
        s->err = true;
        s->write_failed = true;
        if (n > 0) {
            std::memmove(s->buf, s->buf + n, s->len - size_t(n));
            s->len -= size_t(n);
            s->base += n;
        }
        return -1;
    }
    s->base += n;
    s->len = 0;
    return 0;
}

int64_t logical_pos(dos_stream* s) {
    switch (s->state) {
        // The handle already stands at the end of the buffered block, so its offset can't be used.
        // With base 4096 and pos 10 the position is 4106, or 4105 while a byte is pushed back.
        case dos_stream::reading: return s->base + int64_t(s->pos) - (s->unget >= 0 ? 1 : 0);
        case dos_stream::writing: return s->base + int64_t(s->len);
        default: return lseek(s->fd, 0, SEEK_CUR);
    }
}

bool start_read(dos_stream* s) {
    if (!s->can_read) {
        s->err = true;
        return false;
    }
    if (s->state == dos_stream::reading) return true;
    // If pending bytes can't be written the stream stays in writing state, so they are not
    // discarded by the switch.
    if (s->state == dos_stream::writing && flush_out(s) != 0) return false;
    // After the flush base lies just past the last byte written, which is where reading goes on.
    int64_t at = s->state == dos_stream::writing ? s->base : lseek(s->fd, 0, SEEK_CUR);
    if (s->append) lseek(s->fd, off_t(at), SEEK_SET);
    s->base = at < 0 ? 0 : at;
    s->pos = s->len = 0;
    s->state = dos_stream::reading;
    return true;
}

bool start_write(dos_stream* s) {
    if (!s->can_write) {
        s->err = true;
        return false;
    }
    if (s->state == dos_stream::writing) return true;
    int64_t at;
    if (s->append) {
        // Appended data goes to the end wherever reading had got to, so base is taken from there.
        at = lseek(s->fd, 0, SEEK_END);
    } else if (s->state == dos_stream::reading) {
        at = logical_pos(s);
        // Reading ahead has moved the handle past what the caller consumed. After 10 bytes of a
        // 4096-byte block the write must land at offset 10, not at 4096.
        lseek(s->fd, off_t(at), SEEK_SET);
    } else {
        at = lseek(s->fd, 0, SEEK_CUR);
    }
    s->base = at < 0 ? 0 : at;
    s->pos = s->len = 0;
    s->unget = -1;
    s->eof = false;
    s->state = dos_stream::writing;
    return true;
}

// The next byte of the file as it is, or -1; peek leaves it unread.
int raw_byte(dos_stream* s, bool peek) {
    if (s->pos == s->len) {
        // base moves over the used-up block before the next read, so that base + pos stays the
        // file position even when that read gives nothing.
        s->base += int64_t(s->len);
        s->pos = s->len = 0;
        int32_t n = dos_read(s->fd, s->buf, sizeof s->buf);
        // Both an error and the end of the file return -1; only err tells them apart.
        if (n < 0) s->err = true;
        if (n <= 0) return -1;
        s->len = size_t(n);
    }
    return peek ? s->buf[s->pos] : s->buf[s->pos++];
}

int put_raw(dos_stream* s, unsigned char c) {
    if (s->write_failed) return -1;
    // The buffer goes out when a byte no longer fits, not when it becomes full. A full disk may
    // therefore show only in a later call, at the latest in dos_fclose.
    if (s->len == sizeof s->buf && flush_out(s) != 0) return -1;
    s->buf[s->len++] = c;
    return c;
}

}  // namespace

// Streams are text unless the mode has 'b'. "r+" opens for both directions without DOS_CREATE, so
// the file must exist, while "w+" creates or empties it.
dos_stream* dos_fopen(const char* name, const char* mode) {
    if (!mode || !std::strchr("rwa", mode[0])) {
        set_dos_error(DOSERR_FUNCTION, 7);
        return nullptr;
    }
    bool update = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    int flags = update ? DOS_RDWR : mode[0] == 'r' ? DOS_RDONLY : DOS_WRONLY;
    if (mode[0] == 'w') flags |= DOS_CREATE | DOS_TRUNC;
    if (mode[0] == 'a') flags |= DOS_CREATE | DOS_APPEND;
    int16_t fd = dos_open(name, flags);
    if (fd < 0) return nullptr;
    auto* s = new dos_stream;
    s->fd = fd;
    s->text = !binary;
    s->can_read = mode[0] == 'r' || update;
    s->can_write = mode[0] != 'r' || update;
    s->append = mode[0] == 'a';
    return s;
}

// The handle is closed and the stream freed even when the flush fails, so the pointer is dead
// after any result. An error from any earlier call also gives -1, so a writer may check just this
// result.
int dos_fclose(dos_stream* s) {
    if (!s) return -1;
    int r = flush_out(s);
    if (dos_close(s->fd) != 0) r = -1;
    if (s->err) r = -1;
    delete s;
    return r;
}

int dos_getc(dos_stream* s) {
    // A pushed-back byte comes before the end-of-file test and is not translated again.
    if (s->unget >= 0) {
        int c = s->unget;
        s->unget = -1;
        return c;
    }
    if (s->eof || !start_read(s)) return -1;
    int c = raw_byte(s, false);
    if (c < 0) {
        s->eof = true;
        return -1;
    }
    if (s->text) {
        if (c == 0x1A) {  // Ctrl-Z ends a text file; it stays unread
            // The byte was just taken from this buffer, so pos is at least 1 and can step back.
            --s->pos;
            s->eof = true;
            return -1;
        }
        // Only the pair CR LF becomes '\n'; a lone CR is returned as it is. The peek may refill
        // the buffer, which is harmless because the CR is already in c.
        if (c == '\r' && raw_byte(s, true) == '\n') c = raw_byte(s, false);
    }
    return c;
}

// Holds one byte only: a second call before the next read is refused. The switch to reading comes
// first because logical_pos counts the pushed-back byte only in that state.
int dos_ungetc(int c, dos_stream* s) {
    if (c < 0 || s->unget >= 0 || !start_read(s)) return -1;
    s->unget = c & 0xFF;
    s->eof = false;
    return s->unget;
}

// Keeps the '\n' and stores at most n - 1 characters, so a longer line continues in the next call.
// Null means that no character was stored.
char* dos_gets(char* buf, int n, dos_stream* s) {
    if (n <= 0) return nullptr;
    int k = 0;
    while (k < n - 1) {
        int c = dos_getc(s);
        if (c < 0) break;
        buf[k++] = char(c);
        if (c == '\n') break;
    }
    buf[k] = 0;
    return k == 0 ? nullptr : buf;
}

// In text mode '\n' goes out as CR LF, so the file position moves by two for it.
int dos_putc(int c, dos_stream* s) {
    if (!start_write(s)) return -1;
    unsigned char b = static_cast<unsigned char>(c);
    if (s->text && b == '\n' && put_raw(s, '\r') < 0) return -1;
    return put_raw(s, b);
}

int dos_puts(const char* str, dos_stream* s) {
    for (; *str; ++str)
        if (dos_putc(static_cast<unsigned char>(*str), s) < 0) return -1;
    return 0;
}

int dos_printf(dos_stream* s, const char* fmt, ...) {
    va_list ap, ap2;
    va_start(ap, fmt);
    // The measuring pass uses up ap, so the second pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return -1;
    }
    std::vector<char> text(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, ap2);
    va_end(ap2);
    // The terminating NUL is not written, and the result counts characters before '\n' is
    // expanded.
    return dos_fwrite(text.data(), size_t(n), s) == size_t(n) ? n : -1;
}

// Goes through dos_getc, so in text mode CR LF counts as one byte and Ctrl-Z ends the read early.
size_t dos_fread(void* buf, size_t n, dos_stream* s) {
    auto* p = static_cast<unsigned char*>(buf);
    size_t k = 0;
    for (; k < n; ++k) {
        int c = dos_getc(s);
        if (c < 0) break;
        p[k] = static_cast<unsigned char>(c);
    }
    return k;
}

// Counts the caller's bytes, not added CRs; a counted byte may still be waiting in the buffer.
size_t dos_fwrite(const void* buf, size_t n, dos_stream* s) {
    auto* p = static_cast<const unsigned char*>(buf);
    size_t k = 0;
    for (; k < n; ++k)
        if (dos_putc(p[k], s) < 0) break;
    return k;
}

int dos_fflush(dos_stream* s) { return flush_out(s); }

int32_t dos_ftell(dos_stream* s) {
    int64_t p = logical_pos(s);
    // A position beyond 2 GB - 1 is reported as INT32_MAX.
    return p < 0 ? -1 : p > INT32_MAX ? INT32_MAX : int32_t(p);
}

int dos_fseek(dos_stream* s, int32_t offset, int whence) {
    int64_t target;
    // Taken from the logical position, which includes bytes still buffered: after reading 10
    // bytes, an offset of 5 leads to 15.
    if (whence == DOS_SEEK_CUR) target = logical_pos(s) + offset;
    else if (whence == DOS_SEEK_END) target = -1;
    else target = offset;
    // Pending bytes belong at the old position and must go out before the handle moves; this also
    // makes DOS_SEEK_END count them.
    if (flush_out(s) != 0) return -1;
    int32_t r = whence == DOS_SEEK_END ? dos_seek(s->fd, offset, DOS_SEEK_END)
                                        : target < 0 || target > INT32_MAX ? -1
                                                                           : dos_seek(s->fd, int32_t(target), DOS_SEEK_SET);
    if (r < 0) return -1;
    // Whatever was read ahead or pushed back belongs to the old position and is dropped; the next
    // read or write picks its direction afresh.
    s->state = dos_stream::idle;
    s->pos = s->len = 0;
    s->base = r;
    s->unget = -1;
    s->eof = false;
    return 0;
}

bool dos_feof(dos_stream* s) { return s->eof; }
bool dos_ferror(dos_stream* s) { return s->err; }
int16_t dos_fileno(dos_stream* s) { return s->fd; }

}  // namespace korva
