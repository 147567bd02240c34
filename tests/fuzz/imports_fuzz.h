// The import readers' fuzz targets: each format's reader runs on the bytes given, as a buffer
// and as a file, and must read them or refuse them with a message.
#pragma once
#include <string>
#include <vector>

#include "fieldsmith/elements/readers.h"
#include "fuzz.h"

namespace korva::fuzz {

// The bytes as records/fuzz.<ext>, read by the path reader too.
inline const char* import_file(const char* ext, const uint8_t* data, size_t size) {
    static std::string name;
    name = std::string("records/fuzz.") + ext;
    put_file(name, data, size);
    return name.c_str();
}

}  // namespace korva::fuzz
