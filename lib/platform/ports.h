// The PC's printer and serial ports on Linux: the BIOS port table, filled from the settings
// KORVA_LPT1 ... KORVA_LPT3 and KORVA_COM1 ... KORVA_COM4, and the output streams that the print
// routines write a document into (a file, a device, a FIFO or a print command's input). Every
// stream is a DOS text stream: LF goes out as CR LF. A setting names a device path, or, when it
// begins with "|", a print command run with an argument vector (the words of the rest of the
// setting), never through a shell. Unset, LPT1 is the system's `lp` when it is on PATH; no other
// port is present. What goes into the stream (pages, PostScript) is left to lib/print.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

// ---- Port table -----------------------------------------------------------------------------

// The seven words of the BIOS port table, in the PC's order: COM1-COM4, then LPT1-LPT3. A word
// holds the port's base address when it is configured, 0 when it is absent.
constexpr int PORT_WORDS = 7;
constexpr int COM_PORTS = 4;
constexpr int LPT_PORTS = 3;

// Copies the port table into ports (7 words); returns how many are non-zero.
int count_ports(uint16_t* ports);

// "File", then "com%d" for each present COM port and "lpt%d" for each present LPT port; in the
// k-th LPT name listed the letter at position k is upper case (Lpt1, lPt2, lpT3). count is the
// number of present ports, as count_ports gives it; the list holds count + 1 names.
std::vector<std::string> device_names(int count, const uint16_t* ports);

// What a port name ("LPT2", "com1", any case) is configured to: its setting as the user wrote
// it, or the default. Empty when the port is absent or the name is no port name.
std::string port_setting(const char* name);

// ---- Output streams -------------------------------------------------------------------------

struct port_stream;

// Opens a device for writing: a port name (LPT1-LPT3, COM1-COM4, any case) reaches its
// configured device or command; any other name is a DOS file name, created or emptied. A FIFO
// without a reader, a missing device or a command that cannot start fail at once rather than
// wait. Null on failure; port_error() then says why.
port_stream* port_open(const char* name);

// Writes n bytes (LF as CR LF). A device or medium error goes to the critical-error hook of the
// DOS file layer, which may have the write retried. 0, or -1 after a failure; once a write has
// failed, every later write fails too, so a document is never half-written without notice.
int port_write(port_stream* s, const void* buf, size_t n);
int port_putc(int c, port_stream* s);
int port_puts(const char* text, port_stream* s);

// Flushes and closes the stream; for a print command, closes its input and waits for it (a
// command that ends with a non-zero status is a failure). 0, or -1 when anything written was
// not delivered whole (an earlier write failure included); port_error() says why.
int port_close(port_stream* s);

// The text of the last failure of this layer ("No such file or directory", "lp: printer not
// found", ...).
const char* port_error();

// Whether the stream is a serial line (a terminal device) that port_line can set up.
bool port_is_serial(const port_stream* s);

// The line that a BIOS serial initialisation byte asks for: bits 7-5 the rate (110, 150, 300,
// 600, 1200, 2400, 4800, 9600 baud), bits 4-3 the parity (01 odd, 11 even, else none), bit 2 two
// stop bits, bits 1-0 the data bits (5-8).
struct line_params {
    int baud;
    int data_bits;
    char parity;  // 'N', 'O', 'E'
    int stop_bits;
};
line_params line_of(uint8_t code);

// Sets a serial line from the BIOS initialisation byte: raw output, no flow control, modem
// lines ignored for opening. 0, or -1 when the stream is no serial line or the settings are
// refused.
int port_line(port_stream* s, uint8_t code);

// Modem status of the open COM port `com` (0-3) in the serial BIOS's bits (0x20 data-set-ready,
// 0x10 clear-to-send), from the device's modem lines. A port that is not open, or a line that
// reports no modem lines (a pseudo-terminal), counts as ready.
uint8_t port_modem_status(int16_t com);

}  // namespace korva
