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
    // One HTML document: HTML pieces as sent, plain pieces escaped, joined
    // by a rule.
    QString html() const;

private:
    struct Piece
    {
        QString plain;
        QString html;
        bool hasPlain = false;
        bool hasHtml = false;
    };
    static QList<Piece> piecesOf(const MimeNode &node, const QList<MailPart> &parts);
    static QList<Piece> alternativeOf(const MimeNode &node, const QList<MailPart> &parts);

    QList<Piece> m_pieces;
};
