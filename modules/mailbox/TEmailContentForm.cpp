#include "TEmailContentForm.h"

#include "LongBodyPresenter.h"
#include "mime/DecodeEmail.h"
#include "SaveFolder.h"
#include "app/ErrorGuard.h"
#include "widgets/FileDialogFilter.h"
#include "settings/TextCodec.h"
#include "ui_TEmailContentForm.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

namespace zaskar {

namespace {

TEmailContentForm::SaveDialogHook &saveDialogHook()
{
    static TEmailContentForm::SaveDialogHook hook;
    return hook;
}

QString upperAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return out;
}

} // namespace

void TEmailContentForm::setSaveDialogHook(SaveDialogHook hook)
{
    saveDialogHook() = std::move(hook);
}

TEmailContentForm::TEmailContentForm(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TEmailContentForm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("EmailContentForm"));
    m_ui->lvMessageParts->setColumnWidth(0, 150);
    m_ui->lvMessageParts->setColumnWidth(1, 150);
    m_ui->lvMessageParts->setColumnHidden(1, true); // list style: captions only
    m_ui->Button1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Caption labels show their whole text, whatever the font's width.
    for (QLabel *caption : m_ui->Panel3->findChildren<QLabel *>(QRegularExpression(QStringLiteral("Caption$"))))
        caption->adjustSize();
    // Palettes, not style sheets: a style sheet would drop the form's font.
    QPalette header = m_ui->Panel3->palette();
    header.setColor(QPalette::Window, QColor(211, 221, 202));
    m_ui->Panel3->setPalette(header);
    for (QLabel *label : valueLabels()) {
        // A header is text: as markup it could name pictures that are loaded.
        label->setTextFormat(Qt::PlainText);
        QPalette maroon = label->palette();
        maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
        label->setPalette(maroon);
    }
    m_ui->RzSplitter1->setHotSpotDirection(TRzSplitter::HotSpotDirection::Second);
    m_ui->RzSplitter1->setFixedPane(1);
    m_ui->RzSplitter1->setHandleWidth(7);
    m_ui->RzSplitter1->setPosition(682);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TEmailContentForm::Button1Click);
    m_bodySwitch = new QToolButton(m_ui->RzToolbar1);
    m_bodySwitch->setObjectName(QStringLiteral("BtnBodyView"));
    m_bodySwitch->setAutoRaise(true);
    m_bodySwitch->hide();
    m_ui->toolbarLayout->insertWidget(m_ui->toolbarLayout->count() - 1, m_bodySwitch);
    connect(m_bodySwitch, &QToolButton::clicked, this, &TEmailContentForm::switchBody);
    m_longBody = new LongBodyPresenter(
        m_ui->Memo1, m_ui->bottomBottomLayout, 0,
        [this] {
            SaveRequest request;
            request.fileName = tr("message") + QStringLiteral(".txt");
            request.defaultExt = QStringLiteral(".txt");
            request.filter = tr("Text files") + QStringLiteral("|*.txt");
            return saveDialogHook() ? saveDialogHook()(this, request) : runSaveDialog(this, request);
        },
        this);

    // The module has no main window of its own: centre on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

TEmailContentForm::~TEmailContentForm()
{
    delete m_ui;
}

QList<QLabel *> TEmailContentForm::valueLabels() const
{
    return {m_ui->From, m_ui->Recipients, m_ui->Cc,      m_ui->Subject,
            m_ui->Date, m_ui->Priority,   m_ui->Receipt, m_ui->Organization};
}

void TEmailContentForm::Prepare()
{
    setWindowTitle(QStringLiteral("阅读邮件"));
    m_longBody->clear();
    m_ui->HtmlBody->clearHtml();
    m_ui->pnlBody->setCurrentWidget(m_ui->Memo1);
    m_bodySwitch->hide();
    m_ui->lvMessageParts->clear();
    for (QLabel *label : valueLabels())
        label->clear();
    m_ui->pnlAttachments->hide();
}

void TEmailContentForm::FillHeaders()
{
    // The message layer decodes headers word by word into UTF-8.
    m_ui->From->setText(TextCodec::toDisplay(m_msg.fromText()));
    m_ui->Recipients->setText(TextCodec::toDisplay(m_msg.toText()));
    m_ui->Cc->setText(TextCodec::toDisplay(m_msg.ccText()));
    m_ui->Subject->setText(TextCodec::toDisplay(m_msg.subject()));
    const QDateTime date = m_msg.date();
    m_ui->Date->setText(date.isValid() ? QLocale().toString(date, QStringLiteral("dd MMM yyyy HH:mm:ss")) : QString());
    m_ui->Priority->setText(QString::number(m_msg.priority()));
    m_ui->Receipt->setText(TextCodec::toDisplay(m_msg.receiptRecipient()));
    m_ui->Organization->setText(TextCodec::toDisplay(m_msg.organization()));
    // The right column sizes itself to its text.
    for (QLabel *label : {m_ui->Date, m_ui->Priority, m_ui->Receipt, m_ui->Organization})
        label->adjustSize();
}

void TEmailContentForm::FillBody()
{
    // Which text is the body is the message layer's choice; every part
    // listed for saving gets a row, an inline text with a name too.
    const QList<MailPart> &parts = m_msg.parts();
    for (int i = 0; i < parts.size(); ++i) {
        const MailPart &part = parts.at(i);
        if (part.isAttachment()) {
            m_ui->pnlAttachments->show();
            auto *row = new QTreeWidgetItem(m_ui->lvMessageParts);
            // A part without a name (a bounce's report, say) still needs a visible row.
            const QString type = QString::fromLatin1(part.contentType());
            row->setText(0, part.fileName().isEmpty() ? type : DecodeHeaderDisplay(part.fileName()));
            row->setText(1, type);
            // Each row saves its own part, whatever its name.
            row->setData(0, Qt::UserRole, i);
        }
    }
    const MessageBody &body = m_msg.body();
    // A plain body that is one part's text goes to the view a piece at a time.
    if (const MailPart *plain = body.plainPart())
        m_longBody->show(*plain);
    else if (!body.hasHtml() || body.hasPlainText())
        m_longBody->show(body.plainText());
    if (body.hasHtml())
        m_ui->HtmlBody->showHtml(body.html(), MessageResources(m_msg));
    showBody(body.hasHtml());
    if (m_ui->lvMessageParts->topLevelItemCount() == 0)
        m_ui->RzSplitter1->collapse();
}

void TEmailContentForm::showBody(bool html)
{
    const MessageBody &body = m_msg.body();
    m_ui->pnlBody->setCurrentWidget(html ? static_cast<QWidget *>(m_ui->HtmlBody) : m_ui->Memo1);
    // The other rendition of an alternative is one click away.
    m_bodySwitch->setVisible(body.hasHtml() && body.hasPlainText());
    m_bodySwitch->setText(html ? tr("Plain text") : tr("HTML"));
    m_bodySwitch->setToolTip(html ? tr("Show the plain-text version of this message")
                                  : tr("Show the HTML version of this message"));
}

void TEmailContentForm::switchBody()
{
    showBody(m_ui->pnlBody->currentWidget() != m_ui->HtmlBody);
}

int TEmailContentForm::FindAttachment(const QString &name) const
{
    const QString wanted = upperAscii(name);
    const QList<MailPart> &parts = m_msg.parts();
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isAttachment() && upperAscii(DecodeHeaderDisplay(parts.at(i).fileName())) == wanted)
            return i;
    }
    return -1;
}

QString TEmailContentForm::safeFileName(const QString &name)
{
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    QString out;
    for (const QChar c : base) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out += c;
    }
    out = out.trimmed();
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out.clear();
    return out;
}

void TEmailContentForm::Button1Click()
{
    ErrorGuard::run([this] { saveSelected(); });
}

void TEmailContentForm::saveSelected()
{
    QTreeWidget *list = m_ui->lvMessageParts;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = list->topLevelItem(row);
        if (!item->isSelected())
            continue;
        bool ok = false;
        const int index = item->data(0, Qt::UserRole).toInt(&ok);
        if (!ok || index < 0 || index >= m_msg.parts().size())
            continue;
        const MailPart &part = m_msg.parts().at(index);
        SaveRequest request;
        request.fileName = safeFileName(DecodeHeaderDisplay(part.fileName()));
        const int dot = request.fileName.lastIndexOf(QLatin1Char('.'));
        request.defaultExt = dot >= 0 ? request.fileName.mid(dot) : QString();
        request.filter = QStringLiteral("所有文件|*.*|*") + request.defaultExt + QStringLiteral("|*")
                         + request.defaultExt;
        request.folder = SaveFolder::initial();
        const QString path = saveDialogHook() ? saveDialogHook()(this, request) : runSaveDialog(this, request);
        if (path.isEmpty())
            continue;
        part.saveTo(path);
        SaveFolder::remember(path);
    }
}

QString TEmailContentForm::runSaveDialog(QWidget *parent, const SaveRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(FileDialogFilter::nameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultExt.mid(1));
    dialog.setDirectory(request.folder);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace zaskar
