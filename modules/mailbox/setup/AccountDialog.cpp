#include "setup/AccountDialog.h"

#include "account/MailCredentials.h"
#include "account/SecretStore.h"
#include "app/Exception.h"
#include "oauth/OAuthProvider.h"
#include "oauth/OAuthSignIn.h"
#include "pop3/Pop3Authenticator.h"
#include "pop3/Pop3Cancelled.h"
#include "pop3/Pop3Client.h"
#include "pop3/Pop3Connection.h"
#include "ui_AccountDialog.h"

#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zaskar {

namespace {

// Seconds a test may wait for each reply: a test is there to answer soon,
// whatever ReadTimeout the mailbox waits with.
constexpr int TestReadTimeout = 30;

// The methods that sign in with a password, not a token.
bool isPasswordMethod(const QString &method)
{
    return method != QLatin1String("auto") && !Pop3Authenticator::isOAuthMethod(method);
}

} // namespace

AccountDialog::AccountDialog(const TIniFile &ini, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::AccountDialog)
    , m_ini(ini)
    , m_loaded(MailSettings::load(ini))
{
    m_ui->setupUi(this);
    m_ui->security->addItem(tr("None (clear text)"), QStringLiteral("none"));
    m_ui->security->addItem(tr("STARTTLS"), QStringLiteral("starttls"));
    m_ui->security->addItem(tr("SSL/TLS"), QStringLiteral("ssl"));
    const QPair<QString, QString> methods[] = {
        {QStringLiteral("auto"), tr("Automatic (the strongest the server offers)")},
        {QStringLiteral("user"), tr("USER/PASS (clear-text password)")},
        {QStringLiteral("apop"), QStringLiteral("APOP")},
        {QStringLiteral("plain"), QStringLiteral("PLAIN")},
        {QStringLiteral("login"), QStringLiteral("LOGIN")},
        {QStringLiteral("cram-md5"), QStringLiteral("CRAM-MD5")},
        {QStringLiteral("scram-sha-256"), QStringLiteral("SCRAM-SHA-256")},
        {QStringLiteral("xoauth2"), tr("XOAUTH2 (Microsoft, Google)")},
        {QStringLiteral("oauthbearer"), QStringLiteral("OAUTHBEARER")},
    };
    for (const auto &m : methods)
        m_ui->method->addItem(m.second, m.first);
    m_ui->result->hide();

    connect(m_ui->security, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AccountDialog::securityChanged);
    connect(m_ui->testConnection, &QPushButton::clicked, this, [this] {
        if (m_testing)
            cancelTest();
        else
            testConnection();
    });
    connect(m_ui->movePassword, &QPushButton::clicked, this, &AccountDialog::movePassword);
    connect(m_ui->signInMicrosoft, &QPushButton::clicked, this, [this] { signIn(QStringLiteral("microsoft")); });
    connect(m_ui->signInGoogle, &QPushButton::clicked, this, [this] { signIn(QStringLiteral("google")); });
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &AccountDialog::reject);
    fill();
}

AccountDialog::~AccountDialog()
{
    delete m_ui;
}

void AccountDialog::fill()
{
    const MailSettings &s = m_loaded;
    m_ui->server->setText(s.pop3Server);
    m_ui->port->setText(QString::number(s.pop3Port));
    QString security = s.pop3Security.toLower();
    // A new account gets TLS; one already set keeps what it has in effect.
    if (!s.pop3SecurityWritten && s.pop3Server.trimmed().isEmpty())
        security = s.pop3Port == 995 ? QStringLiteral("ssl") : QStringLiteral("starttls");
    int securityIndex = m_ui->security->findData(security);
    if (securityIndex < 0) {
        // Shown as written, as an unknown method is.
        m_ui->security->addItem(s.pop3Security, s.pop3Security);
        securityIndex = m_ui->security->count() - 1;
    }
    m_ui->security->setCurrentIndex(securityIndex);
    m_previousSecurity = m_ui->security->currentData().toString();
    int methodIndex = m_ui->method->findData(s.pop3Auth);
    if (methodIndex < 0) {
        // Shown as written; OK refuses it until another is chosen.
        m_ui->method->addItem(s.pop3Auth, s.pop3Auth);
        methodIndex = m_ui->method->count() - 1;
    }
    m_ui->method->setCurrentIndex(methodIndex);
    m_ui->user->setText(s.pop3User);
    m_oauthProvider = s.oauthProvider;
    m_oauthClientId = s.oauthClientId;
    m_oauthClientSecret = s.oauthClientSecret;
    probeKeyring();
    updateNotes();
}

// Says before OK where a typed password will go.
void AccountDialog::probeKeyring()
{
    QString value;
    QString error;
    switch (SecretStore::read(SecretStore::passwordKey(m_loaded), &value, &error)) {
    case SecretStore::Status::Ok:
        m_ui->password->setPlaceholderText(tr("(in the keyring; type to replace it)"));
        m_ui->passwordNote->setText(tr("A new password goes to the desktop's keyring, never to Mail.ini."));
        break;
    case SecretStore::Status::NotFound:
        m_ui->passwordNote->setText(tr("The password goes to the desktop's keyring, never to Mail.ini."));
        break;
    case SecretStore::Status::Unavailable:
        m_ui->passwordNote->setText(tr("No keyring is available (%1). A password typed here is kept until the "
                                       "program ends, never written to a file.")
                                        .arg(error));
        break;
    case SecretStore::Status::Failed:
        m_ui->passwordNote->setText(tr("The keyring could not be read: %1").arg(error));
        break;
    }
}

void AccountDialog::securityChanged()
{
    // The usual ports follow the security, a port of one's own stays.
    const QString security = m_ui->security->currentData().toString();
    const QString port = m_ui->port->text().trimmed();
    if (security == QLatin1String("ssl") && port == QLatin1String("110"))
        m_ui->port->setText(QStringLiteral("995"));
    else if (m_previousSecurity == QLatin1String("ssl") && security != m_previousSecurity
             && port == QLatin1String("995"))
        m_ui->port->setText(QStringLiteral("110"));
    m_previousSecurity = security;
}

void AccountDialog::updateNotes()
{
    m_ui->moveNote->setVisible(!m_loaded.pop3Password.isEmpty());
    m_ui->movePassword->setVisible(!m_loaded.pop3Password.isEmpty());
    // An empty note would still take a line.
    for (QLabel *note : {m_ui->passwordNote, m_ui->oauthNote})
        note->setVisible(!note->text().isEmpty());
}

bool AccountDialog::collect(MailSettings *settings, QString *error) const
{
    MailSettings s = m_loaded;
    s.pop3Server = m_ui->server->text().trimmed();
    if (s.pop3Server.isEmpty()) {
        *error = tr("Give the address of the POP3 server (Server), for example pop.example.com.");
        return false;
    }
    if (s.pop3Server.contains(QLatin1Char(' '))) {
        *error = tr("The server address \"%1\" contains a space; give the name or address alone.").arg(s.pop3Server);
        return false;
    }
    int port = 0;
    if (!TIniFile::parseDecimal(m_ui->port->text(), &port) || port < 1 || port > 65535) {
        *error = tr("The port \"%1\" is not a number from 1 to 65535 (usually 110, or 995 for SSL/TLS).")
                     .arg(m_ui->port->text().trimmed());
        return false;
    }
    s.pop3Port = port;
    s.pop3Security = m_ui->security->currentData().toString();
    Pop3Client::Security security = Pop3Client::Security::None;
    if (!Pop3Connection::parseSecurity(s.pop3Security, &security)) {
        *error = tr("\"%1\" is not a security setting; choose one under Security.").arg(s.pop3Security);
        return false;
    }
    s.pop3Auth = m_ui->method->currentData().toString();
    if (!Pop3Client::parseAuthMethod(s.pop3Auth)) {
        *error = tr("\"%1\" is not a sign-in method; choose one under Sign-in method.").arg(s.pop3Auth);
        return false;
    }
    s.pop3User = m_ui->user->text().trimmed();
    if (s.pop3User.isEmpty()) {
        *error = tr("Give the user name (User name), usually the e-mail address.");
        return false;
    }
    s.oauthProvider = m_oauthProvider;
    s.oauthClientId = m_oauthClientId;
    s.oauthClientSecret = m_oauthClientSecret;
    if (Pop3Authenticator::isOAuthMethod(s.pop3Auth) && (s.oauthProvider.isEmpty() || s.oauthClientId.isEmpty())) {
        *error = tr("%1 signs in with a token of the mail provider: use \"Sign in with Microsoft\" or \"Sign in "
                    "with Google\", or set OAuthProvider and OAuthClientId in section [Pop3] of %2.")
                     .arg(s.pop3Auth.toUpper(), m_ini.fileName());
        return false;
    }
    // A password method chosen here replaces the provider's sign-in.
    if (isPasswordMethod(s.pop3Auth))
        s.oauthProvider.clear();
    *settings = s;
    return true;
}

QString AccountDialog::resultText() const
{
    return m_ui->result->isHidden() ? QString() : m_ui->result->text();
}

void AccountDialog::showResult(const QString &text, bool ok)
{
    m_ui->result->setText(text);
    m_ui->result->setStyleSheet(ok ? QStringLiteral("color: #1b6e20;") : QStringLiteral("color: #b00020;"));
    m_ui->result->show();
    // A long message grows the window instead of squeezing the notes.
    layout()->activate();
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (height() < wanted)
        resize(width(), wanted);
}

void AccountDialog::setTesting(bool on)
{
    m_testing = on;
    m_ui->testConnection->setText(on ? tr("S&top test") : tr("&Test connection"));
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(!on);
    for (QWidget *w : {static_cast<QWidget *>(m_ui->serverGroup), static_cast<QWidget *>(m_ui->oauthGroup)})
        w->setEnabled(!on);
}

void AccountDialog::testConnection()
{
    if (m_testing)
        return;
    MailSettings s;
    QString error;
    if (!collect(&s, &error)) {
        showResult(error, false);
        return;
    }
    // The dialog writes Security out: "none" chosen here agrees to clear text.
    s.pop3SecurityWritten = true;
    Pop3Client client;
    client.useSettings(s);
    client.setReadTimeout(s.pop3ReadTimeout > 0 ? qMin(s.pop3ReadTimeout, TestReadTimeout) : TestReadTimeout);

    // A typed password is the one to test; else the file's, the keyring's,
    // or a token as the mailbox would get them.
    if (!m_ui->password->text().isEmpty())
        s.pop3Password = m_ui->password->text();

    m_client = &client;
    m_stopRequested = false;
    setTesting(true);
    showResult(tr("Connecting to %1:%2...").arg(s.pop3Server).arg(s.pop3Port), true);
    try {
        MailCredentials::connect(s, &client, this);
        const QString method = client.authMethodUsed();
        client.disconnectFromServer();
        showResult(tr("Signed in to %1 with %2.").arg(s.pop3Server, method.toUpper()), true);
    } catch (const Pop3Cancelled &e) {
        showResult(m_stopRequested ? tr("The test was stopped.") : e.message(), false);
    } catch (const std::exception &e) {
        showResult(Exception::messageOf(e), false);
    }
    m_client = nullptr;
    setTesting(false);
    if (m_closeAfterTest)
        QDialog::reject();
}

void AccountDialog::cancelTest()
{
    m_stopRequested = true;
    if (m_client)
        m_client->cancel();
}

void AccountDialog::reject()
{
    // Closing during a test: the test's wait ends first, and the window
    // closes when the test has returned.
    if (m_testing) {
        m_closeAfterTest = true;
        cancelTest();
        return;
    }
    QDialog::reject();
}

void AccountDialog::accept()
{
    if (m_testing)
        return;
    QString error;
    if (!save(&error)) {
        showResult(error, false);
        return;
    }
    QDialog::accept();
}

bool AccountDialog::save(QString *error)
{
    MailSettings s;
    if (!collect(&s, error))
        return false;
    QList<QPair<QString, QString>> values{
        {QStringLiteral("ServerName"), s.pop3Server}, {QStringLiteral("ServerPort"), QString::number(s.pop3Port)},
        {QStringLiteral("Security"), s.pop3Security}, {QStringLiteral("Auth"), s.pop3Auth},
        {QStringLiteral("ServerUser"), s.pop3User},
    };
    if (s.oauthProvider != m_loaded.oauthProvider)
        values.append({QStringLiteral("OAuthProvider"), s.oauthProvider});
    if (s.oauthClientId != m_loaded.oauthClientId)
        values.append({QStringLiteral("OAuthClientId"), s.oauthClientId});
    if (s.oauthClientSecret != m_loaded.oauthClientSecret)
        values.append({QStringLiteral("OAuthClientSecret"), s.oauthClientSecret});
    if (!m_ui->password->text().isEmpty()) {
        if (!storePassword(s, error))
            return false;
        // The file's clear-text password would win over the new one.
        if (!m_loaded.pop3Password.isEmpty())
            values.append({QStringLiteral("ServerPassword"), QString()});
        s.pop3Password.clear();
    } else {
        carryPassword(s);
    }
    try {
        m_ini.writeStrings(QStringLiteral("Pop3"), values);
    } catch (const std::exception &e) {
        *error = Exception::messageOf(e);
        return false;
    }
    m_loaded = s;
    return true;
}

// An empty password field keeps the account's password, also when its
// server, port or user name was corrected: the keyring names the entry after
// them. Best effort: without it the mailbox asks once.
void AccountDialog::carryPassword(const MailSettings &s)
{
    const QString from = SecretStore::passwordKey(m_loaded);
    const QString to = SecretStore::passwordKey(s);
    QString value;
    QString cause;
    if (from == to || m_loaded.pop3Server.isEmpty()
        || SecretStore::read(from, &value, &cause) != SecretStore::Status::Ok)
        return;
    if (SecretStore::write(to, value, &cause) == SecretStore::Status::Ok)
        SecretStore::remove(from, &cause);
}

bool AccountDialog::storePassword(const MailSettings &s, QString *error)
{
    const QString password = m_ui->password->text();
    QString cause;
    switch (SecretStore::write(SecretStore::passwordKey(s), password, &cause)) {
    case SecretStore::Status::Ok:
    case SecretStore::Status::NotFound:
    case SecretStore::Status::Unavailable:
        // Also over a password this session typed before (which would win
        // over the keyring's); without a keyring the only copy, as the note
        // under the password has said since the dialog opened.
        MailCredentials::rememberForSession(s, password);
        return true;
    case SecretStore::Status::Failed:
        break;
    }
    *error = tr("The keyring did not store the password, so nothing was saved: %1").arg(cause);
    return false;
}

void AccountDialog::movePassword()
{
    if (m_testing)
        return;
    QString cause;
    switch (SecretStore::write(SecretStore::passwordKey(m_loaded), m_loaded.pop3Password, &cause)) {
    case SecretStore::Status::Ok:
    case SecretStore::Status::NotFound:
        break;
    case SecretStore::Status::Unavailable:
        showResult(tr("No keyring is available (%1); the password stays in %2.").arg(cause, m_ini.fileName()), false);
        return;
    case SecretStore::Status::Failed:
        showResult(tr("The keyring did not store the password (%1); ServerPassword in %2 was left as it is.")
                       .arg(cause, m_ini.fileName()),
                   false);
        return;
    }
    try {
        m_ini.writeStrings(QStringLiteral("Pop3"), {{QStringLiteral("ServerPassword"), QString()}});
    } catch (const std::exception &e) {
        showResult(Exception::messageOf(e), false);
        return;
    }
    m_loaded.pop3Password.clear();
    probeKeyring();
    updateNotes();
    showResult(tr("The password is in the keyring now; ServerPassword in %1 is empty.").arg(m_ini.fileName()), true);
}

void AccountDialog::signIn(const QString &providerName)
{
    if (m_testing)
        return;
    OAuthProvider provider;
    if (!OAuthProvider::preset(providerName, m_loaded.oauthTenant, &provider)) {
        showResult(tr("OAuthTenant=%1 in section [Pop3] of %2 is not a tenant: give the directory (tenant) id, the "
                      "organisation's domain, or leave it empty.")
                       .arg(m_loaded.oauthTenant, m_ini.fileName()),
                   false);
        return;
    }
    m_ui->server->setText(provider.pop3Host);
    m_ui->security->setCurrentIndex(m_ui->security->findData(provider.security));
    m_ui->port->setText(QString::number(provider.pop3Port));
    m_ui->method->setCurrentIndex(m_ui->method->findData(provider.authMethod));
    const QString user = m_ui->user->text().trimmed();
    if (user.isEmpty()) {
        showResult(tr("Give your e-mail address as the user name first: the provider's page asks for that "
                      "account, and the mailbox signs in as it."),
                   false);
        m_ui->user->setFocus();
        return;
    }
    // The organisation registers its own application with each provider;
    // another provider's id is of no use.
    const bool sameProvider = m_oauthProvider == providerName || m_oauthProvider.isEmpty();
    QString clientId = sameProvider ? m_oauthClientId : QString();
    QString clientSecret = sameProvider ? m_oauthClientSecret : QString();
    if (clientId.isEmpty()) {
        const QString company = providerName == QLatin1String("google") ? QStringLiteral("Google")
                                                                        : QStringLiteral("Microsoft");
        bool ok = false;
        clientId = QInputDialog::getText(this, tr("Application (client) id"),
                                         tr("The application (client) id that your organisation registered "
                                            "with %1 (OAuthClientId; your administrator has it):")
                                             .arg(company),
                                         QLineEdit::Normal, QString(), &ok)
                       .trimmed();
        if (!ok || clientId.isEmpty()) {
            showResult(tr("Not signed in: no application (client) id was given."), false);
            return;
        }
        // Google's token endpoint wants the secret that comes with a desktop
        // application's id, although an installed program cannot keep it secret.
        if (providerName == QLatin1String("google")) {
            clientSecret = QInputDialog::getText(this, tr("Client secret"),
                                                 tr("The client secret that Google gave with this id "
                                                    "(OAuthClientSecret; your administrator has it):"),
                                                 QLineEdit::Normal, QString(), &ok)
                               .trimmed();
            if (!ok) {
                showResult(tr("The sign-in was cancelled."), false);
                return;
            }
        }
    }
    // Kept only when the sign-in succeeds.
    const QString previousProvider = m_oauthProvider;
    const QString previousClientId = m_oauthClientId;
    const QString previousClientSecret = m_oauthClientSecret;
    m_oauthProvider = providerName;
    m_oauthClientId = clientId;
    m_oauthClientSecret = clientSecret;
    MailSettings s;
    QString error;
    OAuthTokens tokens;
    bool cancelled = false;
    // OAuthSignIn's window is modal over this one until it ends.
    if (!collect(&s, &error)
        || !OAuthSignIn::run(provider, clientId, s.oauthClientSecret, user, this, &tokens, &error, &cancelled)) {
        m_oauthProvider = previousProvider;
        m_oauthClientId = previousClientId;
        m_oauthClientSecret = previousClientSecret;
        showResult(cancelled ? tr("The sign-in was cancelled.") : error, false);
        return;
    }
    if (!MailCredentials::keepTokens(s, tokens, &error)) {
        showResult(tr("Signed in as %1. The keyring did not take the sign-in (%2): it is kept until the program "
                      "ends, never in a file. Click OK to keep the settings.")
                       .arg(user, error),
                   true);
        return;
    }
    showResult(tr("Signed in as %1; the sign-in is in the keyring. Click OK to keep the settings.").arg(user), true);
}

} // namespace zaskar
