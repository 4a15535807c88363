/*
 * Tests TRzSplitter's collapse, restore and toggle for either pane, both before and after the
 * window is shown. It also tests that Skin::apply leaves widgets tagged 99 unstyled. makeSplitter
 * builds each splitter as two labels side by side over 1000 x 400, owned by the host widget.
 */
#include "widgets/Skin.h"
#include "widgets/TRzSplitter.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void collapseAndRestoreFirstPane();
    void positionBeforeShow();
    void collapseSecondPane();
    void skinLeavesTag99Alone();
};

// The host owns the splitter and its labels, which are destroyed with it.
static TRzSplitter *makeSplitter(QWidget *host)
{
    auto s = new TRzSplitter(Qt::Horizontal, host);
    s->addWidget(new QLabel("left"));
    s->addWidget(new QLabel("right"));
    s->setGeometry(0, 0, 1000, 400);
    return s;
}

void TestWidgets::collapseAndRestoreFirstPane()
{
    QWidget host;
    host.resize(1000, 400);
    TRzSplitter *s = makeSplitter(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Three signals are expected: one each from setPosition, collapse and toggle; the last carries
    // the restored 243.
    QSignalSpy spy(s, &TRzSplitter::positionChanged);
    s->setPosition(243);
    QCOMPARE(s->position(), 243);
    s->collapse();
    QVERIFY(s->isCollapsed());
    QCOMPARE(s->position(), 0);
    // The width before collapsing is kept, and toggle brings it back.
    QCOMPARE(s->restoreSize(), 243);
    s->toggle();
    QVERIFY(!s->isCollapsed());
    QCOMPARE(s->position(), 243);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toInt(), 243);
}

void TestWidgets::positionBeforeShow()
{
    QWidget host;
    host.resize(1000, 400);
    TRzSplitter *s = makeSplitter(&host);
    // Position and collapse set before show must survive the layout done at show: still 0, and
    // restore gives 300.
    s->setPosition(300);
    s->collapse();
    QCOMPARE(s->position(), 0);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(s->position(), 0);
    s->restore();
    QCOMPARE(s->position(), 300);
}

void TestWidgets::collapseSecondPane()
{
    QWidget host;
    host.resize(1000, 400);
    TRzSplitter *s = makeSplitter(&host);
    // With the hot spot on the second pane, collapsing shrinks the right pane to zero, so the
    // handle moves to the far end.
    s->setHotSpotDirection(TRzSplitter::HotSpotDirection::Second);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    s->setPosition(682);
    s->collapse();
    QCOMPARE(s->sizes().at(1), 0);
    QCOMPARE(s->position(), 1000 - s->handleWidth());
    s->restore();
    QCOMPARE(s->position(), 682);
}

void TestWidgets::skinLeavesTag99Alone()
{
    QWidget w;
    auto plain = new QPushButton("plain", &w);
    auto kept = new QPushButton("kept", &w);
    kept->setProperty("tag", 99);
    Skin::apply(&w);
    // The skinned property records which buttons received the style sheet.
    QCOMPARE(plain->property("skinned").toBool(), true);
    QCOMPARE(kept->property("skinned").toBool(), false);
    w.resize(200, 60);
    plain->setGeometry(0, 0, 100, 30);
    kept->setGeometry(100, 0, 100, 30);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage img = w.grab().toImage();
    // The skinned button is painted by the sheet's gradient, the other by the style.
    QVERIFY(img.pixel(50, 25) != img.pixel(150, 25));
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
