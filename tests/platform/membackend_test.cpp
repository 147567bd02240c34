// The BIOS calls answered by the memory backend: video memory, cursor, data area, keyboard and
// mouse queues, and the loud end of a test whose input runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace korva {
namespace {

regs call10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    int10(r);
    return r;
}

regs call33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    int33(r);
    return r;
}

TEST(MemoryVideo, ModeSegmentAndDataArea) {
    mem_reset();
    regs r = call10(0x0F00);
    EXPECT_EQ(r.al(), 3);
    EXPECT_EQ(r.ah(), 80);
    EXPECT_EQ(r.bh(), 0);
    EXPECT_EQ(bda_byte(0x84), 24);
    EXPECT_EQ(bda_word(0x4A), 80);
    video_ram(SEG_COLOUR)[2 * 80 + 5] = 0x1E41;
    EXPECT_EQ(mem_cell(2, 5), 0x1E41);
    video_ram(SEG_MONO)[0] = 0x7041;  // not shown in mode 3
    EXPECT_EQ(mem_cell(0, 0), 0x0720);

    mem_reset(7);
    EXPECT_EQ(call10(0x0F00).al(), 7);
    video_ram(SEG_MONO)[80] = 0x0742;
    EXPECT_EQ(mem_cell(1, 0), 0x0742);
}

// The record of stored cells that lets the terminal compare only them: a row's span grows to take
// in every store, the BIOS scroll counts as a store, the segment not shown is not recorded, and a
// reset or a segment handed out whole counts as every cell.
TEST(MemoryVideo, StoredCellsAreRecordedForTheTerminal) {
    auto spans = [](const cell_spans& sp) {
        std::vector<std::string> out;
        for (int r = 0; r < VIDEO_ROWS; ++r)
            if (sp.any(r))
                out.push_back(std::to_string(r) + ":" + std::to_string(sp.first[r]) + "-" + std::to_string(sp.end[r]));
        return out;
    };
    using rows = std::vector<std::string>;
    mem_reset();
    EXPECT_EQ(spans(video_take_stored()).size(), size_t(VIDEO_ROWS)) << "a reset shows every cell anew";
    EXPECT_EQ(spans(video_take_stored()), rows{}) << "taking starts afresh";

    video_span(SEG_COLOUR, 3, 10, 14)[0] = 0x1E41;
    EXPECT_EQ(mem_cell(3, 10), 0x1E41);
    video_span(SEG_COLOUR, 3, 20, 21);
    video_span(SEG_COLOUR, 3, 12, 13);
    video_span(SEG_COLOUR, 24, 79, 80);
    video_span(SEG_MONO, 5, 0, 80);  // not shown in mode 3
    call10(0x0601, 0x0700, 0x0502, 0x0709);  // rows 5-7, columns 2-9 up one line
    EXPECT_EQ(spans(video_take_stored()), (rows{"3:10-21", "5:2-10", "6:2-10", "7:2-10", "24:79-80"}));

    video_ram(SEG_COLOUR);
    EXPECT_EQ(spans(video_take_stored()).size(), size_t(VIDEO_ROWS));
    EXPECT_EQ(spans(video_take_stored()).size(), size_t(VIDEO_ROWS)) << "its holder may store at any time";
    mem_reset();
    video_take_stored();
    EXPECT_EQ(spans(video_take_stored()), rows{});
}

TEST(MemoryVideo, CursorShapeAndPosition) {
    mem_reset();
    EXPECT_EQ(call10(0x0300).cx, 0x0607);  // start-up shape
    call10(0x0100, 0, 0x2000);
    call10(0x0200, 0, 0, 0x0517);          // row 5, column 23
    regs r = call10(0x0300);
    EXPECT_EQ(r.cx, 0x2000);
    EXPECT_EQ(r.dx, 0x0517);
    EXPECT_EQ(mem_cursor_shape(), 0x2000);
    EXPECT_EQ(mem_cursor_row(), 5);
    EXPECT_EQ(mem_cursor_col(), 23);
}

TEST(MemoryVideo, ScrollAndClearWindow) {
    mem_reset();
    uint16_t* v = video_ram(SEG_COLOUR);
    for (int row = 0; row < 4; ++row) v[row * 80 + 1] = uint16_t(0x0700 | ('a' + row));
    call10(0x0601, 0x1700, 0x0001, 0x0301);  // up one line, rows 0-3 of column 1
    EXPECT_EQ(mem_cell(0, 1), 0x0762);
    EXPECT_EQ(mem_cell(2, 1), 0x0764);
    EXPECT_EQ(mem_cell(3, 1), 0x1720);
    call10(0x0701, 0x3000, 0x0001, 0x0301);  // down one line
    EXPECT_EQ(mem_cell(0, 1), 0x3020);
    EXPECT_EQ(mem_cell(1, 1), 0x0762);
    call10(0x0700, 0x0700, 0x0000, 0x184F);  // AL 0 clears the whole screen
    for (int row = 0; row < 25; ++row) EXPECT_EQ(mem_cell(row, 1), 0x0720);
    EXPECT_EQ(mem_cell(24, 79), 0x0720);
}

TEST(MemoryKeyboard, QueueInOrderAndReadyDoesNotTake) {
    mem_reset();
    mem_push_key(0x1C0D);
    mem_push_key(0x4800);
    regs r;
    r.ax = 0x0100;
    int16(r);
    EXPECT_EQ(r.ax, 0x1C0D);
    r.ax = 0x0000;
    int16(r);
    EXPECT_EQ(r.ax, 0x1C0D);
    r.ax = 0x0000;
    int16(r);
    EXPECT_EQ(r.ax, 0x4800);
    r.ax = 0x0100;
    int16(r);
    EXPECT_EQ(r.ax, 0);
}

TEST(MemoryKeyboardDeath, ReadingPastTheInputEndsLoudly) {
    EXPECT_EXIT(
        {
            mem_reset();
            regs r;
            int16(r);
        },
        ::testing::ExitedWithCode(1), "memory backend: no input left");
}

TEST(MemoryMouse, ResetShowHideCounter) {
    mem_reset();
    regs r = call33(0x0021);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    EXPECT_FALSE(mem_mouse_shown());
    call33(0x0001);
    EXPECT_TRUE(mem_mouse_shown());
    call33(0x0001);  // the counter never goes above 0
    call33(0x0002);
    EXPECT_FALSE(mem_mouse_shown());
    call33(0x0001);
    EXPECT_TRUE(mem_mouse_shown());
}

TEST(MemoryMouse, QuickClickIsSeenPressThenRelease) {
    mem_reset();
    call33(0x0000);
    mem_push_mouse(1, 80, 16);
    mem_push_mouse(0, 80, 16);
    regs r = call33(0x0003);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 80);
    EXPECT_EQ(r.dx, 16);
    r = call33(0x0006, 0);
    EXPECT_EQ(r.ax, 1);  // still down as far as the caller has seen
    EXPECT_EQ(r.bx, 0);
    r = call33(0x0003);
    EXPECT_EQ(r.bx, 0);
    r = call33(0x0006, 0);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 1);  // one release, at the click's place
    EXPECT_EQ(r.cx, 80);
    EXPECT_EQ(r.dx, 16);
    EXPECT_EQ(call33(0x0006, 0).bx, 0);  // the count is cleared by reading it
    EXPECT_EQ(call33(0x0006, 1).bx, 0);  // the right button was never let go
}

TEST(MemoryMouse, SetPositionMovesTheVirtualPointer) {
    mem_reset();
    call33(0x0000);
    regs r = call33(0x0003);
    EXPECT_EQ(r.cx, 320);  // a reset centres the pointer
    EXPECT_EQ(r.dx, 100);
    call33(0x0004, 0, 72, 40);
    r = call33(0x0003);
    EXPECT_EQ(r.cx, 72);
    EXPECT_EQ(r.dx, 40);
    call33(0x0004, 0, 5000, 5000);  // clamped to the 80 x 25 screen
    r = call33(0x0003);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 199);
}

TEST(MemoryMouseDeath, PollingWithNothingNewEndsInsteadOfSpinning) {
    EXPECT_EXIT(
        {
            mem_reset();
            call33(0x0000);
            call33(0x0003);  // answers at once with the current state
            call33(0x0003);  // nothing new: would wait
        },
        ::testing::ExitedWithCode(1), "memory backend: no input left");
}

}  // namespace
}  // namespace korva
