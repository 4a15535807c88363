#pragma once

#include "DbNames.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The login window's look as LOGIN_INFO row 1 stores it, read the way
// Ovido's layout designer previews it: positions first, then (only when a
// background is stored) the background and the three button pictures; a
// stored picture gives its button its own size; the built-in look stands
// for whatever is not stored. apply() draws the sign-in window from it.
// Shared by the login plug-in and Ovido's preview of the login window.
class LoginLook
{
public:
    struct Targets
    {
        QDialog *window;
        QLineEdit *name;
        QLineEdit *password;
        QPushButton *set;
        QPushButton *login;
        QPushButton *close;
        QLabel *message;
        QList<QWidget *> replaced; // the window's own decoration, hidden under the background
        // The window's own labels of the two boxes: they stay, beside their boxes.
        QLabel *nameLabel = nullptr;
        QLabel *passwordLabel = nullptr;
    };

    LoginLook();

    // The database Brastel uses ("Local"/"file" of Config.ini as a full path
    // or a database server's name, default the program directory's
    // CLINFO.DB; user and password from "Local"/"user" and "pwd"). False, with the reason in
    // error(), when it cannot be read or has no row 1: the window then keeps
    // its own design. A broken position or picture keeps the built-in one.
    bool read(const QString &programDir);
    // The same from a named database, with its password and user (Ovido's
    // preview reads the database it edits).
    bool readDatabase(const QString &file, const QString &password, const QString &user = QLatin1String(DbNames::User));
    QString error() const { return m_error; }

    void apply(const Targets &targets) const;

    // A box's label: left of the box, its right edge a little before it
    // (above the box when the left has no room), in dark or white text,
    // whichever reads better over the background there.
    static void placeLabel(QLabel *label, const QRect &box, const QImage &background);

    int bgflg = 0;
    QImage background;
    QImage setPicture, loginPicture, closePicture;
    QRect nameBounds, passwordBounds, setBounds, loginBounds, closeBounds;

private:
    QString m_error;
};
