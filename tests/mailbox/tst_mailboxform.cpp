#include "EntryPoints.h"
#include "app/ErrorBox.h"
#include "FakePop3Server.h"
#include "pop3/MailSettings.h"
#include "base/ModuleState.h"
#include "TDllForm1.h"
#include "TEmailContentForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tremlin;
using namespace zaskar;

namespace {

const QByteArray Login = "S: +OK ready\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS secret\nS: +OK\n";

// The headers of message n (as the check saw it) in reply to TOP at `number`.
QByteArray headerReply(int n, const QByteArray &subject, int number = 0)
{
    return "C: TOP " + QByteArray::number(number ? number : n) + " 0\nS: +OK\nS: From: Sender " + QByteArray::number(n)
           + " <s" + QByteArray::number(n) + "@example.com>\nS: Subject: " + subject
           + "\nS: Date: Tue, 01 Dec 2026 08:30:15 +0000\nS: \nS: .\n";
}

// The three-message mailbox: 1000, 1500 and 2500 octets.
const QByteArray Subjects[] = {"first", "Second  one", "=?gb2312?B?1tDOxA==?= new  est"};
const int Sizes[] = {1000, 1500, 2500};

QByteArray threeMessageCheck(const QByteArray &login = Login, const QByteArray &uidl = QByteArray())
{
    QByteArray t = login + "C: STAT\nS: +OK 3 5000\nC: LIST\nS: +OK\nS: 1 1000\nS: 2 1500\nS: 3 2500\nS: .\n" + uidl;
    for (int n = 3; n >= 1; --n)
        t += headerReply(n, Subjects[n - 1]) + "C: LIST " + QByteArray::number(n) + "\nS: +OK " + QByteArray::number(n)
             + " " + QByteArray::number(Sizes[n - 1]) + "\n";
    return t + "C: QUIT\nS: +OK\n";
}

// A server without UIDL: the message n of the check, now at `number` of
// `count`, confirmed by its headers before it is retrieved or deleted.
QByteArray confirmed(int n, int number, int count)
{
    return "C: STAT\nS: +OK " + QByteArray::number(count) + " 5000\nC: LIST " + QByteArray::number(number) + "\nS: +OK "
           + QByteArray::number(number) + " " + QByteArray::number(Sizes[n - 1]) + "\n"
           + headerReply(n, Subjects[n - 1], number);
}

// Records every text the status panel is painted with.
class PaintRecorder : public QObject
{
public:
    QStringList texts;
    QWidget *form = nullptr;
    QStringList busyWhile; // texts painted while the form told the host it is busy
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString t = static_cast<QLabel *>(watched)->text();
            if (form && form->property(EntryPoints::BusyProperty).toBool() && !busyWhile.contains(t))
                busyWhile << t;
            if (texts.isEmpty() || texts.last() != t)
                texts << t;
        }
        return false;
    }
};

} // namespace

class TestMailboxForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settings_data();
    void settings();
    void toolbarAndActions();
    void headersFit();
    void checkThreeMessages();
    void emptyMailbox();
    void clearTextPassword_data();
    void clearTextPassword();
    void listBoundedToTheNewest();
    void loginRefused();
    void correctionCountsAtNextCheck();
    void setupWritesAndRereads();
    void faultsDuringHeaderLoop_data();
    void faultsDuringHeaderLoop();
    void garbageAfterConnect();
    void retrieveAndDelete();
    void droppedIdleConnectionIsNoError();
    void noSelectionDoesNotConnect();
    void badSettings_data();
    void badSettings();
    void silentServerTimesOut();
    void waitsEnd_data();
    void waitsEnd();
    void rowsFoundByUniqueId();
    void uidlDisagreeingWithStat();
    void changedMessageIsNotDeleted();
    void keyboard();
    void pipelinedCheck();
    void pipelinedCheckInBatches();
    void pipelinedRefusalIsDrained();

private:
    void writeSettings(const QByteArray &text);
    void createForm(quint16 port, const QByteArray &extra = QByteArray());
    // Runs `act` once the status panel shows `text` (polled while the form waits).
    void whenStatus(const QString &text, const std::function<void()> &act);
    void check(FakePop3Server &server);
    QTreeWidget *list() const { return m_form->findChild<QTreeWidget *>("lvHeaders"); }
    QAction *action(const char *name) const { return m_form->findChild<QAction *>(name); }
    void select(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDllForm1> m_form;
    QStringList m_rights;
    QStringList m_errors;
    QStringList m_readerSubjects;
};

void TestMailboxForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    MailSettings::setDirectory(m_dir->path());
    m_errors.clear();
    m_readerSubjects.clear();
    m_rights.clear();
    ErrorBox::setPresenter([this](ErrorBox::Kind, const QString &, const QString &text) { m_errors << text; });
    TDllForm1::setReaderHook(
        [this](TEmailContentForm &reader) { m_readerSubjects << reader.findChild<QLabel *>("Subject")->text(); });
    ModuleState::instance().store(nullptr, nullptr, TUserInfo{}, &m_rights, nullptr);
}

void TestMailboxForm::cleanup()
{
    m_form.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    TDllForm1::setReaderHook({});
    ErrorBox::setPresenter({});
    MailSettings::setDirectory(QString());
}

void TestMailboxForm::writeSettings(const QByteArray &text)
{
    QFile f(m_dir->filePath("Mail.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestMailboxForm::createForm(quint16 port, const QByteArray &extra)
{
    writeSettings("[POP3]\nservername=127.0.0.1\nServerPort=" + QByteArray::number(port)
                  + "\nServerUser=joe\nServerPassword=secret\nSecurity=none\n" + extra);
    m_form = std::make_unique<TDllForm1>();
    m_form->resize(1000, 500);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestMailboxForm::check(FakePop3Server &server)
{
    action("CheckMail")->trigger();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

void TestMailboxForm::settings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("pop3Port");
    QTest::addColumn<int>("smtpPort");
    QTest::newRow("missing file") << QByteArray() << "" << 110 << 25;
    QTest::newRow("keys in any case") << QByteArray(
        "[pop3]\nSERVERNAME=mail.example.cn\nserverport=995\n[SMTP]\nServerPort=587\n")
                                      << "mail.example.cn" << 995 << 587;
    QTest::newRow("port not a number") << QByteArray("[Pop3]\nServerName=m\nServerPort=abc\n[Smtp]\nServerPort=2 5\n")
                                       << "m" << 110 << 25;
}

void TestMailboxForm::settings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, server);
    QFETCH(int, pop3Port);
    QFETCH(int, smtpPort);
    if (!ini.isEmpty())
        writeSettings(ini);
    TDllForm1 form;
    form.show(); // the settings are read when the form is shown
    QCOMPARE(form.mailSettings().pop3Server, server);
    QCOMPARE(form.mailSettings().pop3Port, pop3Port);
    QCOMPARE(form.mailSettings().smtpPort, smtpPort);
}

void TestMailboxForm::toolbarAndActions()
{
    m_rights = QStringList{"1=BtnNew,",   "2=btndelete,",     "3=BtnEdit,Edit, again",
                           "4=BtnSave,x", "5=BtnInsertUser,", "6=BtnDeleteUser,"};
    createForm(1);
    const char *order[] = {"BtnEdit", "BtnNew", "BtnSave", "BtnDelete", "BtnInsertUser", "BtnDeleteUser"};
    int x = -1;
    for (const char *name : order) {
        auto *b = m_form->findChild<QToolButton *>(name);
        QVERIFY2(b && b->isVisible(), name);
        QVERIFY2(b->x() > x, name);
        x = b->x();
    }
    auto *btnNew = m_form->findChild<QToolButton *>("BtnNew");
    QCOMPARE(btnNew->text(), QStringLiteral("Check mail"));
    QVERIFY(btnNew->width() >= btnNew->sizeHint().width()); // the caption is not cut
    QCOMPARE(m_form->findChild<QToolButton *>("BtnDelete")->text(), QStringLiteral("Delete"));
    QCOMPARE(m_form->findChild<QToolButton *>("BtnEdit")->text(), QStringLiteral("Edit, again"));
    QCOMPARE(m_form->findChild<QToolButton *>("BtnInsertUser")->width(), 76);

    const QList<QStringList> actions{{"CheckMail", "Check mail", "Connect to server and get headers"},
                                     {"Retrieve", "Retrieve", "Retrieve current message"},
                                     {"Delete", "Delete", "Mark current message for deletion"},
                                     {"Purge", "Purge ", "Purge marked messages"},
                                     {"Disconnect", "Disconnect", "Disconnect from server without purging"},
                                     {"Setup", "Setup", "Setup POP/SMTP"},
                                     {"Send", "Send", "Send a new message"}};
    for (const QStringList &a : actions) {
        QAction *act = action(qPrintable(a[0]));
        QVERIFY2(act, qPrintable(a[0]));
        QCOMPARE(act->text(), a[1]);
        QCOMPARE(act->toolTip(), a[2]);
        QVERIFY(!act->icon().isNull());
    }
    const QStringList columns{QString::fromUtf8("标题"), QString::fromUtf8("寄件人"), QString::fromUtf8("日期"),
                              QString::fromUtf8("大小Byte(s)"), "UIDL"};
    // The designed widths, or more where a header needs it (headersFit).
    const int widths[] = {300, 400, 120, 60, 150};
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(list()->headerItem()->text(i), columns[i]);
        QVERIFY2(list()->columnWidth(i) >= widths[i], qPrintable(columns[i]));
    }

    // BtnNew runs the check: port 1 refuses, and the box says so.
    QTest::mouseClick(btnNew, Qt::LeftButton);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].startsWith("Cannot connect to the POP3 server 127.0.0.1:1. Check ServerName"),
             qPrintable(m_errors[0]));
    // Not a stale "Connecting....": the error in short.
    QVERIFY2(m_form->statusText(1).startsWith("Cannot connect to the POP3 server 127.0.0.1:1. Check ServerName"),
             qPrintable(m_form->statusText(1)));
}

void TestMailboxForm::checkThreeMessages()
{
    FakePop3Server server(threeMessageCheck());
    createForm(server.start());
    PaintRecorder recorder;
    recorder.form = m_form.get();
    m_form->findChild<QLabel *>("StatusPanel1")->installEventFilter(&recorder);
    check(server);
    // The host must not release the module in the middle of the loop.
    QVERIFY2(recorder.busyWhile.contains(QStringLiteral("Messsage 2 of 3")),
             qPrintable(recorder.busyWhile.join(" | ")));
    QVERIFY(!m_form->property(EntryPoints::BusyProperty).toBool());

    QCOMPARE(m_form->statusText(0), QStringLiteral("3"));
    QCOMPARE(m_form->statusText(1), QStringLiteral("Mail takes up 4K on the server"));
    const QStringList loop{"Messsage 3 of 3", "Messsage 2 of 3", "Messsage 1 of 3"};
    int at = -1;
    for (const QString &t : loop) {
        const int i = recorder.texts.indexOf(t);
        QVERIFY2(i > at, qPrintable(recorder.texts.join(" | ")));
        at = i;
    }
    QCOMPARE(recorder.texts.last(), QStringLiteral("Mail takes up 4K on the server"));

    QCOMPARE(list()->topLevelItemCount(), 3);
    // The message layer decodes the word and keeps the spaces after it.
    QCOMPARE(list()->topLevelItem(0)->text(0), QString::fromUtf8("中文 new  est"));
    QCOMPARE(list()->topLevelItem(1)->text(0), QStringLiteral("Second  one"));
    QCOMPARE(list()->topLevelItem(2)->text(0), QStringLiteral("first"));
    QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("Sender 3 <s3@example.com>"));
    QCOMPARE(list()->topLevelItem(1)->text(1), QStringLiteral("Sender 2 <s2@example.com>"));
    const QDate date = QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15), Qt::UTC).toLocalTime().date();
    QCOMPARE(list()->topLevelItem(0)->text(2), QLocale().toString(date, QLocale::ShortFormat));
    QCOMPARE(list()->topLevelItem(0)->text(3), QStringLiteral("2500"));
    QCOMPARE(list()->topLevelItem(2)->text(3), QStringLiteral("1000"));
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(list()->topLevelItem(r)->text(4), QStringLiteral("n/a"));
        QCOMPARE(m_form->messageNumber(r), 3 - r);
    }
    // The check disconnected; a new one is offered.
    QVERIFY(action("CheckMail")->isEnabled());
    QVERIFY(action("Retrieve")->isEnabled());
    QVERIFY(!action("Disconnect")->isEnabled());
    QVERIFY(m_errors.isEmpty());
}

// A mailbox claiming more messages than the bound lists the newest only,
// and says so; the older ones are never asked for.
void TestMailboxForm::listBoundedToTheNewest()
{
    QByteArray t = Login + "C: STAT\nS: +OK 5 5000\nC: LIST\nS: -ERR not now\n";
    for (int n = 5; n >= 4; --n)
        t += headerReply(n, "subject " + QByteArray::number(n)) + "C: LIST " + QByteArray::number(n) + "\nS: +OK "
             + QByteArray::number(n) + " 1000\n";
    FakePop3Server server(t + "C: QUIT\nS: +OK\n");
    createForm(server.start(), "MaxListed=2\n");
    check(server);
    QCOMPARE(list()->topLevelItemCount(), 2);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("subject 5"));
    QCOMPARE(list()->topLevelItem(1)->text(0), QStringLiteral("subject 4"));
    QCOMPARE(m_form->statusText(1), QStringLiteral("Showing the newest 2 of 5 messages."));
    QVERIFY(m_errors.isEmpty());
}

void TestMailboxForm::emptyMailbox()
{
    FakePop3Server server(Login + "C: STAT\nS: +OK 0 0\nC: LIST\nS: +OK\nS: .\nC: QUIT\nS: +OK\n");
    createForm(server.start());
    check(server);
    QCOMPARE(m_form->statusText(0), QStringLiteral("0"));
    QCOMPARE(m_form->statusText(1), QStringLiteral("No messages on server"));
    QCOMPARE(list()->topLevelItemCount(), 0);
    QVERIFY(m_errors.isEmpty());
}

void TestMailboxForm::clearTextPassword_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("sent");
    QTest::newRow("no Security, no Auth") << QByteArray() << false;
    QTest::newRow("Security left empty") << QByteArray("Security=\n") << false;
    QTest::newRow("Security=none") << QByteArray("Security=None\n") << true;
    QTest::newRow("Auth=user") << QByteArray("Auth=user\n") << true;
}

// A Mail.ini of old (no Security) still connects in plain text, but the
// password crosses it only when the file says so.
void TestMailboxForm::clearTextPassword()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, sent);
    FakePop3Server server(sent ? Login + "C: STAT\nS: +OK 0 0\nC: LIST\nS: +OK\nS: .\nC: QUIT\nS: +OK\n"
                               : QByteArray("S: +OK ready\nC: CAPA\nS: -ERR\n"));
    writeSettings("[Pop3]\nServerName=127.0.0.1\nServerPort=" + QByteArray::number(server.start())
                  + "\nServerUser=joe\nServerPassword=secret\n" + ini);
    m_form = std::make_unique<TDllForm1>();
    m_form->show();
    check(server);
    if (sent) {
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('\n')));
        QCOMPARE(m_form->statusText(1), QStringLiteral("No messages on server"));
    } else {
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(QStringLiteral("Set Security=starttls, or Security=ssl with ServerPort=995, "
                                                     "in section [Pop3] of %1. To send the password in clear text "
                                                     "all the same, write Security=none or Auth=user there.")
                                          .arg(m_dir->filePath("Mail.ini"))),
                 qPrintable(m_errors[0]));
    }
}

void TestMailboxForm::loginRefused()
{
    FakePop3Server server(
        "S: +OK\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS secret\nS: -ERR [AUTH] Authentication failed.\n");
    const quint16 port = server.start();
    createForm(port);
    check(server);
    const QString expected = QStringLiteral("The POP3 server 127.0.0.1:%1 did not accept the user name or the password "
                                            "(sign-in method user). Correct them with \"Setup\" (or ServerUser, "
                                            "ServerPassword and Auth in section [Pop3] of %2), then check mail again.\n"
                                            "[AUTH] Authentication failed.")
                                 .arg(port)
                                 .arg(m_dir->filePath("Mail.ini"));
    QCOMPARE(m_errors, QStringList{expected});
    // The one-line status keeps the sentence, without the server's words.
    QCOMPARE(m_form->statusText(1), expected.section(QLatin1Char('\n'), 0, 0));
    QVERIFY(action("CheckMail")->isEnabled());
}

void TestMailboxForm::correctionCountsAtNextCheck()
{
    // The refused password is corrected in Mail.ini while the mailbox is
    // open: the next check signs in with the new one.
    FakePop3Server server("S: +OK\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS secret\nS: -ERR wrong password\n"
                          "ACCEPT\nS: +OK\nC: CAPA\nS: -ERR\nC: USER joe\nS: +OK\nC: PASS corrected\nS: +OK\n"
                          "C: STAT\nS: +OK 0 0\nC: LIST\nS: +OK\nS: .\nC: QUIT\nS: +OK\n");
    const quint16 port = server.start();
    createForm(port);
    action("CheckMail")->trigger();
    QCOMPARE(m_errors.size(), 1);
    writeSettings("[Pop3]\nServerName=127.0.0.1\nServerPort=" + QByteArray::number(port)
                  + "\nServerUser=joe\nServerPassword=corrected\nSecurity=none\n");
    check(server);
    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(m_form->statusText(1), QString("No messages on server"));
}

void TestMailboxForm::setupWritesAndRereads()
{
    createForm(110);
    auto *button = m_form->findChild<QToolButton *>("BtnSetup");
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->defaultAction(), action("Setup"));
    int shown = 0;
    TDllForm1::setSetupHook([&shown](QDialog &dialog) {
        ++shown;
        dialog.findChild<QLineEdit *>("server")->setText("pop.example.cn");
        dialog.findChild<QLineEdit *>("user")->setText("ann");
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    action("Setup")->trigger();
    TDllForm1::setSetupHook({});
    QCOMPARE(shown, 1);
    QVERIFY(m_errors.isEmpty());
    // What the dialog wrote is in effect at once, and kept the password.
    QCOMPARE(m_form->mailSettings().pop3Server, QString("pop.example.cn"));
    QCOMPARE(m_form->mailSettings().pop3User, QString("ann"));
    QCOMPARE(m_form->mailSettings().pop3Password, QString("secret"));
}

void TestMailboxForm::faultsDuringHeaderLoop_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("status");
    QTest::newRow("connection dropped") << QByteArray("C: TOP 1 0\nCLOSE\n") << "lost";
    QTest::newRow("over-long line") << "C: TOP 1 0\nS: +OK\nS: Subject: " + QByteArray(70000, 'x') + "\n"
                                    << "line longer than 65536 bytes";
    QTest::newRow("refused") << QByteArray("C: TOP 1 0\nS: -ERR message gone\nC: QUIT\nS: +OK\n") << "message gone";
}

void TestMailboxForm::faultsDuringHeaderLoop()
{
    QFETCH(QByteArray, fault);
    QFETCH(QString, status);
    FakePop3Server server(Login + "C: STAT\nS: +OK 2 100\nC: LIST\nS: +OK\nS: 1 50\nS: 2 50\nS: .\n"
                          + headerReply(2, "kept") + "C: LIST 2\nS: +OK 2 50\n" + fault);
    createForm(server.start());
    check(server);
    QVERIFY2(m_form->statusText(1).contains(status), qPrintable(m_form->statusText(1)));
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("kept"));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(action("CheckMail")->isEnabled());
}

void TestMailboxForm::garbageAfterConnect()
{
    FakePop3Server server(Login + "C: STAT\nS: * OK IMAP4 ready\n");
    createForm(server.start());
    check(server);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains("Unexpected reply of the POP3 server"), qPrintable(m_errors[0]));
    QVERIFY(action("CheckMail")->isEnabled());
}

void TestMailboxForm::retrieveAndDelete()
{
    const QByteArray message = "S: From: a@example.com\nS: Subject: =?gb2312?B?1tDOxA==?=\nS: \nS: ..body\nS: .\n";
    FakePop3Server server(threeMessageCheck() +
                          // Double click on row 0 retrieves message 3 and leaves the connection open.
                          "ACCEPT\n" + Login + confirmed(3, 3, 3) + "C: RETR 3\nS: +OK\n" + message +
                          // Delete on row 2: the open connection is closed first.
                          "C: QUIT\nS: +OK\nACCEPT\n" + Login + confirmed(1, 1, 3)
                          + "C: DELE 1\nS: +OK\nC: QUIT\nS: +OK\n" +
                          // Row 0 is now message 2 on the server.
                          "ACCEPT\n" + Login + confirmed(3, 2, 2) + "C: RETR 2\nS: +OK\n" + message);
    createForm(server.start());
    action("CheckMail")->trigger();
    const QString counts = m_form->statusText(1);

    emit list()->itemDoubleClicked(list()->topLevelItem(0), 0); // nothing selected yet
    QVERIFY(m_readerSubjects.isEmpty());
    select(0);
    emit list()->itemDoubleClicked(list()->topLevelItem(0), 0);
    QCOMPARE(m_readerSubjects, QStringList{QString::fromUtf8("中文")});
    QCOMPARE(m_form->statusText(0), QStringLiteral("n/a"));
    QCOMPARE(m_form->statusText(1), counts);

    select(2);
    action("Delete")->trigger();
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(m_form->messageNumber(2), -1);
    QCOMPARE(m_form->messageNumber(1), 1);
    QCOMPARE(m_form->messageNumber(0), 2);
    QCOMPARE(list()->topLevelItemCount(), 3);

    // A deleted row is neither retrieved nor deleted again.
    action("Retrieve")->trigger();
    action("Delete")->trigger();
    QCOMPARE(m_readerSubjects.size(), 1);

    select(0);
    action("Retrieve")->trigger();
    QCOMPARE(m_readerSubjects.size(), 2);
    m_form.reset(); // closes the retrieval's connection
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
    QVERIFY(m_errors.isEmpty());
}

void TestMailboxForm::droppedIdleConnectionIsNoError()
{
    // The server drops the connection a retrieval left open; the next action
    // opens a new one without a complaint.
    const QByteArray confirm = "C: STAT\nS: +OK 1 50\nC: LIST 1\nS: +OK 1 50\n" + headerReply(1, "only");
    FakePop3Server server(Login + "C: STAT\nS: +OK 1 50\nC: LIST\nS: +OK\nS: 1 50\nS: .\n" + headerReply(1, "only")
                          + "C: LIST 1\nS: +OK 1 50\nC: QUIT\nS: +OK\n" + "ACCEPT\n" + Login + confirm
                          + "C: RETR 1\nS: +OK\nS: Subject: only\nS: \nS: body\nS: .\nCLOSE\n" + "ACCEPT\n" + Login
                          + confirm + "C: DELE 1\nS: +OK\nC: QUIT\nS: +OK\n");
    createForm(server.start());
    action("CheckMail")->trigger();
    select(0);
    action("Retrieve")->trigger();
    QThread::msleep(100); // the server has closed; the client has not looked yet
    action("Delete")->trigger();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    QCOMPARE(m_form->messageNumber(0), -1);
}

void TestMailboxForm::noSelectionDoesNotConnect()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    createForm(listener.serverPort());
    action("Retrieve")->trigger();
    action("Delete")->trigger();
    QVERIFY(!listener.waitForNewConnection(200));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_readerSubjects.isEmpty());
}

// Every column shows its whole header, whatever width the font gives it.
void TestMailboxForm::headersFit()
{
    createForm(110);
    QHeaderView *header = list()->header();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < header->count(); ++column) {
        const QString text = list()->headerItem()->text(column);
        const int needed = header->fontMetrics().horizontalAdvance(text) + margins;
        QVERIFY2(header->sectionSize(column) >= needed,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(header->sectionSize(column)).arg(needed)));
    }
}

void TestMailboxForm::whenStatus(const QString &text, const std::function<void()> &act)
{
    auto *poll = new QTimer(m_form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, text, act] {
        if (m_form->statusText(1) == text) {
            poll->stop();
            act();
        }
    });
    poll->start(5);
}

void TestMailboxForm::badSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("error");
    // FILE: the Mail.ini that was read, by its full path.
    QTest::newRow("no server") << QByteArray("ServerName=\n")
                               << "No POP3 server is set. Give its address as ServerName, and ServerPort, ServerUser "
                                  "and ServerPassword, in section [Pop3] of FILE.";
    QTest::newRow("port too large") << QByteArray("ServerPort=108367\n")
                                    << "The POP3 port 108367 is outside 1 to 65535; correct ServerPort in section "
                                       "[Pop3] of FILE.";
    QTest::newRow("port zero") << QByteArray("ServerPort=0\n") << "The POP3 port 0 is outside 1 to 65535";
    QTest::newRow("unknown security") << QByteArray("Security=tls\n")
                                      << "Security=tls in section [Pop3] of FILE is not one of";
    QTest::newRow("unknown method") << QByteArray("Auth=NTLM\n")
                                    << "Auth=ntlm in section [Pop3] of FILE is not one of auto, user, apop";
    QTest::newRow("negative time-out") << QByteArray("ReadTimeout=-5\n")
                                       << "ReadTimeout=-5 in section [Pop3] of FILE is negative";
    QTest::newRow("missing CA file") << QByteArray("Security=ssl\nCAFile=nowhere.pem\n")
                                     << "nowhere.pem cannot be read";
}

// Settings that cannot work are refused before anything is sent.
void TestMailboxForm::badSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, error);
    error.replace(QLatin1String("FILE"), m_dir->filePath("Mail.ini"));
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
    const QByteArray port = ini.contains("ServerPort")
                                ? QByteArray()
                                : "ServerPort=" + QByteArray::number(listener.serverPort()) + "\n";
    const QByteArray server = ini.contains("ServerName") ? QByteArray() : QByteArray("ServerName=127.0.0.1\n");
    writeSettings("[Pop3]\n" + server + port + ini);
    m_form = std::make_unique<TDllForm1>();
    m_form->show();
    action("CheckMail")->trigger();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains(error), qPrintable(m_errors[0]));
    QVERIFY2(m_form->statusText(1).contains(error), qPrintable(m_form->statusText(1)));
    QVERIFY(!listener.waitForNewConnection(100));
}

void TestMailboxForm::silentServerTimesOut()
{
    FakePop3Server server(Login + "C: STAT\n");
    createForm(server.start(), "ReadTimeout=1\n");
    QElapsedTimer timer;
    timer.start();
    check(server);
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains("did not answer within 1 s (waiting for the reply to STAT)"),
             qPrintable(m_errors[0]));
    QVERIFY(!server.received().contains("QUIT"));
    QVERIFY(action("CheckMail")->isEnabled());
    QVERIFY(!m_form->findChild<QToolButton *>("BtnCancel")->isVisible());
}

// A wait without limit (ReadTimeout=0) ends at once by the Cancel button,
// by Esc or by closing the window (a termination signal closes the windows);
// rows fetched so far stay and no QUIT goes out.
void TestMailboxForm::waitsEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("window closed") << "close";
}

void TestMailboxForm::waitsEnd()
{
    QFETCH(QString, how);
    FakePop3Server server(Login + "C: STAT\nS: +OK 3 5000\nC: LIST\nS: +OK\nS: 1 1000\nS: 2 1500\nS: 3 2500\nS: .\n"
                          + headerReply(3, "kept") + "C: LIST 3\nS: +OK 3 2500\nC: TOP 2 0\n");
    createForm(server.start(), "ReadTimeout=0\n");
    auto *cancel = m_form->findChild<QToolButton *>("BtnCancel");
    QVERIFY(!cancel->isVisible());
    bool busyAtCancel = false;
    whenStatus(QStringLiteral("Messsage 2 of 3"), [&] {
        // Let the request go out, then end the wait.
        QTimer::singleShot(100, m_form.get(), [&] {
            busyAtCancel = m_form->property(EntryPoints::BusyProperty).toBool() && cancel->isVisible();
            if (how == QLatin1String("button"))
                QTest::mouseClick(cancel, Qt::LeftButton);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(list(), Qt::Key_Escape);
            else
                m_form->close();
        });
    });
    QElapsedTimer timer;
    timer.start();
    action("CheckMail")->trigger();
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(busyAtCancel);
    QVERIFY2(m_form->statusText(1).startsWith("Cancelled"), qPrintable(m_form->statusText(1)));
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("kept"));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(!cancel->isVisible());
    QVERIFY(!m_form->property(EntryPoints::BusyProperty).toBool());
    QVERIFY(action("CheckMail")->isEnabled());
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
    QVERIFY(!server.received().contains("QUIT"));
}

// With UIDL the rows carry the unique ids; Retrieve and Delete act on the
// message of the row's id whatever its number is now, and a message that is
// gone changes nothing on the server.
void TestMailboxForm::rowsFoundByUniqueId()
{
    const QByteArray login =
        "S: +OK ready\nC: CAPA\nS: +OK\nS: TOP\nS: UIDL\nS: .\nC: USER joe\nS: +OK\nC: PASS secret\nS: +OK\n";
    const QByteArray message = "S: +OK\nS: Subject: second\nS: \nS: body\nS: .\n";
    FakePop3Server server(threeMessageCheck(login, "C: UIDL\nS: +OK\nS: 1 u-1\nS: 2 u-2\nS: 3 u-3\nS: .\n") +
                          // Another client deleted message 1: the row of u-2 is now message 1.
                          "ACCEPT\n" + login + "C: UIDL\nS: +OK\nS: 1 u-2\nS: 2 u-3\nS: .\nC: LIST 1\nS: +OK 1 1500\n"
                          + "C: RETR 1\nS: +OK\n" + message + "C: QUIT\nS: +OK\nACCEPT\n" + login
                          + "C: UIDL\nS: +OK\nS: 1 u-2\nS: 2 u-3\nS: .\n"
                          + "C: LIST 2\nS: +OK 2 2500\nC: DELE 2\nS: +OK\nC: QUIT\nS: +OK\n" +
                          // The row of u-1: gone, so nothing is deleted.
                          "ACCEPT\n" + login + "C: UIDL\nS: +OK\nS: 1 u-2\nS: .\n");
    createForm(server.start());
    action("CheckMail")->trigger();
    QCOMPARE(list()->topLevelItem(0)->text(4), QStringLiteral("u-3"));
    QCOMPARE(list()->topLevelItem(2)->text(4), QStringLiteral("u-1"));

    select(1);
    action("Retrieve")->trigger();
    QCOMPARE(m_readerSubjects, QStringList{"second"});
    QCOMPARE(m_form->statusText(0), QStringLiteral("u-2"));
    select(0);
    action("Delete")->trigger();
    QCOMPARE(m_form->messageNumber(0), -1);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));

    select(2);
    action("Delete")->trigger();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains("\"u-1\" is no longer on the server"), qPrintable(m_errors[0]));
    QVERIFY(m_form->messageNumber(2) != -1);
    m_form.reset();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

// A UIDL list that does not match STAT is no identity: the rows are
// confirmed by their headers, as on a server without UIDL.
void TestMailboxForm::uidlDisagreeingWithStat()
{
    const QByteArray login = "S: +OK\nC: CAPA\nS: +OK\nS: UIDL\nS: .\nC: USER joe\nS: +OK\nC: PASS secret\nS: +OK\n";
    FakePop3Server server(threeMessageCheck(login, "C: UIDL\nS: +OK\nS: 1 u-1\nS: 3 u-3\nS: .\n"));
    createForm(server.start());
    check(server);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(list()->topLevelItem(r)->text(4), QStringLiteral("n/a"));
    QVERIFY(m_errors.isEmpty());
}

// Without UIDL a row is confirmed by its headers: a different message at
// its number, or a number beyond the count, is refused without DELE.
void TestMailboxForm::changedMessageIsNotDeleted()
{
    FakePop3Server server(threeMessageCheck() +
                          // Message 1 is now another one (same size, another sender).
                          "ACCEPT\n" + Login + "C: STAT\nS: +OK 3 5000\nC: LIST 1\nS: +OK 1 1000\n"
                          + headerReply(2, Subjects[0], 1) +
                          // Message 3 no longer exists.
                          "C: QUIT\nS: +OK\nACCEPT\n" + Login + "C: STAT\nS: +OK 2 2500\n");
    createForm(server.start());
    action("CheckMail")->trigger();
    select(2);
    action("Delete")->trigger();
    select(0);
    action("Delete")->trigger();
    QCOMPARE(m_errors.size(), 2);
    for (const QString &e : m_errors)
        QVERIFY2(e.contains("cannot be found safely; nothing was changed"), qPrintable(e));
    QCOMPARE(m_form->messageNumber(0), 3);
    QCOMPARE(m_form->messageNumber(2), 1);
    m_form.reset();
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

// Enter opens the selected message as a double click does; the Delete key
// deletes it only where the rights list shows the Delete button.
void TestMailboxForm::keyboard()
{
    const QByteArray check = Login + "C: STAT\nS: +OK 1 1000\nC: LIST\nS: +OK\nS: 1 1000\nS: .\n"
                             + headerReply(1, Subjects[0]) + "C: LIST 1\nS: +OK 1 1000\nC: QUIT\nS: +OK\n";
    FakePop3Server server(check + "ACCEPT\n" + Login + confirmed(1, 1, 1)
                          + "C: RETR 1\nS: +OK\nS: Subject: one\nS: \nS: .\n" + "C: QUIT\nS: +OK\nACCEPT\n" + Login
                          + confirmed(1, 1, 1) + "C: DELE 1\nS: +OK\nC: QUIT\nS: +OK\n");
    m_rights = QStringList{"1=BtnNew,"};
    createForm(server.start());
    action("CheckMail")->trigger();
    select(0);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    QCOMPARE(m_readerSubjects, QStringList{"one"});
    QTest::keyClick(list(), Qt::Key_Delete); // not granted: nothing happens
    QCOMPARE(m_form->messageNumber(0), 1);

    m_rights = QStringList{"1=BtnNew,", "2=BtnDelete,"};
    m_form->hide();
    m_form->show(); // the rights are applied when the form is shown
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(m_form->messageNumber(0), -1);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join("; ")));
    QVERIFY(server.finish());
    QVERIFY2(server.problems().isEmpty(), qPrintable(server.problems()));
}

namespace {

const QByteArray PipeliningLogin =
    "S: +OK\nC: CAPA\nS: +OK\nS: TOP\nS: PIPELINING\nS: .\nC: USER joe\nS: +OK\nC: PASS secret\nS: +OK\n";

QByteArray headerRequest(int n)
{
    return "C: TOP " + QByteArray::number(n) + " 0\nC: LIST " + QByteArray::number(n) + "\n";
}

QByteArray headerAnswer(int n, const QByteArray &subject)
{
    return "S: +OK\nS: Subject: " + subject + "\nS: \nS: .\nS: +OK " + QByteArray::number(n) + " 100\n";
}

} // namespace

// The server announces PIPELINING: the header requests go out before the
// first reply is read (the fake answers only once it has all of them). The
// status is painted at the screen's pace: the message waited for is shown,
// those read at once after it need not be, and never out of order.
void TestMailboxForm::pipelinedCheck()
{
    FakePop3Server server(PipeliningLogin + "C: STAT\nS: +OK 3 300\nC: LIST\nS: +OK\nS: .\n" + headerRequest(3)
                          + headerRequest(2) + headerRequest(1) + headerAnswer(3, "three") + headerAnswer(2, "two")
                          + headerAnswer(1, "one") + "C: QUIT\nS: +OK\n");
    createForm(server.start());
    PaintRecorder recorder;
    m_form->findChild<QLabel *>("StatusPanel1")->installEventFilter(&recorder);
    check(server);
    const QStringList loop{"Messsage 3 of 3", "Messsage 2 of 3", "Messsage 1 of 3"};
    QVERIFY2(recorder.texts.contains(loop.first()), qPrintable(recorder.texts.join(" | ")));
    int at = -1;
    for (const QString &t : recorder.texts) {
        if (!t.startsWith("Messsage"))
            continue;
        QVERIFY2(loop.indexOf(t) > at, qPrintable(recorder.texts.join(" | ")));
        at = loop.indexOf(t);
    }
    QCOMPARE(list()->topLevelItemCount(), 3);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("three"));
    QCOMPARE(list()->topLevelItem(2)->text(0), QStringLiteral("one"));
    QCOMPARE(list()->topLevelItem(2)->text(3), QStringLiteral("100"));
    QVERIFY(m_errors.isEmpty());
}

// More messages than one batch: every message is asked for once, in order,
// and every reply lands on its own row.
void TestMailboxForm::pipelinedCheckInBatches()
{
    const int count = 3 * Pop3Client::PipelineDepth + 5;
    QByteArray t = PipeliningLogin + "C: STAT\nS: +OK " + QByteArray::number(count) + " 0\nC: LIST\nS: +OK\nS: .\n";
    for (int n = count; n >= 1; --n)
        t += headerRequest(n) + headerAnswer(n, "subject " + QByteArray::number(n));
    FakePop3Server server(t + "C: QUIT\nS: +OK\n");
    createForm(server.start());
    check(server);
    QCOMPARE(list()->topLevelItemCount(), count);
    for (int row = 0; row < count; ++row)
        QCOMPARE(list()->topLevelItem(row)->text(0), QStringLiteral("subject %1").arg(count - row));
}

// A refused TOP ends the loop; the replies still due are read before QUIT.
void TestMailboxForm::pipelinedRefusalIsDrained()
{
    FakePop3Server server(PipeliningLogin + "C: STAT\nS: +OK 3 300\nC: LIST\nS: +OK\nS: .\n" + headerRequest(3)
                          + headerRequest(2) + headerRequest(1) + headerAnswer(3, "three")
                          + "S: -ERR message 2 is gone\nS: -ERR no such message\n" + headerAnswer(1, "one")
                          + "C: QUIT\nS: +OK\n");
    createForm(server.start());
    check(server);
    QCOMPARE(m_form->statusText(1), QStringLiteral("message 2 is gone"));
    QCOMPARE(list()->topLevelItemCount(), 1);
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestMailboxForm)
#include "tst_mailboxform.moc"
