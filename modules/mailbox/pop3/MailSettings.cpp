#include "pop3/MailSettings.h"

#include "settings/ConfigLocations.h"
#include "settings/IniFile.h"
#include "app/LibraryPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString &directoryOverride()
{
    static QString dir;
    return dir;
}

int portOf(const QString &text, int fallback)
{
    int value = 0;
    return TIniFile::parseDecimal(text, &value) ? value : fallback;
}

} // namespace

MailSettings MailSettings::load(const QString &fileName)
{
    return load(TIniFile(fileName));
}

MailSettings MailSettings::loadDefault()
{
    return load(defaultFile());
}

TIniFile MailSettings::defaultFile()
{
    return ConfigLocations(QFileInfo(defaultFileName()).path()).mailIni();
}

MailSettings MailSettings::load(const TIniFile &ini)
{
    MailSettings s;
    s.fileName = ini.fileName();
    s.pop3Server = ini.readString("Pop3", "ServerName", QString());
    s.pop3Port = portOf(ini.readString("Pop3", "ServerPort", "110"), 110);
    s.pop3User = ini.readString("Pop3", "ServerUser", QString());
    s.pop3Password = ini.readString("Pop3", "ServerPassword", QString());
    s.pop3Security = ini.readString("Pop3", "Security", "none").trimmed();
    s.pop3SecurityWritten = ini.valueExists("Pop3", "Security");
    s.pop3Auth = ini.readString("Pop3", "Auth", "auto").trimmed().toLower();
    if (s.pop3Auth.isEmpty())
        s.pop3Auth = QStringLiteral("auto");
    const QString caFile = ini.readString("Pop3", "CAFile", QString()).trimmed();
    s.pop3CaFile = caFile.isEmpty() ? QString() : QFileInfo(ini.fileName()).absoluteDir().absoluteFilePath(caFile);
    s.pop3ReadTimeout = ini.readInteger("Pop3", "ReadTimeout", 60);
    s.pop3MaxListed = ini.readInteger("Pop3", "MaxListed", DefaultMaxListed);
    if (s.pop3MaxListed < 1)
        s.pop3MaxListed = DefaultMaxListed;
    s.oauthProvider = ini.readString("Pop3", "OAuthProvider", QString()).trimmed().toLower();
    s.oauthClientId = ini.readString("Pop3", "OAuthClientId", QString()).trimmed();
    s.oauthClientSecret = ini.readString("Pop3", "OAuthClientSecret", QString()).trimmed();
    s.oauthTenant = ini.readString("Pop3", "OAuthTenant", QString()).trimmed();
    s.oauthAuthorizeUrl = ini.readString("Pop3", "OAuthAuthorizeUrl", QString()).trimmed();
    s.oauthTokenUrl = ini.readString("Pop3", "OAuthTokenUrl", QString()).trimmed();
    s.oauthScope = ini.readString("Pop3", "OAuthScope", QString()).trimmed();
    s.smtpServer = ini.readString("Smtp", "ServerName", QString());
    s.smtpPort = portOf(ini.readString("Smtp", "ServerPort", "25"), 25);
    s.smtpUser = ini.readString("Smtp", "ServerUser", QString());
    s.smtpPassword = ini.readString("Smtp", "ServerPassword", QString());
    s.personalEmail = ini.readString("Email", "PersonalEmail", QString());
    s.smtpAuthenticationType = ini.readInteger("Smtp", "SMTPAuthenticationType", 0);
    return s;
}

bool MailSettings::clearTextAgreed() const
{
    return pop3SecurityWritten && pop3Security.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

QString MailSettings::defaultFileName()
{
    const QString dir = directoryOverride().isEmpty() ? LibraryPath::programDir()
                                                      : QDir(directoryOverride()).absolutePath() + QLatin1Char('/');
    return dir + QStringLiteral("Mail.ini");
}

void MailSettings::setDirectory(const QString &directory)
{
    directoryOverride() = directory;
}
