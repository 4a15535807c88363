/*
 * Tests how the language is chosen from the locale variables, and that after Translations::install
 * the project's texts, database errors and Qt's standard buttons come out in that language.
 * ErrorBox's presenter is replaced by a lambda that records each caption and text in order. The
 * boxes raised by ErrorGuard::run and ErrorBox::showInfo are then read back by index, and cleanup
 * removes the presenter after each test.
 */
#include "app/ErrorBox.h"
#include "app/ErrorGuard.h"
#include "app/Exception.h"
#include "db/TIBDatabase.h"
#include "app/Translations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The language follows the environment; the project's texts and Qt's own
// come in that language, the system's fixed texts stay as they are.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void language_data();
    void language();
    void textsInBothLanguages_data();
    void textsInBothLanguages();

private:
    static void setLocale(const QString &language, const QString &lang);
};

void TestTranslations::setLocale(const QString &language, const QString &lang)
{
    // All four variables are cleared first, so no row inherits values from the environment or an
    // earlier row.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        qunsetenv(name);
    // A null string leaves the variable unset, while an empty one would set it.
    if (!language.isNull())
        qputenv("LANGUAGE", language.toLocal8Bit());
    if (!lang.isNull())
        qputenv("LANG", lang.toLocal8Bit());
}

void TestTranslations::cleanup()
{
    ErrorBox::setPresenter({});
}

void TestTranslations::language_data()
{
    QTest::addColumn<QString>("language"); // LANGUAGE; null: unset
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");

    const QString unset;
    // Together the rows show: Chinese is the default when nothing usable is set, including C and
    // untranslated locales. LANGUAGE is a colon list whose first known entry wins, with LANG used
    // when none is known; LC_ALL outranks LANG; any English variant maps to en.
    QTest::newRow("nothing set: Chinese") << unset << unset << unset << "zh_CN";
    QTest::newRow("C locale: Chinese") << unset << unset << "C.UTF-8"
                                       << "zh_CN";
    QTest::newRow("LANG English") << unset << unset << "en_US.UTF-8"
                                  << "en";
    QTest::newRow("LANG British English") << unset << unset << "en_GB"
                                          << "en";
    QTest::newRow("LANG Chinese") << unset << unset << "zh_CN.UTF-8"
                                  << "zh_CN";
    QTest::newRow("LANG German: Chinese") << unset << unset << "de_DE.UTF-8"
                                          << "zh_CN";
    QTest::newRow("LANGUAGE en over LANG Chinese") << "en" << unset << "zh_CN.UTF-8"
                                                   << "en";
    QTest::newRow("LANGUAGE zh over LANG English") << "zh_CN:en" << unset << "en_US.UTF-8"
                                                   << "zh_CN";
    QTest::newRow("LANGUAGE: first known entry") << "fr:de:en_US:zh_CN" << unset << unset << "en";
    QTest::newRow("LANGUAGE without a known entry: LANG") << "fr" << unset << "en_US.UTF-8"
                                                          << "en";
    QTest::newRow("LC_ALL over LANG") << unset << "zh_CN.UTF-8"
                                      << "en_US.UTF-8"
                                      << "zh_CN";
    // A word that is no locale name is ignored like an unset variable.
    QTest::newRow("\"english\" is no locale name") << unset << unset << "english"
                                                   << "zh_CN";
}

void TestTranslations::language()
{
    QFETCH(QString, language);
    QFETCH(QString, lcAll);
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    setLocale(language, lang);
    if (!lcAll.isNull())
        qputenv("LC_ALL", lcAll.toLocal8Bit());
    QCOMPARE(Translations::language(), expected);
}

void TestTranslations::textsInBothLanguages_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("unknownError");
    QTest::addColumn<QString>("databaseError"); // the start of what failed
    QTest::addColumn<QString>("ok");            // Qt's own button
    QTest::addColumn<QString>("fullStop");

    QTest::newRow("Chinese") << "zh_CN.UTF-8"
                             << QStringLiteral("发生未知错误。请再试一次；如果仍然出错，请重新启动程序.")
                             << QStringLiteral("外观数据库 ") << QStringLiteral("确定")
                             << QStringLiteral("创建该数据库。");
    QTest::newRow("English")
        << "en_US.UTF-8"
        << "An unknown error occurred. Try the action again; if it's repeated, restart the program."
        << "The appearance database "
        << "OK"
        << "with clinfo-create.";
}

void TestTranslations::textsInBothLanguages()
{
    QFETCH(QString, lang);
    QFETCH(QString, unknownError);
    QFETCH(QString, databaseError);
    QFETCH(QString, ok);
    QFETCH(QString, fullStop);

    // Only LANG is set, so the translation installed next follows this row's LANG.
    setLocale(QString(), lang);
    Translations::install(QStringLiteral(TREMLIN_BIN_DIR "/translations"));
    QStringList captions;
    QStringList texts;
    // Entries arrive in call order: 0 from the thrown int, 1 from the database, 2 from showInfo.
    ErrorBox::setPresenter([&](ErrorBox::Kind, const QString &caption, const QString &text) {
        captions << caption;
        texts << text;
    });

    // Our texts, as the error box shows them.
    ErrorGuard::run([] { throw 42; });
    QCOMPARE(texts.value(0), unknownError);

    // What failed in the user's language, the engine's cause as it came.
    QTemporaryDir dir;
    TIBDatabase db;
    // The file does not exist, so opening fails. The first line is the translated sentence naming
    // the file; the second is the engine's cause, untranslated.
    db.setDatabaseName(dir.filePath(QStringLiteral("missing.fdb")));
    db.params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=x");
    ErrorGuard::run([&] { db.open(); });
    const QString message = texts.value(1);
    QVERIFY2(message.startsWith(databaseError), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("missing.fdb")), qPrintable(message));
    const QStringList lines = message.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2 && lines.at(1).contains(QLatin1String("I/O error")), qPrintable(message));
    // The sentence before the cause ends with the language's own full stop.
    QVERIFY2(lines.at(0).endsWith(fullStop), qPrintable(message));

    // Qt's own dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Ok);
    // Qt's button text must be translated too, so install loads Qt's translations alongside the
    // project's.
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), ok);

    // The system's own texts are the same in every language.
    ErrorBox::showInfo(QStringLiteral("成功！"));
    QCOMPARE(captions.value(2), QStringLiteral("提示"));
    QCOMPARE(texts.value(2), QStringLiteral("成功！"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
