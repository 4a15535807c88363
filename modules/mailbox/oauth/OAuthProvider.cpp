#include "oauth/OAuthProvider.h"

#include "pop3/MailSettings.h"

#include <QHostAddress>

namespace {

// Tenants are a GUID, a domain or one of common/organizations/consumers:
// nothing that could change the path of the endpoint.
bool validTenant(const QString &tenant)
{
    if (tenant.isEmpty() || tenant.size() > 256)
        return false;
    for (const QChar c : tenant) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

bool OAuthProvider::preset(const QString &name, const QString &tenant, OAuthProvider *out)
{
    OAuthProvider p;
    p.name = name;
    p.pop3Port = 995;
    p.security = QStringLiteral("ssl");
    p.authMethod = QStringLiteral("xoauth2");
    if (name == QLatin1String("microsoft")) {
        const QString t = tenant.isEmpty() ? QStringLiteral("common") : tenant;
        if (!validTenant(t))
            return false;
        const QString base = QStringLiteral("https://login.microsoftonline.com/%1/oauth2/v2.0/").arg(t);
        p.authorizeUrl = QUrl(base + QStringLiteral("authorize"));
        p.tokenUrl = QUrl(base + QStringLiteral("token"));
        p.scope = QStringLiteral("https://outlook.office.com/POP.AccessAsUser.All offline_access");
        p.pop3Host = QStringLiteral("outlook.office365.com");
    } else if (name == QLatin1String("google")) {
        p.authorizeUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
        p.tokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
        p.scope = QStringLiteral("https://mail.google.com/");
        p.pop3Host = QStringLiteral("pop.gmail.com");
    } else {
        return false;
    }
    *out = p;
    return true;
}

bool OAuthProvider::acceptableEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

bool OAuthProvider::fromSettings(const MailSettings &s, OAuthProvider *out, QString *error)
{
    const QString &name = s.oauthProvider;
    if (name == QLatin1String("microsoft") || name == QLatin1String("google")) {
        if (preset(name, s.oauthTenant, out))
            return true;
        *error = tr("OAuthTenant=%1 in section [Pop3] of %2 is not a tenant: give the directory (tenant) id, "
                    "the organisation's domain, or leave it empty for \"common\".")
                     .arg(s.oauthTenant, s.fileName);
        return false;
    }
    if (name != QLatin1String("custom")) {
        *error = tr("OAuthProvider=%1 in section [Pop3] of %2 is not one of microsoft, google or custom.")
                     .arg(name, s.fileName);
        return false;
    }
    const struct
    {
        const char *key;
        const QString &value;
    } endpoints[] = {{"OAuthAuthorizeUrl", s.oauthAuthorizeUrl}, {"OAuthTokenUrl", s.oauthTokenUrl}};
    for (const auto &e : endpoints) {
        if (!acceptableEndpoint(QUrl(e.value, QUrl::StrictMode))) {
            *error = tr("%1=%2 in section [Pop3] of %3 is not an https address (http is taken only for "
                        "127.0.0.1 or ::1); OAuthProvider=custom needs it.")
                         .arg(QLatin1String(e.key), e.value, s.fileName);
            return false;
        }
    }
    if (s.oauthScope.isEmpty()) {
        *error = tr("OAuthScope in section [Pop3] of %1 is empty; OAuthProvider=custom needs the scope "
                    "that the mail server's tokens carry.")
                     .arg(s.fileName);
        return false;
    }
    OAuthProvider p;
    p.name = name;
    p.authorizeUrl = QUrl(s.oauthAuthorizeUrl, QUrl::StrictMode);
    p.tokenUrl = QUrl(s.oauthTokenUrl, QUrl::StrictMode);
    p.scope = s.oauthScope;
    p.pop3Host = s.pop3Server;
    p.pop3Port = s.pop3Port;
    p.security = s.pop3Security;
    p.authMethod = QStringLiteral("xoauth2");
    *out = p;
    return true;
}
