#include "TLoginDialog.h"

#include "app/Exception.h"
#include "app/LibraryPath.h"
#include "look/LoginLook.h"
#include "ServerAddress.h"
#include "SignInClient.h"
#include "soap/SoapConnection.h"
#include "TServerSettingsDialog.h"
#include "ui_TLoginDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>

namespace {
// How often the window looks whether the sign-in has ended.
constexpr int WaitPollMs = 20;
} // namespace

TLoginDialog::TLoginDialog(TSoapConnection *connection, QWidget *parent, const QString &programDir)
    : QDialog(parent)
    , ui(new Ui::TLoginDialog)
    , m_connection(connection)
    , m_programDir(programDir.isEmpty() ? LibraryPath::programDir() : programDir)
{
    ui->setupUi(this);
    if (!m_programDir.endsWith(QLatin1Char('/')))
        m_programDir += QLatin1Char('/');
    ui->lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse); // a fingerprint to compare or copy
    ui->lblWarning->hide();
    connect(ui->btnLogin, &QPushButton::clicked, this, &TLoginDialog::btnLoginClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TLoginDialog::btnCloseClick);
    connect(ui->btnSet, &QPushButton::clicked, this, &TLoginDialog::btnSetClick);
    captureLayout();
    LoginLook look;
    if (look.read(m_programDir))
        applyLook(look);
    updateWarning();
}

void TLoginDialog::applyLook(const LoginLook &look)
{
    look.apply({this,
                ui->txtName,
                ui->txtPwd,
                ui->btnSet,
                ui->btnLogin,
                ui->btnClose,
                ui->lblMessage,
                {ui->lblTitle},
                ui->lblName,
                ui->lblPwd});
    captureLayout();
    layoutMessages();
}

TLoginDialog::~TLoginDialog() = default;

void TLoginDialog::captureLayout()
{
    m_baseSize = size();
    m_band = ui->lblMessage->geometry();
    m_below.clear();
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (w != ui->lblMessage && w != ui->lblWarning && w->y() > m_band.bottom())
            m_below.append({w, w->pos()});
    }
    m_baseMask = mask();
}

// The message, then the warning, fill the designed band; when they need
// more room, what lies below moves down and the window grows, so that
// every line shows.
void TLoginDialog::layoutMessages()
{
    const int width = m_band.width();
    const bool hasWarning = !m_warning.isEmpty();
    const int messageHeight = m_message.isEmpty() ? 0 : ui->lblMessage->heightForWidth(width);
    const int warningHeight = hasWarning ? ui->lblWarning->heightForWidth(width) : 0;
    const int gap = messageHeight > 0 && hasWarning ? 4 : 0;
    const int used = messageHeight + gap + warningHeight;
    const int height = qMax(m_band.height(), used);
    int extra = height - m_band.height();
    if (m_band.height() == 0 && used > 0)
        extra += 6; // a band at the window's edge gets a margin below

    ui->lblMessage->setGeometry(m_band.x(), m_band.y(), width, height - gap - warningHeight);
    ui->lblWarning->setGeometry(m_band.x(), m_band.y() + height - warningHeight, width, warningHeight);
    ui->lblWarning->setVisible(hasWarning);
    for (const auto &w : qAsConst(m_below))
        w.first->move(w.second + QPoint(0, extra));
    setFixedSize(m_baseSize + QSize(0, extra));
    if (!m_baseMask.isEmpty()) {
        QRegion region = m_baseMask | ui->lblMessage->geometry() | ui->lblWarning->geometry();
        for (const auto &w : qAsConst(m_below))
            region |= w.first->geometry();
        setMask(region);
    }
}

void TLoginDialog::showMessage(const QString &text)
{
    m_message = text;
    ui->lblMessage->setText(text);
    layoutMessages();
}

void TLoginDialog::updateWarning()
{
    const QString address = m_connection ? m_connection->url() : QString();
    m_warning = ServerAddress::isPlainToNetwork(address)
                    ? tr("Warning: the server address begins with http://, so your password crosses the network "
                         "unencrypted. Ask your administrator for an https:// address.")
                    : QString();
    ui->lblWarning->setText(m_warning);
    layoutMessages();
}

void TLoginDialog::btnLoginClick()
{
    if (m_signingIn)
        return;
    showMessage(tr("Signing in…"));
    const QList<QWidget *> inputs{ui->btnLogin, ui->btnSet, ui->txtName, ui->txtPwd};
    for (QWidget *w : inputs)
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool signedIn = false;
    try {
        m_record = signInWaiting(ui->txtName->text(), ui->txtPwd->text());
        signedIn = true;
    } catch (const std::exception &e) {
        if (!m_closeWhenDone)
            showMessage(Exception::messageOf(e));
    }
    QApplication::restoreOverrideCursor();
    for (QWidget *w : inputs)
        w->setEnabled(true);
    if (m_closeWhenDone) {
        m_record = SignInRecord(); // cancelled: nobody signed in, whatever the server said
        QDialog::reject();
        return;
    }
    if (signedIn) {
        accept();
        return;
    }
    ui->txtPwd->selectAll();
    ui->txtPwd->setFocus();
}

SignInRecord TLoginDialog::signInWaiting(const QString &user, const QString &password)
{
    if (!m_connection)
        return SignInClient::signIn(nullptr, user, password); // raises the missing connection
    // The request runs on a connection of its own, with this one's settings.
    const TSoapConnection::Settings settings = m_connection->settings();
    m_cancel = false;
    m_signingIn = true;
    auto work = std::async(std::launch::async, [=] {
        TSoapConnection own;
        own.setSettings(settings);
        own.setCancelFlag(&m_cancel);
        return SignInClient::signIn(&own, user, password);
    });
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (work.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            loop.quit();
    });
    poll.start(WaitPollMs);
    loop.exec();
    // The loop also ends when the application leaves all its loops (a
    // termination signal): do not wait out the server then.
    if (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        m_closeWhenDone = true;
        m_cancel = true;
    }
    m_signingIn = false;
    SignInRecord record = work.get(); // the sign-in's exception, if any
    m_connection->open();             // in use, as after a sign-in on it
    return record;
}

void TLoginDialog::btnCloseClick()
{
    reject();
}

void TLoginDialog::reject()
{
    if (m_signingIn) {
        m_closeWhenDone = true;
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TLoginDialog::btnSetClick()
{
    ServerAddress address(m_programDir);
    TServerSettingsDialog settings(address.url(), this);
    if (settings.exec() != QDialog::Accepted)
        return;
    try {
        address.setUrl(settings.url());
    } catch (const std::exception &e) {
        showMessage(Exception::messageOf(e));
        return;
    }
    // The next sign-in goes to the new server.
    if (m_connection)
        m_connection->setURL(address.dataAccessUrl());
    showMessage(QString());
    updateWarning();
}
