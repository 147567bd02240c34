// The critical-error handler on the memory backend: the notice box as it stands in video memory
// while the handler waits for Enter, the cells put back afterwards, the fail and retry answers,
// the serial printer checks, and a real failing write retried through the DOS file layer.
#include "foundation/critical.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_X = 0x2D78;

uint16_t* screen() {
    korva::regs r;
    r.ax = 0x0F00;
    korva::int10(r);
    return korva::video_ram(r.al() == 7 ? korva::SEG_MONO : korva::SEG_COLOUR);
}

// A screen where every cell differs from its neighbours, so a cell put back in the wrong place
// shows.
std::vector<uint16_t> fill_pattern() {
    std::vector<uint16_t> cells(korva::VIDEO_ROWS * korva::VIDEO_COLS);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = uint16_t(('A' + i % 26) | ((i * 7) & 0x7F) << 8);
    std::copy(cells.begin(), cells.end(), screen());
    return cells;
}

bool screen_is(const std::vector<uint16_t>& cells) { return std::equal(cells.begin(), cells.end(), screen()); }

bool key_waiting() {
    korva::regs r;
    r.ax = 0x0100;
    korva::int16(r);
    return r.ax != 0;
}

// Rows 10-14, columns 21-60 as text ('+', '-', '|' for the line characters) and the attribute of
// the box's top left corner, on the error stream: registered in a death test's child, it shows
// the box as it stood when the memory backend ran out of keys.
void dump_box() {
    const uint16_t* cells = screen();
    std::string text;
    for (int r = 9; r < 14; ++r) {
        text += "\n";
        for (int c = 20; c < 60; ++c) {
            uint8_t ch = cells[r * korva::VIDEO_COLS + c] & 0xFF;
            text += ch == 0xDA || ch == 0xBF || ch == 0xC0 || ch == 0xD9 ? '+' : ch == 0xC4 ? '-' : ch == 0xB3 ? '|' : char(ch);
        }
    }
    std::fprintf(stderr, "%s\nattr %02X\n", text.c_str(), cells[9 * korva::VIDEO_COLS + 20] >> 8);
}

const uint8_t attrs[16] = {0x07, 0x17, 0x1E, 0x70, 0x0F, 0x4F};

class CriticalTest : public ::testing::Test {
protected:
    void SetUp() override {
        korva::console_use(korva::backend::memory);
        korva::mem_reset(3);
        korva::set_criterr(attrs);
        korva::com_port = 0;
        korva::modem_status_fn = nullptr;
    }
    void TearDown() override {
        korva::criterr_fn = nullptr;
        korva::modem_status_fn = nullptr;
    }
};

TEST_F(CriticalTest, TheBoxStandsInVideoMemoryWhileItWaits) {
    EXPECT_EXIT(
        {
            fill_pattern();
            std::atexit(dump_box);
            korva::crit_handler({korva::DOSERR_NOTREADY, 11, 7, korva::LOCUS_BLOCK});
        },
        ::testing::ExitedWithCode(1),
        HasSubstr("\n+--------------------------------------+"
                  "\n|           Drive Not Ready            |"
                  "\n|                                      |"
                  "\n|            Press ENTER...            |"
                  "\n+--------------------------------------+"
                  "\nattr 1E\n"));
}

TEST_F(CriticalTest, TheBoxUsesTheMonochromeMemoryInMode7) {
    EXPECT_EXIT(
        {
            korva::mem_reset(7);
            std::atexit(dump_box);
            korva::crit_notice("Printer Out Of Paper.");
        },
        ::testing::ExitedWithCode(1), HasSubstr("\n|        Printer Out Of Paper.         |"));
}

TEST_F(CriticalTest, ALongTextStaysInsideTheBox) {
    EXPECT_EXIT(
        {
            fill_pattern();
            std::atexit(dump_box);
            korva::crit_notice("%s", std::string(60, 'W').c_str());
        },
        ::testing::ExitedWithCode(1), HasSubstr("\n" + std::string(40, 'W') + "\n|"));
}

struct notice_case {
    const char* what;
    int16_t code;
    uint8_t locus;
    const char* notice;
};
const notice_case notice_cases[] = {
    {"invalid drive", korva::DOSERR_DRIVE, korva::LOCUS_BLOCK, "|            Invalid Drive.            |"},
    {"write-protected", korva::DOSERR_WRPROTECT, korva::LOCUS_BLOCK, "|       Disk Is Write-Protected.       |"},
    {"seek error on a disk", korva::DOSERR_SEEK, korva::LOCUS_BLOCK, "|           Drive Not Ready            |"},
    {"not ready elsewhere", korva::DOSERR_NOTREADY, korva::LOCUS_SERIAL, "|             Write error.             |"},
    {"sector not found, network", korva::DOSERR_SECTOR, korva::LOCUS_NETWORK, "|             Write error.             |"},
    {"medium not recognised", korva::DOSERR_MEDIUM, korva::LOCUS_BLOCK, "|           Drive Not Ready            |"},
    {"out of paper", korva::DOSERR_PAPER, korva::LOCUS_SERIAL, "|        Printer Out Of Paper.         |"},
    {"write fault on a disk", korva::DOSERR_WRFAULT, korva::LOCUS_BLOCK, "|     Write Fault (Block device).      |"},
    {"read fault, network", korva::DOSERR_RDFAULT, korva::LOCUS_NETWORK, "|        Read Fault (Network).         |"},
    {"general failure, memory", korva::DOSERR_GENERAL, korva::LOCUS_MEMORY, "|  General Failure (Memory related).   |"},
    {"general failure, unknown locus", korva::DOSERR_GENERAL, 9, "|      General Failure (Unknown).      |"},
};

class NoticeTest : public CriticalTest, public ::testing::WithParamInterface<notice_case> {};

TEST_P(NoticeTest, ShowsItsNoticeThenFailsAndRestoresTheScreen) {
    const notice_case& c = GetParam();
    EXPECT_EXIT(
        {
            std::atexit(dump_box);
            korva::crit_handler({c.code, 11, 7, c.locus});
        },
        ::testing::ExitedWithCode(1), HasSubstr(std::string("\n") + c.notice + "\n"));

    auto cells = fill_pattern();
    korva::mem_push_key(KEY_X);  // ignored: only Enter ends the notice
    korva::mem_push_key(KEY_ENTER);
    EXPECT_EQ(korva::crit_handler({c.code, 11, 7, c.locus}), korva::CRIT_FAIL);
    EXPECT_TRUE(screen_is(cells)) << "the cells under the box are put back";
    EXPECT_FALSE(key_waiting()) << "both keys were read";
}

INSTANTIATE_TEST_SUITE_P(Codes, NoticeTest, ::testing::ValuesIn(notice_cases),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (!isalnum(uint8_t(ch))) ch = '_';
                             return n;
                         });

// The notice stores only into the box's cells and says so: the terminal goes on comparing those
// alone, as it did before the notice, instead of every cell at every flush from then on.
TEST_F(CriticalTest, TheNoticeClaimsOnlyTheCellsOfItsBox) {
    korva::video_take_stored();
    korva::mem_push_key(KEY_ENTER);
    korva::crit_notice("Printer Out Of Paper.");
    EXPECT_FALSE(korva::video.handed_out);
    const korva::cell_spans stored = korva::video_take_stored();
    for (int r = 0; r < korva::VIDEO_ROWS; ++r) {
        SCOPED_TRACE(r);
        if (r < 9 || r > 13) {
            EXPECT_FALSE(stored.any(r));
        } else {
            EXPECT_EQ(stored.first[r], 20);
            EXPECT_EQ(stored.end[r], 60);
        }
    }
}

TEST_F(CriticalTest, AnUnknownCodeIsWrittenOutAndFails) {
    auto cells = fill_pattern();
    korva::mem_push_key(KEY_ENTER);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(korva::crit_handler({23, 11, 7, korva::LOCUS_BLOCK}), korva::CRIT_FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "UNRECOGNIZED EXTENDED ERROR CODE !!!\n"
              "Extended Error Code = 17\n"
              "Error Class Code =  B\n"
              "Error Locus Code = 2 (Block device)\n");
    EXPECT_TRUE(screen_is(cells));
    EXPECT_TRUE(key_waiting()) << "no notice, so no key is read";
}

// Modem status as a scripted serial port gives it, one value per read (the last one repeats).
std::vector<uint8_t> modem_script;
size_t modem_reads;
std::vector<int16_t> modem_ports;
uint8_t scripted_status(int16_t port) {
    modem_ports.push_back(port);
    size_t i = modem_reads++;
    return modem_script[std::min(i, modem_script.size() - 1)];
}

constexpr uint8_t DSR = korva::MODEM_DSR, CTS = korva::MODEM_CTS;

TEST_F(CriticalTest, SerialWriteFaults) {
    struct {
        const char* what;
        std::vector<uint8_t> script;
        int16_t port;
        int answer;
        const char* notice;  // null: no notice, the key stays queued
        size_t reads;
        int64_t waited_ms;  // on the platform clock, which the test holds still
    } cases[] = {
        {"printer off line: notice, then retry", {0}, 0, korva::CRIT_RETRY, "Printer Offline...", 1, 0},
        {"on line and clear to send: the port failed", {DSR | CTS}, 1, korva::CRIT_FAIL, "Error writing to COM2:", 1, 0},
        {"busy for a while: wait, then retry without a notice", {DSR, DSR, DSR, DSR | CTS}, 2, korva::CRIT_RETRY, nullptr, 4,
         3 * korva::CTS_POLL_MS},
        {"busy for ever: the wait ends and the write fails", {DSR}, 3, korva::CRIT_FAIL, "Error writing to COM4:",
         size_t(korva::CTS_POLLS) + 1, int64_t(korva::CTS_POLLS) * korva::CTS_POLL_MS},
    };
    for (const auto& c : cases) {
        modem_script = c.script;
        modem_reads = 0;
        modem_ports.clear();
        korva::modem_status_fn = scripted_status;
        korva::com_port = c.port;
        korva::clock_set(1700000000);  // the waits are counted, not slept
        if (c.notice) {
            EXPECT_EXIT(
                {
                    std::atexit(dump_box);
                    korva::crit_handler({korva::DOSERR_WRFAULT, 1, 7, korva::LOCUS_SERIAL});
                },
                ::testing::ExitedWithCode(1), HasSubstr(c.notice))
                << c.what;
        }
        modem_reads = 0;
        modem_ports.clear();
        auto cells = fill_pattern();
        korva::mem_push_key(KEY_ENTER);
        korva::clock_set(1700000000);
        EXPECT_EQ(korva::crit_handler({korva::DOSERR_WRFAULT, 1, 7, korva::LOCUS_SERIAL}), c.answer) << c.what;
        EXPECT_EQ(korva::clock_waited_ms(), c.waited_ms) << c.what;
        korva::clock_release();
        EXPECT_EQ(modem_reads, c.reads) << c.what;
        EXPECT_EQ(modem_ports, std::vector<int16_t>(c.reads, c.port)) << c.what;
        EXPECT_EQ(key_waiting(), c.notice == nullptr) << c.what;
        EXPECT_TRUE(screen_is(cells)) << c.what;
        korva::mem_reset(3);
    }
}

TEST_F(CriticalTest, WithoutAStatusSourceASerialFaultFails) {
    korva::com_port = 0;
    EXPECT_EXIT(
        {
            std::atexit(dump_box);
            korva::crit_handler({korva::DOSERR_WRFAULT, 1, 7, korva::LOCUS_SERIAL});
        },
        ::testing::ExitedWithCode(1), HasSubstr("|        Error writing to COM1:        |"));
}

// A write to a character device that fails (/dev/full: no space) reaches the handler as a write
// fault on a serial device: the printer is off line the first time (retry, so the write is made
// again) and fails the second time, which the caller sees as an ordinary failure.
TEST_F(CriticalTest, RetryMakesTheFailingCallAgain) {
    int16_t h = korva::dos_open("/dev/full", korva::DOS_WRONLY);
    ASSERT_GE(h, 0);
    modem_script = {0, DSR | CTS};
    modem_reads = 0;
    modem_ports.clear();
    korva::modem_status_fn = scripted_status;
    auto cells = fill_pattern();
    korva::mem_push_key(KEY_ENTER);
    korva::mem_push_key(KEY_ENTER);
    EXPECT_EQ(korva::dos_write(h, "x", 1), -1);
    EXPECT_EQ(modem_reads, 2u) << "the handler ran twice";
    EXPECT_EQ(korva::dos_extended_error().code, korva::DOSERR_WRFAULT);
    EXPECT_FALSE(key_waiting()) << "one Enter per notice";
    EXPECT_TRUE(screen_is(cells));
    korva::dos_close(h);
}

TEST_F(CriticalTest, WithoutTheHandlerAFailureIsOrdinary) {
    korva::criterr_fn = nullptr;
    int16_t h = korva::dos_open("/dev/full", korva::DOS_WRONLY);
    ASSERT_GE(h, 0);
    korva::mem_push_key(KEY_ENTER);
    EXPECT_EQ(korva::dos_write(h, "x", 1), -1);
    EXPECT_TRUE(key_waiting());
    korva::dos_close(h);
}

}  // namespace
