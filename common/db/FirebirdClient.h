#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// The few calls of the engine's client library that Qt's driver does not
// offer (creating a database file, the error codes of a failed attach). The
// library is loaded at run time.
class FirebirdClient
{
    Q_DECLARE_TR_FUNCTIONS(FirebirdClient)
public:
    // Creates an empty dialect-3 database with UTF8 as its default character
    // set. Throws Exception with the engine's message; an existing file is an
    // error, never overwritten.
    static void createDatabase(const QString &file, const QString &user, const QString &password);

    // What the engine reports for an attach: its error codes in order, the
    // system's error number and the text arguments it carried. Empty codes:
    // the attach succeeded (and was ended at once) or the library is missing.
    struct AttachStatus
    {
        QVector<qint64> codes;
        int osError = 0;
        QStringList texts;
    };
    // The driver reports only a coarse SQL code, so a failed open is
    // attached once more here to learn why. timeoutSeconds bounds the
    // connection to a server.
    static AttachStatus attachStatus(const QString &name, const QString &user, const QString &password,
                                     int timeoutSeconds);
};
