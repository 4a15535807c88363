#pragma once

#include "DbNames.h"

#include <QDialog>

class MainWindowLook;
class QFrame;
class QWidget;
class TBitmapButton;
class TPictureBox;

// Brastel's top bar and host panel as Brastel draws them from row 1 of
// CLIENT_INFO: the same widgets, laid out as in Brastel's window at its
// design size, and the same look code (MainWindowLook). It reads what is
// committed in the file Ovido edits, through a connection of its own. The
// window-wide settings (caption, icon, state, frame) have no place here.
class TMainWindowPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TMainWindowPreview(QWidget *parent = nullptr);

    // Reads the row and draws the preview from it, and shows the dialog.
    // Throws Exception when the row cannot be read or a picture in it cannot
    // be shown; the dialog then shows what was applied before that.
    void showLook(const QString &databaseFile, const QString &password,
                  const QString &user = QLatin1String(DbNames::User));

    QWidget *pTop() const { return m_top; }
    QFrame *pShowForm() const { return m_showForm; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    MainWindowLook look() const;

    QWidget *m_top = nullptr;
    TPictureBox *m_logo = nullptr;
    TPictureBox *m_topBackground = nullptr;
    TPictureBox *m_topRight = nullptr;
    TBitmapButton *m_close = nullptr;
    QFrame *m_showForm = nullptr;
    TPictureBox *m_background = nullptr;
    TPictureBox *m_picture = nullptr;
};
