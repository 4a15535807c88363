/*
 * Runs the login screen page over row 1 of LOGIN_INFO through the shared TDM. The picture buttons
 * write a blob column; the background is written without a commit, so it waits for "应用", while the
 * style radio buttons write BGFLG at once. Typing in the position boxes only marks its row as
 * edited. BitBtn5Click passes the edited rows to the designer's storePosition and then commits.
 * The designer's positionStored signal brings stored bounds back into the boxes through
 * showStored. The "Not applied" label reflects both TDM's pending flag and any edited rows.
 */
#include "TLoginForm.h"
#include "ui_TLoginForm.h"

#include "settings/CommaText.h"
#include "app/ErrorBox.h"
#include "app/ErrorGuard.h"
#include "app/Exception.h"
#include "PictureClearButton.h"
#include "PictureFile.h"
#include "TDM.h"
#include "db/TIBDatabase.h"
#include "TLoginPreview.h"
#include "TLoginSetForm.h"
#include "TOpenDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {
// Every read on this page uses this query; TDM binds sid to 1.
const char SelectLogin[] = "SELECT * FROM LOGIN_INFO where id=:sid";
// Grid column of the "清除" buttons, right of the browse buttons.
constexpr int ClearColumn = 10;
} // namespace

TLoginForm::TLoginForm(TDM *dm, QWidget *parent)
    : TPageForm(true, parent)
    , m_ui(new Ui::TLoginForm)
    , m_dm(dm)
{
    m_ui->setupUi(this);
    m_openBmp.reset(new TOpenDialog(this, QString::fromUtf8(PictureFile::DialogFilter),
                                    QString::fromLatin1(PictureFile::DialogDefaultExt)));
    // Sizes as the designer's controls are designed, until stored ones are read.
    m_positions = {
        {"TXT_NAME_LTWH", {m_ui->Edit1, m_ui->Edit2}, 4, QSize(121, 24)},
        {"txt_pwd_LTWH", {m_ui->Edit3, m_ui->Edit4}, 5, QSize(121, 24)},
        {"btn_set_LTWH", {m_ui->Edit5, m_ui->Edit6, m_ui->Edit11, m_ui->Edit12}, 1, QSize(75, 25)},
        {"btn_login_LTWH", {m_ui->Edit7, m_ui->Edit8, m_ui->Edit13, m_ui->Edit14}, 2, QSize(75, 25)},
        {"btn_close_LTWH", {m_ui->Edit9, m_ui->Edit10, m_ui->Edit15, m_ui->Edit16}, 3, QSize(75, 25)},
    };
    // Each box's handler captures its row's index. Typing only sets edited and refreshes the
    // label; nothing is written.
    for (int i = 0; i < m_positions.size(); ++i) {
        for (QLineEdit *box : qAsConst(m_positions[i].boxes)) {
            // Typing only marks the row; "应用" stores it.
            connect(box, &QLineEdit::textEdited, this, [this, i] {
                m_positions[i].edited = true;
                updatePending();
            });
        }
    }

    // The background's clear button must be added first, because the next connect takes the first
    // entry to empty the path box.
    addClearButton(m_ui->BitBtn4, "BACKGROUND");
    addClearButton(m_ui->BitBtn1, "BTN_SET_IMG");
    addClearButton(m_ui->BitBtn2, "BTN_LOGIN_IMG");
    addClearButton(m_ui->BitBtn3, "BTN_CLOSE_IMG");
    connect(m_clearButtons.first(), &PictureClearButton::cleared, m_ui->edtLogo, &QLineEdit::clear);

    // "未应用" beside the background's path while its update waits for a commit.
    auto *grid = static_cast<QGridLayout *>(layout());
    // The path box is re-added to span columns 1 to 6, which leaves column 7 free for the pending
    // label.
    grid->removeWidget(m_ui->edtLogo);
    grid->addWidget(m_ui->edtLogo, 1, 1, 1, 6);
    m_pending = new QLabel(tr("Not applied"), this);
    m_pending->setObjectName(QStringLiteral("lblPending"));
    m_pending->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_pending->setVisible(false);
    grid->addWidget(m_pending, 1, 7);
    // The label also follows TDM's pending flag, which is set by an update run without a commit,
    // such as the background.
    connect(m_dm, &TDM::pendingChanged, this, &TLoginForm::updatePending);

    // "预览" left of "设计".
    m_previewButton = new QPushButton(tr("Preview"), this);
    m_previewButton->setObjectName(QStringLiteral("btnPreview"));
    m_previewButton->setToolTip(tr("Show the login window as it will look with what is stored"));
    // The spacer is moved to span columns 0 to 8 of row 11, so the preview button can take column
    // 9.
    grid->removeItem(m_ui->bottomSpacer);
    grid->addItem(m_ui->bottomSpacer, 11, 0, 1, 9);
    grid->addWidget(m_previewButton, 11, 9);
    connect(m_previewButton, &QPushButton::clicked, this, &TLoginForm::btnPreviewClick);

    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &TLoginForm::BitBtn4Click);
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, &TLoginForm::BitBtn5Click);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TLoginForm::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TLoginForm::BitBtn2Click);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &TLoginForm::BitBtn3Click);
    connect(m_ui->BitBtn6, &QPushButton::clicked, this, &TLoginForm::BitBtn6Click);
    // A radio button's handler runs when it becomes selected, also from code.
    connect(m_ui->rdBtnStd, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rdBtnStdClick();
    });
    connect(m_ui->rdbtnSha, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rdbtnShaClick();
    });
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::setDesigner(TLoginSetForm *designer)
{
    m_designer = designer;
    connect(designer, &TLoginSetForm::positionStored, this, &TLoginForm::showStored);
}

void TLoginForm::FormShow()
{
    // Loading failures are swallowed; the boxes keep what they show.
    try {
        m_dm->openSelect(QString::fromLatin1(SelectLogin));
        // Without row 1, the boxes and radio buttons keep what they show.
        if (!m_dm->selectHasRow())
            return;
        showPositions();
        const bool shaped = m_dm->selectInteger(QStringLiteral("bgflg")) == 1;
        QRadioButton *target = shaped ? m_ui->rdbtnSha : m_ui->rdBtnStd;
        // When the stored flag differs from the checked button, the signal is blocked so the radio
        // handler does not run, and writeStyle stores the flag as this page reads it. Any value
        // other than 1 becomes 0; for example, a stored 2 is written back as 0.
        if (!target->isChecked()) {
            {
                const QSignalBlocker blocker(target);
                target->setChecked(true);
            }
            writeStyle(shaped ? 1 : 0);
        }
    } catch (const std::exception &) {
    }
}

void TLoginForm::showPositions(bool keepEdited)
{
    for (PositionRow &row : m_positions) {
        if (keepEdited && row.edited)
            continue;
        const QStringList items = CommaText::split(m_dm->selectText(QString::fromLatin1(row.column)));
        // A stored value that does not split into four items leaves the row's boxes and size
        // untouched.
        if (items.size() != 4)
            continue;
        // Shown as stored, without a number test.
        for (int i = 0; i < row.boxes.size(); ++i)
            row.boxes.at(i)->setText(items.at(i));
        // Rows with two boxes show only Left and Top, so the stored width and height are kept in
        // size, and only when both parse as numbers.
        bool widthOk = false, heightOk = false;
        const QSize size(items.at(2).toInt(&widthOk), items.at(3).toInt(&heightOk));
        if (widthOk && heightOk)
            row.size = size;
    }
}

QRect TLoginForm::typedBounds(const PositionRow &row) const
{
    // Missing boxes fall back to the stored size: a two-box row typed as 30 and 40, with size
    // 121x24, gives QRect(30, 40, 121, 24).
    int values[4] = {0, 0, row.size.width(), row.size.height()};
    for (int i = 0; i < row.boxes.size(); ++i) {
        bool ok = false;
        // Spaces around the number are trimmed, so " 12 " is accepted, while "12px" or an empty
        // box throws.
        values[i] = row.boxes.at(i)->text().trimmed().toInt(&ok);
        if (!ok)
            throw Exception(tr("A position is a whole number of pixels, and \"%1\" is not one. "
                               "Correct the box; nothing was stored.")
                                .arg(row.boxes.at(i)->text()));
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

void TLoginForm::showStored(int control, const QRect &bounds)
{
    for (PositionRow &row : m_positions) {
        if (row.control != control)
            continue;
        // Only as many values as the row has boxes are shown. The size is kept for rows without
        // size boxes, and the row is no longer marked as edited.
        const int values[4] = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
        for (int i = 0; i < row.boxes.size(); ++i)
            row.boxes.at(i)->setText(QString::number(values[i]));
        row.size = bounds.size();
        row.edited = false;
    }
    updatePending();
}

bool TLoginForm::hasTypedPositions() const
{
    for (const PositionRow &row : m_positions) {
        if (row.edited)
            return true;
    }
    return false;
}

void TLoginForm::writeUnappliedChanges()
{
    // Every typed row is checked before anything is written.
    QVector<QPair<int, QRect>> typed;
    for (const PositionRow &row : qAsConst(m_positions)) {
        if (row.edited)
            typed << qMakePair(row.control, typedBounds(row));
    }
    // Each write shows its row as stored through the designer's positionStored.
    if (m_designer) {
        // Without a designer, the rows are checked but nothing is written, and they stay edited.
        for (const auto &t : qAsConst(typed))
            m_designer->storePosition(t.first, t.second, false);
    }
}

void TLoginForm::dropUnappliedChanges()
{
    // Only the typed marks are dropped: the boxes keep their text until the next read, and TDM's
    // pending update is not rolled back here.
    for (PositionRow &row : m_positions)
        row.edited = false;
    updatePending();
}

void TLoginForm::updatePending()
{
    m_pending->setVisible(m_dm->hasPendingChange() || hasTypedPositions());
}

void TLoginForm::addClearButton(QPushButton *browse, const char *column)
{
    m_clearButtons << new PictureClearButton(
        m_dm, browse, QStringLiteral("Update LOGIN_INFO Set %1 = :bico where id=:sid").arg(QLatin1String(column)),
        static_cast<QGridLayout *>(layout()), ClearColumn);
}

void TLoginForm::writeStyle(int flag)
{
    // The flag is bound as an integer to iFlg and committed at once, which also commits a
    // background waiting in the transaction.
    m_dm->updateColumn(QStringLiteral("Update LOGIN_INFO Set BGFLG = :iFlg where id=:sid"), QStringLiteral("iFlg"),
                       flag);
}

void TLoginForm::rdBtnStdClick()
{
    ErrorGuard::run([&] { writeStyle(0); });
}

void TLoginForm::rdbtnShaClick()
{
    ErrorGuard::run([&] { writeStyle(1); });
}

void TLoginForm::choosePicture(const PictureRow &row)
{
    ErrorGuard::run([&] {
        QByteArray blob;
        if (!PictureFile::choose(*m_openBmp, &blob))
            return;
        // The background passes commit as false, so its blob waits in the transaction; the button
        // pictures commit at once.
        m_dm->updateColumn(
            QStringLiteral("Update LOGIN_INFO Set %1 = :bico where id=:sid").arg(QLatin1String(row.column)),
            QStringLiteral("bico"), blob, !row.background);
        // The path shows only what was written; the background is still pending.
        if (row.background)
            m_ui->edtLogo->setText(m_openBmp->fileName());
        else
            ErrorBox::showInfo(QStringLiteral("成功！"));
    });
}

void TLoginForm::BitBtn4Click()
{
    choosePicture({"BACKGROUND", true});
}

void TLoginForm::BitBtn1Click()
{
    choosePicture({"BTN_SET_IMG", false});
}

void TLoginForm::BitBtn2Click()
{
    choosePicture({"BTN_LOGIN_IMG", false});
}

void TLoginForm::BitBtn3Click()
{
    choosePicture({"BTN_CLOSE_IMG", false});
}

void TLoginForm::BitBtn5Click()
{
    ErrorGuard::run([&] {
        // With no open transaction nothing waits: every other write committed when it ran.
        if (!hasTypedPositions() && !m_dm->inTransaction()) {
            ErrorBox::showInfo(tr("Nothing waits to be applied: every change on this page is stored already."));
            return;
        }
        // Typed rows are stored before the commit, so one commit covers them together with the
        // background; a bad number throws here and nothing is committed.
        writeUnappliedChanges();
        m_dm->commit();
        ErrorBox::showInfo(QStringLiteral("成功！"));
    });
}

void TLoginForm::btnPreviewClick()
{
    ErrorGuard::run([&] {
        // One preview window is created on first use, parented to the top-level window, and reused
        // on later clicks.
        if (!m_preview)
            m_preview = new TLoginPreview(window());
        // The preview reads the database with this connection's own name, password and user.
        m_preview->showLook(m_dm->databaseName(), m_dm->IBDB->paramValue(QStringLiteral("password")),
                            m_dm->IBDB->paramValue(QStringLiteral("user_name")));
    });
}

void TLoginForm::BitBtn6Click()
{
    // A failure before the designer opens is swallowed: it does not open.
    int bgflg = 0;
    try {
        // bgflg stays 0 when row 1 is missing.
        m_dm->openSelect(QString::fromLatin1(SelectLogin));
        if (m_dm->selectHasRow())
            bgflg = m_dm->selectInteger(QStringLiteral("bgflg"));
    } catch (const std::exception &) {
        return;
    }
    if (!m_designer)
        return;
    // exec blocks until the designer closes, so the read below sees what it stored.
    m_designer->prepare(bgflg);
    m_designer->exec();
    // The boxes show what is stored; rows typed and not yet applied keep their text.
    try {
        m_dm->openSelect(QString::fromLatin1(SelectLogin));
        if (m_dm->selectHasRow())
            showPositions(true);
    } catch (const std::exception &) {
    }
}
