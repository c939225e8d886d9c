// The output file that a process made where none was, kept by name so that a
// process that fails can remove it again while it is still empty: at its end,
// or from a fatal signal's handler. A failing run then makes no new file.
#pragma once

#include <string>

namespace platform {

// Notes the file at the path as the one that this process made, in place of
// the one noted before. A name too long for the file system is not noted.
void noteMadeFile(const std::string &path);
// Forgets the noted file: it is no longer the process's to remove.
void forgetMadeFile();
// Removes the noted file when the path still names a regular file (not a
// symbolic link) and it is empty, and forgets it either way. Nothing when no
// file is noted. Safe inside a signal handler: no heap, only system calls.
void removeMadeFileIfEmpty();

} // namespace platform
