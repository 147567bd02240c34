// The keyboard BIOS (interrupt 16h) over a queue of BIOS keys. The backends fill the queue (the
// terminal from decoded input, tests through mem_push_key); this module hands the keys out.
#include <deque>

#include "platform/bios.h"
#include "platform/machine.h"

namespace korva {

namespace {
std::deque<uint16_t> keys;
}

void key_queue_push(uint16_t bios_key) { keys.push_back(bios_key); }
bool key_queue_empty() { return keys.empty(); }
void key_queue_clear() { keys.clear(); }

void int16(regs& r) {
    console_open();
    switch (r.ah()) {
    case 0x00:
    case 0x10:  // read a key, waiting
        while (keys.empty()) console_wait();
        r.ax = keys.front();
        keys.pop_front();
        break;
    case 0x01:
    case 0x11:  // key ready: AX 0 stands for the zero flag
        console_gather();
        r.ax = keys.empty() ? 0 : keys.front();
        break;
    case 0x02:
    case 0x12:  // shift flags: a terminal does not report them
        r.ax &= 0xFF00;
        break;
    default:
        break;
    }
}

}  // namespace korva
