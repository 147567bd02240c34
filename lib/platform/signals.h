// The signals that end a program, and the file-size signal. The terminal backend gives the
// terminal back from here before a program ends by a signal; what giving back means is the
// backend's. Handlers that were installed before are kept: they run after ours.
#pragma once

namespace korva {

// Installs, once, `restore` for the ending signals (termination, hang-up, quit, interrupt,
// broken pipe, and the crash signals) and `resized` for a window size change. An ending signal
// runs restore, then the handler that was there before; with none (the default action), and
// always for a crash signal, the signal is raised again with the default action, so a crash
// still leaves its core dump and a termination its status. A signal that was ignored before stays ignored. SIGXFSZ is ignored:
// a write beyond the file-size limit then fails with an error, which the saves report.
// restore must be async-signal-safe.
void signals_install(void (*restore)(), void (*resized)(int));

}  // namespace korva
