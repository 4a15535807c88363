/*
 * A module form built on the tool bar. The rights list and the parameters from ModuleState are
 * applied each time the form is shown from code. upload sends the chosen file base64-encoded
 * through the invoker's UpFile and remembers the name it was saved under on the server.
 * removeUploaded deletes that name with DeleteFile. Every outcome is written to the result label
 * through report. BusyGuard marks the form busy and disabled for the duration of each server call.
 */
#include "TemplateForm.h"

#include "EntryPoints.h"
#include "app/Exception.h"
#include "base/ApplyRights.h"
#include "base/ModuleState.h"
#include "soap/HTTPRIO.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace moduletemplate {

namespace {
// Where the server keeps this module's files, below its upload directory.
const char SaveDir[] = "module-template";
// Larger files are refused before anything is read or sent.
constexpr qint64 MaxUploadBytes = qint64(16) * 1024 * 1024;

// A server call handles window events while it waits; Brastel must not
// release the module (and unmap this code) until it has returned.
class BusyGuard
{
public:
    // The guard lives on the stack, so its destructor clears the busy property and re-enables the
    // form even when the call throws.
    explicit BusyGuard(QWidget *form)
        : m_form(form)
    {
        m_form->setProperty(EntryPoints::BusyProperty, true);
        m_form->setEnabled(false);
    }
    ~BusyGuard()
    {
        m_form->setEnabled(true);
        m_form->setProperty(EntryPoints::BusyProperty, false);
    }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    QWidget *m_form;
};
} // namespace

// The widgets are created without a parent and become Panel1's children once the layout below
// holds them.
TemplateForm::TemplateForm(QWidget *parent)
    : TDllForm(parent)
    , m_parameters(new QLabel)
    , m_file(new QLineEdit)
    , m_result(new QLabel)
{
    m_parameters->setObjectName(QStringLiteral("lblParameters"));
    m_file->setObjectName(QStringLiteral("edFile"));
    m_result->setObjectName(QStringLiteral("lblResult"));
    m_result->setWordWrap(true);
    auto browse = new QPushButton(tr("Choose..."));
    browse->setObjectName(QStringLiteral("btnChoose"));

    auto fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);
    auto layout = new QFormLayout(Panel1());
    layout->addRow(tr("Parameters:"), m_parameters);
    layout->addRow(tr("File:"), fileRow);
    layout->addRow(m_result);

    // The tool bar's buttons stay hidden until the rights list names them.
    BtnNew()->setText(tr("Upload"));
    BtnDelete()->setText(tr("Delete"));
    connect(browse, &QPushButton::clicked, this, &TemplateForm::chooseFile);
    connect(BtnNew(), &QToolButton::clicked, this, &TemplateForm::upload);
    connect(BtnDelete(), &QToolButton::clicked, this, &TemplateForm::removeUploaded);
}

void TemplateForm::showEvent(QShowEvent *event)
{
    TDllForm::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // They skip the rights and parameters step.
    if (event->spontaneous())
        return;
    const tremlin::ModuleState &state = tremlin::ModuleState::instance();
    tremlin::ApplyRights(state.rightsList(), this);
    // "md_id=12", "baseUrl=http://..."; the list is Brastel's, read only.
    m_parameters->setText(state.parameterList() ? state.parameterList()->join(QStringLiteral("; ")) : QString());
}

void TemplateForm::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("File to upload"));
    if (!file.isEmpty())
        m_file->setText(file);
}

void TemplateForm::upload()
{
    THTTPRIO *invoker = tremlin::ModuleState::instance().invoker();
    QFile file(m_file->text());
    if (!invoker) {
        report(tr("No application server was given to this module."));
        return;
    }
    // A path that does not exist gives size 0 and passes this check, then fails at open. Example:
    // the limit is 16777216 bytes, and MaxUploadBytes >> 20 prints as 16.
    if (file.size() > MaxUploadBytes) {
        report(tr("%1 is larger than %2 MB; it is not sent.").arg(file.fileName()).arg(MaxUploadBytes >> 20));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report(tr("%1 cannot be read: %2").arg(file.fileName(), file.errorString()));
        return;
    }
    // The whole file is read into memory and sent as base64 text, so a 16 MB file is sent as about
    // 21.3 MB of text.
    const QString content = QString::fromLatin1(file.readAll().toBase64());
    QString name = QFileInfo(file).fileName();
    const BusyGuard busy(this);
    try {
        if (invoker->UpFile(content, QLatin1String(SaveDir), name)) {
            // Set only after the server accepts the file, so a refused or failed send keeps the
            // previous name.
            m_uploaded = QLatin1String(SaveDir) + QLatin1Char('/') + name;
            report(tr("Sent as %1.").arg(m_uploaded));
        } else {
            report(tr("The server did not take the file."));
        }
    } catch (const std::exception &e) {
        report(tr("Sending failed: %1").arg(Exception::messageOf(e)));
    }
}

void TemplateForm::removeUploaded()
{
    THTTPRIO *invoker = tremlin::ModuleState::instance().invoker();
    if (!invoker || m_uploaded.isEmpty()) {
        report(tr("Nothing was sent yet."));
        return;
    }
    const BusyGuard busy(this);
    try {
        if (invoker->DeleteFile(m_uploaded))
            report(tr("%1 deleted on the server.").arg(m_uploaded));
        else
            report(tr("%1 was no longer on the server.").arg(m_uploaded));
        // Cleared after either answer but not after an exception, so a failed delete can be tried
        // again.
        m_uploaded.clear();
    } catch (const std::exception &e) {
        report(tr("Deleting failed: %1").arg(Exception::messageOf(e)));
    }
}

void TemplateForm::report(const QString &text)
{
    m_result->setText(text);
}

} // namespace moduletemplate
