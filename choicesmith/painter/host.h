// What the painter asks of the program it runs in: the whole contract, filled once by the menu
// program at start-up. A hook left null is a host that offers nothing there.
#pragma once
#include <cstdint>

namespace korva {

struct painter_host {
    // The free memory in bytes, measured before each page block is allocated; null: no limit.
    uint32_t (*avail_mem)() = nullptr;
    // Screen `first` of a menu being imported loaded into the current page; init_screens calls
    // it while pages.importing is set.
    void (*import_load)(int first) = nullptr;
    // The sub-menu preview of the current record, ELEMENTS mode's Popup command.
    void (*popup)() = nullptr;
};

inline painter_host paint_host;

}  // namespace korva
