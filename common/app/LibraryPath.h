#pragma once

#include <QString>

// Library names of the catalogue and the start-up are Windows names
// ("Login.dll", "Modules\\Zaskar.dll"); here they map to the platform's file
// ("Login.so", "Modules/Zaskar.so"), resolved against the program directory.
namespace LibraryPath {

QString resolve(const QString &programDir, const QString &name);

// The file relativeFile ("Zaskar.so", "sub/x.so") names inside baseDir:
// itself when it exists, else, level by level, the entry that matches it
// regardless of letter case (the first in name order when several do), as
// catalogues made for case-blind systems expect. Empty when nothing
// matches, or when the name would leave baseDir ("..").
QString findIgnoringCase(const QString &baseDir, const QString &relativeFile);

// Directory of the running executable, with a trailing separator.
QString programDir();

} // namespace LibraryPath
