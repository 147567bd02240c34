// The critical-error handler (critical.h). It runs inside a failing file or device call, so it
// uses only the BIOS calls of lib/platform: the video mode, video memory and the keyboard.
#include "foundation/critical.h"

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace korva {

int16_t com_port = 0;
modem_status_hook modem_status_fn = nullptr;

namespace {

const uint8_t* crit_attrs = nullptr;

struct locus_row {
    uint8_t locus;
    const char* text;
};
constexpr locus_row locus_table[] = {
    {LOCUS_BLOCK, "Block device"},
    {LOCUS_NETWORK, "Network"},
    {LOCUS_SERIAL, "Serial device"},
    {LOCUS_MEMORY, "Memory related"},
};

const char* locus_text(uint8_t locus) {
    for (const auto& r : locus_table)
        if (r.locus == locus) return r.text;
    return "Unknown";
}

// What each critical error shows.
enum class notice_kind {
    plain,        // the text as it stands
    with_locus,   // the text formatted with the locus text
    not_ready,    // "Drive Not Ready" on a block device, else "Write error."
    write_fault,  // the serial check on a serial device, else with_locus
};
struct error_row {
    int16_t code;
    notice_kind kind;
    const char* text;
};
constexpr error_row error_table[] = {
    {DOSERR_DRIVE, notice_kind::plain, "Invalid Drive."},
    {DOSERR_WRPROTECT, notice_kind::plain, "Disk Is Write-Protected."},
    {DOSERR_NOTREADY, notice_kind::not_ready, nullptr},
    {DOSERR_SEEK, notice_kind::not_ready, nullptr},
    {DOSERR_MEDIUM, notice_kind::not_ready, nullptr},
    {DOSERR_SECTOR, notice_kind::not_ready, nullptr},
    {DOSERR_PAPER, notice_kind::plain, "Printer Out Of Paper."},
    {DOSERR_WRFAULT, notice_kind::write_fault, "Write Fault (%s)."},
    {DOSERR_RDFAULT, notice_kind::with_locus, "Read Fault (%s)."},
    {DOSERR_GENERAL, notice_kind::with_locus, "General Failure (%s)."},
};

// The box: rows 10-14, columns 21-60 of the screen (0-based below).
constexpr int BOX_TOP = 9, BOX_LEFT = 20, BOX_ROWS = 5, BOX_COLS = 40;

// Code page 437 line characters of a single-line box.
constexpr uint8_t BOX_TL = 0xDA, BOX_TR = 0xBF, BOX_BL = 0xC0, BOX_BR = 0xD9, BOX_H = 0xC4, BOX_V = 0xB3;

uint16_t box_segment() {
    regs r;
    r.ax = 0x0F00;
    int10(r);
    return r.al() == 7 ? SEG_MONO : SEG_COLOUR;
}

// Row r of the box's rows, from the screen's first column, claimed for stores made now: the
// terminal then compares only the box's cells, not every cell from here on.
uint16_t* box_row(uint16_t segment, int r) {
    return video_span(segment, BOX_TOP + r, BOX_LEFT, BOX_LEFT + BOX_COLS) - BOX_LEFT;
}

void put_text(uint16_t* row, int col, const char* s, int n, uint8_t attr) {
    for (int i = 0; i < n && col + i < BOX_LEFT + BOX_COLS; ++i)
        row[col + i] = uint16_t(uint8_t(s[i]) | attr << 8);
}

uint8_t modem_status() {
    return modem_status_fn ? modem_status_fn(com_port) : uint8_t(MODEM_DSR | MODEM_CTS);
}

// A write fault on a serial printer: off line is retried after the notice; on line and able to
// send means the port itself failed; on line but not ready to receive gets a bounded wait for
// clear-to-send, then a retry, or the failure when it never comes.
int serial_check() {
    uint8_t st = modem_status();
    if (!(st & MODEM_DSR)) {
        crit_notice("Printer Offline...");
        return CRIT_RETRY;
    }
    if (!(st & MODEM_CTS)) {
        for (int i = 0; i < CTS_POLLS; ++i) {
            clock_wait_ms(CTS_POLL_MS);
            if (modem_status() & MODEM_CTS) return CRIT_RETRY;
        }
    }
    crit_notice("Error writing to COM%d:", com_port + 1);
    return CRIT_FAIL;
}

}  // namespace

void set_criterr(const uint8_t* attrs) {
    crit_attrs = attrs;
    criterr_fn = crit_handler;
}

void crit_notice(const char* fmt, ...) {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    int len = int(std::strlen(text));
    if (len > BOX_COLS) len = BOX_COLS;

    const uint16_t segment = box_segment();
    uint16_t saved[BOX_ROWS][BOX_COLS];
    for (int r = 0; r < BOX_ROWS; ++r) std::memcpy(saved[r], box_row(segment, r) + BOX_LEFT, sizeof saved[r]);

    uint8_t attr = crit_attrs ? crit_attrs[2] : 0x70;
    auto cell = [attr](uint8_t ch) { return uint16_t(ch | attr << 8); };
    for (int r = 0; r < BOX_ROWS; ++r) {
        uint16_t* row = box_row(segment, r);
        bool edge = r == 0 || r == BOX_ROWS - 1;
        uint8_t left = r == 0 ? BOX_TL : r == BOX_ROWS - 1 ? BOX_BL : BOX_V;
        uint8_t right = r == 0 ? BOX_TR : r == BOX_ROWS - 1 ? BOX_BR : BOX_V;
        row[BOX_LEFT] = cell(left);
        for (int c = 1; c < BOX_COLS - 1; ++c) row[BOX_LEFT + c] = cell(edge ? BOX_H : ' ');
        row[BOX_LEFT + BOX_COLS - 1] = cell(right);
    }
    put_text(box_row(segment, 1), BOX_LEFT + (BOX_COLS - len) / 2, text, len, attr);
    static const char press[] = "Press ENTER...";
    put_text(box_row(segment, 3), 33, press, int(sizeof press - 1), attr);

    for (;;) {
        regs k;
        k.ax = 0x0000;
        int16(k);
        if (k.al() == 13) break;
    }

    for (int r = 0; r < BOX_ROWS; ++r) std::memcpy(box_row(segment, r) + BOX_LEFT, saved[r], sizeof saved[r]);
    console_flush();
}

int crit_handler(const dos_exterr& err) {
    const char* where = locus_text(err.locus);
    const error_row* row = nullptr;
    for (const auto& r : error_table)
        if (r.code == err.code) row = &r;
    if (!row) {
        std::printf("UNRECOGNIZED EXTENDED ERROR CODE !!!\n");
        std::printf("Extended Error Code = %2X\n", unsigned(err.code));
        std::printf("Error Class Code = %2X\n", unsigned(err.eclass));
        std::printf("Error Locus Code = %d (%s)\n", err.locus, where);
        std::fflush(stdout);
        return CRIT_FAIL;
    }
    switch (row->kind) {
    case notice_kind::plain:
        crit_notice("%s", row->text);
        break;
    case notice_kind::with_locus:
        crit_notice(row->text, where);
        break;
    case notice_kind::not_ready:
        crit_notice("%s", err.locus == LOCUS_BLOCK ? "Drive Not Ready" : "Write error.");
        break;
    case notice_kind::write_fault:
        if (err.locus == LOCUS_SERIAL) return serial_check();
        crit_notice(row->text, where);
        break;
    }
    return CRIT_FAIL;
}

}  // namespace korva
