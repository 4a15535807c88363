#include "TcompInfoForm.h"
#include "ui_TcompInfoForm.h"

#include "app/ErrorBox.h"
#include "app/ErrorGuard.h"
#include "TDM.h"
#include "TextTrim.h"

TcompInfoForm::TcompInfoForm(TDM *dm, QWidget *parent)
    : TPageForm(false, parent)
    , m_ui(new Ui::TcompInfoForm)
    , m_dm(dm)
{
    m_ui->setupUi(this);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TcompInfoForm::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TcompInfoForm::BitBtn2Click);
}

TcompInfoForm::~TcompInfoForm() = default;

void TcompInfoForm::FormShow()
{
    // Loading failures are swallowed like on the other pages: the boxes stay empty.
    try {
        m_dm->openSelect(QStringLiteral("SELECT * FROM CLIENT_INFO where id=:sid"));
        // Without the row both boxes keep their current text.
        if (!m_dm->selectHasRow())
            return;
        m_ui->Edit2->setText(m_dm->selectText(QStringLiteral("SYS_Caption")));
        m_ui->Edit1->setText(m_dm->selectText(QStringLiteral("COPYRIGHT")));
    } catch (const std::exception &) {
    }
}

void TcompInfoForm::BitBtn1Click()
{
    apply(m_ui->Edit1, "Update CLIENT_INFO Set COPYRIGHT = :scopyright where id=:sid", "scopyright");
}

void TcompInfoForm::BitBtn2Click()
{
    apply(m_ui->Edit2, "Update CLIENT_INFO Set SYS_Caption = :sCap where id=:sid", "sCap");
}

// Trims the box's text; empty text writes nothing and shows no message. Exceptions from the update
// are left to ErrorGuard::run.
void TcompInfoForm::apply(QLineEdit *box, const char *statement, const char *param)
{
    ErrorGuard::run([&] {
        const QString text = TextTrim::trim(box->text());
        if (text.isEmpty())
            return;
        // The parameter name matches the statement's placeholder without its colon, as in
        // ":scopyright" and "scopyright".
        m_dm->updateColumn(QString::fromLatin1(statement), QString::fromLatin1(param), text);
        ErrorBox::showInfo(QStringLiteral("成功！"));
    });
}
