#include "LongBodyPresenter.h"

#include "WorkerWait.h"
#include "app/ErrorGuard.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "mime/MailPart.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>

namespace zaskar {

constexpr int LongBodyPresenter::FirstPartChars;
constexpr int LongBodyPresenter::PieceChars;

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
    connect(save, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { saveAsText(); }); });
    m_pieces.setInterval(0);
    connect(&m_pieces, &QTimer::timeout, this, &LongBodyPresenter::addPiece);
}

void LongBodyPresenter::show(const MailPart &part)
{
    QString text;
    WorkerWait::run([&] { text = part.text(); });
    show(text);
}

void LongBodyPresenter::show(const QString &text)
{
    m_pieces.stop();
    m_text = text;
    m_shown = pieceEnd(0, FirstPartChars);
    m_view->setPlainText(m_shown == m_text.size() ? m_text : m_text.left(m_shown));
    updateBar();
}

void LongBodyPresenter::clear()
{
    m_pieces.stop();
    m_text.clear();
    m_shown = 0;
    m_view->clear();
    m_bar->hide();
}

int LongBodyPresenter::pieceEnd(int from, int chars) const
{
    if (m_text.size() - from <= chars)
        return m_text.size();
    const int lineBreak = m_text.lastIndexOf(QLatin1Char('\n'), from + chars - 1);
    return lineBreak > from ? lineBreak + 1 : from + chars;
}

void LongBodyPresenter::showWhole()
{
    if (!complete())
        m_pieces.start();
    updateBar();
}

void LongBodyPresenter::addPiece()
{
    const int end = pieceEnd(m_shown, PieceChars);
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_text.mid(m_shown, end - m_shown));
    m_shown = end;
    if (complete())
        m_pieces.stop();
    updateBar();
}

void LongBodyPresenter::updateBar()
{
    if (m_text.size() <= FirstPartChars) {
        m_bar->hide();
        return;
    }
    const double megabytes = m_text.size() / 1048576.0;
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
    m_whole->setVisible(!complete() && !m_pieces.isActive());
    m_bar->show();
}

void LongBodyPresenter::saveAsText()
{
    const QString path = m_askPath ? m_askPath() : QString();
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    const QByteArray bytes = m_text.toUtf8();
    // Every step is checked: a full disk must not leave a short file behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(ErrorText::withCause(tr("The text could not be saved to %1.").arg(path), reason));
    }
}

} // namespace zaskar
