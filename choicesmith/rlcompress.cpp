// The screen-file packer. Lengths are checked before any read, so a damaged file gives a
// message instead of the record file manager's fatal short read.
#include "choicesmith/rlcompress.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/recfile.h"
#include "platform/dosfile.h"
#include "foundation/memory.h"

namespace korva {

namespace {

constexpr uint8_t MAGIC[RL_MAGIC_LEN] = {'R', 'L', 'E', 0};
constexpr int32_t READ_CHUNK = 4096;  // even, so pairs never straddle two reads

}  // namespace

int32_t rl_compress(int16_t dst, int16_t src, uint8_t* buf, int16_t reclen) {
    const int32_t total = sizef(src);
    if (total <= 0 || reclen <= 0) return -1;
    // The destination has record length 2, so the four magic bytes go out as records 0 and 1.
    put_rec(dst, 0, MAGIC);
    put_rec(dst, 1, MAGIC + 2);
    int32_t out = RL_MAGIC_LEN;
    std::vector<uint8_t> pairs;
    // The worst case is a record with no two equal neighbours, where each byte becomes a pair.
    // Even the largest reclen, 32767, gives 65534 bytes, which still fits the 16-bit length of the
    // write below.
    pairs.reserve(static_cast<size_t>(reclen) * 2);
    for (int32_t at = 0; at < total; at += reclen) {
        const int32_t len = std::min<int32_t>(reclen, total - at);
        abs_get_rec(src, static_cast<uint16_t>(len), at, buf);
        pairs.clear();
        // A run is cut at 255 because the count is one byte: 300 equal bytes in one record become
        // the pairs (b,255) and (b,45).
        for (int32_t i = 0; i < len;) {
            const uint8_t b = buf[i];
            int32_t n = 1;
            while (n < len - i && n < RL_MAX_RUN && buf[i + n] == b) ++n;
            pairs.push_back(b);
            pairs.push_back(static_cast<uint8_t>(n));
            i += n;
        }
        abs_put_rec(dst, static_cast<uint16_t>(pairs.size()), out, pairs.data());
        out += static_cast<int32_t>(pairs.size());
    }
    return out;
}

int rl_expand(int16_t src, int16_t dst, int16_t reclen) {
    const int32_t total = sizef(src);
    // An empty source is the one case here that returns without a message box.
    if (total <= 0) return RL_EMPTY;
    if (total < RL_MAGIC_LEN) {
        report_error("Screen file is damaged");
        return RL_DAMAGED;
    }
    if (!rl_packed(src)) {
        report_error("File NOT Compressed");
        return RL_NOT_PACKED;
    }
    // After the four-byte magic come only two-byte pairs, so a whole file has an even length.
    if (total % 2 != 0 || reclen <= 0) {
        report_error("Screen file is damaged");
        return RL_DAMAGED;
    }
    std::vector<uint8_t> rec(static_cast<size_t>(reclen) + 4);
    std::vector<uint8_t> in(READ_CHUNK);
    int32_t filled = 0, written = 0;
    for (int32_t at = RL_MAGIC_LEN; at < total;) {
        const int32_t len = std::min<int32_t>(READ_CHUNK, total - at);
        abs_get_rec(src, static_cast<uint16_t>(len), at, in.data());
        at += len;
        for (int32_t i = 0; i + 1 < len; i += 2) {
            // A run past the record's end is dropped; the packer never writes one.
            const int32_t n = std::min<int32_t>(in[i + 1], reclen - filled);
            // At the top of the loop filled is below reclen, so n is never negative. With reclen
            // 100 and 90 bytes filled, a count of 20 writes 10.
            std::memset(rec.data() + filled, in[i], static_cast<size_t>(n));
            filled += n;
            if (filled == reclen) {
                put_rec(dst, written++, rec.data());
                filled = 0;
            }
        }
    }
    // With reclen 100 and 250 bytes unpacked, two full records are out already and the last 50
    // bytes go to offset 200.
    if (filled > 0)
        abs_put_rec(dst, static_cast<uint16_t>(filled), written * static_cast<int32_t>(reclen),
                    rec.data());
    return 1;
}

int rl_expand_file(const char* src, const char* dst, int16_t reclen) {
    int16_t in = -1, out = -1;
    if (openf(src, OPEN_EXISTING, 2, &in) < 0) return RL_EMPTY;
    // The source is opened first, so a missing one leaves the old destination in place.
    dos_unlink(dst);
    if (openf(dst, OPEN_CREATE, reclen, &out) < 0) {
        closef(in);
        return RL_EMPTY;
    }
    const int r = rl_expand(in, out, reclen);
    closef(in);
    closef(out);
    return r;
}

bool rl_packed(int16_t fd) {
    uint8_t head[3];
    // The size is tested before the read, because a short read is fatal. Only the three letters
    // are compared, not the zero after them.
    return sizef(fd) >= 3 && abs_get_rec(fd, 3, 0, head) == 3 && std::memcmp(head, MAGIC, 3) == 0;
}

// The tests follow the order of those in rl_expand and must be kept in step with them.
const char* rl_problem(int16_t src) {
    const int32_t total = sizef(src);
    if (total <= 0) return "it is empty";
    if (total < RL_MAGIC_LEN) return "it is too short to hold the packed form's mark";
    if (!rl_packed(src)) return "it is not in the packed form";
    if (total % 2 != 0) return "it ends inside a pair";
    return nullptr;
}

int rl_test(int16_t fd) {
    const int32_t total = sizef(fd);
    if (total <= 0) return 0;
    if (!rl_packed(fd)) return 1;
    report_error("File IS Compressed !");
    return -1;
}

}  // namespace korva
