#pragma once

#include "DbNames.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TLoginDialog;
}

// The login window as the login plug-in shows it: the plug-in's own window
// design drawn by LoginLook, the plug-in's drawing code, from row 1 of
// LOGIN_INFO as it is committed in the file Ovido edits (a background
// that waits for "应用" is not stored yet, so it does not show). The
// window's buttons do nothing but close it; it signs nobody in.
class TLoginPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginPreview(QWidget *parent = nullptr);
    ~TLoginPreview() override;

    // Reads the look and draws the window from it; throws Exception when
    // the row cannot be read.
    void showLook(const QString &databaseFile, const QString &password,
                  const QString &user = QLatin1String(DbNames::User));

private:
    std::unique_ptr<Ui::TLoginDialog> m_ui;
};
