// The output file that a process made where none was, kept so that a process
// that fails can remove it again while it is still empty: at its end, or from
// a fatal signal's handler. A failing run then makes no new file, and removes
// no file that it did not make.
#pragma once

#include "platform/BinaryFile.h"

namespace platform {

// Notes the file that an opening made (FileMaking) as the one that this
// process made, in place of the one noted before; an opening that made no
// file only forgets that one. A name too long for the file system is not
// noted.
void noteMadeFile(const FileMaking &making);
// Forgets the noted file: it is no longer the process's to remove.
void forgetMadeFile();
// Removes the noted file when its name still names that very file (not a
// symbolic link, not a file put in its place) and it is empty, and forgets
// it either way. Nothing when no file is noted. Safe inside a signal handler:
// no heap, only system calls.
void removeMadeFileIfEmpty();

} // namespace platform
