#include "mime/EncodedWords.h"

#include "mime/DecodeEmail.h"

#include <KCodecs>
#include <QList>
#include <QRegularExpression>
#include <QTextCodec>

namespace EncodedWords {

namespace {

struct Token
{
    enum Kind { Text, Word, Space } kind;
    QByteArray bytes; // decoded (UTF-8) for a word
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// charset (with an optional RFC 2231 language), encoding, text without
// "?" or whitespace.
const QRegularExpression &wordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("=\\?[^?\\s]+\\?[bBqQ]\\?[^?\\s]*\\?="));
    return pattern;
}

void appendText(QList<Token> &tokens, const QByteArray &text)
{
    int i = 0;
    while (i < text.size()) {
        const bool space = isSpace(text.at(i));
        int j = i;
        while (j < text.size() && isSpace(text.at(j)) == space)
            ++j;
        tokens.append({space ? Token::Space : Token::Text, text.mid(i, j - i)});
        i = j;
    }
}

} // namespace

QByteArray decode(const QByteArray &raw)
{
    if (!raw.contains("=?"))
        return raw;
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return raw;
    }

    const QString text = QString::fromLatin1(raw);
    QList<Token> tokens;
    int done = 0;
    for (int at = raw.indexOf("=?"); at >= 0; at = raw.indexOf("=?", done)) {
        const QRegularExpressionMatch match = wordPattern().match(text, at, QRegularExpression::NormalMatch,
                                                                  QRegularExpression::AnchoredMatchOption);
        if (!match.hasMatch())
            return raw;
        // A charset nobody here knows would come out as some other charset's text.
        const QByteArray word = raw.mid(at, match.capturedLength());
        const QByteArray charset = word.mid(2, word.indexOf('?', 2) - 2).split('*').first();
        if (!QTextCodec::codecForName(charset))
            return raw;
        QByteArray usedCharset;
        const QString decoded = KCodecs::decodeRFC2047String(word, &usedCharset);
        appendText(tokens, raw.mid(done, at - done));
        tokens.append({Token::Word, decoded.toUtf8()});
        done = match.capturedEnd();
    }
    appendText(tokens, raw.mid(done));

    QByteArray result;
    QByteArray segment;
    bool segmentHasWord = false;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.kind != Token::Space) {
            segment += t.bytes;
            segmentHasWord = segmentHasWord || t.kind == Token::Word;
            continue;
        }
        const bool betweenWords = i > 0 && i + 1 < tokens.size() && tokens.at(i - 1).kind == Token::Word
                                  && tokens.at(i + 1).kind == Token::Word;
        if (betweenWords)
            continue;
        result += segmentHasWord ? zaskar::ApplySegmentRules(segment) : segment;
        result += t.bytes;
        segment.clear();
        segmentHasWord = false;
    }
    result += segmentHasWord ? zaskar::ApplySegmentRules(segment) : segment;
    return result;
}

} // namespace EncodedWords
