// The PostScript prolog and page writer (pspage.h). Every line goes out through the device's
// text stream, so it ends with CR LF. Text that reaches a PostScript string is escaped, so no
// description can end a string early or run as PostScript.
#include "print/pspage.h"

#include <cstdio>
#include <cstring>

#include "print/page.h"
#include "print/textpage.h"

namespace korva {

namespace {

// ---- Prolog ---------------------------------------------------------------------------------

// Lines inside the prolog are indented by one tab per routine definition open at that point.
int depth = 0;

// The text goes out with its length, not as a format, so a '%' in PostScript code passes
// unchanged. Depth must not be negative here, because it becomes an unsigned count of tabs.
void ps_line(const std::string& text) {
    std::string line(size_t(depth), '\t');
    line += text;
    line += '\n';
    out_write(line.data(), line.size());
}
void ps_comment(const char* text) { ps_line(std::string("% ") + text); }
// The opening line is written before depth rises, so it keeps the level of the code around it
// while the body moves one tab in. A call without its ps_close would leave the rest of the prolog
// indented.
void ps_open(const std::string& text) {
    ps_line(text);
    ++depth;
}
// Depth falls after the write, so the closing line stands at the level of the body: a routine
// opened at depth 0 ends with one tab and "} def".
void ps_close(const std::string& text = "} def") {
    ps_line(text);
    --depth;
}

struct routine {
    const char* name;
    const char* comment;
    // Places not used are null and ps_prolog skips them. The body of uline fills all six, so a
    // longer routine needs a larger array.
    const char* body[6];
};
// The stack for "12 (abc) undershow": stringwidth leaves 12, the string and its width; the roll
// brings 12 to the top; uline takes the 12 and the width, draws the line inside gsave and
// grestore, and leaves the string for show. The scaling routines come in inverse pairs, such as
// 2/3 and 3/2, so the second of a pair undoes the first.
constexpr routine routines[] = {
    {"undershow", "show with underline", {"dup stringwidth pop", "3 -1 roll", "uline", "show"}},
    {"uline",
     "do the underlining",
     {"/ps exch def", "gsave", "currentfont /FontInfo get dup",
      "/UnderlinePosition get ps mul 1000 div 0 exch rmoveto exch 0 rlineto",
      "/UnderlineThickness get ps mul 1000 div setlinewidth stroke", "grestore"}},
    {"dbl-height", "double the y-scale", {"1 2 scale"}},
    {"half-height", "half the y-scale", {"1 .5 scale"}},
    {"dbl-width", "double the x-scale", {"2 1 scale"}},
    {"half-width", "half the x-scale", {".5 1 scale"}},
    {"condense", "2/3 the x-scale", {"2 3 div 1 scale"}},
    {"expand", "3/2 the x-scale", {"1.5 1 scale"}},
};

// The glyphs of the line-character font, by code page 437 code, on a 1000 by 1000 square: the
// polylines of a line glyph ('|' between them), or the outline of a filled block. Single lines
// run through the middle (x 500, y 500); double lines are the pairs x 400 / 600 and y 500 / 700,
// nested where they turn or meet, so that neighbouring cells join.
struct glyph {
    uint8_t code;
    const char* name;
    // Null for the shaded block, whose dashes come from shade_path instead.
    const char* path;
    bool fill;
};
// y grows upwards, so "500 0 500 500 0 500" of 0xBF comes up from the bottom edge to the middle
// and then goes left. A code without a row here prints as an empty cell. A new row also needs a
// larger CharProcs dictionary in line_chars_font.
constexpr glyph glyphs[] = {
    {0xB0, "shade_block", nullptr, false},
    {0xB3, "vertical", "500 0 500 1000", false},
    {0xB4, "right_tee", "500 0 500 1000|0 500 500 500", false},
    {0xB6, "dsright_tee", "400 0 400 1000|600 0 600 1000|0 500 400 500", false},
    {0xB5, "sdright_tee", "500 0 500 1000|0 500 500 500|0 700 500 700", false},
    {0xB7, "sdtop_right", "600 0 600 500 0 500|400 0 400 500", false},
    {0xB8, "dstop_right", "500 0 500 700 0 700|0 500 500 500", false},
    {0xB9, "dright_tee", "600 0 600 1000|400 1000 400 700 0 700|400 0 400 500 0 500", false},
    {0xBA, "dvertical", "400 0 400 1000|600 0 600 1000", false},
    {0xBB, "dtop_right", "600 0 600 700 0 700|400 0 400 500 0 500", false},
    {0xBC, "dbot_right", "600 1000 600 500 0 500|400 1000 400 700 0 700", false},
    {0xBD, "sdbot_right", "600 1000 600 500 0 500|400 1000 400 500", false},
    {0xBE, "dsbot_right", "500 1000 500 500 0 500|0 700 500 700", false},
    {0xBF, "top_right", "500 0 500 500 0 500", false},
    {0xC0, "bot_left", "500 1000 500 500 1000 500", false},
    {0xC1, "up_tee", "0 500 1000 500|500 500 500 1000", false},
    {0xC2, "down_tee", "0 500 1000 500|500 0 500 500", false},
    {0xC3, "left_tee", "500 0 500 1000|500 500 1000 500", false},
    {0xC4, "horizontal", "0 500 1000 500", false},
    {0xC5, "cross", "500 0 500 1000|0 500 1000 500", false},
    {0xC6, "sdleft_tee", "500 0 500 1000|500 500 1000 500|500 700 1000 700", false},
    {0xC7, "dsleft_tee", "400 0 400 1000|600 0 600 1000|600 500 1000 500", false},
    {0xC8, "dbot_left", "400 1000 400 500 1000 500|600 1000 600 700 1000 700", false},
    {0xC9, "dtop_left", "400 0 400 700 1000 700|600 0 600 500 1000 500", false},
    {0xCA, "dup_tee", "0 500 1000 500|0 700 400 700 400 1000|1000 700 600 700 600 1000", false},
    {0xCB, "ddown_tee", "0 700 1000 700|0 500 400 500 400 0|1000 500 600 500 600 0", false},
    {0xCC, "dleft_tee", "400 0 400 1000|600 1000 600 700 1000 700|600 0 600 500 1000 500", false},
    {0xCD, "dhorizontal", "0 500 1000 500|0 700 1000 700", false},
    {0xCE, "dcross",
     "0 700 400 700 400 1000|1000 700 600 700 600 1000|0 500 400 500 400 0|1000 500 600 500 600 0",
     false},
    {0xCF, "dsup_tee", "0 500 1000 500|0 700 1000 700|500 700 500 1000", false},
    {0xD0, "sdup_tee", "0 500 1000 500|400 500 400 1000|600 500 600 1000", false},
    {0xD1, "dsdown_tee", "0 700 1000 700|0 500 1000 500|500 0 500 500", false},
    {0xD2, "sddown_tee", "0 500 1000 500|400 0 400 500|600 0 600 500", false},
    {0xD3, "sdbot_left", "400 1000 400 500 1000 500|600 1000 600 500", false},
    {0xD4, "dsbot_left", "500 1000 500 500 1000 500|500 700 1000 700", false},
    {0xD5, "dstop_left", "500 0 500 700 1000 700|500 500 1000 500", false},
    {0xD6, "sdtop_left", "400 0 400 500 1000 500|600 0 600 500", false},
    {0xD7, "sdcross", "400 0 400 1000|600 0 600 1000|0 500 400 500|600 500 1000 500", false},
    {0xD8, "dscross", "0 500 1000 500|0 700 1000 700|500 0 500 500|500 700 500 1000", false},
    {0xD9, "bot_right", "500 1000 500 500 0 500", false},
    {0xDA, "top_left", "500 0 500 500 1000 500", false},
    {0xDB, "solid_block", "0 0 1000 0 1000 1000 0 1000", true},
    {0xDC, "bot_block", "0 0 1000 0 1000 500 0 500", true},
    {0xDF, "top_block", "0 500 1000 500 1000 1000 0 1000", true},
};

// "x y moveto x y lineto ..." for one polyline of a glyph's path.
std::string polyline(const std::string& points) {
    std::string out;
    int n = 0;
    size_t i = 0;
    while (i < points.size()) {
        // Each round takes one "x y" pair. For "500 0 500 1000" the first round finds the blanks
        // at 3 and 5, emits "500 0 moveto" and goes on at 6; the second has no blank after its y
        // and uses the end of the text. Coordinates must therefore come in pairs with single
        // blanks between them.
        size_t sp1 = points.find(' ', i);
        size_t sp2 = points.find(' ', sp1 + 1);
        if (sp2 == std::string::npos) sp2 = points.size();
        out += points.substr(i, sp2 - i) + (n++ == 0 ? " moveto " : " lineto ");
        i = sp2 + 1;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// Short dashes on 16 rows, alternately offset: the shaded block.
void shade_path() {
    // The rows are 62 units apart, from y 0 to y 930, so they stay inside the 1000-unit square.
    for (int row = 0; row < 16; ++row) {
        const int y = row * 62;
        // Dashes are 125 long and start 500 apart. Even rows cover 125-250 and 625-750, odd rows
        // 375-500 and 875-1000, which puts the dashes of one row over the gaps of the next.
        const int x1 = row % 2 == 0 ? 125 : 375;
        const int x2 = row % 2 == 0 ? 625 : 875;
        char line[128];
        std::snprintf(line, sizeof line, "%d %d moveto %d %d lineto %d %d moveto %d %d lineto", x1, y,
                      x1 + 125, y, x2, y, x2 + 125, y);
        ps_line(line);
    }
}

// All polylines of a glyph are added to one path after a single newpath, and one stroke or fill at
// the end paints them together.
void glyph_entry(const glyph& g) {
    ps_open(std::string("/") + g.name + " {");
    ps_line("newpath");
    if (!g.path) {
        shade_path();
        ps_line("stroke");
    } else {
        std::string path = g.path;
        size_t start = 0;
        for (;;) {
            size_t bar = path.find('|', start);
            // The last polyline has no '|' after it, so it takes the rest of the path and the loop
            // ends after writing it.
            ps_line(polyline(path.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // A filled path lists four corners without repeating the first; closepath adds the last
        // side.
        if (g.fill) {
            ps_line("closepath");
            ps_line("fill");
        } else {
            ps_line("stroke");
        }
    }
    ps_close();
}

// Leaves the /BuildChar definition open: the caller has to write the ps_close. PostScript calls
// the procedure with the font dictionary and the character code on the stack; it looks up the
// glyph name in Encoding, then the drawing procedure in CharProcs, and runs it. The width is in
// units of the 1000 square and is set before the glyph strokes its lines.
void build_char(int width) {
    ps_open("/BuildChar {");
    ps_line(std::to_string(width) + " setlinewidth");
    for (const char* l : {"1000 0", "0 0 1000 1000", "setcachedevice", "exch", "begin",
                          "Encoding exch get", "CharProcs exch get", "end", "exec"})
        ps_line(l);
}

// The matrix makes a cell .6 of the font size wide and one font size high. At 12 points that is
// 7.2 by 12 points, the width of a Courier character and the line step of send_ps_page, so box
// lines meet across columns and rows.
void line_chars_font() {
    ps_line("10 dict dup begin");
    ps_line("/FontType 3 def");
    ps_line("/FontMatrix [.0006 0 0 .001 0 0] def");
    ps_line("/FontBBox [0 0 1000 1000] def");
    // What the underlining routine reads, so an underlined box cell prints.
    ps_line("/FontInfo 2 dict dup begin /UnderlinePosition -100 def /UnderlineThickness 50 def end def");
    ps_line("/Encoding 256 array def");
    // The whole array is filled with .notdef first and the glyph codes are put over it, so this
    // line has to stay ahead of the loop.
    ps_line("0 1 255 { Encoding exch /.notdef put } for");
    for (const glyph& g : glyphs) {
        char line[64];
        std::snprintf(line, sizeof line, "Encoding 16#%02X /%s put", g.code, g.name);
        ps_line(line);
    }
    // 45 is exact: the 44 glyphs of the table and .notdef.
    ps_line("/CharProcs 45 dict def");
    ps_line("CharProcs begin      % The functions for each character");
    ps_line("/.notdef { } def");
    for (const glyph& g : glyphs) glyph_entry(g);
    ps_line("end");
    // CharProcs has been closed by the "end" before this, so BuildChar is defined in the font
    // dictionary itself, where PostScript looks for it.
    build_char(40);
    ps_close();
    ps_line("end");
    ps_line("/LineChars exch definefont pop");
    ps_line("");
}

void bold_font() {
    ps_comment("Now copy the LineChars font and modify the line width for -Bold");
    ps_line("/makelinecharsbolddict 7 dict def");
    ps_open("/MakeLineChars-BoldFont {");
    ps_line("makelinecharsbolddict begin");
    ps_line("/linecharsdict /LineChars findfont def");
    ps_line("/linecharsbolddict linecharsdict maxlength dict def");
    // Copies the entries of LineChars except FID, which belongs to one defined font; definefont
    // gives the copy its own.
    ps_line("linecharsdict { exch dup /FID ne { exch linecharsbolddict 3 1 roll put } { pop pop } ifelse } forall");
    ps_line("linecharsbolddict begin");
    // Replaces the copied BuildChar with one of twice the line width. The glyph procedures are
    // shared with LineChars and need no second copy.
    build_char(80);
    ps_close();
    ps_line("end");
    ps_line("/LineChars-Bold linecharsbolddict definefont pop");
    ps_line("end");
    ps_close();
    // The lines above only define the routine; this one runs it and so creates the font.
    ps_line("MakeLineChars-BoldFont");
    ps_line("");
}

// ---- Pages ----------------------------------------------------------------------------------

// The font and size last set on this page.
std::string last_font;
// ps_font never picks size 0, so after a reset to 0 the next call selects a font in any case.
int last_size = 0;

constexpr int FONT_NAME_MAX = 39;

}  // namespace

void ps_prolog() {
    // Brings the indentation back to the margin whatever an earlier prolog left.
    depth = 0;
    ps_line("%!PS-Adobe");
    ps_line("");
    for (const routine& r : routines) {
        ps_open(std::string("/") + r.name + " {      % " + r.comment);
        for (const char* b : r.body)
            if (b) ps_line(b);
        ps_close();
        ps_line("");
    }
    ps_comment("Define the PC line drawing character set (LineChars),");
    ps_comment("and the bold equivalent (LineChars-Bold).");
    ps_comment("");
    ps_comment("The characters are drawn on a 1000 by 1000 square then the x is");
    ps_comment("scaled by .0006 to make it line up with the courier character set.");
    line_chars_font();
    // Has to follow line_chars_font, because its PostScript finds and copies the LineChars font.
    bold_font();
    ps_comment("End of Prolog");
}

std::string ps_text(const uint8_t* cells, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        uint8_t c = cells[i] ? cells[i] : ' ';
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            // Room for the backslash, three digits and the final NUL: 0xC4 becomes \304. With
            // three digits written every time, a digit that follows in the text is not read as
            // part of the code.
            char oct[5];
            std::snprintf(oct, sizeof oct, "\\%03o", c);
            out += oct;
        } else {
            out += char(c);
        }
    }
    return out;
}

void ps_font(uint16_t new_attr, uint16_t old_attr) {
    // P_DUMMY as the old attribute marks the start of a page. The restore at the end of the page
    // before has undone its font, so the remembered one no longer holds.
    if (old_attr == P_DUMMY) {
        last_font.clear();
        last_size = 0;
    }
    // The box bit wins over P_PS, as the line glyphs exist only in LineChars. Bold and italic
    // together with P_PS give "Helvetica-BoldOblique"; a box cell ignores italic because no
    // slanted LineChars is defined.
    std::string name = new_attr & P_BOX ? "LineChars" : new_attr & P_PS ? "Helvetica" : "Courier";
    if (new_attr & P_BOLD) name += "-Bold";
    if ((new_attr & P_ITALIC) && !(new_attr & P_BOX)) name += new_attr & P_BOLD ? "Oblique" : "-Oblique";
    if (name.size() > size_t(FONT_NAME_MAX)) name.resize(FONT_NAME_MAX);
    // A Courier character is .6 of its size wide, so 24 points give 5 characters an inch, 12 give
    // 10 and 10 give 12. When more than one pitch bit is set, the first one tested here counts.
    const int size = new_attr & P_CPI5 ? 24 : new_attr & P_CPI12 ? 10 : new_attr & P_CPI16 ? 8 : 12;
    if (size != last_size || name != last_font) {
        out_printf("/%s findfont %d scalefont setfont\n", name.c_str(), size);
        last_font = name;
        last_size = size;
    }
    auto starts = [&](uint16_t bit) { return (new_attr & bit) && !(old_attr & bit); };
    auto ends = [&](uint16_t bit) { return (old_attr & bit) && !(new_attr & bit); };
    if (ends(P_SUBSCRIPT) || starts(P_SUPERSCRIPT)) out_puts("0 3 rmoveto\n");
    if (starts(P_SUBSCRIPT) || ends(P_SUPERSCRIPT)) out_puts("0 -3 rmoveto\n");
}

namespace {

struct scale_row {
    uint16_t bit;
    const char* before;
    const char* after;
};
constexpr scale_row scale_table[] = {
    {P_DBL_WIDE, "dbl-width", "half-width"},
    {P_DBL_HIGH, "dbl-height", "half-height"},
    {P_CONDENSED, "condense", "expand"},
};

// The scaling is written around the string and undone at once, so later moves are again in plain
// points. Undoing in table order works because scalings can be applied in any order.
void write_run(const std::string& text, uint16_t attr) {
    for (const auto& s : scale_table)
        if (attr & s.bit) out_printf("%s\n", s.before);
    // The 12 is the size uline works with: position -100 and thickness 50 of the line fonts become
    // a line .6 points thick, 1.2 points below the base line.
    if (attr & P_UNDER)
        out_printf("12 (%s) undershow\n", text.c_str());
    else
        out_printf("(%s) show\n", text.c_str());
    for (const auto& s : scale_table)
        if (attr & s.bit) out_printf("%s\n", s.after);
}

}  // namespace

void send_ps_page() {
    out_puts("% Beginning of Page\n");
    // The save is paired with the restore after showpage, so fonts and scaling set on this page do
    // not reach the next one.
    out_puts("/pg save def\n");
    uint16_t in_force = P_DUMMY;
    for (int k = 1; k <= pagebuf.lines; ++k) {
        const int n = trim_len(k, pagebuf.cols);
        if (n == 0) continue;
        out_printf("18 %d moveto\n", 756 - 12 * (k - 1));
        const uint8_t* row = &pagebuf.chars[size_t((k - 1) * pagebuf.cols)];
        int start = 1;
        // Goes one column past the text so that the last run is written too. With columns 1-3
        // plain and 4-5 bold, the plain run goes out at column 4 and the bold one at column 6.
        for (int col = 1; col <= n + 1; ++col) {
            const bool end = col > n;
            const uint16_t a = end ? in_force : pagebuf.attr(k, col);
            if (!end && a == in_force) continue;
            // At the first column of a line there is no text to write yet, even if the attribute
            // differs from that of the line above.
            if (col > start) write_run(ps_text(row + start - 1, col - start), in_force);
            if (!end) {
                ps_font(a, in_force);
                // Kept from line to line, so a line that starts with the attribute of the last run
                // needs no new font selection.
                in_force = a;
            }
            start = col;
        }
    }
    out_puts("showpage pg restore\n");
}

}  // namespace korva
