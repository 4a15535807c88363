/*
 * Icon page: the user picks an .ico file, the page checks that it decodes, stores its bytes in
 * SYS_ICO and shows it at 32 pixels. FormShow shows the stored icon once, on the first showing.
 * The clear button gets the same update statement and, through its cleared signal, empties the
 * preview.
 */
#include "TicoForm.h"
#include "ui_TicoForm.h"

#include "app/ErrorGuard.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "PictureClearButton.h"
#include "pictures/PictureLoader.h"
#include "TDM.h"
#include "TOpenDialog.h"
#include "TextTrim.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>

namespace {
// Shared by the apply button and the clear button, so both write the same column.
const char UpdateIcon[] = "Update CLIENT_INFO Set SYS_ICO = :bico where id=:sid";
}

TicoForm::TicoForm(TDM *dm, QWidget *parent)
    : TPageForm(true, parent)
    , m_ui(new Ui::TicoForm)
    , m_dm(dm)
{
    m_ui->setupUi(this);
    // The filter is in "description|pattern" form; TOpenDialog turns it into dialog filters.
    m_openIco.reset(new TOpenDialog(this, QStringLiteral("图标 (*.ico)|*.ico"), QStringLiteral(".ico")));
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, &TicoForm::BitBtn5Click);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TicoForm::BitBtn1Click);

    // Relies on setupUi giving the page a grid layout; the preview goes to row 0, column 3.
    auto *grid = static_cast<QGridLayout *>(layout());
    m_imgIco = new QLabel(this);
    m_imgIco->setObjectName(QStringLiteral("imgIco"));
    // Four pixels more than the icon leave room for the frame: a 36 by 36 label around a 32 by 32
    // picture.
    m_imgIco->setFixedSize(IconSize + 4, IconSize + 4);
    m_imgIco->setAlignment(Qt::AlignCenter);
    m_imgIco->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(m_imgIco, 0, 3);
    m_clear = new PictureClearButton(m_dm, m_ui->BitBtn5, QString::fromLatin1(UpdateIcon), grid, 4);
    connect(m_clear, &PictureClearButton::cleared, m_imgIco, &QLabel::clear);
}

void TicoForm::FormShow()
{
    // Loading failures are swallowed: no icon shows.
    try {
        m_dm->openSelect(QStringLiteral("SELECT * FROM CLIENT_INFO where id=:sid"));
        if (m_dm->selectHasRow())
            showIcon(m_dm->selectBlob(QStringLiteral("SYS_ICO")));
    } catch (const std::exception &) {
    }
}

void TicoForm::showIcon(const QByteArray &bytes)
{
    // Cleared first, so an empty or undecodable blob leaves the label blank rather than showing
    // the previous icon.
    m_imgIco->clear();
    if (bytes.isEmpty())
        return;
    try {
        m_imgIco->setPixmap(PictureLoader::loadIcon(bytes).pixmap(IconSize, IconSize));
    } catch (const std::exception &) {
        // A stored icon that does not decode shows nothing.
    }
}

TicoForm::~TicoForm() = default;

void TicoForm::BitBtn5Click()
{
    ErrorGuard::run([&] {
        // Only fills the path box; nothing is stored until BitBtn1 is pressed.
        if (m_openIco->execute())
            m_ui->edtIco->setText(m_openIco->fileName());
    });
}

void TicoForm::BitBtn1Click()
{
    ErrorGuard::run([&] {
        const QString path = TextTrim::trim(m_ui->edtIco->text());
        if (path.isEmpty())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(ErrorText::withCause(
                tr("The icon file \"%1\" cannot be opened. Check that it exists and may be read.").arg(path),
                file.errorString()));
        const QByteArray bytes = file.readAll();
        // The column keeps the .ico file image, once it is known to be one.
        try {
            // Decoded only as a check, and the result is dropped; a failure becomes a message that
            // starts with the quoted path.
            PictureLoader::loadIcon(bytes);
        } catch (const std::exception &e) {
            throw Exception(QStringLiteral("\"%1\": %2").arg(path, Exception::messageOf(e)));
        }
        // Stores the bytes exactly as read from the file, not a re-encoded icon.
        m_dm->updateColumn(QString::fromLatin1(UpdateIcon), QStringLiteral("bico"), bytes);
        // The preview changes only after the update has succeeded.
        showIcon(bytes);
    });
}
