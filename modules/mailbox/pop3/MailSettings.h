#pragma once

#include <QString>

class TIniFile;

// The mail settings of the module, read from Mail.ini in the host program's
// directory (written only by the account dialog, setup/AccountDialog); in an
// installation the user's own Mail.ini over it (ConfigLocations). A missing
// or unreadable file gives the defaults.
class MailSettings
{
public:
    // The file read (in an installation the user's own), for messages.
    QString fileName;
    QString pop3Server;
    int pop3Port = 110;
    QString pop3User;
    QString pop3Password;
    // "none", "ssl" or "starttls" as written; checked when connecting.
    QString pop3Security = QStringLiteral("none");
    // The sign-in method ("Auth"): "auto" or a name Pop3Client::parseAuthMethod
    // accepts; lower case, trimmed, checked when connecting.
    QString pop3Auth = QStringLiteral("auto");
    // Whether the file writes "Security" (a new account then gets TLS).
    bool pop3SecurityWritten = false;
    // PEM certificates trusted besides the system's; a relative path is
    // taken from the directory of Mail.ini.
    QString pop3CaFile;
    // Seconds each wait for the server may last; 0 waits without limit.
    int pop3ReadTimeout = 60;
    // A check lists at most this many messages, the newest ("MaxListed";
    // less than 1 or unreadable: the default).
    static constexpr int DefaultMaxListed = 100000;
    int pop3MaxListed = DefaultMaxListed;
    // OAuth 2.0 sign-in ("OAuthProvider": microsoft, google or custom; the
    // rest as written, trimmed). See oauth/OAuthProvider.
    QString oauthProvider;
    QString oauthClientId;
    QString oauthClientSecret;
    QString oauthTenant;
    QString oauthAuthorizeUrl;
    QString oauthTokenUrl;
    QString oauthScope;
    // Read and kept, used by nothing.
    QString smtpServer;
    int smtpPort = 25;
    QString smtpUser;
    QString smtpPassword;
    QString personalEmail;
    int smtpAuthenticationType = 0;

    // "Security=none" written out: a clear-text password may cross a plain
    // connection. (An "Auth" naming a clear-text method agrees too; the
    // sign-in itself sees to that.)
    bool clearTextAgreed() const;

    static MailSettings load(const QString &fileName);
    static MailSettings load(const TIniFile &ini);
    // defaultFileName(), under the user's own Mail.ini in an installation.
    static MailSettings loadDefault();
    // The file loadDefault() reads, for writing (the account dialog).
    static TIniFile defaultFile();
    // <host program's directory>/Mail.ini, or the directory set for tests.
    static QString defaultFileName();
    static void setDirectory(const QString &directory);
};
