#pragma once

#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QString>

// Where the settings files Config.ini and Mail.ini are read and written.
//
// A program directory the user can write (a build, a copied folder) is used
// alone, exactly as before. One the user cannot write (an installation, which
// belongs to the administrator) keeps the administrator's files; what the
// programs write for a user goes to the user's own folder
// ($XDG_CONFIG_HOME/tremlin/, by default ~/.config/tremlin/), and a key there
// hides the same key of the program directory's file.
class ConfigLocations
{
    Q_DECLARE_TR_FUNCTIONS(ConfigLocations)
public:
    // programDir with or without its trailing separator; empty: the executable's.
    explicit ConfigLocations(const QString &programDir = QString());
    // For tests: the writability of the program directory given, not probed.
    ConfigLocations(const QString &programDir, bool programDirWritable);

    const QString &programDir() const { return m_programDir; } // with a trailing separator
    bool perUser() const { return m_perUser; }
    // The user's own folder, with a trailing separator (whether in use or not).
    static QString userDir();
    // Makes userDir() (readable by the user alone) when it is missing; a
    // failure shows at the first write into it.
    static void ensureUserDir();

    // Config.ini: the program directory's, under the user's when perUser().
    TIniFile configIni() const;
    // Mail.ini likewise. A user's own Mail.ini holds a password: when missing
    // it is created empty but for a comment, readable by the user alone.
    TIniFile mailIni() const;

private:
    QString m_programDir;
    bool m_perUser = false;
};
