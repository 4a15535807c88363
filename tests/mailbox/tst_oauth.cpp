#include "DialogAnswerer.h"
#include "FakeAuthServer.h"
#include "oauth/OAuthProvider.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokenClient.h"
#include "pop3/MailSettings.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The OAuth 2.0 sign-in against a fake authorization server on loopback,
// with the browser replaced (through BROWSER, as xdg-open honours it) by a
// script that follows the authorization address and its redirect.
class TestOAuth : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void presets_data();
    void presets();
    void customProvider_data();
    void customProvider();
    void pkceChallenge();
    void signIn();
    void signInRefused_data();
    void signInRefused();
    void signInCancelled();
    void strayRequestsIgnored();
    void tokenEndpointErrors_data();
    void tokenEndpointErrors();
    void refreshKeepsRefreshToken();

private:
    void useBrowser(const QByteArray &script);
    OAuthProvider providerFor(const FakeAuthServer &server) const;

    QTemporaryDir m_dir;
};

void TestOAuth::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        QSKIP("xdg-open (xdg-utils) is not installed");
    // xdg-open's generic mode, the one that runs BROWSER: no desktop, no display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP"})
        qunsetenv(name);
}

void TestOAuth::useBrowser(const QByteArray &script)
{
    // A file of its own each time: xdg-open may start a cancelled test's
    // browser after the next test has begun.
    static int serial = 0;
    const QString path = m_dir.filePath(QStringLiteral("browser-%1.sh").arg(++serial));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + script + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", path.toLocal8Bit());
}

OAuthProvider TestOAuth::providerFor(const FakeAuthServer &server) const
{
    OAuthProvider p;
    p.name = QStringLiteral("custom");
    p.authorizeUrl = server.url(QStringLiteral("/authorize"));
    p.tokenUrl = server.url(QStringLiteral("/token"));
    p.scope = QStringLiteral("mail offline_access");
    return p;
}

// A browser that follows the authorization address and then the redirect
// to the loopback listener, as a user's would after signing in.
static const QByteArray FollowingBrowser =
    "exec python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=20).read()' \"$1\"";

void TestOAuth::presets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tenant");
    QTest::addColumn<QString>("authorize");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("host");
    QTest::newRow("microsoft, common") << "microsoft"
                                       << ""
                                       << "https://login.microsoftonline.com/common/oauth2/v2.0/authorize"
                                       << "https://login.microsoftonline.com/common/oauth2/v2.0/token"
                                       << "https://outlook.office.com/POP.AccessAsUser.All offline_access"
                                       << "outlook.office365.com";
    QTest::newRow("microsoft, tenant")
        << "microsoft"
        << "contoso.onmicrosoft.com"
        << "https://login.microsoftonline.com/contoso.onmicrosoft.com/oauth2/v2.0/authorize"
        << "https://login.microsoftonline.com/contoso.onmicrosoft.com/oauth2/v2.0/token"
        << "https://outlook.office.com/POP.AccessAsUser.All offline_access"
        << "outlook.office365.com";
    QTest::newRow("google") << "google"
                            << ""
                            << "https://accounts.google.com/o/oauth2/v2/auth"
                            << "https://oauth2.googleapis.com/token"
                            << "https://mail.google.com/"
                            << "pop.gmail.com";
    QTest::newRow("tenant with a path") << "microsoft"
                                        << "common/../x"
                                        << ""
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("unknown") << "yahoo"
                             << ""
                             << ""
                             << ""
                             << ""
                             << "";
}

void TestOAuth::presets()
{
    QFETCH(QString, name);
    QFETCH(QString, tenant);
    QFETCH(QString, authorize);
    OAuthProvider p;
    QCOMPARE(OAuthProvider::preset(name, tenant, &p), !authorize.isEmpty());
    if (authorize.isEmpty())
        return;
    QCOMPARE(p.authorizeUrl.toString(), authorize);
    QTEST(p.tokenUrl.toString(), "token");
    QTEST(p.scope, "scope");
    QTEST(p.pop3Host, "host");
    QCOMPARE(p.pop3Port, 995);
    QCOMPARE(p.security, QStringLiteral("ssl"));
    QCOMPARE(p.authMethod, QStringLiteral("xoauth2"));
}

void TestOAuth::customProvider_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("authorize");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("error"); // a part of the message; empty: accepted
    QTest::newRow("https") << "custom"
                           << "https://id.example.test/auth"
                           << "https://id.example.test/token"
                           << "mail"
                           << "";
    QTest::newRow("http on loopback") << "custom"
                                      << "http://127.0.0.1:8080/auth"
                                      << "http://[::1]:8080/token"
                                      << "mail"
                                      << "";
    QTest::newRow("http elsewhere") << "custom"
                                    << "https://id.example.test/auth"
                                    << "http://id.example.test/token"
                                    << "mail"
                                    << "OAuthTokenUrl=";
    QTest::newRow("no address") << "custom"
                                << ""
                                << "https://id.example.test/token"
                                << "mail"
                                << "OAuthAuthorizeUrl=";
    QTest::newRow("no scope") << "custom"
                              << "https://id.example.test/auth"
                              << "https://id.example.test/token"
                              << ""
                              << "OAuthScope";
    QTest::newRow("unknown provider") << "other"
                                      << ""
                                      << ""
                                      << ""
                                      << "OAuthProvider=other";
}

void TestOAuth::customProvider()
{
    QFETCH(QString, error);
    MailSettings s;
    s.fileName = QStringLiteral("/home/joe/.config/Mail.ini");
    s.pop3Server = QStringLiteral("pop.example.test");
    QFETCH(QString, provider);
    s.oauthProvider = provider;
    QFETCH(QString, authorize);
    s.oauthAuthorizeUrl = authorize;
    QFETCH(QString, token);
    s.oauthTokenUrl = token;
    QFETCH(QString, scope);
    s.oauthScope = scope;
    OAuthProvider p;
    QString message;
    QCOMPARE(OAuthProvider::fromSettings(s, &p, &message), error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(p.tokenUrl.toString(), token);
        QCOMPARE(p.pop3Host, s.pop3Server);
    } else {
        QVERIFY2(message.contains(error) && message.contains(s.fileName), qPrintable(message));
    }
}

void TestOAuth::pkceChallenge()
{
    // RFC 7636, appendix B.
    QCOMPARE(OAuthSignIn::challengeOf(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
             QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QString a = OAuthSignIn::newVerifier();
    QCOMPARE(a.size(), 43);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(a).hasMatch());
    QVERIFY(a != OAuthSignIn::newVerifier());
}

void TestOAuth::signIn()
{
    FakeAuthServer server;
    QVERIFY(server.start());
    useBrowser(FollowingBrowser);
    OAuthTokens tokens;
    QString error;
    bool cancelled = true;
    QVERIFY2(OAuthSignIn::run(providerFor(server), QStringLiteral("client-1"), QString(),
                              QStringLiteral("joe@example.test"), nullptr, &tokens, &error, &cancelled),
             qPrintable(error));
    QVERIFY(!cancelled);
    QVERIFY(server.isValidAccessToken(tokens.accessToken));
    QVERIFY(tokens.refreshToken.startsWith(QLatin1String("refresh-")));
    const qint64 left = QDateTime::currentDateTimeUtc().secsTo(tokens.expiresAt);
    QVERIFY2(left > 3500 && left <= 3600, qPrintable(QString::number(left)));
    // What the browser carried to the server.
    const QUrlQuery &asked = server.lastAuthorize;
    QCOMPARE(asked.queryItemValue("response_type"), QStringLiteral("code"));
    QCOMPARE(asked.queryItemValue("client_id"), QStringLiteral("client-1"));
    QCOMPARE(asked.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    QCOMPARE(asked.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("mail offline_access"));
    QCOMPARE(asked.queryItemValue("login_hint", QUrl::FullyDecoded), QStringLiteral("joe@example.test"));
    QVERIFY(QUrl(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded))
                .toString()
                .startsWith(QLatin1String("http://127.0.0.1:")));
    QCOMPARE(server.grants, QStringList{QStringLiteral("authorization_code")});
}

void TestOAuth::signInRefused_data()
{
    QTest::addColumn<int>("authorize");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("grants");
    QTest::newRow("forged state") << int(FakeAuthServer::Authorize::WrongState) << "state does not match"
                                  << QStringList();
    QTest::newRow("user said no") << int(FakeAuthServer::Authorize::Deny) << "access_denied (The user said no)"
                                  << QStringList();
    QTest::newRow("wrong verifier") << int(FakeAuthServer::Authorize::WrongChallenge)
                                    << "invalid_grant (PKCE verification failed)"
                                    << QStringList{QStringLiteral("authorization_code")};
}

void TestOAuth::signInRefused()
{
    FakeAuthServer server;
    QVERIFY(server.start());
    QFETCH(int, authorize);
    server.authorize = FakeAuthServer::Authorize(authorize);
    useBrowser(FollowingBrowser);
    OAuthTokens tokens;
    QString error;
    bool cancelled = false;
    QVERIFY(!OAuthSignIn::run(providerFor(server), QStringLiteral("client-1"), QString(), QString(), nullptr, &tokens,
                              &error, &cancelled));
    QVERIFY(!cancelled);
    QFETCH(QString, expected);
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY(tokens.accessToken.isEmpty());
    QTEST(server.grants, "grants");
}

void TestOAuth::signInCancelled()
{
    FakeAuthServer server;
    QVERIFY(server.start());
    useBrowser("exit 0"); // a browser the user closes without signing in
    DialogAnswerer answerer([](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("OAuthSignInWait"));
        // The address is there to copy when no browser opens.
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("AuthorizationUrl")));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OAuthTokens tokens;
    QString error;
    bool cancelled = false;
    QVERIFY(!OAuthSignIn::run(providerFor(server), QStringLiteral("client-1"), QString(), QString(), nullptr, &tokens,
                              &error, &cancelled));
    QVERIFY(cancelled);
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(server.grants.isEmpty());
}

// What else reaches the loopback port (a favicon request, an endless header,
// a POST) gets its error and leaves the wait for the real redirect.
void TestOAuth::strayRequestsIgnored()
{
    FakeAuthServer server;
    QVERIFY(server.start());
    useBrowser(R"(exec python3 - "$1" <<'PY'
import socket, sys, urllib.parse, urllib.request
url = sys.argv[1]
back = urllib.parse.urlsplit(dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(url).query))["redirect_uri"])
def send(data):
    s = socket.create_connection((back.hostname, back.port), timeout=10)
    s.sendall(data)
    reply = s.recv(100)
    s.close()
    return reply.split(b" ")[1]
codes = [send(b"GET /favicon.ico HTTP/1.1\r\n\r\n"),
         send(b"GET /?" + b"a" * 20000 + b" HTTP/1.1\r\n\r\n"),
         send(b"POST /?code=x&state=y HTTP/1.1\r\nContent-Length: 0\r\n\r\n"),
         send(b"GET / HTTP/1.1\r\n\r\n"),
         send(b"GET /?code=x HTTP/1.1\r\n\r\n")]
assert codes == [b"404", b"431", b"404", b"404", b"404"], codes
urllib.request.urlopen(url, timeout=20).read()
PY)");
    OAuthTokens tokens;
    QString error;
    bool cancelled = false;
    QVERIFY2(OAuthSignIn::run(providerFor(server), QStringLiteral("client-1"), QString(), QString(), nullptr, &tokens,
                              &error, &cancelled),
             qPrintable(error));
    QVERIFY(server.isValidAccessToken(tokens.accessToken));
}

void TestOAuth::tokenEndpointErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    const int refused = int(OAuthTokenClient::Result::Refused);
    const int failed = int(OAuthTokenClient::Result::Failed);
    QTest::newRow("grant refused") << 400
                                   << QByteArray(
                                          R"({"error":"invalid_grant","error_description":"AADSTS70008: expired"})")
                                   << refused << "refused: invalid_grant (AADSTS70008: expired)";
    QTest::newRow("client refused") << 401 << QByteArray(R"({"error":"invalid_client"})") << failed
                                    << "refused: invalid_client";
    QTest::newRow("server error page") << 502 << QByteArray("<html>Bad gateway</html>") << failed << "HTTP 502";
    QTest::newRow("no token") << 200 << QByteArray(R"({"token_type":"Bearer"})") << failed << "no bearer access token";
    QTest::newRow("not bearer") << 200 << QByteArray(R"({"access_token":"a","token_type":"mac"})") << failed
                                << "no bearer access token";
    QTest::newRow("endless reply") << 200 << QByteArray(OAuthTokenClient::MaxReplyBytes + 10, ' ') << failed
                                   << "longer than 64 KB";
}

void TestOAuth::tokenEndpointErrors()
{
    FakeAuthServer server;
    QVERIFY(server.start());
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    server.tokenStatus = status;
    server.tokenBody = body;
    OAuthTokenClient client(server.url(QStringLiteral("/token")), QStringLiteral("client-1"), QString());
    OAuthTokens tokens;
    QString error;
    QFETCH(int, result);
    QCOMPARE(int(client.refresh(QStringLiteral("refresh-x"), &tokens, &error)), result);
    QFETCH(QString, expected);
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY(tokens.accessToken.isEmpty());
}

void TestOAuth::refreshKeepsRefreshToken()
{
    FakeAuthServer server;
    QVERIFY(server.start());
    // A server that sends no new refresh token: the old one stays.
    server.tokenStatus = 200;
    server.tokenBody = R"({"access_token":"a-1","token_type":"bearer","expires_in":"120"})";
    OAuthTokenClient client(server.url(QStringLiteral("/token")), QStringLiteral("client-1"),
                            QStringLiteral("not so secret"));
    OAuthTokens tokens;
    QString error;
    QCOMPARE(client.refresh(QStringLiteral("refresh-x"), &tokens, &error), OAuthTokenClient::Result::Ok);
    QCOMPARE(tokens.accessToken, QStringLiteral("a-1"));
    QCOMPARE(tokens.refreshToken, QStringLiteral("refresh-x"));
    QVERIFY(QDateTime::currentDateTimeUtc().secsTo(tokens.expiresAt) > 100);
}

QTEST_MAIN(TestOAuth)
#include "tst_oauth.moc"
