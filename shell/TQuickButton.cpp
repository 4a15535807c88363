/*
 * Paints a flat tool button by hand: the style's panel only while it is hovered, pressed or
 * checked, the icon centred near the top, and the caption on the rows below it.
 */
#include "TQuickButton.h"

#include "TRzToolbar.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TQuickButton::TQuickButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void TQuickButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // In none of these states no panel is drawn, so the bar's picture shows through.
    if (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
        p.drawPrimitive(QStyle::PE_PanelButtonTool, opt);

    const QSize glyph = iconSize();
    const int top = 3;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // A 32-pixel icon on a 70-pixel-wide button starts at x = (70 - 32) / 2 = 19, y = 3.
    icon().paint(&p, QRect((width() - glyph.width()) / 2, top, glyph.width(), glyph.height()), Qt::AlignCenter, mode);
    // On the bar, the caption takes the colour that reads over the bar's picture.
    const auto *bar = qobject_cast<const TRzToolbar *>(parentWidget());
    // Under any parent other than a TRzToolbar, the palette's button text colour is used.
    p.setPen(bar ? bar->captionColour() : palette().color(QPalette::ButtonText));
    // The caption box starts 2 pixels under the icon: with a 32-pixel icon at y = 37;
    // TextSingleLine keeps it on one line.
    p.drawText(QRect(0, top + glyph.height() + 2, width(), height() - top - glyph.height() - 2),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}
