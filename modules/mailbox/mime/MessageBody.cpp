#include "mime/MessageBody.h"

#include <algorithm>

namespace {

// Without decoding it to characters: a large plain body is decoded only
// when it is shown, a piece at a time.
bool isBlank(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    });
}

} // namespace

const QString &MessageBody::separator()
{
    static const QString line = QLatin1Char('\n') + QString(40, QLatin1Char('-')) + QLatin1Char('\n');
    return line;
}

MessageBody MessageBody::select(const MimeNode &root, const QList<MailPart> &parts)
{
    MessageBody body;
    body.m_pieces = piecesOf(root, parts);
    body.m_parts = parts;
    return body;
}

QList<MessageBody::Piece> MessageBody::piecesOf(const MimeNode &node, const QList<MailPart> &parts)
{
    if (node.part >= 0) {
        const MailPart &part = parts.at(node.part);
        if (part.kind() != MailPart::Kind::Text)
            return {};
        Piece piece;
        if (part.isHtml()) {
            piece.html = part.text();
            if (piece.html.trimmed().isEmpty())
                return {};
            piece.hasHtml = true;
        } else {
            if (isBlank(part.decodedContent()))
                return {};
            piece.part = node.part;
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
            texts << plainOf(p, parts);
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

QString MessageBody::plainOf(const Piece &piece, const QList<MailPart> &parts)
{
    return piece.part >= 0 ? parts.at(piece.part).text() : piece.plain;
}

QString MessageBody::plainText() const
{
    QStringList texts;
    for (const Piece &p : m_pieces)
        texts << (p.hasPlain ? plainOf(p, m_parts) : p.html);
    return texts.join(separator());
}

const MailPart *MessageBody::plainPart() const
{
    if (m_pieces.size() != 1 || m_pieces.first().part < 0)
        return nullptr;
    return &m_parts.at(m_pieces.first().part);
}

QString MessageBody::html() const
{
    QStringList texts;
    for (const Piece &p : m_pieces)
        texts << (p.hasHtml ? p.html
                            : QStringLiteral("<pre>") + plainOf(p, m_parts).toHtmlEscaped() + QStringLiteral("</pre>"));
    return texts.join(QStringLiteral("<hr>"));
}
