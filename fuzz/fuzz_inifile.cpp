/*
 * Fuzz target that writes the input as an ini file, writes one integer and reopens the file. It
 * traps unless the new value reads back and NavFongSize is unchanged.
 */
#include "settings/IniFile.h"
#include "app/Exception.h"

#include <QFile>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The process id in the name keeps fuzzers running in parallel from sharing the file.
    static const QString name = QStringLiteral("/tmp/fuzz-inifile-%1.ini").arg(getpid());
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TIniFile ini(name);
    ini.readString(QStringLiteral("Server"), QStringLiteral("url"), QString());
    const int before = ini.readInteger(QStringLiteral("Local"), QStringLiteral("NavFongSize"), 25);
    try {
        ini.writeInteger(QStringLiteral("Local"), QStringLiteral("NavWidth"), 243);
    } catch (const Exception &) {
        // When the write fails, nothing is checked.
        return 0;
    }
    // One write changes that key only.
    TIniFile again(name);
    if (again.readInteger(QStringLiteral("Local"), QStringLiteral("NavWidth"), 0) != 243)
        __builtin_trap();
    if (again.readInteger(QStringLiteral("Local"), QStringLiteral("NavFongSize"), 25) != before)
        __builtin_trap();
    return 0;
}
