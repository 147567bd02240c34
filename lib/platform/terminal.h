// The terminal backend: shows the video memory on a real terminal and turns its input into BIOS
// keys and mouse states. console.cpp calls it when the terminal backend is in use.
#pragma once

namespace korva {

void terminal_open();     // on first use: size check, modes, signal handlers; or take a handoff
void terminal_gather();   // reads input that has arrived, without waiting
void terminal_wait();     // flushes, then blocks until input queues a key or a mouse state
void terminal_flush();
void terminal_restore();  // async-signal-safe, once
void terminal_suspend();
void terminal_resume();
void terminal_handoff();

}  // namespace korva
