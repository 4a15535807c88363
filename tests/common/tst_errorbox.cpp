#include "app/ErrorGuard.h"
#include "app/ErrorText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void fullStop_data();
    void fullStop();
    void sentenceBeforeCause_data();
    void sentenceBeforeCause();
    void guardShowsAndGoesOn();
    void realBoxHasTitleAndIcon();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void hugeTextStaysOnScreen();
};

void TestErrorBox::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("already a stop") << "Done."
                                    << "Done.";
    QTest::newRow("exclamation sorts before") << "Stop!"
                                              << "Stop!";
    QTest::newRow("closing bracket") << "Bad (x)"
                                     << "Bad (x)";
    QTest::newRow("digit sorts after") << "code 42"
                                       << "code 42.";
    QTest::newRow("chinese") << "格式错误"
                             << "格式错误.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorBox::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBox::errorText(message), shown);
}

// Without a catalogue the full stop is ".", with the Chinese one "。".
void TestErrorBox::sentenceBeforeCause_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("stop kept") << "Cannot open it."
                               << "I/O error"
                               << "Cannot open it.\nI/O error";
    QTest::newRow("stop added") << "无法打开"
                                << "I/O error"
                                << "无法打开.\nI/O error";
    QTest::newRow("after a closing quote") << "设为“CAFile”"
                                           << "bad"
                                           << "设为“CAFile”.\nbad";
    QTest::newRow("chinese stop kept") << "无法打开。"
                                       << "x"
                                       << "无法打开。\nx";
    QTest::newRow("question kept") << "Why?"
                                   << "x"
                                   << "Why?\nx";
    QTest::newRow("no cause: as it is") << "无法打开"
                                        << " \n"
                                        << "无法打开";
    QTest::newRow("empty what") << ""
                                << "x"
                                << "\nx";
}

void TestErrorBox::sentenceBeforeCause()
{
    QFETCH(QString, what);
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QCOMPARE(ErrorText::withCause(what, cause), text);
}

void TestErrorBox::guardShowsAndGoesOn()
{
    QStringList seen;
    ErrorBox::setPresenter([&](ErrorBox::Kind kind, const QString &caption, const QString &text) {
        QCOMPARE(kind, ErrorBox::Kind::Error);
        seen << caption + "|" + text;
    });
    QCoreApplication::setApplicationName("Brastel");
    QVERIFY(!ErrorGuard::run([] { throw Exception("Database is locked"); }));
    QVERIFY(!ErrorGuard::run([] { throw std::runtime_error("plain"); }));
    QVERIFY(ErrorGuard::run([] {}));
    QCOMPARE(seen, (QStringList{"Brastel|Database is locked.", "Brastel|plain."}));
    ErrorBox::setPresenter({});
}

void TestErrorBox::realBoxHasTitleAndIcon()
{
    QCoreApplication::setApplicationName("Ovido");
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Ovido"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->text(), QString("No such file."));
        checked = true;
        box->accept();
    });
    ErrorBox::showError("No such file");
    QVERIFY(checked);
}

void TestErrorBox::longTextsAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString word60(60, 'w');
    QTest::newRow("short: as it is") << "Cannot connect.\nRefused"
                                     << "Cannot connect.\nRefused";
    QTest::newRow("lines") << QString("l\n").repeated(20) << QString("l\n").repeated(9) + "l…";
    QTest::newRow("characters") << QString("ab ").repeated(400) << QString("ab ").repeated(400).left(800) + "…";
    QTest::newRow("long word wraps") << word60 + "x" << word60 + QChar(0x200B) + "x";
    QTest::newRow("word of exactly 60") << word60 << word60;
}

void TestErrorBox::longTextsAreCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBox::shownText(text), shown);
}

// A server's 1 MB answer: a few lines in the box, all of it behind the
// details and the copy button, and the box within the screen.
void TestErrorBox::hugeTextStaysOnScreen()
{
    QString text = "The server answered with an error.\n";
    while (text.size() < 1024 * 1024)
        text += QString("<p>%1 line of the page</p>\n").arg(text.size()) + QString(300, 'z');
    QCoreApplication::setApplicationName("Brastel");
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Closed also when a check fails, so that the test ends.
        const std::unique_ptr<QMessageBox, void (*)(QMessageBox *)> closer(box, [](QMessageBox *b) { b->accept(); });
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QVERIFY(box->text().size() <= ErrorBox::MaxShownChars + 20);
        QVERIFY(box->text().startsWith("The server answered with an error.\n<p>"));
        QCOMPARE(box->detailedText(), ErrorBox::errorText(text));
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY2(box->frameGeometry().height() <= screen.height() && box->frameGeometry().width() <= screen.width(),
                 qPrintable(QString("%1x%2").arg(box->frameGeometry().width()).arg(box->frameGeometry().height())));
        QAbstractButton *copy = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == "Copy")
                copy = b;
        }
        QVERIFY(copy);
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), ErrorBox::errorText(text));
        QVERIFY(box->isVisible()); // copying does not close it
        checked = true;
    });
    ErrorBox::showError(text);
    QVERIFY(checked);
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
