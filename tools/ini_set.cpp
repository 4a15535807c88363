// ini-set FILE SECTION KEY VALUE [SECTION KEY VALUE ...]
//
// Writes keys of a settings file by the rules the programs read it with
// (sections and keys match regardless of case); every other line, comments
// included, stays as it was. For scripts such as the demo, which must change
// only the keys they need in Config.ini.
#include "app/Exception.h"
#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 4 || (args.size() - 1) % 3 != 0) {
        fputs(qPrintable(
                  QCoreApplication::translate("ini-set",
                                              "usage: ini-set FILE SECTION KEY VALUE [SECTION KEY VALUE ...]\n")),
              stderr);
        return 2;
    }
    try {
        TIniFile ini(args.at(0));
        for (int i = 1; i + 2 < args.size(); i += 3)
            ini.writeString(args.at(i), args.at(i + 1), args.at(i + 2));
    } catch (const std::exception &e) {
        fprintf(stderr, "ini-set: %s\n", qPrintable(Exception::messageOf(e)));
        return 1;
    }
    return 0;
}
