#pragma once

// What a window program does before its QApplication exists: it answers
// --help and --version without needing a display, refuses to start without
// one (or with one that cannot be opened) in words and with exit code 1
// rather than with Qt's abort, and turns high-DPI scaling on.
namespace GuiStart {

// programName is the command's name ("brastel"); description is a
// source text of the "GuiStart" context (QT_TRANSLATE_NOOP), translated
// here. Returns the exit code when the program must end now (0 after
// --version; 1 without a display), or -1 to go on and create the
// QApplication. --help prints and exits with 0 itself.
int prepare(int argc, char *argv[], const char *programName, const char *description);

// The version of the programs, as --version prints it.
const char *version();

} // namespace GuiStart
