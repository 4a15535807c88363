#pragma once

#include "oauth/OAuthProvider.h"
#include "oauth/OAuthTokens.h"

#include <QCoreApplication>
#include <QString>

class QWidget;

// The interactive OAuth 2.0 sign-in of a desktop program: authorization code
// with PKCE (RFC 7636, S256) and a loopback redirect (RFC 8252). Opens the
// system browser through QDesktopServices (xdg-open, which honours BROWSER),
// shows a modal window with Cancel while the user signs in (at most
// WaitSeconds), checks the state, and trades the code for tokens.
class OAuthSignIn
{
    Q_DECLARE_TR_FUNCTIONS(OAuthSignIn)
public:
    static constexpr int WaitSeconds = 300;

    // clientSecret: empty for public clients (see OAuthTokenClient).
    // loginHint: the account, offered to the provider's page; may be empty.
    // False with a message when cancelled (cancelled set), timed out, or
    // refused.
    static bool run(const OAuthProvider &provider, const QString &clientId, const QString &loginHint, QWidget *parent,
                    OAuthTokens *tokens, QString *error);
    static bool run(const OAuthProvider &provider, const QString &clientId, const QString &clientSecret,
                    const QString &loginHint, QWidget *parent, OAuthTokens *tokens, QString *error, bool *cancelled);

    // RFC 7636: 32 random bytes, base64url without padding (43 characters).
    static QString newVerifier();
    // BASE64URL(SHA256(verifier)), the S256 challenge.
    static QString challengeOf(const QString &verifier);
};
