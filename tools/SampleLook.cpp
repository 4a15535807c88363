/*
 * Paints the demo look with QPainter and writes it, with texts, flags and widget positions, into
 * row 1 of the two settings tables. File-scope helpers supply the shared palette, font, gradients,
 * emblem and parameterised updates. Each public picture method builds one QImage; encode turns an
 * image into bytes in a named format; icon joins three ICO frames into one file. fill only updates
 * id 1, so the rows must already exist, and it commits on the default transaction at the end.
 * savePictures saves the same images as PNG files instead of writing them to the database.
 */
#include "SampleLook.h"

#include "DbNames.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "settings/PositionString.h"
#include "db/TIBDatabase.h"
#include "db/TIBSQL.h"
#include "db/TIBTransaction.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRect>
#include <QtEndian>

namespace {

// Used both as the height of the three top-bar pictures and as the stored TOP_HEIGHT value, so the
// pictures and the bar agree.
const int TopHeight = 60;
const QColor Navy(18, 52, 104);
const QColor Sky(54, 132, 214);
const QColor Ice(232, 242, 252);
const QColor Gold(246, 196, 70);
// The close button's transparent colour.
const QColor Olive(128, 128, 0);

// Login layout: 375 x 255 window, two boxes and three buttons.
const QRect NameBox(150, 112, 170, 22);
// These rects are only stored as position strings by fill; nothing is drawn at them. The button
// rects' 75 x 25 size matches the images button() draws.
const QRect PasswordBox(150, 146, 170, 22);
const QRect SetButton(30, 204, 75, 25);
const QRect LoginButton(150, 204, 75, 25);
const QRect CloseButton(260, 204, 75, 25);

// The pixel size is in the painter's units, so text scales with the picture and not with the
// screen's dpi.
QFont uiFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// RGB32 has no alpha, so any area a painter leaves untouched stays navy.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Navy);
    return image;
}

// The top bar's pictures are stretched over their place: drawn with twice
// the pixels (painting in the same units), they stay sharp at 192 dpi and
// shrink smoothly at 96.
QImage denseCanvas(int width, int height)
{
    // For example, denseCanvas(369, 60) holds 738 x 120 pixels, but a painter on it addresses 369
    // x 60.
    QImage image = canvas(2 * width, 2 * height);
    image.setDevicePixelRatio(2);
    return image;
}

void topGradient(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(40, 96, 170));
    g.setColorAt(0.55, Navy);
    g.setColorAt(1, QColor(10, 30, 66));
    p.fillRect(r, g);
}

void label(QPainter &p, const QRect &r, const QColor &colour, const QFont &font, int flags, const QString &text)
{
    p.setPen(colour);
    p.setFont(font);
    p.drawText(r, flags, text);
}

void verticalFill(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// The platform's mark: three stacked rounded bars.
void emblem(QPainter &p, const QRectF &r)
{
    // Worked example for hostForeground's 100 x 80 rect: h is 20, so bar i starts 9i right and 25i
    // down and is 100 - 18i wide; the three bars end at 70 of the 80.
    const qreal h = r.height() / 4;
    const QColor colours[] = {Gold, Sky, Ice};
    for (int i = 0; i < 3; ++i) {
        const QRectF bar(r.left() + i * h * 0.45, r.top() + i * h * 1.25, r.width() - i * h * 0.9, h);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawRoundedRect(bar, h / 2, h / 2);
    }
}

void writeBlob(TIBSQL &sql, const char *table, const char *column, const QByteArray &bytes)
{
    // Table and column are spliced into the text, while the value and id are bound as parameters;
    // only the row with id 1 changes.
    sql.setSQL(
        QStringLiteral("Update %1 Set %2 = :bico where id=:sid").arg(QLatin1String(table), QLatin1String(column)));
    sql.setParamInteger(QStringLiteral("sid"), 1);
    sql.setParamBlob(QStringLiteral("bico"), bytes);
    sql.execQuery();
}

void writeInteger(TIBSQL &sql, const char *table, const char *column, int value)
{
    sql.setSQL(
        QStringLiteral("Update %1 Set %2 = :iFlg where id=:sid").arg(QLatin1String(table), QLatin1String(column)));
    sql.setParamInteger(QStringLiteral("sid"), 1);
    sql.setParamInteger(QStringLiteral("iFlg"), value);
    sql.execQuery();
}

void writeText(TIBSQL &sql, const char *table, const char *column, const QString &value)
{
    sql.setSQL(
        QStringLiteral("Update %1 Set %2 = :sText where id=:sid").arg(QLatin1String(table), QLatin1String(column)));
    sql.setParamInteger(QStringLiteral("sid"), 1);
    sql.setParamString(QStringLiteral("sText"), value);
    sql.execQuery();
}

} // namespace

// Encodes into an in-memory buffer. Only "jpeg" gets quality 92; other formats use the writer's
// default. On failure it throws an Exception carrying the writer's error text.
QByteArray SampleLook::encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(92);
    if (!writer.write(image))
        throw Exception(
            ErrorText::withCause(QCoreApplication::translate("SampleLook", "Cannot encode a sample picture as %1.")
                                     .arg(QLatin1String(format)),
                                 writer.errorString()));
    return bytes;
}

QImage SampleLook::logo(int height)
{
    // With height 60: the emblem fills (14, 12, 45, 36), textLeft is 68, the 25 px bold title sits
    // at the bottom of a 40-high band, and the 12 px subtitle sits in the band from y 40 to 58.
    QImage image = denseCanvas(369, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    topGradient(p, QRect(0, 0, 369, height));
    emblem(p, QRectF(14, height * 0.2, height * 0.75, height * 0.6));
    const int textLeft = 14 + int(height * 0.9);
    label(p, QRect(textLeft, 0, 369 - textLeft, height * 0.68), Qt::white, uiFont(height * 0.42, true),
          Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Tremlin 开发平台"));
    label(p, QRect(textLeft + 2, height * 0.68, 369 - textLeft, height * 0.3), QColor(170, 200, 236),
          uiFont(height * 0.2), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("企业应用 · 统一门户"));
    return image;
}

QImage SampleLook::topMiddle(int height)
{
    // Holds only the gradient and no detail, so stretching it sideways leaves no visible seam.
    QImage image = denseCanvas(64, height);
    QPainter p(&image);
    topGradient(p, QRect(0, 0, 64, height));
    return image;
}

QImage SampleLook::topRight(int height)
{
    QImage image = denseCanvas(219, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    topGradient(p, QRect(0, 0, 219, height));
    // Soft arcs fading in towards the right edge.
    for (int i = 0; i < 5; ++i) {
        QColor c = Sky;
        c.setAlpha(40 + i * 22);
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        const int r = 40 + i * 28;
        p.drawEllipse(QPoint(219 + 20, height / 2), r, r);
    }
    label(p, QRect(0, height - 22, 205, 18), QColor(200, 220, 245), uiFont(13), Qt::AlignRight | Qt::AlignVCenter,
          QStringLiteral("欢迎使用"));
    return image;
}

QImage SampleLook::barBackground()
{
    QImage image = canvas(400, 58);
    QPainter p(&image);
    // Dark enough for the bar's white captions to read at 4.5:1 and more everywhere.
    verticalFill(p, image.rect(), QColor(36, 92, 164), QColor(18, 52, 104));
    p.setPen(QColor(120, 180, 235));
    p.drawLine(0, 0, 400, 0);
    return image;
}

QImage SampleLook::hostBackground()
{
    QImage image = canvas(800, 500);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    verticalFill(p, image.rect(), QColor(248, 251, 255), QColor(214, 230, 248));
    // A light diagonal weave.
    p.setPen(QPen(QColor(200, 218, 240), 1));
    // Starting at -500 lets the 45-degree lines, each spanning 500 across the 500-high image,
    // cover the left corner too; the last line starts at x 796.
    for (int x = -500; x < 800; x += 24)
        p.drawLine(x, 500, x + 500, 0);
    return image;
}

QImage SampleLook::hostForeground()
{
    QImage image = canvas(480, 300);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners lie 283 from the centre, inside the 300 radius, so even they do not quite reach
    // the end colour.
    QRadialGradient g(240, 150, 300);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(222, 236, 250));
    p.fillRect(image.rect(), g);
    emblem(p, QRectF(190, 40, 100, 80));
    label(p, QRect(0, 140, 480, 50), Navy, uiFont(34, true), Qt::AlignCenter, QStringLiteral("欢迎使用 Tremlin"));
    label(p, QRect(0, 196, 480, 30), QColor(80, 110, 150), uiFont(17), Qt::AlignCenter,
          QStringLiteral("请从左侧导航选择功能模块"));
    return image;
}

QImage SampleLook::closeButton(bool hot)
{
    // The face runs from y -4.5 to 20.5, so its top corners fall outside the image and only the
    // bottom corners show rounded. The half-pixel offsets put the 1 px pen on pixel centres. The X
    // spans 19.5 to 29.5 and 5.5 to 15.5, centred on the 49 x 21 image at (24.5, 10.5).
    QImage image(49, 21, QImage::Format_RGB32);
    // The pixels outside the rounded bottom corners keep this exact colour, because nothing paints
    // over them.
    image.fill(Olive);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0.5, -4.5, 48, 25);
    QLinearGradient g(0, 0, 0, 21);
    g.setColorAt(0, hot ? QColor(240, 110, 90) : QColor(90, 130, 190));
    g.setColorAt(1, hot ? QColor(196, 40, 30) : QColor(40, 74, 130));
    p.setPen(QPen(hot ? QColor(150, 30, 20) : QColor(20, 44, 90), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 5, 5);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 5.5), QPointF(29.5, 15.5));
    p.drawLine(QPointF(29.5, 5.5), QPointF(19.5, 15.5));
    return image;
}

QImage SampleLook::loginBackground()
{
    QImage image = canvas(375, 255);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    verticalFill(p, image.rect(), QColor(242, 247, 253), QColor(206, 224, 246));
    // An 86-high gradient band over the light fill holds the emblem and both captions.
    const QRect header(0, 0, 375, 86);
    topGradient(p, header);
    emblem(p, QRectF(22, 20, 56, 44));
    label(p, QRect(92, 14, 270, 36), Qt::white, uiFont(24, true), Qt::AlignLeft | Qt::AlignVCenter,
          QStringLiteral("Tremlin 开发平台"));
    label(p, QRect(94, 50, 270, 22), QColor(190, 214, 242), uiFont(13), Qt::AlignLeft | Qt::AlignVCenter,
          QStringLiteral("欢迎登录，请输入您的账号"));

    // Neither frames nor labels: the boxes may be moved anywhere, and the
    // login window labels them itself.
    p.setPen(QColor(170, 190, 220));
    // The separator lies at y 190, just above the button row at y 204.
    p.drawLine(20, 190, 355, 190);
    return image;
}

QImage SampleLook::setButton()
{
    return button(QStringLiteral("设置"), QColor(96, 120, 150));
}

QImage SampleLook::loginButton()
{
    return button(QStringLiteral("登录"), QColor(36, 110, 200));
}

QImage SampleLook::closeLoginButton()
{
    return button(QStringLiteral("关闭"), QColor(170, 70, 60));
}

QImage SampleLook::button(const QString &text, const QColor &base)
{
    // Prefilled with the colour loginBackground reaches at its bottom edge, so the pixels outside
    // the rounded corners blend with the background near the button row.
    QImage image(75, 25, QImage::Format_RGB32);
    image.fill(QColor(206, 224, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 25);
    // The gradient runs from lighter(140) at the top down to the base colour; darker(150) outlines
    // it.
    g.setColorAt(0, base.lighter(140));
    g.setColorAt(1, base);
    p.setPen(QPen(base.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 74, 24), 6, 6);
    label(p, QRect(0, 0, 75, 25), Qt::white, uiFont(14, true), Qt::AlignCenter, text);
    return image;
}

QByteArray SampleLook::icon()
{
    // Qt writes one frame per ICO file: join 16, 32 and 48 pixel frames into
    // one file (header, one directory entry per frame, then the frames).
    QByteArray directory;
    QByteArray data;
    const QList<int> sizes{16, 32, 48};
    // The ICO header takes 6 bytes and each directory entry 16, so with three sizes the first
    // frame's data starts at byte 54.
    const int dataStart = 6 + 16 * sizes.size();
    for (int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Navy);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
        emblem(p, QRectF(size * 0.16, size * 0.2, size * 0.68, size * 0.62));
        p.end();
        const QByteArray single = encode(image, "ico");
        // A single-frame file needs at least its 6-byte header and its 16-byte entry (22 bytes)
        // before the entry and its offset at byte 18 can be read.
        if (single.size() < 22)
            throw Exception(tr("Cannot encode the sample icon."));
        // In the copied entry, bytes 12 to 15 hold the frame's data offset. The offset is
        // rewritten for the joined file, while the size at byte 8 is kept.
        QByteArray entry = single.mid(6, 16);
        // For example, the 16 px frame gets offset 54, and the 32 px frame gets 54 plus the size
        // of the 16 px frame's data.
        const quint32 offset = quint32(dataStart + data.size());
        qToLittleEndian(offset, reinterpret_cast<uchar *>(entry.data()) + 12);
        directory += entry;
        // Copies everything from the single file's stated data offset to its end.
        data += single.mid(int(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(single.constData()) + 18)));
    }
    QByteArray header(6, '\0');
    // Bytes 0 and 1 stay zero (reserved), type 1 marks an icon, and bytes 4 and 5 give the frame
    // count.
    qToLittleEndian(quint16(1), reinterpret_cast<uchar *>(header.data()) + 2);
    qToLittleEndian(quint16(sizes.size()), reinterpret_cast<uchar *>(header.data()) + 4);
    return header + directory + data;
}

void SampleLook::savePictures(const QString &folder)
{
    // The file names are the lower-case column names. The images are the same ones fill stores,
    // but here all of them are saved as PNG.
    const QList<QPair<const char *, QImage>> pictures{
        {"logo", logo(TopHeight)},
        {"top_bg_ground", topMiddle(TopHeight)},
        {"top_right", topRight(TopHeight)},
        {"btn_background", barBackground()},
        {"sys_ground", hostBackground()},
        {"sys_show", hostForeground()},
        {"form_ico_close", closeButton(false)},
        {"form_ico_min", closeButton(true)},
        {"background", loginBackground()},
        {"btn_set_img", setButton()},
        {"btn_login_img", loginButton()},
        {"btn_close_img", closeLoginButton()},
    };
    for (const auto &picture : pictures) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(picture.first) + QStringLiteral(".png");
        // The folder must already exist and be writable; the first failed save throws, so any
        // earlier files stay on disk.
        if (!picture.second.save(file, "PNG"))
            throw Exception(tr("Cannot save %1. Check that the folder exists and is writable.").arg(file));
    }
}

void SampleLook::fill(TIBDatabase &database)
{
    namespace C = DbNames::ClientInfo;
    namespace L = DbNames::LoginInfo;
    // Every update runs on the default transaction and is committed once, at the end; if any step
    // throws, nothing is committed here.
    TIBSQL sql(&database, database.defaultTransaction());

    writeText(sql, C::Table, C::SysCaption, QStringLiteral("Tremlin 开发平台 — 欢迎使用"));
    writeText(sql, C::Table, C::Copyright, QStringLiteral("Tremlin 软件工作室 版权所有"));
    writeBlob(sql, C::Table, C::SysIco, icon());
    writeInteger(sql, C::Table, C::FormState, 0);
    writeInteger(sql, C::Table, C::FormStyle, 0);
    writeInteger(sql, C::Table, C::TopOpen, 1);
    // TOP_HEIGHT is DOUBLE PRECISION, so it is bound as a double rather than through writeInteger;
    // the value stored is 60.
    sql.setSQL(QStringLiteral("Update CLIENT_INFO Set TOP_HEIGHT = :iHeight where id=:sid"));
    sql.setParamInteger(QStringLiteral("sid"), 1);
    sql.setParamDouble(QStringLiteral("iHeight"), TopHeight);
    sql.execQuery();
    writeBlob(sql, C::Table, C::Logo, encode(logo(TopHeight), "bmp"));
    writeBlob(sql, C::Table, C::TopBgGround, encode(topMiddle(TopHeight), "bmp"));
    writeBlob(sql, C::Table, C::TopRight, encode(topRight(TopHeight), "bmp"));
    writeBlob(sql, C::Table, C::BtnBackground, encode(barBackground(), "bmp"));
    // Two of the pictures as JPEG, as an administrator may choose them.
    writeBlob(sql, C::Table, C::SysGround, encode(hostBackground(), "jpeg"));
    writeBlob(sql, C::Table, C::SysShow, encode(hostForeground(), "jpeg"));
    writeBlob(sql, C::Table, C::FormIcoClose, encode(closeButton(false), "bmp"));
    writeBlob(sql, C::Table, C::FormIcoMin, encode(closeButton(true), "bmp"));
    for (const char *mode : {C::LogoShowModule, C::TopBgShowModule, C::TopRightShowModule, C::SysGroundModule})
        writeInteger(sql, C::Table, mode, 1);
    writeInteger(sql, C::Table, C::SysShowModule, 1);

    writeBlob(sql, L::Table, L::Background, encode(loginBackground(), "jpeg"));
    writeInteger(sql, L::Table, L::BgFlg, 0);
    writeBlob(sql, L::Table, L::BtnSetImg, encode(setButton(), "bmp"));
    writeBlob(sql, L::Table, L::BtnLoginImg, encode(loginButton(), "bmp"));
    writeBlob(sql, L::Table, L::BtnCloseImg, encode(closeLoginButton(), "bmp"));
    // Each rect is formatted by PositionString before being stored in a VARCHAR(47) column.
    const auto position = [](const QRect &r) { return PositionString::format(r); };
    writeText(sql, L::Table, L::TxtNameLtwh, position(NameBox));
    writeText(sql, L::Table, L::TxtPwdLtwh, position(PasswordBox));
    writeText(sql, L::Table, L::BtnSetLtwh, position(SetButton));
    writeText(sql, L::Table, L::BtnLoginLtwh, position(LoginButton));
    writeText(sql, L::Table, L::BtnCloseLtwh, position(CloseButton));
    // This is the only commit; closing the database is left to the caller.
    database.defaultTransaction()->commit();
}
