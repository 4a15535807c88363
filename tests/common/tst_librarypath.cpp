/*
 * Checks that LibraryPath::findIgnoringCase matches a requested module name against a temporary
 * Modules folder whose files differ only in letter case. It returns the full path of the match, or
 * nothing when no match is allowed. Each data row gives the requested name and the expected path
 * relative to Modules. The test rebuilds the same tree for every row, so no row depends on
 * another.
 */
#include "app/LibraryPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Module libraries named in another letter case than their files: found
// inside the folder, never outside it.
class TestLibraryPath : public QObject
{
    Q_OBJECT
private slots:
    void findIgnoringCase_data();
    void findIgnoringCase();
};

void TestLibraryPath::findIgnoringCase_data()
{
    QTest::addColumn<QString>("name");
    // An empty value means the lookup must give no path; any other value is appended to the
    // Modules folder with a slash before comparing.
    QTest::addColumn<QString>("expected"); // relative to Modules/, empty: none

    QTest::newRow("exact") << "Zaskar.so"
                           << "Zaskar.so";
    QTest::newRow("upper case") << "ZASKAR.SO"
                                << "Zaskar.so";
    QTest::newRow("lower case") << "zaskar.so"
                                << "Zaskar.so";
    // Three case variants of mail.so exist. These rows fix the tie-break: an exact match is taken
    // first, otherwise the file that comes first in the order used for names, which the expected
    // MAIL.so shows puts it before Mail.so.
    QTest::newRow("exact wins over another case") << "mail.so"
                                                  << "mail.so";
    QTest::newRow("exact among several cases") << "MAIL.so"
                                               << "MAIL.so";
    QTest::newRow("several in other cases: first in name order") << "mAIL.so"
                                                                 << "MAIL.so";
    // A backslash separator and an upper-case folder still resolve, and the result uses a forward
    // slash and each part's case as it is on disk.
    QTest::newRow("sub-folder in another case") << "SUB\\INNER.so"
                                                << "Sub/inner.so";
    QTest::newRow("missing") << "Other.so"
                             << "";
    // Outside.so really exists one level above Modules, so these rows prove that names leaving the
    // folder are refused even when a file would be found.
    QTest::newRow("climbing out, even to a file there") << "../Outside.so"
                                                        << "";
    QTest::newRow("climbing out in another case") << "../OUTSIDE.SO"
                                                  << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
}

void TestLibraryPath::findIgnoringCase()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Modules/Sub")));
    const QString modules = root.filePath(QStringLiteral("Modules"));
    // The tree holds one file alone in its case, three case variants of one name for ties, and a
    // sub-folder with its own file.
    for (const char *file : {"Zaskar.so", "mail.so", "MAIL.so", "Mail.so", "Sub/inner.so"}) {
        QFile f(modules + QLatin1Char('/') + QLatin1String(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QFile outside(root.filePath(QStringLiteral("Outside.so")));
    QVERIFY(outside.open(QIODevice::WriteOnly));

    const QString found = LibraryPath::findIgnoringCase(modules, name);
    QCOMPARE(found, expected.isEmpty() ? QString() : modules + QLatin1Char('/') + expected);
}

QTEST_GUILESS_MAIN(TestLibraryPath)
#include "tst_librarypath.moc"
