// The port table from the settings, and the output streams: a file as a DOS text stream, a FIFO
// and a print command as LPT1, and a pseudo-terminal as a serial line set up from the BIOS byte.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosfile.h"
#include "platform/ports.h"
#include "support/tempdir.h"

namespace korva {
namespace {

using test::env_guard;
using test::read_bytes;
using test::temp_dir;

// The fixture clears these seven settings, and a test then sets the ones it needs, so ports
// configured on the machine running the tests do not count.
constexpr const char* SETTINGS[] = {"KORVA_COM1", "KORVA_COM2", "KORVA_COM3", "KORVA_COM4",
                                    "KORVA_LPT1", "KORVA_LPT2", "KORVA_LPT3"};

// Every port setting cleared, and PATH without the system's lp, for the length of a test.
class PortsTest : public ::testing::Test {
protected:
    // The guards are made before anything is unset, so they meet the settings as the caller had
    // them. PATH becomes the empty temporary folder, which means a command is found by name only
    // if the test writes it there.
    PortsTest() {
        for (const char* s : SETTINGS) guards_.push_back(std::make_unique<env_guard>(s));
        for (auto& g : guards_) g->unset();
        path_.set(dir_.str());
    }
    std::vector<std::unique_ptr<env_guard>> guards_;
    // Both of these are initialised before the constructor body runs, so the body can already use
    // them to set PATH.
    env_guard path_{"PATH"};
    temp_dir dir_{"ports"};
};

struct names_case {
    const char* what;
    std::vector<const char*> configured;
    // The capital letter moves with the position among the listed printers, not with the port
    // number: three printers give Lpt1, lPt2, lpT3, while LPT2 alone gives Lpt2. Serial ports stay
    // in lower case.
    std::vector<std::string> names;
};

class DeviceNames : public PortsTest, public ::testing::WithParamInterface<names_case> {};

TEST_P(DeviceNames, ListsTheConfiguredPortsInTableOrder) {
    for (const char* s : GetParam().configured) setenv(s, "/dev/null", 1);
    uint16_t ports[PORT_WORDS];
    // The count leaves out the "File" entry: COM2, COM4 and LPT3 give n = 3 but four names.
    // device_names reads the table that this call filled.
    int n = count_ports(ports);
    EXPECT_EQ(n, int(GetParam().configured.size()));
    EXPECT_EQ(device_names(n, ports), GetParam().names);
}

// The com1_lpt1 case sets LPT1 before COM1 and still expects com1 first, so the order comes from
// the table and not from the settings.
INSTANTIATE_TEST_SUITE_P(
    Ports, DeviceNames,
    ::testing::Values(
        names_case{"none", {}, {"File"}},
        names_case{"all_lpt", {"KORVA_LPT1", "KORVA_LPT2", "KORVA_LPT3"}, {"File", "Lpt1", "lPt2", "lpT3"}},
        names_case{"lpt2_alone", {"KORVA_LPT2"}, {"File", "Lpt2"}},
        names_case{"com1_lpt1", {"KORVA_LPT1", "KORVA_COM1"}, {"File", "com1", "Lpt1"}},
        names_case{"com_gaps", {"KORVA_COM2", "KORVA_COM4", "KORVA_LPT3"}, {"File", "com2", "com4", "Lpt3"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PortsTest, LptOneDefaultsToLpOnPath) {
    // KORVA_LPT1 is unset here, so this file on PATH is the only thing that makes LPT1 exist.
    std::string lp = dir_.str() + "/lp";
    test::write_bytes(lp, "#!/bin/sh\ncat >/dev/null\n");
    chmod(lp.c_str(), 0755);
    uint16_t ports[PORT_WORDS];
    EXPECT_EQ(count_ports(ports), 1);
    // Four COM entries come first, so LPT1 is at index 4 even when it is the only port. 0x378 is
    // the customary PC address of a first parallel port.
    EXPECT_EQ(ports[4], 0x378);
    EXPECT_EQ(port_setting("lpt1"), "|lp");
    // Only LPT1 has a default; another printer without a setting gives an empty string.
    EXPECT_EQ(port_setting("LPT2"), "");
}

TEST_F(PortsTest, FileIsATextStreamInTheCurrentDirectory) {
    test::cwd_guard cwd;
    cwd.enter(dir_.path());
    port_stream* s = port_open("File");
    ASSERT_NE(s, nullptr);
    port_puts("line 1\nline 2\n", s);
    EXPECT_EQ(port_close(s), 0);
    // The name is lowered from "File" to "file", and each line feed gains a carriage return, so 14
    // bytes written become 16 in the file.
    EXPECT_EQ(read_bytes(dir_ / "file"), "line 1\r\nline 2\r\n");
}

TEST_F(PortsTest, FifoAsLptOneReceivesTheBytes) {
    std::string fifo = dir_.str() + "/printer";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("KORVA_LPT1", fifo.c_str(), 1);
    EXPECT_EQ(port_open("LPT1"), nullptr) << "a FIFO without a reader fails instead of waiting";

    std::string got;
    // The reader must exist before the port is opened, and without O_NONBLOCK this open would
    // itself wait for a writer that only this thread can provide.
    int rfd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rfd, 0);
    port_stream* s = port_open("lpt1");
    ASSERT_NE(s, nullptr);
    // Blocking again, so that read waits for the page. Otherwise it could fail with nothing there
    // yet and end the loop early. The writer is already open, so a read of 0 now means it has
    // closed.
    fcntl(rfd, F_SETFL, fcntl(rfd, F_GETFL) & ~O_NONBLOCK);
    std::thread reader([&] {
        char buf[256];
        ssize_t n;
        while ((n = read(rfd, buf, sizeof buf)) > 0) got.append(buf, size_t(n));
    });
    port_puts("page\n\f", s);
    // Closing comes before the join: the reader's loop ends when the write end is closed, so the
    // other order would hang. The form feed passes through unchanged.
    EXPECT_EQ(port_close(s), 0);
    reader.join();
    close(rfd);
    EXPECT_EQ(got, "page\r\n\f");
}

TEST_F(PortsTest, FifoWhoseReaderLeftFailsTheWrite) {
    std::string fifo = dir_.str() + "/printer";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("KORVA_LPT2", fifo.c_str(), 1);
    // This reader is there only to let port_open succeed; it is closed before the write, so the
    // page goes to a pipe that nobody reads.
    int rfd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    port_stream* s = port_open("LPT2");
    ASSERT_NE(s, nullptr);
    close(rfd);
    std::string page(10000, 'x');
    port_write(s, page.data(), page.size());
    // The result of port_write is not looked at, because the failure has to be known by the close,
    // whichever call met it. Writing to a pipe without a reader raises SIGPIPE, which by default
    // would end the whole test program here.
    EXPECT_EQ(port_close(s), -1) << "the program goes on; the failure is reported";
    EXPECT_STRNE(port_error(), "");
}

TEST_F(PortsTest, PrintCommandRunsWithItsArgumentsAndGetsTheDocument) {
    std::string cmd = dir_.str() + "/printcmd";
    std::string out = dir_.str() + "/spool";
    // The script copies its input to the third argument only if the first two arrive as written. A
    // shell reading the setting would split "office;rm" at the semicolon and the check would fail.
    // /bin/cat is given in full because PATH holds only the temporary folder.
    test::write_bytes(cmd, "#!/bin/sh\n[ \"$1\" = \"-d\" ] && [ \"$2\" = \"office;rm\" ] && /bin/cat > \"$3\"\n");
    chmod(cmd.c_str(), 0755);
    setenv("KORVA_LPT3", ("|printcmd -d office;rm " + out).c_str(), 1);
    port_stream* s = port_open("LPT3");
    ASSERT_NE(s, nullptr);
    port_puts("a\nb\n", s);
    // The spool file is read straight after this, so the close has to wait for the command to
    // finish.
    EXPECT_EQ(port_close(s), 0);
    EXPECT_EQ(read_bytes(out), "a\r\nb\r\n");
}

TEST_F(PortsTest, FailingPrintCommandSaysWhy) {
    std::string cmd = dir_.str() + "/lp";
    // The script takes in its whole input before it fails, so the error comes from its exit status
    // and its message, not from a broken pipe.
    test::write_bytes(cmd, "#!/bin/sh\n/bin/cat >/dev/null\necho 'lp: The printer does not exist.' >&2\nexit 1\n");
    chmod(cmd.c_str(), 0755);
    port_stream* s = port_open("lpt1");
    ASSERT_NE(s, nullptr);
    port_puts("text\n", s);
    EXPECT_EQ(port_close(s), -1);
    EXPECT_STREQ(port_error(), "lp: The printer does not exist.");

    setenv("KORVA_LPT2", "|no-such-command", 1);
    // A command that cannot be found fails at the open, while one that runs and fails is reported
    // at the close.
    EXPECT_EQ(port_open("LPT2"), nullptr);
    EXPECT_STREQ(port_error(), "Cannot run no-such-command");
}

TEST_F(PortsTest, AbsentPortAndMissingDeviceCannotBeOpened) {
    // A serial port has no default, so without a setting it is absent; with a setting, the
    // system's reason for the failed open is kept.
    EXPECT_EQ(port_open("COM3"), nullptr);
    setenv("KORVA_COM3", (dir_.str() + "/no/such/tty").c_str(), 1);
    EXPECT_EQ(port_open("COM3"), nullptr);
    EXPECT_STREQ(port_error(), "No such file or directory");
}

// A device error goes to the critical-error hook as DOS reports it for that kind of device, and
// its retry answer writes again (/dev/full fails every write with "no space").
struct crit_case {
    const char* what;
    const char* setting;
    const char* port;
    // The code is what tells the two devices apart; both cases expect the same locus.
    int16_t code;
    uint8_t locus;
};

// The handler captures nothing, so it leaves its records here. They outlive a test and must be
// cleared at the start of the next.
std::vector<dos_exterr> crit_calls;

class CriticalWrite : public PortsTest, public ::testing::WithParamInterface<crit_case> {
protected:
    // The hook is global, so leaving it set would send later tests' device errors to this handler.
    void TearDown() override { criterr_fn = nullptr; }
};

TEST_P(CriticalWrite, ReachesTheHandlerAndRetries) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    setenv(GetParam().setting, "/dev/full", 1);
    crit_calls.clear();
    criterr_fn = [](const dos_exterr& e) {
        crit_calls.push_back(e);
        // The first call finds one record and asks for a retry; the second finds two and gives up.
        // Exactly two calls therefore prove that both answers were followed.
        return crit_calls.size() < 2 ? int(CRIT_RETRY) : int(CRIT_FAIL);
    };
    port_stream* s = port_open(GetParam().port);
    ASSERT_NE(s, nullptr);
    port_puts("page\n", s);
    EXPECT_EQ(port_close(s), -1);
    EXPECT_STREQ(port_error(), "No space left on device");
    ASSERT_EQ(crit_calls.size(), 2u) << "the retry wrote again";
    EXPECT_EQ(crit_calls[0].code, GetParam().code);
    EXPECT_EQ(crit_calls[0].locus, GetParam().locus);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, CriticalWrite,
    ::testing::Values(crit_case{"printer_out_of_paper", "KORVA_LPT1", "LPT1", DOSERR_PAPER, LOCUS_SERIAL},
                      crit_case{"serial_write_fault", "KORVA_COM2", "COM2", DOSERR_WRFAULT, LOCUS_SERIAL}),
    [](const auto& info) { return std::string(info.param.what); });

struct line_case {
    const char* what;
    // The byte holds the speed in bits 7-5, parity in 4-3, stop bits in 2 and data bits in 1-0.
    // 0xFE is 111 11 1 10: 9600 baud, even, two stop bits, seven data bits. 0x57 is 010 10 1 11:
    // 300 baud, no parity, two stop bits, eight data bits.
    uint8_t code;
    int baud, data_bits;
    char parity;
    int stop_bits;
};

class SerialCode : public ::testing::TestWithParam<line_case> {};

TEST_P(SerialCode, BiosByteGivesTheLine) {
    line_params l = line_of(GetParam().code);
    EXPECT_EQ(l.baud, GetParam().baud);
    EXPECT_EQ(l.data_bits, GetParam().data_bits);
    EXPECT_EQ(l.parity, GetParam().parity);
    EXPECT_EQ(l.stop_bits, GetParam().stop_bits);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SerialCode,
    ::testing::Values(line_case{"b9600_n81", 0xE3, 9600, 8, 'N', 1},
                      line_case{"b9600_e72", 0xFE, 9600, 7, 'E', 2},
                      line_case{"b110_n51", 0x00, 110, 5, 'N', 1},
                      line_case{"b1200_o81", 0x8B, 1200, 8, 'O', 1},
                      line_case{"b2400_n61", 0xA1, 2400, 6, 'N', 1},
                      line_case{"b150_n71", 0x22, 150, 7, 'N', 1},
                      line_case{"b4800_n81", 0xC3, 4800, 8, 'N', 1},
                      line_case{"b300_parity_bits_10_is_none_82", 0x57, 300, 8, 'N', 2}),
    [](const auto& info) { return std::string(info.param.what); });

// A pseudo-terminal as COM2: the speed and stop bits reach the line (the pty driver keeps
// eight data bits without parity whatever it is told), output is raw and the stream's CR LF
// arrives as sent.
TEST_F(PortsTest, PseudoTerminalAsComPortIsSetUp) {
    int master, slave;
    char name[128];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    setenv("KORVA_COM2", name, 1);
    port_stream* s = port_open("com2");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(port_is_serial(s));
    ASSERT_EQ(port_line(s, 0x87), 0);  // 1200 baud, 8 data bits, 2 stop bits
    termios t;
    // Line settings belong to the terminal and not to a descriptor, so the test's own slave
    // descriptor sees what port_line set through the stream.
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B1200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_oflag & OPOST) << "line ends are the stream's, not the line discipline's";
    // The argument counts from 0, so 1 is COM2. 0x30 is bits 4 and 5, clear to send and data set
    // ready.
    EXPECT_EQ(port_modem_status(1), 0x30) << "a pseudo-terminal has no modem lines: ready";
    port_puts("x\n", s);
    EXPECT_EQ(port_close(s), 0);
    char buf[8] = {};
    // Three bytes exactly: if the line also translated line feeds, a second carriage return would
    // make it four.
    EXPECT_EQ(read(master, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "x\r\n");
    close(master);
    close(slave);

    // A name that is not a port opens as a plain file, and setting a line on it is refused.
    port_stream* file = port_open((dir_.str() + "/plain").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(port_is_serial(file));
    EXPECT_EQ(port_line(file, 0xE3), -1);
    port_close(file);
}

}  // namespace
}  // namespace korva
