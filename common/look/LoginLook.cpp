/*
 * Reads the login window's stored look from row 1 of LOGIN_INFO and lays out a sign-in dialog from
 * it. The constructor sets the built-in pictures and places. read() finds the database through the
 * configuration INI. readDatabase() replaces each position or picture that reads and leaves the
 * rest. apply() hides the replaced decoration, puts the background at the origin, sizes buttons to
 * their pictures, places the labels, fixes the window to the union of the controls and, for bgflg
 * 1, cuts the window to the background's shape.
 */
#include "look/LoginLook.h"

#include "settings/ConfigLocations.h"
#include "DbNames.h"
#include "app/Exception.h"
#include "pictures/Contrast.h"
#include "pictures/LoginPictures.h"
#include "pictures/PictureLoader.h"
#include "settings/PositionString.h"
#include "db/StoredRow.h"
#include "db/TIBQuery.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>

LoginLook::LoginLook()
    : background(LoginPictures::background())
    , setPicture(LoginPictures::button(LoginPictures::Button::Set))
    , loginPicture(LoginPictures::button(LoginPictures::Button::Login))
    , closePicture(LoginPictures::button(LoginPictures::Button::Close))
    , nameBounds(224, 112, 121, 24)
    , passwordBounds(224, 144, 121, 24)
    , setBounds(56, 184, 75, 25)
    , loginBounds(176, 184, 75, 25)
    , closeBounds(264, 184, 75, 25)
{
}

bool LoginLook::read(const QString &programDir)
{
    // Each key has its own default; without "file", for example, the program directory plus the
    // default file name is used.
    const TIniFile ini = ConfigLocations(programDir).configIni();
    return readDatabase(ini.readString(QStringLiteral("Local"), QStringLiteral("file"),
                                       programDir + QLatin1String(DbNames::DefaultFile)),
                        ini.readString(QStringLiteral("Local"), QStringLiteral("pwd"),
                                       QLatin1String(DbNames::DefaultPassword)),
                        ini.readString(QStringLiteral("Local"), QStringLiteral("user"), QLatin1String(DbNames::User)));
}

bool LoginLook::readDatabase(const QString &file, const QString &password, const QString &user)
{
    try {
        // Leaving this block by an exception destroys the row, whose database destructor rolls
        // back and disconnects.
        StoredRow row(file, password, user);
        TIBQuery &query = row.open(QStringLiteral("LOGIN_INFO"));
        if (query.isEmpty())
            throw Exception(QCoreApplication::translate("LoginLook", "LOGIN_INFO has no row 1"));

        // bgflg 1 gives a shaped, frameless window. apply() also draws the background
        // transparently and shows Close for any other non-zero value.
        bgflg = query.asInteger(QStringLiteral("bgflg"));
        const struct
        {
            const char *column;
            QRect *bounds;
        } positions[] = {{"txt_name_LTWH", &nameBounds},
                         {"txt_pwd_LTWH", &passwordBounds},
                         {"btn_Set_LTWH", &setBounds},
                         {"btn_Login_LTWH", &loginBounds},
                         {"btn_Close_LTWH", &closeBounds}};
        for (const auto &p : positions) {
            // Each position is tried on its own, so one broken string does not stop the rest;
            // asString gives "" for NULL.
            try {
                PositionString::parse(query.asString(QString::fromLatin1(p.column)), p.bounds);
            } catch (const std::exception &) {
                // Sign-in must not fail over a look: the built-in place stays.
            }
        }
        // Without a stored background the button pictures are not read either, so all four stay
        // built-in.
        if (!query.isNull(QStringLiteral("background"))) {
            const struct
            {
                const char *column;
                QImage *picture;
            } pictures[] = {{"background", &background},
                            {"btn_Set_img", &setPicture},
                            {"btn_login_img", &loginPicture},
                            {"btn_Close_img", &closePicture}};
            for (const auto &p : pictures) {
                try {
                    *p.picture = PictureLoader::load(query.asBytes(QString::fromLatin1(p.column)));
                } catch (const std::exception &) {
                }
            }
        }
        row.finish();
    } catch (const std::exception &e) {
        // Any failure ends here, including a missing row, and fields already read keep their new
        // values.
        m_error = Exception::messageOf(e);
        return false;
    }
    return true;
}

void LoginLook::apply(const Targets &t) const
{
    // Only bgflg 1 removes the frame; any other non-zero value keeps it but still draws
    // transparently.
    const bool shaped = bgflg == 1;
    t.window->setWindowFlag(Qt::FramelessWindowHint, shaped);
    for (QWidget *w : t.replaced)
        w->hide();

    // The background's top-left corner is the window's client origin.
    auto *backdrop = t.window->findChild<QLabel *>(QStringLiteral("imgBackground"));
    // Reusing the label found by name means repeated apply() calls leave a single backdrop.
    if (!backdrop) {
        backdrop = new QLabel(t.window);
        backdrop->setObjectName(QStringLiteral("imgBackground"));
    }
    const QImage drawnBackground = bgflg != 0 ? LoginPictures::transparent(background) : background;
    backdrop->setPixmap(QPixmap::fromImage(drawnBackground));
    // A null background gets a 1x1 label, which still anchors the union at the origin.
    backdrop->setGeometry(QRect(QPoint(0, 0), background.isNull() ? QSize(1, 1) : background.size()));
    backdrop->lower();
    backdrop->show();

    t.name->setGeometry(nameBounds);
    t.password->setGeometry(passwordBounds);
    const struct
    {
        QPushButton *button;
        QRect bounds;
        const QImage &picture;
    } buttons[] = {{t.set, setBounds, setPicture},
                   {t.login, loginBounds, loginPicture},
                   {t.close, closeBounds, closePicture}};
    for (const auto &b : buttons) {
        // A picture gives the button its own size; without one the button keeps its bounds.
        const QRect bounds = b.picture.isNull() ? b.bounds : QRect(b.bounds.topLeft(), b.picture.size());
        // The visible text moves to the accessible name once, before it is cleared. A later
        // apply() finds the name already set and keeps it.
        if (b.button->accessibleName().isEmpty())
            b.button->setAccessibleName(b.button->text());
        b.button->setText(QString());
        b.button->setFlat(true);
        b.button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
        b.button->setGeometry(bounds);
        b.button->setIconSize(bounds.size());
        QIcon icon;
        if (!b.picture.isNull()) {
            // Drawn as stored, also while the button is disabled.
            const QPixmap pixmap = QPixmap::fromImage(LoginPictures::transparent(b.picture).scaled(bounds.size()));
            icon.addPixmap(pixmap, QIcon::Normal);
            icon.addPixmap(pixmap, QIcon::Disabled);
        }
        b.button->setIcon(icon);
    }
    t.close->setVisible(bgflg != 0);
    for (const auto &l : {qMakePair(t.nameLabel, nameBounds), qMakePair(t.passwordLabel, passwordBounds)}) {
        if (l.first)
            placeLabel(l.first, l.second, drawnBackground);
    }

    // The client area spans the visible controls from the origin.
    QRect area = backdrop->geometry() | nameBounds | passwordBounds | t.set->geometry() | t.login->geometry();
    if (bgflg != 0)
        area |= t.close->geometry();
    // QRect::right() is x + width - 1, so a right edge at 344 gives a width of 345 measured from
    // the origin.
    const QSize size(area.right() + 1, area.bottom() + 1);
    t.window->setMinimumSize(0, 0);
    t.window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    t.window->setFixedSize(size);
    // Messages take a band below the design, which the window grows by when one is shown.
    t.message->setGeometry(8, size.height(), qMax(60, size.width() - 16), 0);
    t.message->raise();

    // The shaped window keeps only the background's drawn pixels and its controls.
    if (shaped && !drawnBackground.isNull()) {
        // The alpha mask keeps the pixels the transparent background draws. The controls'
        // rectangles are added so that parts lying over transparent areas still show.
        QRegion region(QBitmap::fromImage(drawnBackground.createAlphaMask()));
        for (QWidget *w :
             {static_cast<QWidget *>(t.name), static_cast<QWidget *>(t.password), static_cast<QWidget *>(t.set),
              static_cast<QWidget *>(t.login), static_cast<QWidget *>(t.close), static_cast<QWidget *>(t.message),
              static_cast<QWidget *>(t.nameLabel), static_cast<QWidget *>(t.passwordLabel)}) {
            if (w)
                region |= w->geometry();
        }
        t.window->setMask(region);
    } else {
        t.window->clearMask();
    }
}

void LoginLook::placeLabel(QLabel *label, const QRect &box, const QImage &background)
{
    constexpr int Gap = 6;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QSize hint = label->sizeHint();
    // For example, a box at x 224 with a 50 px label gives x 168 and a right edge at 217, leaving
    // pixels 218 to 223 as the gap. The height follows the box so the text centres beside it.
    QRect bounds(box.x() - Gap - hint.width(), box.y(), hint.width(), qMax(box.height(), hint.height()));
    // Otherwise the label sits above the box, with its bottom 2 px clear of it.
    if (bounds.x() < 0)
        bounds = QRect(box.x(), box.y() - hint.height() - 2, hint.width(), hint.height());
    label->setGeometry(bounds);
    // The background is in device-independent pixels here, as the window draws it.
    const QColor text = Contrast::readableTextColour(background, bounds);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    label->show();
    label->raise();
}
