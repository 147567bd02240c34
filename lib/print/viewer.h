// The output file viewer: a document written to the device "File" shown in a full-screen
// window, scrolled by lines, pages and columns. The file is indexed once by line pieces of at
// most 511 characters (as the line read of the page writers' files gives them); a printer escape
// sequence ESC c shows as colour index c - 64, and the longer sequences of the printer entries
// (PCL's "ESC ( 10U", "ESC (s3B"; "ESC - 1" and the like) show as nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace korva {

constexpr int VIEW_PIECE = 511;

// Shows the file (a DOS name); width is the document's width in columns. Returns on Esc; a file
// that cannot be opened gets an error box.
void view_file(const char* name, int width);

// The starting offsets of the line pieces of a file's bytes.
std::vector<uint32_t> view_index(const std::string& bytes);
// The text of the piece at index i, up to its first NUL byte.
std::string view_piece(const std::string& bytes, const std::vector<uint32_t>& index, size_t i);
// Draws one line of text in the current window's row from window column col, skipping the
// first `left` columns of the text.
void view_line(int row, int col, int left, const char* text);

}  // namespace korva
