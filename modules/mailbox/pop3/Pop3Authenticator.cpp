#include "pop3/Pop3Authenticator.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "pop3/OAuthSasl.h"
#include "pop3/Pop3AuthRefused.h"
#include "pop3/Pop3Cancelled.h"
#include "pop3/Pop3Client.h"
#include "pop3/Pop3Connection.h"
#include "pop3/SaslSession.h"

#include <QCryptographicHash>
#include <memory>

namespace {

const QString Auto = QStringLiteral("auto");
const QString User = QStringLiteral("user");
const QString Apop = QStringLiteral("apop");
const QString XOAuth2 = QStringLiteral("xoauth2");
const QString OAuthBearer = QStringLiteral("oauthbearer");

// Strongest first: a token never crosses the wire in a form that could be
// replayed against another service, SCRAM proves the server too, CRAM-MD5 and
// APOP keep the password off the wire, the rest send it.
const QStringList &autoOrder()
{
    static const QStringList order{OAuthBearer,
                                   XOAuth2,
                                   QStringLiteral("scram-sha-256"),
                                   QStringLiteral("cram-md5"),
                                   Apop,
                                   QStringLiteral("plain"),
                                   QStringLiteral("login"),
                                   User};
    return order;
}

// Mechanisms where the client speaks first; the others wait for a challenge.
bool clientFirst(const QByteArray &mechanism)
{
    return mechanism == "PLAIN" || mechanism == "SCRAM-SHA-256" || mechanism == "XOAUTH2" || mechanism == "OAUTHBEARER";
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

} // namespace

QStringList Pop3Authenticator::methodNames()
{
    return {Auto,
            User,
            Apop,
            QStringLiteral("plain"),
            QStringLiteral("login"),
            QStringLiteral("cram-md5"),
            QStringLiteral("scram-sha-256"),
            XOAuth2,
            OAuthBearer};
}

bool Pop3Authenticator::isOAuthMethod(const QString &method)
{
    return method == XOAuth2 || method == OAuthBearer;
}

bool Pop3Authenticator::isMethodName(const QString &text)
{
    return methodNames().contains(text.trimmed().toLower());
}

void Pop3Authenticator::checkMethodName(const QString &text, const QString &settingsFile)
{
    if (!isMethodName(text))
        throw Exception(tr("Auth=%1 in section [Pop3] of %2 is not one of %3.")
                            .arg(text, settingsFile, methodNames().join(QLatin1String(", "))));
}

bool Pop3Authenticator::sendsSecretInClear(const QString &method)
{
    return method == User || method == QLatin1String("plain") || method == QLatin1String("login")
           || isOAuthMethod(method);
}

QByteArray Pop3Authenticator::apopTimestamp(const QByteArray &greeting)
{
    // RFC 1939: a msg-id, "<" printable characters with an "@" ">".
    const int open = greeting.indexOf('<');
    const int close = open < 0 ? -1 : greeting.indexOf('>', open);
    if (close < 0 || close - open + 1 > 256)
        return QByteArray();
    QByteArray stamp = greeting.mid(open, close - open + 1);
    const QByteArray inner = stamp.mid(1, stamp.size() - 2);
    if (!inner.contains('@'))
        return QByteArray();
    for (char c : inner) {
        if (c < 0x21 || c > 0x7E || c == '<')
            return QByteArray();
    }
    return stamp;
}

bool Pop3Authenticator::offered(const QString &method, const Offer &offer)
{
    if (method == User)
        return true; // RFC 1939's baseline; servers without CAPA have it
    if (method == Apop)
        return !offer.apopTimestamp.isEmpty();
    const QByteArray mechanism = method.toUpper().toLatin1();
    return offer.sasl.contains(mechanism) && (isOAuthMethod(method) || SaslSession::supports(mechanism));
}

QString Pop3Authenticator::chooseAuto(const Offer &offer, const Account &account, bool allowClearText,
                                      bool *clearTextSkipped)
{
    *clearTextSkipped = false;
    const bool hasToken = !account.accessToken.isEmpty();
    for (const QString &method : autoOrder()) {
        // A token is for OAuth; with a token and no password, nothing else.
        if (isOAuthMethod(method) ? !hasToken : hasToken && account.password.isEmpty())
            continue;
        if (!offered(method, offer))
            continue;
        if (sendsSecretInClear(method) && !offer.encrypted && !allowClearText) {
            *clearTextSkipped = true;
            continue;
        }
        return method;
    }
    return QString();
}

QString Pop3Authenticator::offerText(const Offer &offer)
{
    QByteArrayList names = offer.sasl;
    if (!offer.apopTimestamp.isEmpty())
        names << "APOP";
    names << "USER";
    return QString::fromLatin1(names.join(' ').left(300));
}

Pop3Authenticator::Pop3Authenticator(Pop3Connection &connection, const Account &account)
    : m_connection(connection)
    , m_account(account)
{
}

QString Pop3Authenticator::signIn(const QString &method, const Offer &offer, bool allowClearText)
{
    const QString file = m_connection.settingsFile();
    const QString server = m_connection.serverName();
    if (hasLineBreak(m_account.user) || hasLineBreak(m_account.password))
        throw Exception(
            tr("ServerUser or ServerPassword in section [Pop3] of %1 contains a line break; correct it.").arg(file));
    checkMethodName(method, file);
    QString chosen = method.trimmed().toLower();
    if (chosen == Auto) {
        bool clearTextSkipped = false;
        chosen = chooseAuto(offer, m_account, allowClearText, &clearTextSkipped);
        if (chosen.isEmpty() && clearTextSkipped)
            throw Exception(
                tr("The POP3 server %1 is reached over an unencrypted connection, and the sign-in methods it offers "
                   "(%2) would send the password in clear text, so the mailbox did not sign in. Set "
                   "Security=starttls, or Security=ssl with ServerPort=995, in section [Pop3] of %3. To send the "
                   "password in clear text all the same, write Security=none or Auth=user there.")
                    .arg(server, offerText(offer), file));
        if (chosen.isEmpty())
            throw Exception(tr("The POP3 server %1 offers no sign-in method that the mailbox can use with these "
                               "settings (it offers: %2). Set Auth in section [Pop3] of %3 to a method it offers.")
                                .arg(server, offerText(offer), file));
    } else if (!offered(chosen, offer)) {
        throw Exception(tr("The POP3 server %1 does not offer the sign-in method %2 that Auth names in section "
                           "[Pop3] of %3; it offers: %4. Set Auth to one of these, or to auto.")
                            .arg(server, chosen, file, offerText(offer)));
    } else if (isOAuthMethod(chosen) && m_account.accessToken.isEmpty()) {
        throw Exception(tr("The sign-in method %1 (Auth in section [Pop3] of %2) needs an OAuth access token, and "
                           "none was obtained.")
                            .arg(chosen, file));
    }

    if (chosen == User)
        signInUser();
    else if (chosen == Apop)
        signInApop(offer.apopTimestamp);
    else
        signInSasl(chosen);
    return chosen;
}

void Pop3Authenticator::send(const QByteArray &line, const QByteArray &verb)
{
    m_connection.send(line + "\r\n", verb);
}

QByteArray Pop3Authenticator::readReply(const QByteArray &verb)
{
    m_connection.startReply();
    return m_connection.readLine(MaxChallengeLength, verb);
}

void Pop3Authenticator::signInUser()
{
    send("USER " + m_account.user.toUtf8(), "USER");
    QByteArray status = readReply("USER");
    if (status.startsWith("+OK")) {
        send("PASS " + m_account.password.toUtf8(), "PASS");
        status = readReply("PASS");
        if (status.startsWith("+OK"))
            return;
    }
    if (!status.startsWith("-ERR"))
        unexpected(status);
    refused(User, status);
}

void Pop3Authenticator::signInApop(const QByteArray &timestamp)
{
    const QByteArray digest =
        QCryptographicHash::hash(timestamp + m_account.password.toUtf8(), QCryptographicHash::Md5).toHex();
    send("APOP " + m_account.user.toUtf8() + ' ' + digest, "APOP");
    const QByteArray status = readReply("APOP");
    if (status.startsWith("+OK"))
        return;
    if (!status.startsWith("-ERR"))
        unexpected(status);
    refused(Apop, status);
}

void Pop3Authenticator::signInSasl(const QString &method)
{
    const QByteArray mechanism = method.toUpper().toLatin1();
    const bool oauth = isOAuthMethod(method);
    std::unique_ptr<SaslSession> session;
    QByteArray initial;
    bool done = oauth; // the client has said all it has to say
    if (oauth) {
        initial = method == XOAuth2
                      ? OAuthSasl::xoauth2(m_account.user, m_account.accessToken)
                      : OAuthSasl::oauthBearer(m_account.user, m_account.host, m_account.port, m_account.accessToken);
    } else {
        session = std::make_unique<SaslSession>(mechanism, m_account.user, m_account.password, m_account.host);
        if (clientFirst(mechanism)) {
            const SaslSession::Result result = session->step(QByteArray(), &initial);
            if (result == SaslSession::Result::Failed)
                throw Exception(ErrorText::withCause(
                    tr("The sign-in with %1 to the POP3 server %2 failed.").arg(method, m_connection.serverName()),
                    session->error()));
            done = result == SaslSession::Result::Done;
        }
    }

    // The initial response goes with AUTH when the line stays short enough
    // (long tokens do not); else it answers the server's empty challenge.
    QByteArray command = "AUTH " + mechanism;
    bool initialPending = clientFirst(mechanism);
    if (initialPending) {
        const QByteArray encoded = initial.isEmpty() ? QByteArray("=") : initial.toBase64();
        if (command.size() + 1 + encoded.size() + 2 <= MaxAuthCommandLength) {
            command += ' ' + encoded;
            initialPending = false;
        }
    }
    send(command, "AUTH");

    QString oauthError;
    for (int round = 0;; ++round) {
        const QByteArray reply = readReply("AUTH");
        if (reply.startsWith("+OK")) {
            if (!done)
                throw Exception(tr("The POP3 server %1 accepted the sign-in with %2 before it was complete, so it "
                                   "did not prove that it knows the password; the connection was closed.")
                                    .arg(m_connection.serverName(), method));
            return;
        }
        if (reply.startsWith("-ERR"))
            refused(method, reply, oauthError);
        if (reply != "+" && !reply.startsWith("+ "))
            unexpected(reply);
        if (round >= MaxRoundTrips)
            abandon(tr("The POP3 server %1 asked for more than %2 rounds during the sign-in with %3, so the "
                       "sign-in was abandoned.")
                        .arg(m_connection.serverName())
                        .arg(MaxRoundTrips)
                        .arg(method));
        const QByteArray encoded = reply.mid(2).trimmed();
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            abandon(ErrorText::withCause(tr("The POP3 server %1 sent an unreadable challenge during the sign-in "
                                            "with %2, so the sign-in was abandoned.")
                                             .arg(m_connection.serverName(), method),
                                         QString::fromLatin1(encoded.left(200))));
        if (initialPending) {
            send(initial.isEmpty() ? QByteArray() : initial.toBase64(), "AUTH");
            initialPending = false;
            continue;
        }
        if (oauth) {
            // An error report; the server ends with -ERR once it is answered.
            oauthError = OAuthSasl::describeError(*decoded);
            send(method == OAuthBearer ? OAuthSasl::errorAcknowledgement().toBase64() : QByteArray(), "AUTH");
            continue;
        }
        if (done)
            abandon(tr("The POP3 server %1 sent a challenge after the sign-in with %2 was complete, so the "
                       "sign-in was abandoned.")
                        .arg(m_connection.serverName(), method));
        QByteArray response;
        const SaslSession::Result result = session->step(*decoded, &response);
        if (result == SaslSession::Result::Failed)
            abandon(ErrorText::withCause(
                tr("The sign-in with %1 to the POP3 server %2 failed.").arg(method, m_connection.serverName()),
                session->error()));
        done = result == SaslSession::Result::Done;
        send(response.toBase64(), "AUTH");
    }
}

void Pop3Authenticator::abandon(const QString &message)
{
    try {
        send("*", "AUTH");
        readReply("AUTH");
    } catch (const Pop3Cancelled &) {
        throw;
    } catch (const Exception &) {
        // The server's answer to "*" changes nothing.
    }
    throw Exception(message);
}

void Pop3Authenticator::unexpected(const QByteArray &line)
{
    throw Exception(tr("Unexpected reply of the POP3 server %1 during the sign-in: %2")
                        .arg(m_connection.serverName(), QString::fromUtf8(line.left(200))));
}

void Pop3Authenticator::refused(const QString &method, const QByteArray &status, const QString &detail)
{
    QString cause = Pop3Client::refusal(status);
    if (!detail.isEmpty())
        cause += QLatin1String(" (") + detail + QLatin1Char(')');
    const QString server = m_connection.serverName();
    const QString file = m_connection.settingsFile();
    // RFC 2449/3206: these say nothing about the credentials.
    const QByteArray words = status.mid(4).trimmed().toUpper();
    if (words.startsWith("[IN-USE]") || words.startsWith("[LOGIN-DELAY]") || words.startsWith("[SYS/"))
        throw Exception(ErrorText::withCause(
            tr("The POP3 server %1 did not let the mailbox sign in now (sign-in method %2); try again later.")
                .arg(server, method),
            cause));
    if (isOAuthMethod(method))
        throw Pop3AuthRefused(ErrorText::withCause(
            tr("The POP3 server %1 did not accept the access token (sign-in method %2). Sign in to the mail "
               "provider again, and check ServerUser and Auth in section [Pop3] of %3.")
                .arg(server, method, file),
            cause));
    throw Pop3AuthRefused(ErrorText::withCause(
        tr("The POP3 server %1 did not accept the user name or the password (sign-in method %2). Correct them "
           "with \"Setup\" (or ServerUser, ServerPassword and Auth in section [Pop3] of %3), then check mail again.")
            .arg(server, method, file),
        cause));
}
