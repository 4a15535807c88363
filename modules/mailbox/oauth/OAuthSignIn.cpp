#include "oauth/OAuthSignIn.h"

#include "oauth/OAuthRedirectListener.h"
#include "oauth/OAuthTokenClient.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return base64Url(data);
}

} // namespace

QString OAuthSignIn::newVerifier()
{
    return randomText(32);
}

QString OAuthSignIn::challengeOf(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

bool OAuthSignIn::run(const OAuthProvider &provider, const QString &clientId, const QString &loginHint, QWidget *parent,
                      OAuthTokens *tokens, QString *error)
{
    bool cancelled = false;
    return run(provider, clientId, QString(), loginHint, parent, tokens, error, &cancelled);
}

bool OAuthSignIn::run(const OAuthProvider &provider, const QString &clientId, const QString &clientSecret,
                      const QString &loginHint, QWidget *parent, OAuthTokens *tokens, QString *error, bool *cancelled)
{
    *cancelled = false;
    if (!OAuthProvider::acceptableEndpoint(provider.authorizeUrl)
        || !OAuthProvider::acceptableEndpoint(provider.tokenUrl)) {
        *error = tr("The sign-in addresses %1 and %2 must be https (http only to 127.0.0.1 or ::1).")
                     .arg(provider.authorizeUrl.toString(), provider.tokenUrl.toString());
        return false;
    }
    OAuthRedirectListener listener;
    QString listenError;
    if (!listener.listen(&listenError)) {
        *error = tr("Could not wait for the browser on 127.0.0.1: %1").arg(listenError);
        return false;
    }
    // Answered before the code is traded, so the page cannot tell success:
    // the mailbox's window says how it went.
    listener.setPageText(tr("Sign-in finished"), tr("You can close this window and go back to the mailbox."));

    const QString verifier = newVerifier();
    const QString state = randomText(16);
    const QString redirectUri = listener.redirectUri();
    QUrl url = provider.authorizeUrl;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("scope"), provider.scope);
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("code_challenge"), challengeOf(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    if (!loginHint.isEmpty())
        query.addQueryItem(QStringLiteral("login_hint"), loginHint);
    // Spaces in the scope as %20, and '+' or '&' in any value escaped.
    QString encoded;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(item.first) + '='
                                       + QUrl::toPercentEncoding(item.second));
    }
    url.setQuery(encoded, QUrl::StrictMode);

    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Sign in"));
    dialog.setObjectName(QStringLiteral("OAuthSignInWait"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(tr("Finish signing in in your browser. This window closes by itself when the "
                                "browser is done (at most %1 minutes).")
                                 .arg(WaitSeconds / 60));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *addressLabel = new QLabel(tr("If no browser opened, open this address yourself:"));
    addressLabel->setWordWrap(true);
    layout->addWidget(addressLabel);
    auto *addressEdit = new QLineEdit(url.toString(QUrl::FullyEncoded));
    addressEdit->setReadOnly(true);
    addressEdit->setCursorPosition(0);
    addressEdit->setObjectName(QStringLiteral("AuthorizationUrl"));
    layout->addWidget(addressEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 60);

    OAuthTokenClient tokenClient(provider.tokenUrl, clientId, clientSecret);
    QObject::connect(&dialog, &QDialog::rejected, &tokenClient, &OAuthTokenClient::cancel);
    enum { Waiting, TimedOut, Done } outcome = Waiting;
    bool ok = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &dialog, [&] {
        outcome = TimedOut;
        dialog.done(QDialog::Rejected);
    });
    QObject::connect(&listener, &OAuthRedirectListener::redirected, &dialog, [&](const QUrlQuery &reply) {
        limit.stop();
        const QString replyError = reply.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        const QString code = reply.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        // The state is checked before anything else of the reply is used.
        if (reply.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state) {
            *error = tr("The browser came back with a sign-in that this window did not start (the state does "
                        "not match); nothing was used. Try again.");
        } else if (!replyError.isEmpty()) {
            const QString description =
                reply.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded).simplified().left(300);
            *error =
                description.isEmpty()
                    ? tr("The sign-in server %1 refused: %2").arg(provider.authorizeUrl.host(), replyError.left(100))
                    : tr("The sign-in server %1 refused: %2 (%3)")
                          .arg(provider.authorizeUrl.host(), replyError.left(100), description);
        } else if (code.isEmpty()) {
            *error = tr("The browser came back without an authorization code.");
        } else {
            label->setText(tr("Getting the tokens from %1…").arg(provider.tokenUrl.host()));
            const auto result = tokenClient.exchangeCode(code, verifier, redirectUri, tokens, error);
            if (result == OAuthTokenClient::Result::Cancelled)
                return;
            ok = result == OAuthTokenClient::Result::Ok;
        }
        outcome = Done;
        dialog.done(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    limit.start(WaitSeconds * 1000);
    // Platforms without desktop services (offscreen, some minimal ones) get
    // the desktop's opener directly; it honours BROWSER as well.
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!QDesktopServices::openUrl(url) && !QProcess::startDetached(QStringLiteral("xdg-open"), {address}))
        label->setText(tr("The browser could not be opened. Open the address below yourself and sign in there; "
                          "this window closes by itself when that is done."));
    dialog.exec();
    if (outcome == TimedOut)
        *error = tr("Signing in took longer than %1 minutes; try again.").arg(WaitSeconds / 60);
    else if (outcome == Waiting) {
        *cancelled = true;
        *error = tr("Signing in was cancelled.");
    }
    return ok;
}
