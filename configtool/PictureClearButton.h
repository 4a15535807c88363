#pragma once

#include <QPushButton>

class QGridLayout;
class TDM;

// "Clear" beside a picture's browse button: after the user confirms, one
// committed update sets the picture's column of row 1 to NULL, then
// "成功！" as after the other writes. The button sits in the browse
// button's grid row and is enabled exactly while the browse button is.
class PictureClearButton : public QPushButton
{
    Q_OBJECT
public:
    // statement: "Update <table> Set <column> = :bico where id=:sid".
    PictureClearButton(TDM *dm, QPushButton *browse, const QString &statement, QGridLayout *grid, int column);

    QString statement() const { return m_statement; }

signals:
    // After the NULL was committed.
    void cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearPicture();

    TDM *m_dm;
    QPushButton *m_browse;
    QString m_statement;
};
