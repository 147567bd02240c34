// Placeholder until the terminal and memory backends exist.
#include "platform/console.h"
namespace korva {
void console_restore() {}
}
