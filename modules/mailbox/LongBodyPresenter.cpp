/*
 * Shows a mail text body in a plain-text view without ever decoding it whole at once. show()
 * stores the decoded bytes and a codec, and showBytes() puts the first piece into the view.
 * showWhole() starts a zero-interval timer whose addPiece() appends one piece per tick through a
 * decoder that keeps its state from piece to piece. saveAsText() walks the same pieces with a
 * fresh decoder. m_end and m_shown are byte offsets into m_bytes that pieceEnd(), complete() and
 * updateBar() all share.
 */
#include "LongBodyPresenter.h"

#include "WorkerWait.h"
#include "app/ErrorGuard.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "app/SafeFileWriter.h"
#include "mime/MailPart.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCodec>
#include <QTextCursor>

namespace zaskar {

// Out-of-class definitions of the static constexpr members, which C++ before C++17 needs if they
// are odr-used.
constexpr int LongBodyPresenter::FirstPartBytes;
constexpr int LongBodyPresenter::PieceBytes;

namespace {

// A line break byte may stand for itself in the codec: the pieces are cut
// after one. Wide encodings (UTF-16, UTF-32) are converted whole.
bool asciiCompatible(const QTextCodec *codec)
{
    const int mib = codec->mibEnum();
    return !(mib >= 1013 && mib <= 1019) && mib != 1000 && mib != 1001;
}

} // namespace

// m_bar is created without a parent and gets one when insertWidget puts it into the layout.
LongBodyPresenter::LongBodyPresenter(QPlainTextEdit *view, QBoxLayout *layout, int index, AskPath askPath,
                                     QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_bar(new QWidget)
    , m_label(new QLabel(m_bar))
    , m_whole(new QPushButton(tr("Show the whole text"), m_bar))
    , m_askPath(std::move(askPath))
{
    m_bar->setObjectName(QStringLiteral("LongBodyBar"));
    m_whole->setObjectName(QStringLiteral("ShowWholeText"));
    auto save = new QPushButton(tr("Save as text..."), m_bar);
    save->setObjectName(QStringLiteral("SaveAsText"));
    auto row = new QHBoxLayout(m_bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
    row->addWidget(m_whole);
    row->addWidget(save);
    layout->insertWidget(index, m_bar);
    m_bar->hide();
    connect(m_whole, &QPushButton::clicked, this, &LongBodyPresenter::showWhole);
    // saveAsText throws Exception when writing fails, so the click runs it inside ErrorGuard::run
    // rather than letting the exception leave the slot.
    connect(save, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { saveAsText(); }); });
    // An interval of 0 fires once per turn of the event loop, so user input is handled between two
    // pieces.
    m_pieces.setInterval(0);
    connect(&m_pieces, &QTimer::timeout, this, &LongBodyPresenter::addPiece);
}

LongBodyPresenter::~LongBodyPresenter() = default;

void LongBodyPresenter::show(const MailPart &part)
{
    // Stopping first keeps a fill still running for the previous text from carrying on into this
    // one.
    m_pieces.stop();
    QByteArray bytes;
    QTextCodec *codec = nullptr;
    WorkerWait::run([&] {
        bytes = part.decodedContent();
        codec = part.textCodec(bytes);
        // Pieces are cut after a '\n' byte, which only works when that byte is a line break in the
        // encoding. Other encodings are decoded to text by the part and re-encoded as UTF-8.
        if (!asciiCompatible(codec)) {
            bytes = part.text().toUtf8();
            codec = QTextCodec::codecForName("UTF-8");
        }
    });
    showBytes(std::move(bytes), codec);
}

void LongBodyPresenter::show(const QString &text)
{
    m_pieces.stop();
    showBytes(text.toUtf8(), QTextCodec::codecForName("UTF-8"));
}

void LongBodyPresenter::showBytes(QByteArray bytes, QTextCodec *codec)
{
    m_bytes = std::move(bytes);
    m_codec = codec;
    m_end = m_bytes.size();
    // Line breaks at the end are no lines of the text.
    while (m_end > 0 && (m_bytes.at(m_end - 1) == '\n' || m_bytes.at(m_end - 1) == '\r'))
        --m_end;
    // One decoder serves every piece in the view, so a multi-byte character split at a cut without
    // a line break is completed by the next piece.
    m_decoder.reset(m_codec->makeDecoder());
    m_shown = pieceEnd(0, FirstPartBytes);
    m_view->setPlainText(decode(*m_decoder, 0, m_shown));
    updateBar();
}

void LongBodyPresenter::clear()
{
    m_pieces.stop();
    m_bytes.clear();
    m_decoder.reset();
    m_end = m_shown = 0;
    m_view->clear();
    m_bar->hide();
}

// Example with m_end 3,000,000, from 0 and bytes 1,048,576: if the last '\n' at or before offset
// 1,048,575 sits at 1,048,000, the piece ends at 1,048,001. With no '\n' inside the range, the cut
// falls at exactly from + bytes.
int LongBodyPresenter::pieceEnd(int from, int bytes) const
{
    if (m_end - from <= bytes)
        return m_end;
    // Searches backwards only from the last byte the piece may hold, so the result never exceeds
    // from + bytes.
    const int lineBreak = m_bytes.lastIndexOf('\n', from + bytes - 1);
    return lineBreak >= from ? lineBreak + 1 : from + bytes;
}

QString LongBodyPresenter::decode(QTextDecoder &decoder, int from, int end) const
{
    QString text = decoder.toUnicode(m_bytes.constData() + from, end - from);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

void LongBodyPresenter::showWhole()
{
    if (!complete())
        m_pieces.start();
    updateBar();
}

void LongBodyPresenter::addPiece()
{
    const int end = pieceEnd(m_shown, PieceBytes);
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(decode(*m_decoder, m_shown, end));
    m_shown = end;
    if (complete())
        m_pieces.stop();
    updateBar();
}

void LongBodyPresenter::updateBar()
{
    // A text no longer than the first part was shown whole by showBytes, so no bar is needed.
    if (m_end <= FirstPartBytes) {
        m_bar->hide();
        return;
    }
    const double megabytes = m_end / 1048576.0;
    if (complete())
        m_label->setText(tr("The whole text (%1 MB) is shown.").arg(megabytes, 0, 'f', 1));
    else if (m_pieces.isActive())
        m_label->setText(tr("Adding the rest of the text: %1 of %2 MB...")
                             .arg(m_shown / 1048576.0, 0, 'f', 1)
                             .arg(megabytes, 0, 'f', 1));
    else
        m_label->setText(tr("The text is long (%1 MB); the first %2 MB are shown.")
                             .arg(megabytes, 0, 'f', 1)
                             .arg(m_shown / 1048576.0, 0, 'f', 1));
    // The button is offered only while part of the text is missing and no fill is already running.
    m_whole->setVisible(!complete() && !m_pieces.isActive());
    m_bar->show();
}

void LongBodyPresenter::saveAsText()
{
    // Without a codec no text has been shown, so nothing is asked or written.
    const QString path = m_codec && m_askPath ? m_askPath() : QString();
    if (path.isEmpty())
        return;
    SafeFileWriter file(path);
    bool written = file.open();
    // A piece at a time: the whole text is never held as characters.
    std::unique_ptr<QTextDecoder> decoder(m_codec->makeDecoder());
    for (int from = 0; written && from < m_end;) {
        const int end = pieceEnd(from, PieceBytes);
        const QByteArray utf8 = decode(*decoder, from, end).toUtf8();
        written = file.write(utf8);
        from = end;
    }
    // Every step is checked: a full disk must not leave a short file behind.
    if (!written || !file.commit()) {
        // The reason is read before cancel discards the file.
        const QString reason = file.errorString();
        file.cancel();
        throw Exception(ErrorText::withCause(tr("The text could not be saved to %1.").arg(path), reason));
    }
}

} // namespace zaskar
