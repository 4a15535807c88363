#include "account/MailCredentials.h"

#include "account/SecretStore.h"
#include "oauth/OAuthProvider.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokenClient.h"
#include "pop3/MailSettings.h"
#include "pop3/Pop3AuthRefused.h"
#include "pop3/Pop3Authenticator.h"
#include "pop3/Pop3Cancelled.h"
#include "pop3/Pop3Client.h"

#include <QApplication>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

struct Session
{
    // SecretStore keys -> what this session keeps in memory.
    QHash<QString, QString> passwords;
    QHash<QString, OAuthTokens> tokens;
    bool keyringNoticed = false;
};

Session &session()
{
    static Session s;
    return s;
}

OAuthProvider providerOf(const MailSettings &s)
{
    OAuthProvider provider;
    QString error;
    if (!OAuthProvider::fromSettings(s, &provider, &error))
        throw Exception(error);
    if (s.oauthClientId.isEmpty())
        throw Exception(MailCredentials::tr("OAuthClientId in section [Pop3] of %1 is empty: OAuth sign-in needs the "
                                            "application (client) id that your organisation registered with the "
                                            "provider; docs/mailbox.md, \"OAuth 2.0\", says how.")
                            .arg(s.fileName));
    return provider;
}

bool usable(const OAuthTokens &t)
{
    return !t.accessToken.isEmpty()
           && (!t.expiresAt.isValid()
               || t.expiresAt > QDateTime::currentDateTimeUtc().addSecs(MailCredentials::RenewBeforeSeconds));
}

} // namespace

bool MailCredentials::usesOAuth(const MailSettings &s)
{
    return !s.oauthProvider.isEmpty() || Pop3Authenticator::isOAuthMethod(s.pop3Auth);
}

void MailCredentials::noticeKeyring(const QString &message, QWidget *parent)
{
    if (session().keyringNoticed)
        return;
    session().keyringNoticed = true;
    QMessageBox::information(parent, tr("Keyring"),
                             tr("%1\nThe mailbox asks for what it needs and keeps it in memory until the program "
                                "ends; nothing is written to a file.")
                                 .arg(message));
}

void MailCredentials::rememberForSession(const MailSettings &s, const QString &password)
{
    session().passwords.insert(SecretStore::passwordKey(s), password);
}

void MailCredentials::forgetSession()
{
    session() = Session();
}

QString MailCredentials::password(const MailSettings &s, QWidget *parent)
{
    if (!s.pop3Password.isEmpty())
        return s.pop3Password;
    const QString key = SecretStore::passwordKey(s);
    const auto kept = session().passwords.constFind(key);
    if (kept != session().passwords.constEnd())
        return *kept;
    QString value;
    QString error;
    const SecretStore::Status status = SecretStore::read(key, &value, &error);
    if (status == SecretStore::Status::Ok)
        return value;
    if (status != SecretStore::Status::NotFound)
        noticeKeyring(error, parent);
    bool ok = false;
    QString typed = QInputDialog::getText(
        parent, tr("Mail password"),
        tr("Password of %1 on the POP3 server %2 (kept until the program ends):").arg(s.pop3User, s.pop3Server),
        QLineEdit::Password, QString(), &ok);
    if (!ok)
        throw Pop3Cancelled(tr("Cancelled; no password was given."));
    rememberForSession(s, typed);
    return typed;
}

bool MailCredentials::keepTokens(const MailSettings &s, const OAuthTokens &tokens, QString *error)
{
    const QString key = SecretStore::refreshTokenKey(s);
    OAuthTokens kept = tokens;
    bool stored = true;
    if (!tokens.refreshToken.isEmpty()) {
        stored = SecretStore::write(key, tokens.refreshToken, error) == SecretStore::Status::Ok;
        if (stored)
            kept.refreshToken.clear(); // the keyring has it
    }
    session().tokens.insert(key, kept);
    return stored;
}

QString MailCredentials::accessToken(const MailSettings &s, QWidget *parent, bool forceRenew)
{
    const OAuthProvider provider = providerOf(s);
    const QString key = SecretStore::refreshTokenKey(s);
    const OAuthTokens cached = session().tokens.value(key);
    if (!forceRenew && usable(cached))
        return cached.accessToken;

    QString refreshToken = cached.refreshToken;
    QString error;
    if (refreshToken.isEmpty()) {
        const SecretStore::Status status = SecretStore::read(key, &refreshToken, &error);
        if (status == SecretStore::Status::Unavailable || status == SecretStore::Status::Failed)
            noticeKeyring(error, parent);
    }
    OAuthTokens tokens;
    if (!refreshToken.isEmpty()) {
        OAuthTokenClient client(provider.tokenUrl, s.oauthClientId, s.oauthClientSecret);
        const OAuthTokenClient::Result result = client.refresh(refreshToken, &tokens, &error);
        if (result == OAuthTokenClient::Result::Failed)
            throw Exception(tr("Could not renew the sign-in of %1: %2").arg(s.pop3User, error));
        if (result == OAuthTokenClient::Result::Refused) {
            // The grant is gone (revoked, expired, password changed): only a
            // new sign-in helps.
            QString ignored;
            SecretStore::remove(key, &ignored);
            session().tokens.remove(key);
            if (QMessageBox::question(parent, tr("Sign in again"),
                                      tr("%1\nThe saved sign-in of %2 is no longer accepted. Sign in again in the "
                                         "browser?")
                                          .arg(error, s.pop3User))
                != QMessageBox::Yes)
                throw Pop3Cancelled(tr("Cancelled; not signed in."));
        }
        if (result == OAuthTokenClient::Result::Ok) {
            if (!keepTokens(s, tokens, &error))
                noticeKeyring(error, parent);
            return tokens.accessToken;
        }
    }
    bool cancelled = false;
    if (!OAuthSignIn::run(provider, s.oauthClientId, s.oauthClientSecret, s.pop3User, parent, &tokens, &error,
                          &cancelled)) {
        if (cancelled)
            throw Pop3Cancelled(tr("Cancelled; not signed in."));
        throw Exception(tr("Signing in %1 failed: %2").arg(s.pop3User, error));
    }
    if (!keepTokens(s, tokens, &error))
        noticeKeyring(error, parent);
    return tokens.accessToken;
}

void MailCredentials::connect(const MailSettings &s, Pop3Client *client, QWidget *parent)
{
    client->setUserName(s.pop3User);
    // Settings that cannot work are refused before anyone is asked anything.
    client->checkSettings();
    if (!usesOAuth(s)) {
        client->setPassword(password(s, parent));
        try {
            client->connectToServer();
        } catch (const Pop3AuthRefused &) {
            // A password typed this session was wrong: ask again next time.
            session().passwords.remove(SecretStore::passwordKey(s));
            throw;
        }
        return;
    }
    const QString method = Pop3Authenticator::isOAuthMethod(s.pop3Auth) ? s.pop3Auth : providerOf(s).authMethod;
    client->setAuthMethod(method);
    client->setAccessToken(accessToken(s, parent));
    try {
        client->connectToServer();
        return;
    } catch (const Pop3AuthRefused &) {
        // Revoked or expired early: one more try with a renewed token.
        session().tokens[SecretStore::refreshTokenKey(s)].accessToken.clear();
        try {
            client->disconnectFromServer();
        } catch (const std::exception &) {
        }
    }
    client->setAccessToken(accessToken(s, parent, true));
    client->connectToServer();
}
