// Run-length compression of screen files: a plain file of fixed-length records (the work file)
// packed into (byte, count) pairs behind the magic "RLE\0", unpacked again, and the test that
// tells a packed file from a plain one. All three work on files of the record file manager;
// which form a menu's screen file takes is the caller's choice (menufile.cpp).
#pragma once
#include <cstdint>

namespace korva {

constexpr int RL_MAX_RUN = 255;
constexpr int RL_MAGIC_LEN = 4;

// Results of rl_expand besides 1 (done).
constexpr int RL_NOT_PACKED = -1;  // "File NOT Compressed"
constexpr int RL_EMPTY = -2;
constexpr int RL_DAMAGED = -3;     // odd length or cut inside the magic

// Packs the source (records of reclen bytes, the last one maybe shorter) into the destination
// (opened with record length 2), reading each record into buf (reclen bytes). Runs end at a
// record's end, at a different byte or after 255 bytes; each record's pairs go out in one write.
// Returns the bytes written (4 + 2 x pairs), or -1 for an empty source (nothing written).
int32_t rl_compress(int16_t dst, int16_t src, uint8_t* buf, int16_t reclen);

// Unpacks the source (record length 2) into the destination in records of reclen bytes; a
// partly filled last record is written with its own length. 1 done, or one of the results
// above, after its message box.
int rl_expand(int16_t src, int16_t dst, int16_t reclen);

// rl_expand from the file src into a new file dst (an old one is replaced), for callers that
// hold paths; a source that cannot be opened is RL_EMPTY. The files are closed again.
int rl_expand_file(const char* src, const char* dst, int16_t reclen);

// Whether an open file (record length 2) begins with the packed form's mark. Shows nothing.
bool rl_packed(int16_t fd);

// Why an open file (record length 2) cannot be unpacked as rl_expand would, in a few words for
// a message that names it; nullptr when it can. Shows nothing.
const char* rl_problem(int16_t src);

// 0 for an empty file, -1 when it begins with "RLE" (after "File IS Compressed !"), else 1.
int rl_test(int16_t fd);

}  // namespace korva
