// The screen handed across execv: the bytes read back as they were written, and bytes that are
// not a whole hand-over of this build are refused without touching what the caller holds.
#include "platform/handoff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korva {
namespace {

// One valid hand-over serves both tests: the round trip checks these values again, and the refusal
// cases damage its packed bytes.
handoff_screen sample() {
    handoff_screen h;
    h.mode = 7;
    h.cursor_shape = 0x2000;
    h.cursor_row = 23;
    h.cursor_col = 79;
    h.modes.c_iflag = ICRNL | IXON;
    h.modes.c_lflag = ICANON | ECHO | ISIG;
    h.modes.c_cc[VINTR] = 3;
    cfsetispeed(&h.modes, B38400);
    cfsetospeed(&h.modes, B38400);
    // The low byte counts up and wraps: cell 0 is 0x1700, cell 255 is 0x17FF and cell 256 is
    // 0x1700 again, so cells shifted by one would not compare equal.
    for (int i = 0; i < VIDEO_ROWS * VIDEO_COLS; ++i) h.cells[i] = uint16_t(0x1700 + i % 256);
    return h;
}

TEST(Handoff, BytesReadBackAsWritten) {
    const handoff_screen h = sample();
    const std::string bytes = handoff_pack(h);
    handoff_screen back;
    ASSERT_TRUE(handoff_unpack(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back));
    EXPECT_EQ(back.mode, 7);
    EXPECT_EQ(back.cursor_shape, 0x2000);
    EXPECT_EQ(back.cursor_row, 23);
    EXPECT_EQ(back.cursor_col, 79);
    EXPECT_EQ(back.modes.c_iflag, h.modes.c_iflag);
    EXPECT_EQ(back.modes.c_lflag, h.modes.c_lflag);
    EXPECT_EQ(back.modes.c_cc[VINTR], 3);
    EXPECT_EQ(cfgetospeed(&back.modes), B38400);
    EXPECT_EQ(std::memcmp(back.cells, h.cells, sizeof h.cells), 0);
}

TEST(Handoff, DamagedBytesAreRefusedAndLeaveTheScreenAlone) {
    const std::string good = handoff_pack(sample());
    // The first three cases have the wrong size. The last two keep the size and change eight bytes
    // at the start or the one at offset 30, so only the content can give them away.
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte more", good + "x"},
        {"another magic", "XXXXXXXX" + good.substr(8)},
        {"another terminal layout", good.substr(0, 30) + char(NCCS + 1) + good.substr(31)},
    };
    for (const auto& c : cases) {
        handoff_screen h;
        // A marker that differs from the 23 in the packed sample, so a row copied before the
        // refusal would show.
        h.cursor_row = 5;
        EXPECT_FALSE(handoff_unpack(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), h)) << c.what;
        EXPECT_EQ(h.cursor_row, 5) << c.what;
    }
}

}  // namespace
}  // namespace korva
