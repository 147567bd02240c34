// The hand-over's bytes and its memory file.
#include "platform/handoff.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace korva {

namespace {

constexpr const char* HANDOFF_VAR = "KORVA_SCREEN";
constexpr char HANDOFF_MAGIC[8] = {'K', 'V', 'S', 'C', 'R', 'N', '0', '1'};
constexpr int CELLS = VIDEO_ROWS * VIDEO_COLS;
// The terms follow the order of handoff_pack's puts. A field added there must also be added here
// and in handoff_unpack, or the size check refuses every hand-over.
constexpr size_t HANDOFF_SIZE = 8 + 1 + 2 + 1 + 1 + 4 * 4 + 1 + 1 + NCCS + 4 * 2 + CELLS * 2;

// Low byte first: put(s, 0x0607, 2) appends 07, then 06. Bits above the given byte count are
// dropped.
void put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i) & 0xFF);
}

// Moves p past what it reads and checks no bound, so the caller must have checked the length.
uint32_t get(const uint8_t*& p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(*p++) << (8 * i);
    return v;
}

}  // namespace

std::string handoff_pack(const handoff_screen& h) {
    std::string s(HANDOFF_MAGIC, sizeof HANDOFF_MAGIC);
    put(s, h.mode, 1);
    put(s, h.cursor_shape, 2);
    put(s, h.cursor_row, 1);
    put(s, h.cursor_col, 1);
    put(s, h.modes.c_iflag, 4);
    put(s, h.modes.c_oflag, 4);
    put(s, h.modes.c_cflag, 4);
    put(s, h.modes.c_lflag, 4);
    put(s, h.modes.c_line, 1);
    put(s, NCCS, 1);
    for (int i = 0; i < NCCS; ++i) put(s, h.modes.c_cc[i], 1);
    put(s, uint32_t(cfgetispeed(&h.modes)), 4);
    put(s, uint32_t(cfgetospeed(&h.modes)), 4);
    for (int i = 0; i < CELLS; ++i) put(s, h.cells[i], 2);
    return s;
}

bool handoff_unpack(const uint8_t* data, size_t n, handoff_screen& h) {
    // The exact size is tested first, which keeps memcmp and each get below within data.
    if (n != HANDOFF_SIZE || memcmp(data, HANDOFF_MAGIC, sizeof HANDOFF_MAGIC) != 0) return false;
    const uint8_t* p = data + sizeof HANDOFF_MAGIC;
    // Filled apart from h, so a refusal at the NCCS check leaves the caller's screen unchanged.
    handoff_screen r;
    r.mode = get(p, 1) == 7 ? 7 : 3;
    r.cursor_shape = uint16_t(get(p, 2));
    r.cursor_row = uint8_t(get(p, 1));
    r.cursor_col = uint8_t(get(p, 1));
    r.modes.c_iflag = get(p, 4);
    r.modes.c_oflag = get(p, 4);
    r.modes.c_cflag = get(p, 4);
    r.modes.c_lflag = get(p, 4);
    r.modes.c_line = cc_t(get(p, 1));
    if (get(p, 1) != NCCS) return false;
    for (int i = 0; i < NCCS; ++i) r.modes.c_cc[i] = cc_t(get(p, 1));
    cfsetispeed(&r.modes, speed_t(get(p, 4)));
    cfsetospeed(&r.modes, speed_t(get(p, 4)));
    for (int i = 0; i < CELLS; ++i) r.cells[i] = uint16_t(get(p, 2));
    h = r;
    return true;
}

bool handoff_publish(const std::string& bytes) {
    const int fd = memfd_create("korva-screen", 0);  // inherited by the next program on purpose
    if (fd < 0) return false;
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        close(fd);
        return false;
    }
    // The descriptor stays open on success, because the next program finds the file by this
    // number.
    setenv(HANDOFF_VAR, std::to_string(fd).c_str(), 1);
    return true;
}

bool handoff_take(handoff_screen& h) {
    const char* name = getenv(HANDOFF_VAR);
    if (!name) return false;
    char* end = nullptr;
    const long fd = strtol(name, &end, 10);
    // Refuses an empty value, trailing text such as "12x", and 0 to 2, so the standard streams are
    // not closed below.
    const bool named = *name != 0 && *end == 0 && fd >= 3 && fd <= 1 << 20;
    // Removed before the value is judged, so even a bad one is not inherited further.
    unsetenv(HANDOFF_VAR);
    if (!named) return false;
    std::string data(HANDOFF_SIZE, '\0');
    // Reads from offset 0 explicitly: the publisher's write left the descriptor's own offset at
    // the end.
    const ssize_t got = pread(int(fd), data.data(), data.size(), 0);
    close(int(fd));
    if (got != ssize_t(HANDOFF_SIZE)) return false;
    return handoff_unpack(reinterpret_cast<const uint8_t*>(data.data()), data.size(), h);
}

}  // namespace korva
