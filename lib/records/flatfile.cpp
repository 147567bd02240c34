// The built-in back end. Each open slot holds the file's bytes in memory; reads and searches
// work on them and every write goes to the file first and to memory after, so memory never
// holds what the file does not. Look-ups in match mode keep an index from key value to record
// numbers, which gives the first match in file order as a scan would, without the scan.
#include "records/flatfile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/memory.h"
#include "platform/dosfile.h"
#include "records/dblayer.h"

namespace korva {

namespace {

// The first segment of the current key, cut to the record.
struct segment {
    int start = 0;
    int len = 0;
    int type = -1;  // -1: no field of the table
    bool operator==(const segment&) const = default;
};

struct flatfile {
    int64_t cur_offset = 0;
    int32_t next_rec = -1;
    int32_t saved_next = -1;
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> data;  // the file's bytes
    // Key value -> record numbers holding it, for the segment it was built on.
    bool indexed = false;
    segment idx_seg;
    std::unordered_map<std::string, std::set<int32_t>> index;
};

flatfile files[MAX_DBFILES];

int reclen_of(int16_t fd) { return dbfiles[fd].reclen; }

int32_t full_records(int16_t fd) {
    int n = reclen_of(fd);
    return n ? static_cast<int32_t>(files[fd].data.size() / static_cast<size_t>(n)) : 0;
}

void handle_check(int16_t fd) {
    if (fd < 0 || fd >= MAX_DBFILES || dbfiles[fd].handle < 0)
        fatal("Invalid file descriptor in GET_REC");
}

bool key_segment(int16_t fd, segment& s) {
    const dbfile& f = dbfiles[fd];
    if (!f.keys || f.curkey >= f.nkeys) return false;
    const keyinfo& k = f.keys[f.curkey];
    s.start = std::clamp<int>(k.segstart[0], 0, f.reclen);
    s.len = std::clamp<int>(k.seglen[0], 0, f.reclen - s.start);
    int fld = k.segfld[0];
    s.type = f.fields && fld >= 0 && fld < f.nfields ? f.fields[fld].fldtype : -1;
    return true;
}

// The bytes of a record's segment that a match compares: a text up to its first NUL.
std::string seg_value(const segment& s, const uint8_t* rec) {
    const uint8_t* p = rec + s.start;
    size_t n = static_cast<size_t>(s.len);
    if (s.type == CHRTYP) n = strnlen(reinterpret_cast<const char*>(p), n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

const uint8_t* record(int16_t fd, int32_t k) {
    return files[fd].data.data() + static_cast<size_t>(k) * static_cast<size_t>(reclen_of(fd));
}

void index_remove(int16_t fd, int32_t first, int32_t last) {
    flatfile& ff = files[fd];
    if (!ff.indexed) return;
    for (int32_t k = first; k <= last && k < full_records(fd); ++k) {
        auto it = ff.index.find(seg_value(ff.idx_seg, record(fd, k)));
        if (it == ff.index.end()) continue;
        it->second.erase(k);
        if (it->second.empty()) ff.index.erase(it);
    }
}

void index_add(int16_t fd, int32_t first, int32_t last) {
    flatfile& ff = files[fd];
    if (!ff.indexed) return;
    for (int32_t k = first; k <= last && k < full_records(fd); ++k)
        ff.index[seg_value(ff.idx_seg, record(fd, k))].insert(k);
}

void build_index(int16_t fd, const segment& s) {
    flatfile& ff = files[fd];
    ff.index.clear();
    ff.idx_seg = s;
    ff.indexed = true;
    index_add(fd, 0, full_records(fd) - 1);
}

// Reads the record at a byte offset into the buffer: 0, -1 for a position before the file,
// DB_NOMORE for a record that is not all there.
int16_t read_at(int16_t fd, int64_t offset) {
    flatfile& ff = files[fd];
    const size_t n = static_cast<size_t>(reclen_of(fd));
    if (offset < 0) return -1;
    if (static_cast<uint64_t>(offset) + n > ff.data.size()) return DB_NOMORE;
    std::memcpy(ff.buffer.data(), ff.data.data() + offset, n);
    return 0;
}

// Writes one record's bytes at an offset, to the file and then to memory. 0, or -1 when the
// file took fewer bytes (memory then holds exactly what the file took).
int16_t write_at(int16_t fd, int64_t offset, const uint8_t* bytes) {
    flatfile& ff = files[fd];
    const int n = reclen_of(fd);
    const int16_t h = dbfiles[fd].handle;
    if (offset < 0 || offset > INT32_MAX - n) return -1;
    if (dos_seek(h, static_cast<int32_t>(offset), DOS_SEEK_SET) != offset) return -1;
    int32_t w = dos_write(h, bytes, static_cast<uint32_t>(n));
    if (w <= 0) return -1;
    const int32_t first = static_cast<int32_t>(offset / n);
    const int32_t last = static_cast<int32_t>((offset + w - 1) / n);
    const size_t end = static_cast<size_t>(offset) + static_cast<size_t>(w);
    // A record rewritten whole with its key as it was (an update) stays where the index has it.
    const segment& key = ff.idx_seg;
    const bool key_kept = ff.indexed && w == n && offset % n == 0 && end <= ff.data.size() &&
                          std::memcmp(ff.data.data() + offset + key.start, bytes + key.start,
                                      static_cast<size_t>(key.len)) == 0;
    if (!key_kept) index_remove(fd, first, last);
    if (ff.data.size() < end) ff.data.resize(end);
    std::memcpy(ff.data.data() + offset, bytes, static_cast<size_t>(w));
    if (!key_kept) index_add(fd, first, last);
    return w == n ? 0 : -1;
}

bool deleted(int16_t fd) {
    const std::vector<uint8_t>& b = files[fd].buffer;
    return std::all_of(b.begin(), b.end(), [](uint8_t c) { return c == 0; });
}

void copy_out(int16_t fd, void* rec) {
    std::memcpy(rec, files[fd].buffer.data(), static_cast<size_t>(reclen_of(fd)));
}

// Match mode 0: the record's segment is not below the target.
bool not_below(const segment& s, const uint8_t* rec, const uint8_t* target, size_t tlen) {
    const uint8_t* a = rec + s.start;
    const uint8_t* b = target + s.start;
    switch (s.type) {
        case CHRTYP:
        case DATTYP:
            return std::memcmp(a, b, tlen) >= 0;
        case INTTYP:
            return s.len >= 2 && get16s(a) >= get16s(b);
        case LNGTYP:
        case DATLNG:
            return s.len >= 4 && get32s(a) >= get32s(b);
        case FLTTYP: {
            if (s.len < 4) return false;
            float x, y;
            uint32_t u = get32(a), v = get32(b);
            std::memcpy(&x, &u, 4);
            std::memcpy(&y, &v, 4);
            return x >= y;
        }
        case DBLTYP: {
            if (s.len < 8) return false;
            uint64_t u = get32(a) | (static_cast<uint64_t>(get32(a + 4)) << 32);
            uint64_t v = get32(b) | (static_cast<uint64_t>(get32(b + 4)) << 32);
            double x, y;
            std::memcpy(&x, &u, 8);
            std::memcpy(&y, &v, 8);
            return x >= y;
        }
        default:
            return false;
    }
}

int16_t op_nothing(int16_t, void*) { return 0; }

int16_t op_init2(int16_t, void*) {
    // Slots in use keep their files; a second start must not cut them off.
    for (int16_t i = 0; i < MAX_DBFILES; ++i)
        if (!dbfiles[i].open) dbfiles[i].handle = -1;
    return 0;
}

int16_t op_open(int16_t fd, void*) {
    dbfile& f = dbfiles[fd];
    flatfile& ff = files[fd];
    const char* name = f.name.c_str();
    if (f.mode & 2) dos_unlink(name);
    const int gather = (f.mode & DB_GATHER) ? DOS_GATHER : 0;
    int16_t h = dos_open(name, DOS_RDWR | gather);
    if (h < 0) h = dos_open(name, DOS_RDWR | DOS_CREATE | gather);
    if (h < 0) {
        report_error("File %s does not exist", name);
        return -1;
    }
    int32_t len = dos_filelength(h);
    std::vector<uint8_t> data(len > 0 ? static_cast<size_t>(len) : 0);
    if (len < 0 || dos_seek(h, 0, DOS_SEEK_SET) != 0 ||
        dos_read(h, data.data(), static_cast<uint32_t>(data.size())) != len || f.reclen == 0) {
        dos_close(h);
        report_error("File %s does not exist", name);
        return -1;
    }
    // A file cut short in a record (a copy broken off, a full disk) keeps its whole records;
    // the bytes past the last one are never read as a record, and new records go on the
    // record boundary over them.
    if (const size_t tail = data.size() % static_cast<size_t>(f.reclen))
        report_error("File %s ends %d byte(s) past its last whole record;\nthose bytes are ignored",
                     name, static_cast<int>(tail));
    f.handle = h;
    ff = flatfile{};
    ff.data = std::move(data);
    ff.buffer.assign(f.reclen, 0);
    ff.next_rec = -1;
    return 0;
}

int16_t op_close(int16_t fd, void*) {
    if (dbfiles[fd].handle >= 0) dos_close(dbfiles[fd].handle);
    dbfiles[fd].handle = -1;
    files[fd] = flatfile{};
    return 0;
}

int16_t op_find(int16_t fd, void* p) {
    handle_check(fd);
    flatfile& ff = files[fd];
    const auto* target = static_cast<const uint8_t*>(p);
    segment s;
    const int32_t n = full_records(fd);
    if (!key_segment(fd, s)) {
        ff.next_rec = n;
        return DB_NOTFOUND;
    }
    int32_t hit = -1;
    if (dbfiles[fd].match != 0) {
        if (!ff.indexed || !(ff.idx_seg == s)) build_index(fd, s);
        auto it = ff.index.find(seg_value(s, target));
        if (it != ff.index.end() && !it->second.empty()) hit = *it->second.begin();
    } else {
        const size_t tlen = seg_value(s, target).size();
        for (int32_t k = 0; k < n && hit < 0; ++k)
            if (not_below(s, record(fd, k), target, tlen)) hit = k;
    }
    if (hit < 0) {
        ff.next_rec = n;
        return DB_NOTFOUND;
    }
    ff.next_rec = hit + 1;
    ff.cur_offset = static_cast<int64_t>(hit) * reclen_of(fd);
    read_at(fd, ff.cur_offset);
    copy_out(fd, p);
    return 0;
}

// NEXT from the current position; the caller has saved next_rec.
int16_t step_next(int16_t fd, void* p) {
    flatfile& ff = files[fd];
    segment s;
    const bool match = dbfiles[fd].match != 0 && key_segment(fd, s);
    const std::string want = match ? seg_value(s, static_cast<const uint8_t*>(p)) : std::string();
    for (;;) {
        if (read_at(fd, static_cast<int64_t>(ff.next_rec) * reclen_of(fd)) != 0) {
            ff.next_rec = ff.saved_next;
            return DB_NOMORE;
        }
        ++ff.next_rec;
        if (match && seg_value(s, ff.buffer.data()) != want) continue;
        if (deleted(fd)) continue;
        copy_out(fd, p);
        return 0;
    }
}

int16_t op_next(int16_t fd, void* p) {
    handle_check(fd);
    files[fd].saved_next = files[fd].next_rec;
    return step_next(fd, p);
}

int16_t op_first(int16_t fd, void* p) {
    handle_check(fd);
    flatfile& ff = files[fd];
    int16_t r = read_at(fd, 0);
    if (r != 0) return r;
    ff.next_rec = 1;
    if (deleted(fd)) {
        ff.saved_next = ff.next_rec;
        return step_next(fd, p);
    }
    copy_out(fd, p);
    return 0;
}

int16_t op_last(int16_t fd, void* p) {
    handle_check(fd);
    flatfile& ff = files[fd];
    const int n = reclen_of(fd);
    ff.cur_offset = static_cast<int64_t>(full_records(fd)) * n;
    if (ff.cur_offset == 0) return DB_NOMORE;
    do {
        ff.cur_offset -= n;
        if (ff.cur_offset < 0) return DB_NOMORE;
        int16_t r = read_at(fd, ff.cur_offset);
        if (r != 0) return r;
    } while (deleted(fd));
    copy_out(fd, p);
    ff.next_rec = static_cast<int32_t>(ff.cur_offset / n + 1);
    return 0;
}

int16_t op_prev(int16_t fd, void* p) {
    handle_check(fd);
    files[fd].saved_next = files[fd].next_rec;
    flatfile& ff = files[fd];
    do {
        ff.next_rec -= 2;
        if (ff.next_rec < 0 || read_at(fd, static_cast<int64_t>(ff.next_rec) * reclen_of(fd)) != 0) {
            ff.next_rec = ff.saved_next;
            return DB_NOPRIOR;
        }
        ++ff.next_rec;
    } while (deleted(fd));
    copy_out(fd, p);
    return 0;
}

int16_t op_add(int16_t fd, void* p) {
    flatfile& ff = files[fd];
    ff.cur_offset = static_cast<int64_t>(full_records(fd)) * reclen_of(fd);
    return write_at(fd, ff.cur_offset, static_cast<const uint8_t*>(p));
}

int16_t op_upd(int16_t fd, void* p) {
    flatfile& ff = files[fd];
    return write_at(fd, (static_cast<int64_t>(ff.next_rec) - 1) * reclen_of(fd),
                    static_cast<const uint8_t*>(p));
}

int16_t op_del(int16_t fd, void*) {
    flatfile& ff = files[fd];
    std::fill(ff.buffer.begin(), ff.buffer.end(), 0);
    return write_at(fd, (static_cast<int64_t>(ff.next_rec) - 1) * reclen_of(fd), ff.buffer.data());
}

int16_t op_reread(int16_t fd, void*) {
    files[fd].next_rec = files[fd].saved_next;
    return 0;
}

}  // namespace

void load_flatdb(int16_t dbid) {
    dbops* row = db_row(dbid);
    if (!row) return;
    static const struct {
        int slot;
        dbfunc fn;
    } ops[] = {
        {dbop::INIT2, op_init2},   {dbop::OPEN, op_open},     {dbop::CLOSE, op_close},
        {dbop::ADD, op_add},       {dbop::DEL, op_del},       {dbop::FIND, op_find},
        {dbop::FRST, op_first},    {dbop::LAST, op_last},     {dbop::LOCK, op_nothing},
        {dbop::NEXT, op_next},     {dbop::PREV, op_prev},     {dbop::RELEASE, op_nothing},
        {dbop::UPD, op_upd},       {14, op_nothing},          {dbop::INIT1, op_nothing},
        {16, op_nothing},          {17, op_nothing},          {18, op_nothing},
        {dbop::SETKEY, op_nothing}, {dbop::REREAD, op_reread}, {dbop::FILEINIT, op_nothing},
    };
    for (const auto& o : ops) row->op[o.slot] = o.fn;
}

int16_t flat_flush(int16_t fd) {
    if (fd < 0 || fd >= MAX_DBFILES || dbfiles[fd].handle < 0) return 0;
    return static_cast<int16_t>(dos_flush(dbfiles[fd].handle));
}

flatpos flat_position(int16_t fd) {
    if (fd < 0 || fd >= MAX_DBFILES) return {0, -1, -1};
    return {files[fd].cur_offset, files[fd].next_rec, files[fd].saved_next};
}

}  // namespace korva
