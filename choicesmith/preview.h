// The sub-menu preview of Design (Popup): the first screen of the menu that a sub-menu prompt
// opens, read with its prompts from that menu's own files into the painter's preview page and
// shown in a window that the user drags to where the sub-menu is to appear; the window's place
// and size go into the prompt's option words 1 to 4. The open menu's files, its work file and
// the current page are never touched.
#pragma once

namespace korva {

struct prmnode;

// The Popup command for Design's current record (set as the painter's popup hook).
void submenu_preview();

// The preview for one prompt (nothing unless it opens a sub-menu): shown, moved, its place kept.
void preview_prompt(prmnode* p);

// The preview's window (or the not-defined box when the sub-menu's files are missing or
// damaged) made current, its width and height in option words 3 and 4: 1 when the sub-menu was
// shown.
int open_preview(prmnode* p);

}  // namespace korva
