#pragma once

#include "mime/MailPart.h"
#include "mime/MimeNode.h"

#include <QList>
#include <QString>

// What the reader shows as the text of a message. multipart/alternative:
// the last alternative that can be shown (HTML, rendered safely, else
// plain text), its plain-text sibling kept for a switch; multipart/report:
// its first part; every other multipart: its inline text parts in order,
// empty ones skipped, joined by a separator line.
class MessageBody
{
public:
    static const QString &separator(); // between two plain-text pieces

    static MessageBody select(const MimeNode &root, const QList<MailPart> &parts);

    bool isEmpty() const { return m_pieces.isEmpty(); }
    // Some piece is HTML: the body is shown rendered.
    bool hasHtml() const;
    // Every piece has plain text: the user may switch to it.
    bool hasPlainText() const;
    // Plain text of each piece (an HTML-only piece as its source).
    QString plainText() const;
    // The one part whose text is the whole plain text, when there is such a
    // part: a reader can then take a large body a piece at a time instead of
    // as one string. Null otherwise.
    const MailPart *plainPart() const;
    // One HTML document: HTML pieces as sent, plain pieces escaped, joined
    // by a rule.
    QString html() const;

private:
    struct Piece
    {
        int part = -1; // a plain piece that is this part's whole text, decoded when asked
        QString plain; // otherwise
        QString html;
        bool hasPlain = false;
        bool hasHtml = false;
    };
    static QList<Piece> piecesOf(const MimeNode &node, const QList<MailPart> &parts);
    static QList<Piece> alternativeOf(const MimeNode &node, const QList<MailPart> &parts);
    static QString plainOf(const Piece &piece, const QList<MailPart> &parts);

    QList<Piece> m_pieces;
    QList<MailPart> m_parts; // shared with the message's, for the texts decoded when asked
};
