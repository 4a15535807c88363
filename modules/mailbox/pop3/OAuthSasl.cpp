#include "pop3/OAuthSasl.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// RFC 5801 saslname: "," and "=" in the authorization identity are escaped.
QByteArray saslName(const QString &user)
{
    QByteArray name = user.toUtf8();
    name.replace("=", "=3D");
    name.replace(",", "=2C");
    return name;
}

QString jsonText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
}

} // namespace

QByteArray OAuthSasl::xoauth2(const QString &user, const QString &token)
{
    return "user=" + user.toUtf8() + "\x01" + "auth=Bearer " + token.toUtf8() + "\x01\x01";
}

QByteArray OAuthSasl::oauthBearer(const QString &user, const QString &host, int port, const QString &token)
{
    return "n,a=" + saslName(user) + ",\x01" + "host=" + host.toUtf8() + "\x01" + "port=" + QByteArray::number(port)
           + "\x01" + "auth=Bearer " + token.toUtf8() + "\x01\x01";
}

QString OAuthSasl::describeError(const QByteArray &challenge)
{
    const QJsonDocument doc = QJsonDocument::fromJson(challenge);
    const QJsonObject object = doc.object();
    const QString status = jsonText(object.value(QLatin1String("status")));
    if (!doc.isObject() || status.isEmpty())
        return QString::fromUtf8(challenge.left(200));
    const QString scope = jsonText(object.value(QLatin1String("scope")));
    return scope.isEmpty() ? tr("status %1").arg(status) : tr("status %1, scope %2").arg(status, scope);
}
