#pragma once

#include <QString>

// Where the reader's save dialogs start: the folder the user last saved
// into (kept per user, in Reader.ini of the user's settings folder), else
// the desktop's download folder, else the home folder. A folder that no
// longer exists is passed over.
namespace SaveFolder {

QString initial();

// Remembers the folder of a path the user saved to. A folder that cannot be
// remembered costs the user nothing but the next dialog's start, so a write
// failure is not reported.
void remember(const QString &savedPath);

// The per-user file that keeps it.
QString settingsFile();

} // namespace SaveFolder
