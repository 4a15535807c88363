/*
 * Builds the tool-bar form. It sets up the designed UI, fills a 16 x 16 image list with pictures
 * painted at run time, and gives each of the four buttons its normal and disabled icon from that
 * list. Pictures are added in Glyph order, each followed by its greyed copy, so the list layout
 * and the button order depend on one another.
 */
#include "base/TDllForm.h"

#include "widgets/TImageList.h"
#include "ui_TDllForm.h"

#include <QPainter>
#include <QPainterPath>

namespace tremlin {

namespace {

enum class Glyph { New, Edit, Save, Delete };

// The tool bar's pictures are drawn here rather than stored: 16 x 16 on
// white, which the image list makes transparent.
QImage drawGlyph(Glyph glyph, bool disabled)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The disabled picture turns every colour passed through this lambda into one grey. Fills set
    // directly, such as the page of New and the label of Save, keep their colour in both images.
    auto colour = [disabled](const QColor &c) { return disabled ? QColor(160, 160, 160) : c; };
    switch (glyph) {
    case Glyph::New:
        p.setPen(QPen(colour(QColor(90, 90, 90)), 1));
        p.setBrush(QColor(250, 250, 245));
        // Half-pixel coordinates put 1-pixel antialiased edges on pixel centres so they stay
        // sharp.
        p.drawRect(QRectF(2.5, 1.5, 9, 12));
        p.setPen(QPen(colour(QColor(30, 150, 40)), 2.2));
        p.drawLine(QPointF(11, 8), QPointF(11, 15));
        p.drawLine(QPointF(7.5, 11.5), QPointF(14.5, 11.5));
        break;
    case Glyph::Edit: {
        p.setPen(QPen(colour(QColor(70, 70, 70)), 1));
        p.setBrush(colour(QColor(240, 190, 40)));
        QPainterPath pencil;
        pencil.moveTo(3, 13);
        pencil.lineTo(4, 9.5);
        pencil.lineTo(11.5, 2);
        pencil.lineTo(14, 4.5);
        pencil.lineTo(6.5, 12);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(2, 15), QPointF(14, 15));
        break;
    }
    case Glyph::Save:
        p.setPen(QPen(colour(QColor(30, 50, 110)), 1));
        p.setBrush(colour(QColor(60, 100, 190)));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(QColor(245, 245, 245));
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(colour(QColor(200, 200, 200)));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case Glyph::Delete:
        p.setPen(QPen(colour(QColor(200, 30, 30)), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    }
    return img;
}

void fillImages(TImageList *list)
{
    for (Glyph g : {Glyph::New, Glyph::Edit, Glyph::Save, Glyph::Delete}) {
        list->add(drawGlyph(g, false));
        list->add(drawGlyph(g, true));
    }
}

} // namespace

TDllForm::TDllForm(QWidget *parent)
    : TBaseDLLForm(parent)
    , m_ui(new Ui::TDllForm)
    , m_imgList(new TImageList(16, 16, this))
{
    m_ui->setupUi(this);
    m_imgList->setObjectName(QStringLiteral("ImgList"));
    fillImages(m_imgList);
    const QList<QToolButton *> buttons{m_ui->BtnNew, m_ui->BtnEdit, m_ui->BtnSave, m_ui->BtnDelete};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setIconSize(QSize(16, 16));
        // Images are stored enabled-then-disabled per glyph, so button i uses images 2i and 2i+1;
        // BtnSave, at i = 2, gets images 4 and 5. The buttons list must keep the New, Edit, Save,
        // Delete order used by fillImages.
        buttons[i]->setIcon(m_imgList->icon(2 * i, 2 * i + 1));
    }
}

TDllForm::~TDllForm()
{
    // m_ui is a plain pointer created in the constructor, so the form deletes it itself; the image
    // list is a Qt child and is deleted with the form.
    delete m_ui;
}

QFrame *TDllForm::Panel1() const
{
    return m_ui->Panel1;
}
QFrame *TDllForm::Panel2() const
{
    return m_ui->Panel2;
}
QFrame *TDllForm::RzToolbar1() const
{
    return m_ui->RzToolbar1;
}
QToolButton *TDllForm::BtnNew() const
{
    return m_ui->BtnNew;
}
QToolButton *TDllForm::BtnEdit() const
{
    return m_ui->BtnEdit;
}
QToolButton *TDllForm::BtnSave() const
{
    return m_ui->BtnSave;
}
QToolButton *TDllForm::BtnDelete() const
{
    return m_ui->BtnDelete;
}

} // namespace tremlin
