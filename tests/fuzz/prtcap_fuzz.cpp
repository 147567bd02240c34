// Printer capability files: any text gives its printer names, and each of the first few entries
// is read into a capability table or refused with a message.
#include <string>

#include "fuzz.h"
#include "print/prtcap.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start();
    const char* text = reinterpret_cast<const char*>(data);
    fuzz::run([&] {
        std::vector<std::string> names = prtcap_names(text, size);
        names.push_back("nosuchprinter");
        for (size_t i = 0; i < names.size() && i < 4; ++i) {
            static captable table;
            std::string error, warnings;
            prtcap_entry(text, size, names[i].c_str(), table, &error, &warnings);
        }
        cap_string(std::string(text, size < 300 ? size : 300));
    });
    return 0;
}
