#include "mime/MessageBody.h"

const QString &MessageBody::separator()
{
    static const QString line = QLatin1Char('\n') + QString(40, QLatin1Char('-')) + QLatin1Char('\n');
    return line;
}

MessageBody MessageBody::select(const MimeNode &root, const QList<MailPart> &parts)
{
    MessageBody body;
    body.m_pieces = piecesOf(root, parts);
    return body;
}

QList<MessageBody::Piece> MessageBody::piecesOf(const MimeNode &node, const QList<MailPart> &parts)
{
    if (node.part >= 0) {
        const MailPart &part = parts.at(node.part);
        if (part.kind() != MailPart::Kind::Text)
            return {};
        const QString text = part.text();
        if (text.trimmed().isEmpty())
            return {};
        Piece piece;
        if (part.isHtml()) {
            piece.html = text;
            piece.hasHtml = true;
        } else {
            piece.plain = text;
            piece.hasPlain = true;
        }
        return {piece};
    }
    if (node.type == "multipart/alternative")
        return alternativeOf(node, parts);
    QList<Piece> pieces;
    for (const MimeNode &child : node.children) {
        pieces += piecesOf(child, parts);
        // The rest of a delivery report is its status and the returned message.
        if (node.type == "multipart/report" && !pieces.isEmpty())
            break;
    }
    return pieces;
}

// The last alternative is the richest (RFC 2046 5.1.4).
QList<MessageBody::Piece> MessageBody::alternativeOf(const MimeNode &node, const QList<MailPart> &parts)
{
    QList<Piece> chosen;
    QList<Piece> plain;
    for (auto child = node.children.crbegin(); child != node.children.crend(); ++child) {
        // A calendar or enriched text beside them is no rendition the reader shows.
        if (child->part >= 0 && !parts.at(child->part).isHtml() && parts.at(child->part).contentType() != "text/plain")
            continue;
        const QList<Piece> pieces = piecesOf(*child, parts);
        if (pieces.isEmpty())
            continue;
        if (chosen.isEmpty())
            chosen = pieces;
        const bool allPlain = std::all_of(pieces.cbegin(), pieces.cend(), [](const Piece &p) { return !p.hasHtml; });
        if (allPlain) {
            plain = pieces;
            break;
        }
    }
    // An HTML alternative keeps its plain sibling for the switch.
    if (chosen.size() == 1 && chosen.first().hasHtml && !chosen.first().hasPlain && !plain.isEmpty()) {
        Piece merged = chosen.first();
        QStringList texts;
        for (const Piece &p : plain)
            texts << p.plain;
        merged.plain = texts.join(separator());
        merged.hasPlain = true;
        return {merged};
    }
    return chosen;
}

bool MessageBody::hasHtml() const
{
    return std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece &p) { return p.hasHtml; });
}

bool MessageBody::hasPlainText() const
{
    return std::all_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece &p) { return p.hasPlain; });
}

QString MessageBody::plainText() const
{
    QStringList texts;
    for (const Piece &p : m_pieces)
        texts << (p.hasPlain ? p.plain : p.html);
    return texts.join(separator());
}

QString MessageBody::html() const
{
    QStringList texts;
    for (const Piece &p : m_pieces)
        texts << (p.hasHtml ? p.html : QStringLiteral("<pre>") + p.plain.toHtmlEscaped() + QStringLiteral("</pre>"));
    return texts.join(QStringLiteral("<hr>"));
}
