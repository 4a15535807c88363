#include "ServerAddress.h"

#include "settings/ConfigLocations.h"
#include "ServerDefaults.h"

#include <QHostAddress>
#include <QUrl>

namespace {
const QString Section = QStringLiteral("Server");
}

ServerAddress::ServerAddress(const QString &programDir)
    : m_programDir(programDir)
{
}

TIniFile ServerAddress::config() const
{
    return ConfigLocations(m_programDir).configIni();
}

QString ServerAddress::url() const
{
    return config().readString(Section, QStringLiteral("url"), QString::fromLatin1(ServerDefaults::Url));
}

QString ServerAddress::dataAccessUrl() const
{
    const TIniFile ini = config();
    return ini.readString(Section, QStringLiteral("url"), QString::fromLatin1(ServerDefaults::Url))
           + ini.readString(Section, QStringLiteral("fsvr"), QString::fromLatin1(ServerDefaults::Fsvr));
}

void ServerAddress::setUrl(const QString &url)
{
    config().writeString(Section, QStringLiteral("url"), url);
}

QString ServerAddress::normalise(const QString &text, QString *error)
{
    QString address = text.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *error = tr("Enter an address that begins with https:// or http://, such as https://server:8181.");
        return QString();
    }
    if (url.host().isEmpty()) {
        *error = tr("The address names no server.");
        return QString();
    }
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        *error = tr("The address may hold a server, a port and a path, but no query, fragment or user name.");
        return QString();
    }
    error->clear();
    return address;
}

bool ServerAddress::isPlainToNetwork(const QString &address)
{
    const QUrl url(address);
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    const QHostAddress ip(host);
    return ip.isNull() || !ip.isLoopback();
}
