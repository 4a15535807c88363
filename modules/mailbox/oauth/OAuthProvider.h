#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUrl>

class MailSettings;

// Where an OAuth 2.0 sign-in goes and which POP3 server takes its tokens:
// a preset for the large providers, or the endpoints written in Mail.ini.
class OAuthProvider
{
    Q_DECLARE_TR_FUNCTIONS(OAuthProvider)
public:
    QString name;
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QString scope;
    QString pop3Host;
    int pop3Port = 995;
    QString security;
    QString authMethod;

    // "microsoft" (tenant: "common" when empty) or "google"; false for any
    // other name.
    static bool preset(const QString &name, const QString &tenant, OAuthProvider *out);
    // The provider "OAuthProvider" in [Pop3] names: a preset, or "custom"
    // with "OAuthAuthorizeUrl", "OAuthTokenUrl" and "OAuthScope". A custom
    // provider keeps the POP3 server of the settings. False with a message
    // naming the key to correct.
    static bool fromSettings(const MailSettings &s, OAuthProvider *out, QString *error);
    // https, or http to a loopback address (a local test server).
    static bool acceptableEndpoint(const QUrl &url);
};
