#include "app/ErrorGuard.h"
#include "app/ErrorText.h"

#include <QApplication>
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

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
