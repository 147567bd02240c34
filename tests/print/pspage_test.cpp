// PostScript output: the exact lines of the page cases, the font choice as one table, and real
// pages run through Ghostscript (text out of the txtwrite device, pixels of a rendered page).
#include "print/pspage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "print/textpage.h"
#include "print_fixture.h"
#include "support/ghostscript.h"

namespace korva {
namespace {

using namespace korva::test;

// The lines of a PostScript text with their CR LF ends removed.
std::vector<std::string> ps_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

class PostScript : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        write_bytes(dir_ / "prtcap",
                    "BEGIN(ps)\nPOSTSCRIPT\nNUM_LINES 60\nNUM_COLS 80\n"
                    "BOX1_VERT \\263\nBOX1_HORIZ \\304\nBOX1_TOP_LFT \\332\nBOX1_TOP_RT \\277\n"
                    "BOX1_BOT_LFT \\300\nBOX1_BOT_RT \\331\nBOX1_LFT_TEE \\303\nBOX1_RT_TEE \\264\nEND\n");
        printer_name = "ps";
    }
    // The page lines after the prolog of a one-page job drawn by draw.
    template <class F>
    std::vector<std::string> page_of(F draw) {
        EXPECT_EQ(open_output(), 1);
        draw();
        send_page();
        EXPECT_EQ(close_page(), 0);
        auto lines = ps_lines(read_bytes(dir_ / "file"));
        size_t i = 0;
        while (i < lines.size() && lines[i] != "% End of Prolog") ++i;
        return std::vector<std::string>(lines.begin() + long(std::min(i + 1, lines.size())), lines.end());
    }
    // Ghostscript's text of the printed file; its exit status in *status.
    std::string gs_text(int* status) { return test::gs_text((dir_ / "file").string(), status); }
};

TEST_F(PostScript, EmptyPage) {
    EXPECT_EQ(page_of([] {}), (std::vector<std::string>{"% Beginning of Page", "/pg save def",
                                                      "showpage pg restore"}));
}

TEST_F(PostScript, BoldWordAtItsPlace) {
    EXPECT_EQ(page_of([] { puts_p(1, 1, P_BOLD, "Name"); }),
              (std::vector<std::string>{"% Beginning of Page", "/pg save def", "18 756 moveto",
                                        "/Courier-Bold findfont 12 scalefont setfont", "(Name) show",
                                        "showpage pg restore"}));
}

TEST_F(PostScript, BoxRowThroughTheLineCharacterFont) {
    auto lines = page_of([] { box_p(2, 1, P_NORMAL, 3, 4); });
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "18 744 moveto");
    EXPECT_EQ(lines[3], "/LineChars findfont 12 scalefont setfont");
    EXPECT_EQ(lines[4], "(\\332\\304\\304\\277) show");
    EXPECT_EQ(lines[5], "18 732 moveto") << "the attribute stays in force across lines: no font line";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10),
              (std::vector<std::string>{"(\\263) show", "/Courier findfont 12 scalefont setfont", "(  ) show",
                                        "/LineChars findfont 12 scalefont setfont"}));
}

TEST_F(PostScript, TextIsEscapedInsideItsString) {
    auto lines = page_of([] {
        puts_p(1, 1, P_NORMAL, "(a) \\ 100% \x82");
        putc_p(1, 15, P_NORMAL, 'x');
    });
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], "(\\(a\\) \\\\ 100% \\202  x) show");
}

TEST_F(PostScript, RunsSwitchFontsAndScaleAsTheirAttributesSay) {
    auto lines = page_of([] {
        puts_p(1, 1, P_UNDER | P_DBL_WIDE, "ab");
        puts_p(1, 3, P_PS | P_ITALIC | P_CPI12, "cd");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "% Beginning of Page", "/pg save def", "18 756 moveto",
                         "/Courier findfont 12 scalefont setfont", "dbl-width", "12 (ab) undershow",
                         "half-width", "/Helvetica-Oblique findfont 10 scalefont setfont", "(cd) show",
                         "showpage pg restore"}));
}

struct font_case {
    const char* what;
    uint16_t new_attr, old_attr;
    std::vector<std::string> lines;
};

class PsFont : public PostScript, public ::testing::WithParamInterface<font_case> {};

TEST_P(PsFont, WritesTheFontAndTheMove) {
    ASSERT_EQ(open_output(), 1);
    size_t before = 0;
    ps_font(GetParam().old_attr == P_DUMMY ? uint16_t(P_NORMAL) : GetParam().old_attr, P_DUMMY);
    // The old word's font is now the last set; what the change writes comes after this mark.
    out_puts("%mark\n");
    ps_font(GetParam().new_attr, GetParam().old_attr);
    EXPECT_EQ(close_page(), 0);
    auto lines = ps_lines(read_bytes(dir_ / "file"));
    while (before < lines.size() && lines[before] != "%mark") ++before;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before + 1), lines.end()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, PsFont,
    ::testing::Values(
        font_case{"courier", P_NORMAL, P_DUMMY, {"/Courier findfont 12 scalefont setfont"}},
        font_case{"courier_oblique", P_ITALIC, P_DUMMY, {"/Courier-Oblique findfont 12 scalefont setfont"}},
        font_case{"courier_bold_oblique", P_ITALIC | P_BOLD, P_DUMMY,
                  {"/Courier-BoldOblique findfont 12 scalefont setfont"}},
        font_case{"helvetica_bold_oblique", P_PS | P_ITALIC | P_BOLD, P_DUMMY,
                  {"/Helvetica-BoldOblique findfont 12 scalefont setfont"}},
        font_case{"box_never_oblique", P_BOX | P_ITALIC, P_DUMMY, {"/LineChars findfont 12 scalefont setfont"}},
        font_case{"box_bold", P_BOX | P_BOLD | P_PS, P_DUMMY, {"/LineChars-Bold findfont 12 scalefont setfont"}},
        font_case{"cpi5", P_CPI5 | P_CPI12, P_DUMMY, {"/Courier findfont 24 scalefont setfont"}},
        font_case{"cpi12", P_CPI12 | P_CPI16, P_DUMMY, {"/Courier findfont 10 scalefont setfont"}},
        font_case{"cpi16", P_CPI16, P_DUMMY, {"/Courier findfont 8 scalefont setfont"}},
        font_case{"same_font_not_set_again", P_LQ | P_CPI10, P_NORMAL, {}},
        font_case{"superscript_starts", P_SUPERSCRIPT, P_NORMAL, {"0 3 rmoveto"}},
        font_case{"superscript_ends", P_NORMAL, P_SUPERSCRIPT, {"0 -3 rmoveto"}},
        font_case{"subscript_starts", P_SUBSCRIPT, P_NORMAL, {"0 -3 rmoveto"}},
        font_case{"subscript_ends", P_NORMAL, P_SUBSCRIPT, {"0 3 rmoveto"}},
        font_case{"superscript_to_subscript", P_SUBSCRIPT, P_SUPERSCRIPT, {"0 -3 rmoveto"}},
        font_case{"subscript_to_superscript", P_SUPERSCRIPT, P_SUBSCRIPT, {"0 3 rmoveto"}},
        font_case{"underline_alone_changes_nothing", P_UNDER, P_NORMAL, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PostScript, AlignmentPageRunsInGhostscript) {
    ASSERT_EQ(open_output(), 1);
    align_page(cap_num(NUM_LINES), 80);
    ASSERT_EQ(close_page(), 0);
    int status = 0;
    std::string text = gs_text(&status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("TOF"), std::string::npos) << text;
    EXPECT_NE(text.find("BOF"), std::string::npos) << text;
    EXPECT_NE(text.find("1234567890"), std::string::npos) << text;
}

// What the shipped entry says of its page: the alignment page, which reaches every edge a
// document uses (the top and bottom bars across all 80 columns), keeps a quarter inch or more
// from each edge of a letter page (612 by 792 points), and is wider than A4 (595 points) less
// a quarter inch, which is why the entry sends A4 users to a scaling print command.
TEST_F(PostScript, TheShippedEntrysPageKeepsAQuarterInchOnLetter) {
    write_bytes(dir_ / "prtcap", read_bytes(std::string(KORVA_SOURCE_DIR) + "/data/prtcap"));
    printer_name = "postscript";
    ASSERT_EQ(open_output(), 1);
    align_page(cap_num(NUM_LINES), 80);
    ASSERT_EQ(close_page(), 0);
    int status = 0;
    const std::string out = run_command(gs_command() + " -sDEVICE=bbox " + (dir_ / "file").string(), &status);
    ASSERT_EQ(status, 0) << out;
    double llx = 0, lly = 0, urx = 0, ury = 0;
    const size_t at = out.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &llx, &lly, &urx, &ury), 4) << out;
    const double quarter = 18 - 0.1;
    EXPECT_GE(llx, quarter) << out;
    EXPECT_GE(lly, quarter) << out;
    EXPECT_LE(urx, 612 - quarter) << out;
    EXPECT_LE(ury, 792 - quarter) << out;
    EXPECT_GT(urx, 595.3 - quarter) << "the words of the entry: no quarter inch at the right of A4\n" << out;
}

TEST_F(PostScript, EveryAttributeAnUnderlinedBoxCellAndParenthesesRunCleanly) {
    ASSERT_EQ(open_output(), 1);
    for (int bit = 0; bit < 15; ++bit) print_p(1 + bit, 1, uint16_t(1u << bit), "bit %d (x", bit);
    print_p(17, 1, 0x7FFF, "all) \\ at once");
    box_p(20, 1, P_UNDER | P_BOLD, 3, 10);
    puts_p(24, 1, P_NORMAL, "desc with ( and \\ and )) end");
    for (int c = 0; c < 256; ++c) putc_p(26 + c / 80, 1 + c % 80, P_NORMAL, uint8_t(c ? c : 1));
    send_page();
    ASSERT_EQ(close_page(), 0);
    int status = 0;
    std::string text = gs_text(&status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("bit 14 (x"), std::string::npos) << text;
    EXPECT_NE(text.find("desc with ( and \\ and )) end"), std::string::npos) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST_F(PostScript, RenderedBoxEdgesJoin) {
    ASSERT_EQ(open_output(), 1);
    box_p(2, 3, P_NORMAL, 5, 20);
    hbar_p(4, 3, P_NORMAL, 20);
    send_page();
    ASSERT_EQ(close_page(), 0);
    const std::string pgm = (dir_ / "page.pgm").string();
    constexpr int S = 4;  // pixels per point
    int status = 0;
    std::string out = run_command(gs_command() + " -sDEVICE=pgmraw -r" + std::to_string(72 * S) +
                                      " -sOutputFile=" + pgm + " " + (dir_ / "file").string(),
                                  &status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream in(pgm, std::ios::binary);
    // The header: the magic, then width, height and the largest value; '#' lines are comments.
    auto token = [&in]() {
        std::string t;
        while (in >> t && t[0] == '#') std::getline(in, t);
        return t;
    };
    const std::string magic = token();
    const int w = std::stoi(token()), h = std::stoi(token());
    token();
    in.get();
    std::vector<unsigned char> px(size_t(w) * size_t(h));
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
    ASSERT_EQ(magic, "P5");
    // Dark within two pixels of (x, y), in points from the page's bottom left corner.
    auto dark_near = [&](double x, double y) {
        const int cx = int(x * S), cy = h - 1 - int(y * S);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px_x = cx + dx, px_y = cy + dy;
                if (px_x >= 0 && px_x < w && px_y >= 0 && px_y < h && px[size_t(px_y) * size_t(w) + size_t(px_x)] < 128)
                    return true;
            }
        return false;
    };
    // Line 2's base is y 744; a cell is 7.2 points wide and 12 high, its single lines run
    // through its middle (6 points above the base, 3.6 from its left edge).
    const double top = 744 + 6, left = 18 + 2 * 7.2 + 3.6, right = 18 + 21 * 7.2 + 3.6;
    int gaps = 0;
    for (double x = left; x <= right; x += 0.25)
        if (!dark_near(x, top)) ++gaps;
    EXPECT_EQ(gaps, 0) << "the top edge is one unbroken line across its cells";
    int vgaps = 0;
    for (double y = top; y >= top - 4 * 12; y -= 0.25)
        if (!dark_near(left, y)) ++vgaps;
    EXPECT_EQ(vgaps, 0) << "the left edge joins the rows of the box";
    EXPECT_FALSE(dark_near(left + 3 * 7.2, top - 12)) << "inside the box stays white";
}

}  // namespace
}  // namespace korva
