#include "DesignHandles.h"
#include "OvidoFixture.h"
#include "OvidoProgram.h"
#include "TDM.h"
#include "TDesignGrid.h"
#include "TLoginSetForm.h"
#include "ui_TLoginSetForm.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

// The designer's gestures, each checked by the position strings it writes,
// and its undo and redo as single steps.
class TestLoginDesigner : public QObject
{
    Q_OBJECT
private slots:
    void gestures_data();
    void gestures();
    void gridSettingsKeptPerUser();
    void statusLineFollowsSelection();
};

namespace {
// The layout as designed, no row stored: name, password, settings, login.
const QStringList Columns{"TXT_NAME_LTWH", "TXT_PWD_LTWH", "BTN_SET_LTWH", "BTN_LOGIN_LTWH"};
const QStringList Designed{"224,112,121,24", "224,144,121,24", "56,184,75,25", "176,184,75,25"};

TLoginSetForm *showDesigner(OvidoFixture &f)
{
    TLoginSetForm *d = f.start().loginSetForm();
    d->prepare(0);
    d->show();
    return QTest::qWaitForWindowExposed(d) ? d : nullptr;
}

QWidget *controlNamed(TLoginSetForm *d, const QString &name)
{
    const QMap<QString, QWidget *> controls{{"name", d->ui()->rzedit1},
                                            {"pwd", d->ui()->rzEdit2},
                                            {"set", d->ui()->btnSet},
                                            {"login", d->ui()->btnLogin}};
    return controls.value(name);
}

void dragOnWindow(TLoginSetForm *d, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = {})
{
    QWindow *w = d->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    QCursor::setPos(d->mapToGlobal(to));
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

// Runs one gesture line: "click|ctrl|shift CONTROL", "drag CONTROL DX DY",
// "handle INDEX DX DY" (of the control selected alone), "band X1 Y1 X2 Y2"
// (Ctrl-drag on the background), "key [shift+]right|down", "menu ACTION".
// Returns the guides shown just before the last release of a drag.
QVector<int> perform(TLoginSetForm *d, const QString &line)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<int> guides;
    if (w.at(0) == "click" || w.at(0) == "ctrl" || w.at(0) == "shift") {
        const Qt::KeyboardModifiers mods = w.at(0) == "ctrl"    ? Qt::ControlModifier
                                           : w.at(0) == "shift" ? Qt::ShiftModifier
                                                                : Qt::NoModifier;
        const QPoint at = controlNamed(d, w.at(1))->geometry().center();
        QTest::mousePress(d->windowHandle(), Qt::LeftButton, mods, at);
        QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, mods, at);
    } else if (w.at(0) == "drag" || w.at(0) == "handle") {
        const QPoint from = w.at(0) == "drag"
                                ? controlNamed(d, w.at(1))->geometry().center()
                                : DesignHandles::squares(d->selectionBounds()).at(w.at(1).toInt()).center();
        const QPoint to = from + QPoint(w.at(2).toInt(), w.at(3).toInt());
        QWindow *win = d->windowHandle();
        QTest::mousePress(win, Qt::LeftButton, {}, from);
        QCursor::setPos(d->mapToGlobal(to));
        QTest::mouseMove(win, to);
        guides = d->overlay()->verticalGuides();
        QTest::mouseRelease(win, Qt::LeftButton, {}, to);
    } else if (w.at(0) == "band") {
        dragOnWindow(d, QPoint(w.at(1).toInt(), w.at(2).toInt()), QPoint(w.at(3).toInt(), w.at(4).toInt()),
                     Qt::ControlModifier);
    } else if (w.at(0) == "key") {
        const bool shift = w.at(1).startsWith("shift+");
        const Qt::Key key = w.at(1).endsWith("right") ? Qt::Key_Right : Qt::Key_Down;
        QTest::keyClick(d, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (w.at(0) == "menu") {
        d->findChild<QAction *>(w.at(1))->trigger();
    }
    return guides;
}

QStringList stored(OvidoFixture &f)
{
    QStringList out;
    for (const QString &c : Columns)
        out << f.value("LOGIN_INFO", c).toString();
    return out;
}
} // namespace

void TestLoginDesigner::gestures_data()
{
    QTest::addColumn<QStringList>("script");
    // Name, password, settings, login; "" never written. A click writes the
    // clicked control's unchanged bounds, as every release on a control does.
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("guide"); // a vertical guide shown while dragging, or -1

    // Plain drags stay 6 px or more from every other control's and the
    // background's lines, so no guide pulls them.
    QTest::newRow("ctrl-click two, drag together") << QStringList{"click name", "ctrl set", "drag name -101 0"}
                                                   << QStringList{"123,112,121,24", "", "-45,184,75,25", ""} << -1;
    QTest::newRow("rubber band, arrow key moves both") << QStringList{"band 200 100 360 175", "key shift+right"}
                                                       << QStringList{"234,112,121,24", "234,144,121,24", "", ""} << -1;
    QTest::newRow("shift-click takes one out again") << QStringList{"click name", "shift set", "shift name", "key down"}
                                                     << QStringList{"224,112,121,24", "", "56,185,75,25", ""} << -1;
    QTest::newRow("resize by the right handle")
        << QStringList{"click name", "handle 3 20 0"} << QStringList{"224,112,141,24", "", "", ""} << -1;
    QTest::newRow("resize stops at the minimum size")
        << QStringList{"click name", "handle 4 -100 -20"} << QStringList{"224,112,24,16", "", "", ""} << -1;
    QTest::newRow("resize from the top-left corner")
        << QStringList{"click pwd", "handle 0 -10 -4"} << QStringList{"", "214,140,131,28", "", ""} << -1;
    QTest::newRow("align left edges") << QStringList{"click name", "ctrl set", "ctrl login", "menu actAlignLeft"}
                                      << QStringList{"56,112,121,24", "", "56,184,75,25", "56,184,75,25"} << -1;
    QTest::newRow("align bottom edges") << QStringList{"click name", "ctrl set", "menu actAlignBottom"}
                                        << QStringList{"224,185,121,24", "", "56,184,75,25", ""} << -1;
    QTest::newRow("align centres horizontally") << QStringList{"click name", "ctrl set", "menu actAlignCentreH"}
                                                << QStringList{"140,112,121,24", "", "163,184,75,25", ""} << -1;
    QTest::newRow("distribute horizontally")
        << QStringList{"click set", "ctrl login", "ctrl name", "menu actDistributeH"}
        << QStringList{"224,112,121,24", "", "56,184,75,25", "140,184,75,25"} << -1;
    QTest::newRow("distribute vertically") << QStringList{"click name", "ctrl pwd", "ctrl set", "menu actDistributeV"}
                                           << QStringList{"224,112,121,24", "224,148,121,24", "56,184,75,25", ""} << -1;
    QTest::newRow("snap to the password box's left edge")
        << QStringList{"drag login 46 0"} << QStringList{"", "", "", "224,184,75,25"} << 224;
}

void TestLoginDesigner::gestures()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, after);
    QFETCH(int, guide);
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QVector<int> guides;
    for (const QString &line : script)
        guides = perform(d, line);
    if (guide >= 0)
        QVERIFY2(guides.contains(guide), qPrintable(QString::number(guides.value(0, -1))));
    QCOMPARE(stored(f), after);
    QVERIFY(d->overlay()->verticalGuides().isEmpty()); // gone with the release

    // The gesture is one step: one undo puts every control back, one redo repeats it.
    QStringList before;
    for (int i = 0; i < after.size(); ++i)
        before << (after.at(i).isEmpty() ? QString() : Designed.at(i));
    f.updates.clear();
    QTest::keyClick(d, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored(f), before);
    QVERIFY(!d->undoAction()->isEnabled());
    QTest::keyClick(d, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stored(f), after);
    QVERIFY(!d->redoAction()->isEnabled());
    QVERIFY(!f.program().dm()->inTransaction()); // every step committed
}

void TestLoginDesigner::gridSettingsKeptPerUser()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QCOMPARE(d->gridSize(), 8);
    QVERIFY(d->snapToGrid());
    d->gridAction()->trigger();
    d->findChild<QAction *>("actGrid10")->trigger();
    QCOMPARE(d->overlay()->step(), 10);
    const QPoint press = d->ui()->btnSet->geometry().topLeft() + QPoint(3, 4);
    dragOnWindow(d, press, QPoint(44, 30)); // corner at 41,26
    QCOMPARE(f.value("LOGIN_INFO", "BTN_SET_LTWH").toString(), QString("40,30,75,25"));
    d->snapAction()->trigger(); // grid still shown, but drags go free of it
    dragOnWindow(d, QPoint(43, 34), QPoint(104, 131));
    QCOMPARE(f.value("LOGIN_INFO", "BTN_SET_LTWH").toString(), QString("101,127,75,25"));

    // Another designer of the same user starts with these settings.
    TLoginSetForm other(f.program().dm());
    QCOMPARE(other.gridSize(), 10);
    QVERIFY(!other.snapToGrid());
    QVERIFY(other.findChild<QAction *>("actGrid10")->isChecked());
}

void TestLoginDesigner::statusLineFollowsSelection()
{
    OvidoFixture f;
    f.createDatabase();
    TLoginSetForm *d = showDesigner(f);
    QVERIFY(d);
    QLabel *status = d->statusLine();
    QVERIFY(!status->isVisible());
    perform(d, "click name");
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QString("X 224  Y 112  W 121  H 24"));
    QVERIFY(d->overlay()->handlesShown());
    perform(d, "ctrl set");
    QCOMPARE(status->text(), QString("2 controls: X 56  Y 112  W 289  H 97"));
    QVERIFY(!d->overlay()->handlesShown());
    // A plain click without a move picks one control out of the group.
    perform(d, "click name");
    QCOMPARE(d->selection(), QVector<int>{4});
    perform(d, "ctrl set");
    // A button showing its picture keeps the picture's size: no handles.
    perform(d, "click login");
    QVERIFY(!d->overlay()->handlesShown());
    QTest::mousePress(d->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(d->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!status->isVisible());
    QVERIFY(d->selection().isEmpty());
}

QTEST_MAIN(TestLoginDesigner)
#include "tst_logindesigner.moc"
