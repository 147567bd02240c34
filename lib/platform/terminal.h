// The terminal backend: shows the video memory on a real terminal and turns its input into BIOS
// keys and mouse states. console.cpp calls it when the terminal backend is in use.
#pragma once

namespace korva {

void terminal_open();     // on first use: size check, modes, signal handlers; or take a handoff
// Reads input that has arrived, without waiting; writes what is held unless a key or a mouse
// state is waiting to be read.
void terminal_gather();
// Returns at once when input has already arrived (what is held stays held); else flushes, then
// blocks until input queues a key or a mouse state.
void terminal_wait();
void terminal_flush();
void terminal_restore();  // async-signal-safe, once
void terminal_suspend();
void terminal_resume();
void terminal_handoff();

}  // namespace korva
