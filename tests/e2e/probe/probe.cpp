// A test-only program on the BIOS calls: draws a known screen, shows each key it reads, and ends
// normally ('q'), by a crash ('s'), by chaining to itself ('h') or, when sent SIGTERM, by that.
// 'm' then reports one mouse click; 'w' works a while (sleeping, but not for input) before it
// shows "WORK DONE".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/console.h"

using namespace korva;

namespace {

uint16_t* screen;

void put(int row, int col, const char* text, uint8_t attr) {
    for (int i = 0; text[i]; ++i) screen[row * VIDEO_COLS + col + i] = uint16_t(attr << 8 | uint8_t(text[i]));
}

regs call(void (*bios)(regs&), uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    bios(r);
    return r;
}

void report_click() {
    put(9, 0, "CLICK?", 0x17);
    int held = 0;
    for (;;) {
        const regs s = call(int33, 0x0003);
        if (s.bx & 1) held = 1;
        if (held && !(s.bx & 1)) {
            const regs rel = call(int33, 0x0006, 0);
            char line[40];
            snprintf(line, sizeof line, "CLICK %d %d x%d", s.dx / 8, s.cx / 8, rel.bx);
            put(9, 0, line, 0x17);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool second = argc > 1 && strcmp(argv[1], "second") == 0;
    const regs mode = call(int10, 0x0F00);
    screen = video_ram(mode.al() == 7 ? SEG_MONO : SEG_COLOUR);
    call(int10, 0x0100, 0, 0x2000);  // cursor hidden
    call(int33, 0x0000);
    if (second) {
        put(11, 0, "SECOND", 0x30);
    } else {
        put(0, 0, "PROBE READY", 0x1F);
        put(2, 0, "\xda\xc4\xc4\xbf", 0x4E);
        put(3, 0, "\xb3\x01\x02\xb3", 0x4E);
        put(4, 0, "\xc0\xc4\xc4\xd9", 0x4E);
        put(6, 0, "\x82\xab\xe1", 0x9E);
    }
    for (;;) {
        const regs k = call(int16, 0x0000);
        char line[20];
        snprintf(line, sizeof line, "KEY %04X", k.ax);
        put(8, 0, line, 0x17);
        switch (k.al()) {
        case 'q': return 0;
        case 's': {  // a real fault, on a page that may not be touched
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
            break;
        }
        case 'm': report_click(); break;
        case 'w':
            usleep(300 * 1000);
            put(10, 0, "WORK DONE", 0x17);
            break;
        case 'h': {
            console_handoff();
            char* args[] = {argv[0], const_cast<char*>("second"), nullptr};
            execv("/proc/self/exe", args);
            return 1;
        }
        default: break;
        }
    }
}
