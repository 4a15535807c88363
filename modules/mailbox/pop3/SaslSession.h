#pragma once

#include <QByteArray>
#include <QString>

struct Gsasl;
struct Gsasl_session;

// One client exchange of a password mechanism of GNU SASL (PLAIN, LOGIN,
// CRAM-MD5, SCRAM-SHA-256): takes the server's decoded challenges, gives the
// client's responses. Knows nothing of the wire or of base64; failures are
// values (error()). Not for OAuth tokens: see OAuthSasl.
class SaslSession
{
public:
    enum class Result { NeedsMore, Done, Failed };

    // Whether the library implements the mechanism as a client.
    static bool supports(const QByteArray &mechanism);

    SaslSession(const QByteArray &mechanism, const QString &user, const QString &password, const QString &host);
    ~SaslSession();
    SaslSession(const SaslSession &) = delete;
    SaslSession &operator=(const SaslSession &) = delete;

    // The next response to the challenge (empty before the first challenge
    // of a mechanism where the client speaks first).
    Result step(const QByteArray &challenge, QByteArray *response);
    // The library's reason after Failed.
    const QString &error() const { return m_error; }

private:
    Gsasl *m_context = nullptr;
    Gsasl_session *m_session = nullptr;
    QString m_error;
};
