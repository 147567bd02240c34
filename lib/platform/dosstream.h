// Buffered streams on DOS files: text mode as DOS has it (CR LF, Ctrl-Z), binary unchanged.
// Part of the DOS file services (dosfile.h, which includes this header).
#pragma once
#include <cstddef>
#include <cstdint>

namespace korva {

// A buffered stream on a file. Text mode (the default) writes LF as CR LF and reads CR LF as LF,
// ending the file at Ctrl-Z; binary mode ('b') passes bytes unchanged. Modes as fopen:
// "r", "w", "a", with '+' for update and 'b' or 't'.
struct dos_stream;
dos_stream* dos_fopen(const char* name, const char* mode);  // null with the extended error
int dos_fclose(dos_stream* s);                              // 0, or -1 when a write failed
int dos_getc(dos_stream* s);                                // a byte 0-255, or -1 at the end
int dos_ungetc(int c, dos_stream* s);                       // one byte; c or -1
// Reads up to n - 1 bytes, through the first newline (kept); null at the end with nothing read.
char* dos_gets(char* buf, int n, dos_stream* s);
int dos_putc(int c, dos_stream* s);                         // c, or -1
int dos_puts(const char* str, dos_stream* s);               // 0, or -1 (no newline added)
int dos_printf(dos_stream* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
size_t dos_fread(void* buf, size_t n, dos_stream* s);       // bytes read
size_t dos_fwrite(const void* buf, size_t n, dos_stream* s);
int dos_fflush(dos_stream* s);                              // 0 or -1
// Offsets are bytes of the file, as DOS gives them in either mode.
int32_t dos_ftell(dos_stream* s);
int dos_fseek(dos_stream* s, int32_t offset, int whence);  // 0 or -1
bool dos_feof(dos_stream* s);
bool dos_ferror(dos_stream* s);
int16_t dos_fileno(dos_stream* s);

}  // namespace korva
