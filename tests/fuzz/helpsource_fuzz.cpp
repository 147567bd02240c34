// The plain source of help messages: any text is parsed into messages or refused with a line.
#include <map>
#include <string>

#include "help/helpsource.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<int, help_source_msg> msgs;
    std::string error;
    parse_help_source(std::string(reinterpret_cast<const char*>(data), size), &msgs, &error);
    return 0;
}
