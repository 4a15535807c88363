#pragma once

#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QString>

// The application server's address in Config.ini as the login plug-in reads
// and changes it: "Server"/"url", the base, and "Server"/"fsvr", the path of
// the data-access service behind it (defaults as Brastel's). This is the one
// place where the plug-in writes the file: only the "url" line changes,
// comments and the other keys stay as they were. In an installation the
// user's own Config.ini is read first and written (ConfigLocations).
class ServerAddress
{
    Q_DECLARE_TR_FUNCTIONS(ServerAddress)
public:
    // programDir: the folder of Config.ini, with its trailing separator.
    explicit ServerAddress(const QString &programDir);

    QString url() const;
    // url followed by fsvr, the address of the sign-in connection.
    QString dataAccessUrl() const;
    // Writes "url"; throws Exception when the file cannot be written.
    void setUrl(const QString &url);

    // The text as a base address: "http://" or "https://" with a host and
    // an optional port and path, no query, trailing separators removed (the
    // service paths bring their own). Empty, with the reason in *error, when
    // the text is no such address.
    static QString normalise(const QString &text, QString *error);
    // True for "http://" to a host other than this machine: a password sent
    // there crosses the network unencrypted.
    static bool isPlainToNetwork(const QString &address);

private:
    TIniFile config() const;

    QString m_programDir;
};
