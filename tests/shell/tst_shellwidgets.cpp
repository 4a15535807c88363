/*
 * Checks three shell widgets on their own: where the picture box places and draws a picture in
 * each mode, how the toolbar lays out the buttons given to it, and how the keyboard hook on the
 * main window handles Tab. The picture and Tab tests are data-driven: each `_data` method builds
 * the rows, and its test method reads them with `QFETCH` and checks a single outcome. The picture
 * test checks both the computed rectangle and the grabbed pixels, so placement and painting must
 * agree.
 */
#include "widgets/TPictureBox.h"
#include "TKeyboardHook.h"
#include "TRzToolbar.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// The small widgets of the main window, on their own.
class TestShellWidgets : public QObject
{
    Q_OBJECT
private slots:
    void imageModes_data();
    void imageModes();
    void toolbarPlacesButtons();
    void tabMovesFocusOnce_data();
    void tabMovesFocusOnce();
};

void TestShellWidgets::imageModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");
    // The mode goes through the table as a plain int and is cast back to the enum in `imageModes`.
    const int stretch = int(TPictureBox::Mode::Stretch), centre = int(TPictureBox::Mode::CenterProportional);
    QTest::newRow("stretch ignores proportions") << stretch << QSize(10, 10) << QRect(0, 0, 200, 100);
    // Fits as it is, so it is centred unscaled: x = (200 − 40) / 2 = 80 and y = (100 − 20) / 2 =
    // 40.
    QTest::newRow("centred small picture keeps its size") << centre << QSize(40, 20) << QRect(80, 40, 40, 20);
    // Scale 200/400 = 0.5 gives 200×50, centred vertically at y = (100 − 50) / 2 = 25.
    QTest::newRow("centred wide picture shrinks to the width") << centre << QSize(400, 100) << QRect(0, 25, 200, 50);
    // Scale 100/400 = 0.25 gives 25×100, centred horizontally at x = (200 − 25) / 2 = 87.5, which
    // is truncated to 87.
    QTest::newRow("centred tall picture shrinks to the height") << centre << QSize(100, 400) << QRect(87, 0, 25, 100);
}

void TestShellWidgets::imageModes()
{
    QFETCH(int, mode);
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    TPictureBox img;
    // The box is 200×100, which is the frame every expected rectangle in the table is measured
    // against.
    img.resize(200, 100);
    img.setMode(TPictureBox::Mode(mode));
    QImage pic(picture, QImage::Format_RGB32);
    pic.fill(Qt::red);
    img.setPicture(pic);
    QCOMPARE(img.pictureRect(), expected);
    // What is drawn matches: red inside the rectangle, nothing outside it.
    const QImage shot = img.grab().toImage();
    QCOMPARE(QColor(shot.pixel(expected.center())), QColor(Qt::red));
    // Only the centred rows leave a left margin, so the pixel just outside the rectangle is
    // checked only when it exists.
    if (expected.left() > 0)
        QVERIFY(QColor(shot.pixel(expected.left() - 1, expected.center().y())) != QColor(Qt::red));
}

void TestShellWidgets::toolbarPlacesButtons()
{
    TRzToolbar bar;
    bar.resize(600, 58);
    // A bare toolbar counts no controls; the two buttons below count once they are laid out.
    QCOMPARE(bar.controlCount(), 0);
    auto *a = new QToolButton(&bar);
    a->resize(60, 55);
    auto *b = new QToolButton(&bar);
    b->resize(90, 55);
    // Delivers the pending layout request now, without an event loop, so the new children are
    // placed before the checks.
    QCoreApplication::sendPostedEvents(&bar, QEvent::LayoutRequest);
    // Setting the button height sets every button to 51 high, whatever height it was created with.
    bar.setButtonHeight(51);
    QCOMPARE(bar.controlCount(), 2);
    QCOMPARE(a->geometry(), QRect(0, 1, 60, 51));
    // x = 68 is the first button's width of 60 plus the gap of 8.
    QCOMPARE(b->geometry(), QRect(68, 1, 90, 51)); // 8 apart
    delete a;
    // Deleting a button must close the gap: after the layout pass, the remaining button moves to
    // the start.
    QCoreApplication::sendPostedEvents(&bar, QEvent::LayoutRequest);
    QCOMPARE(b->x(), 0);
}

void TestShellWidgets::tabMovesFocusOnce_data()
{
    QTest::addColumn<bool>("formActive");
    QTest::addColumn<bool>("deliverToMain");
    QTest::addColumn<int>("formFocus");
    QTest::addColumn<int>("mainFocus");
    // Focus indexes after one Tab; both start on edit 0.
    QTest::newRow("form active, press in the form") << true << false << 1 << 0;
    QTest::newRow("form active, press reaches the main window") << true << true << 1 << 0;
    QTest::newRow("main window active") << false << true << 0 << 1;
}

void TestShellWidgets::tabMovesFocusOnce()
{
    QFETCH(bool, formActive);
    QFETCH(bool, deliverToMain);
    QFETCH(int, formFocus);
    QFETCH(int, mainFocus);

    // Builds a window of three stacked edits at the given x, and waits until it is exposed so that
    // activation and focus work.
    auto makeWindow = [](QWidget &w, QList<QLineEdit *> &edits, int x) {
        auto *l = new QVBoxLayout(&w);
        for (int i = 0; i < 3; ++i) {
            edits.append(new QLineEdit(&w));
            l->addWidget(edits.last());
        }
        w.setGeometry(x, 10, 200, 120);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    };
    QWidget mainWindow, form;
    QList<QLineEdit *> mainEdits, formEdits;
    makeWindow(mainWindow, mainEdits, 10);
    makeWindow(form, formEdits, 300);
    // The hook is bound to the main window only; the form has no hook of its own.
    TKeyboardHook hook(&mainWindow);

    QWidget *active = formActive ? &form : &mainWindow;
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    // Each window keeps its own focus widget even while inactive, so both can start on edit 0.
    mainEdits[0]->setFocus();
    formEdits[0]->setFocus();
    QCOMPARE(mainWindow.focusWidget(), mainEdits[0]);
    QCOMPARE(form.focusWidget(), formEdits[0]);

    // The key goes to the chosen window's native handle, which can be a window other than the
    // active one.
    QTest::keyClick((deliverToMain ? &mainWindow : &form)->windowHandle(), Qt::Key_Tab);
    QCOMPARE(form.focusWidget(), formEdits[formFocus]);
    QCOMPARE(mainWindow.focusWidget(), mainEdits[mainFocus]);
}

QTEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
