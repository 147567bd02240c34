// The program's critical-error handler: a device or medium error met by the DOS file layer
// (lib/platform/dosfile.h) is answered with a short notice in a box drawn straight into video
// memory, since the window system may be in the middle of its own work, and with a fail or
// retry answer. The COM port in use is set by the output device set-up; its modem status
// comes from the device layer through modem_status_fn.
#pragma once
#include <cstdint>

#include "platform/dosfile.h"

namespace korva {

// 0-based COM port that the output device set-up opened last (0 until one is opened).
extern int16_t com_port;

// Modem status of a COM port as the serial BIOS gives it (interrupt 14h function 3, AL):
// bit 5 data-set-ready, bit 4 clear-to-send. Set by the device layer; while it is null a port
// counts as ready and able to send, so a write fault on it is reported and fails.
using modem_status_hook = uint8_t (*)(int16_t port);
extern modem_status_hook modem_status_fn;

constexpr uint8_t MODEM_DSR = 0x20;
constexpr uint8_t MODEM_CTS = 0x10;

// How often, and how far apart, the status of a serial printer that is on line but not ready
// to receive is read again before the write is given up.
constexpr int CTS_POLLS = 200;
constexpr int CTS_POLL_MS = 10;

// Installs the handler as the DOS file layer's critical-error hook. The box takes colour index
// 2 of `attrs` (the screen layer's current attribute set, read when the box is drawn); without
// a set it is drawn black on white.
void set_criterr(const uint8_t* attrs);

// The handler itself: the notice for the error, then CRIT_FAIL or CRIT_RETRY.
int crit_handler(const dos_exterr& err);

// Shows the formatted text (at most 511 characters; the box shows the first 40) in the notice
// box over rows 10-14, columns 21-60, waits for Enter and puts the cells back.
void crit_notice(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korva
