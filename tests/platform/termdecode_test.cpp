// Terminal bytes to PC BIOS keys and SGR mouse reports to driver button states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/termdecode.h"

namespace korva {
namespace {

// Decodes a whole byte string as if it arrived in one read and nothing followed.
std::vector<uint16_t> keys_of(const std::string& s, term_flavour f = term_flavour::xterm) {
    std::vector<uint16_t> keys;
    const auto* b = reinterpret_cast<const uint8_t*>(s.data());
    size_t at = 0;
    while (at < s.size()) {
        input_event ev;
        // The first call says that more bytes may follow, and a result of 0 means the sequence is
        // unfinished. The second says that nothing follows, which forces a decision: a lone ESC
        // becomes 0x011B. That call must use at least one byte, or this loop would not end.
        size_t used = decode_input(b + at, s.size() - at, false, f, ev);
        if (used == 0) used = decode_input(b + at, s.size() - at, true, f, ev);
        // Mouse reports and dropped sequences use up bytes without giving a key, so the position
        // moves on in either case.
        if (ev.kind == input_event::key) keys.push_back(ev.bios_key);
        at += used;
    }
    return keys;
}

// One row: the bytes a terminal sends and the BIOS keys they must give. The flavour defaults to
// xterm, so only rows for another terminal name one.
struct key_case {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> keys;
    term_flavour flavour = term_flavour::xterm;
};

class KeyDecode : public ::testing::TestWithParam<key_case> {};

TEST_P(KeyDecode, GivesThePcBiosPairs) {
    const key_case& c = GetParam();
    EXPECT_EQ(keys_of(c.bytes, c.flavour), c.keys) << c.name;
}

using F = term_flavour;
// Each value holds the scan code in the high byte and the character in the low byte: "a" is
// 0x1E61, scan code 0x1E and character 0x61. Keys without a character have a low byte of 0. The
// flavour matters where terminals disagree: ESC [25~ is 0x5400 on the Linux console but 0x5600 on
// rxvt. Some literals are split because a hex escape would swallow a following hex digit, as in
// "\x1b" "1".
const key_case key_cases[] = {
    {"letter", "a", {0x1E61}},
    {"capital", "Q", {0x1051}},
    {"digit_and_punctuation", "1/", {0x0231, 0x352F}},
    {"enter", "\r", {0x1C0D}},
    {"ctrl_enter_line_feed", "\n", {0x1C0A}},
    {"tab", "\t", {0x0F09}},
    {"shift_tab", "\x1b[Z", {0x0F00}},
    {"backspace_127", "\x7f", {0x0E08}},
    {"ctrl_c", "\x03", {0x2E03}},
    {"ctrl_a_and_ctrl_z", "\x01\x1a", {0x1E01, 0x2C1A}},
    {"lone_esc", "\x1b", {0x011B}},
    {"esc_esc_is_two_escs", "\x1b\x1b", {0x011B, 0x011B}},
    {"arrows_normal_mode", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"arrows_application_mode", "\x1bOA\x1bOD", {0x4800, 0x4B00}},
    {"ctrl_left_right", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
    {"shift_arrow_is_arrow", "\x1b[1;2A", {0x4800}},
    {"alt_down", "\x1b[1;3B", {0xA000}},
    {"home_end_xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {0x4700, 0x4F00, 0x4700, 0x4F00}},
    {"ctrl_home_end", "\x1b[1;5H\x1b[1;5F", {0x7700, 0x7500}},
    {"vt220_editing_keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
     {0x4700, 0x5200, 0x5300, 0x4F00, 0x4900, 0x5100}},
    {"ctrl_pgup_pgdn", "\x1b[5;5~\x1b[6;5~", {0x8400, 0x7600}},
    {"rxvt_home_end", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}, F::rxvt},
    {"f1_f4_ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"f1_f4_vt220", "\x1b[11~\x1b[14~", {0x3B00, 0x3E00}},
    {"f5_f12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {0x3F00, 0x4000, 0x4400, 0x8500, 0x8600}},
    {"shift_f1_xterm", "\x1b[1;2P", {0x5400}},
    {"ctrl_f5", "\x1b[15;5~", {0x6200}},
    {"alt_f10", "\x1b[21;3~", {0x7100}},
    {"shift_ctrl_alt_f12", "\x1b[24;2~\x1b[24;5~\x1b[24;3~", {0x8800, 0x8A00, 0x8C00}},
    {"old_xterm_ctrl_f1", "\x1bO5P", {0x5E00}},
    {"linux_console_f1_f5", "\x1b[[A\x1b[[E", {0x3B00, 0x3F00}, F::linux_console},
    {"linux_console_shift_f1", "\x1b[25~", {0x5400}, F::linux_console},
    {"rxvt_shift_f3", "\x1b[25~", {0x5600}, F::rxvt},
    {"rxvt_shift_f11", "\x1b[23$", {0x8700}, F::rxvt},
    {"rxvt_ctrl_f1", "\x1b[11^", {0x5E00}, F::rxvt},
    {"rxvt_shift_up_ctrl_left", "\x1b[a\x1bOd", {0x4800, 0x7300}, F::rxvt},
    {"rxvt_alt_up", "\x1b\x1b[A", {0x9800}, F::rxvt},
    {"alt_letters_either_case", "\x1bx\x1bX\x1b" "f", {0x2D00, 0x2D00, 0x2100}},
    {"alt_digits", "\x1b" "1\x1b" "0\x1b" "9", {0x7800, 0x8100, 0x8000}},
    {"alt_minus_equal", "\x1b-\x1b=", {0x8200, 0x8300}},
    {"alt_enter_backspace", "\x1b\r\x1b\x7f", {0x1C00, 0x0E00}},
    {"esc_then_control_byte", "\x1b\x01", {0x011B, 0x1E01}},
    {"keypad_enter", "\x1bOM", {0x1C0D}},
    {"utf8_with_cp437_form", "\xc3\xa9\xe2\x94\x80\xc2\xbd", {0x0082, 0x00C4, 0x00AB}},
    {"utf8_without_cp437_form_dropped", "a\xe2\x82\xac" "b", {0x1E61, 0x3062}},
    {"invalid_utf8_dropped", "\xff\x80z", {0x2C7A}},
    {"focus_report_dropped", "\x1b[I\x1b[O", {}},
    {"unknown_sequence_dropped_whole", "\x1b[?1;2c" "x", {0x2D78}},
    {"unfinished_csi_dropped", "\x1b[1;5", {}},
    {"esc_bracket_alone_is_alt_bracket", "\x1b[", {0x1A00}},
    {"mouse_report_is_no_key", "\x1b[<0;5;5M", {}},
};

// The row's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, KeyDecode, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sequence split across reads is put together: any cut gives the same keys as one read.
TEST(KeyDecodeSplit, EveryCutGivesTheSameKeys) {
    // Mixes plain characters, CSI and SS3 sequences, a UTF-8 character, a mouse report and an Alt
    // key, so that the cuts fall inside each kind.
    const std::string s = "a\x1b[1;5D\xe2\x94\x80\x1b[<0;12;3M\x1bOP\x1b[15;2~\x1bx\r";
    const auto whole = keys_of(s);
    for (size_t cut = 1; cut < s.size(); ++cut) {
        std::vector<uint16_t> keys;
        std::string pending;
        for (const std::string& part : {s.substr(0, cut), s.substr(cut)}) {
            pending += part;
            size_t at = 0;
            for (;;) {
                input_event ev;
                // Always decoded as if more may follow, so an unfinished tail is kept. With the
                // cut at 2 the first part is "a" and ESC: only "a" is decoded, and ESC waits to
                // become Ctrl+Left with the rest instead of an Esc key.
                const size_t used = decode_input(reinterpret_cast<const uint8_t*>(pending.data()) + at,
                                                 pending.size() - at, false, F::xterm, ev);
                // 0 stands both for an unfinished sequence and for no bytes left, and it is the
                // only way out of this loop.
                if (used == 0) break;
                if (ev.kind == input_event::key) keys.push_back(ev.bios_key);
                at += used;
            }
            // Only the decoded bytes are removed; the unfinished ones stay in front of the next
            // part.
            pending.erase(0, at);
        }
        // Whatever is still waiting after the last part is decoded as final.
        for (uint16_t k : keys_of(pending)) keys.push_back(k);
        EXPECT_EQ(keys, whole) << "cut at " << cut;
    }
}

TEST(KeyDecodeWait, UnfinishedPrefixesWaitUntilComplete) {
    // Each prefix could still grow into a longer sequence, so it must use 0 bytes. Two ESCs wait
    // as well, since ESC ESC [A is an Alt+arrow on rxvt, even though the flavour here is xterm.
    for (const std::string s : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b\x1b", "\xe2\x94", "\x1b[<0;1"}) {
        input_event ev;
        EXPECT_EQ(decode_input(reinterpret_cast<const uint8_t*>(s.data()), s.size(), false, F::xterm, ev), 0u)
            << "prefix of " << s.size() << " bytes";
    }
}

// before and after are button masks: 1 is left, 2 is right and 4 is middle. The numbers in the
// report differ: 0 is left, 1 is middle and 2 is right.
struct mouse_case {
    const char* name;
    std::string bytes;
    int before;
    bool changes;
    int after;
    int col, row;
};

class MouseReport : public ::testing::TestWithParam<mouse_case> {};

TEST_P(MouseReport, GivesTheDriverButtons) {
    const mouse_case& c = GetParam();
    input_event ev;
    const size_t used = decode_input(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), false,
                                     F::xterm, ev);
    ASSERT_EQ(used, c.bytes.size());
    ASSERT_EQ(ev.kind, input_event::mouse);
    // after is compared only when a change is reported, so a row such as the wheel's makes no
    // claim about its value.
    int after = -1;
    EXPECT_EQ(sgr_buttons(c.before, ev, after), c.changes);
    if (c.changes) {
        EXPECT_EQ(after, c.after);
    }
    EXPECT_EQ(ev.col, c.col);
    EXPECT_EQ(ev.row, c.row);
}

// A final M is a press and a final m a release. Releasing right with both held takes 2 from 3 and
// leaves 1. A drag sends 32 plus the button and counts as a change though the mask stays 1, since
// the position moved. Columns and rows are kept as reported, counting from 1.
const mouse_case mouse_cases[] = {
    {"left_press", "\x1b[<0;10;5M", 0, true, 1, 10, 5},
    {"left_release", "\x1b[<0;10;5m", 1, true, 0, 10, 5},
    {"right_press", "\x1b[<2;80;24M", 0, true, 2, 80, 24},
    {"middle_press", "\x1b[<1;1;1M", 0, true, 4, 1, 1},
    {"right_release_keeps_left", "\x1b[<2;3;4m", 3, true, 1, 3, 4},
    {"drag_with_left_held", "\x1b[<32;11;5M", 1, true, 1, 11, 5},
    {"shift_click_is_a_click", "\x1b[<4;2;2M", 0, true, 1, 2, 2},
    {"wheel_ignored", "\x1b[<64;3;3M", 0, false, 0, 3, 3},
    {"large_terminal_coordinates", "\x1b[<0;200;60M", 0, true, 1, 200, 60},
};

INSTANTIATE_TEST_SUITE_P(Table, MouseReport, ::testing::ValuesIn(mouse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
