/*
 * Decodes raw header text into UTF-8 in two passes. tokenize cuts the text into encoded words,
 * already decoded from B or Q into bytes, and into runs of plain text and of whitespace. decode
 * then walks the tokens and joins adjacent words of one charset before wordsToUtf8 applies that
 * charset. Tokens are gathered into space-delimited segments, and each segment that held a word
 * passes through zaskar::ApplySegmentRules. Raw 8-bit text outside words goes through a codec that
 * CharsetGuess picks at most once per call.
 */
#include "mime/EncodedWords.h"

#include "mime/CharsetGuess.h"
#include "mime/DecodeEmail.h"
#include "settings/TextCodec.h"

#include <KCodecs>
#include <QList>
#include <QRegularExpression>
#include <QTextCodec>

namespace EncodedWords {

namespace {

struct Token
{
    enum Kind { Text, Word, Space } kind;
    QByteArray bytes;   // as sent; for a word, its decoded bytes
    QByteArray charset; // of a word, lower case
    QByteArray sent;    // of a word, as sent
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// charset (with an optional RFC 2231 language), encoding, text without
// "?" or whitespace.
const QRegularExpression &wordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("=\\?([^?\\s]+)\\?([bBqQ])\\?([^?\\s]*)\\?="));
    return pattern;
}

// Cuts text into alternating runs, so "a  b" gives Text "a", Space "  " and Text "b". These tokens
// leave charset and sent empty.
void appendText(QList<Token> &tokens, const QByteArray &text)
{
    int i = 0;
    while (i < text.size()) {
        const bool space = isSpace(text.at(i));
        int j = i;
        while (j < text.size() && isSpace(text.at(j)) == space)
            ++j;
        tokens.append({space ? Token::Space : Token::Text, text.mid(i, j - i), QByteArray(), QByteArray()});
        i = j;
    }
}

QByteArray decodePayload(char encoding, const QByteArray &payload)
{
    const char *name = (encoding == 'b' || encoding == 'B') ? "b" : "q";
    const KCodecs::Codec *codec = KCodecs::Codec::codecForName(name);
    // Without a KCodecs codec, the payload is left undecoded.
    return codec ? codec->decode(payload) : payload;
}

// The words of one charset standing side by side, decoded together.
QByteArray wordsToUtf8(const QByteArray &bytes, const QByteArray &charset, const QByteArray &sent)
{
    QTextCodec *codec = QTextCodec::codecForName(charset);
    if (codec)
        return codec->toUnicode(bytes).toUtf8();
    // For a charset Qt does not know, bytes that are valid UTF-8 are used as they are; otherwise
    // the words come back exactly as sent.
    return TextCodec::isValidUtf8(bytes) ? bytes : sent;
}

QList<Token> tokenize(const QByteArray &raw)
{
    // Latin-1 maps each byte to one character, so the match offsets used with raw.mid are byte
    // offsets.
    const QString text = QString::fromLatin1(raw);
    QList<Token> tokens;
    int done = 0;
    QRegularExpressionMatchIterator it = wordPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        appendText(tokens, raw.mid(done, match.capturedStart() - done));
        // The RFC 2231 language after "*" is dropped, so "UTF-8*en" becomes "utf-8".
        const QByteArray charset = match.captured(1).toLatin1().split('*').first().toLower();
        tokens.append({Token::Word, decodePayload(match.captured(2).at(0).toLatin1(), match.captured(3).toLatin1()),
                       charset, match.captured(0).toLatin1()});
        done = match.capturedEnd();
    }
    appendText(tokens, raw.mid(done));
    return tokens;
}

} // namespace

QByteArray decode(const QByteArray &raw, const QByteArray &context)
{
    bool ascii = true;
    for (const char c : raw)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Pure ASCII with no "=?" cannot change, so it is returned at once.
    if (ascii && !raw.contains("=?"))
        return raw;
    QTextCodec *rawCodec = nullptr;
    const QList<Token> tokens = tokenize(raw);

    QByteArray result;
    QByteArray segment;
    bool segmentHasWord = false;
    const auto endSegment = [&] {
        result += segmentHasWord ? zaskar::ApplySegmentRules(segment) : segment;
        segment.clear();
        segmentHasWord = false;
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.kind == Token::Text) {
            if (TextCodec::isValidUtf8(t.bytes)) {
                segment += t.bytes;
            } else {
                // The guess is made on the first text that is not valid UTF-8 and reused for the
                // rest.
                if (!rawCodec)
                    rawCodec = CharsetGuess::codecFor(context.isEmpty() ? raw : context);
                segment += rawCodec->toUnicode(t.bytes).toUtf8();
            }
            continue;
        }
        if (t.kind == Token::Space) {
            // Whitespace ends the segment, so the segment rules see only space-separated pieces,
            // and the whitespace itself is copied unchanged.
            endSegment();
            result += t.bytes;
            continue;
        }
        // A run of words of one charset, only whitespace between them.
        QByteArray bytes = t.bytes;
        QByteArray sent = t.sent;
        int last = i;
        // For "=?utf-8?B?5L2g?= =?utf-8?B?5aW9?=", both payloads join into six bytes that are
        // decoded once. sent gathers the words and the spaces between them; a space's own sent is
        // empty, so its bytes stand in.
        for (int j = i + 1; j < tokens.size(); ++j) {
            if (tokens.at(j).kind == Token::Space)
                continue;
            if (tokens.at(j).kind != Token::Word || tokens.at(j).charset != t.charset)
                break;
            bytes += tokens.at(j).bytes;
            for (int k = last + 1; k <= j; ++k)
                sent += tokens.at(k).sent.isEmpty() ? tokens.at(k).bytes : tokens.at(k).sent;
            last = j;
        }
        segment += wordsToUtf8(bytes, t.charset, sent);
        segmentHasWord = true;
        i = last;
        // The whitespace between this run and a following word goes too.
        int next = i + 1;
        while (next < tokens.size() && tokens.at(next).kind == Token::Space)
            ++next;
        // Setting i to next - 1 makes the loop's ++i land on the word. This skips the spaces and
        // keeps that word in the same segment. Spaces before plain text are left to end the
        // segment.
        if (next < tokens.size() && tokens.at(next).kind == Token::Word)
            i = next - 1;
    }
    // This flushes the last segment.
    endSegment();
    return result;
}

} // namespace EncodedWords
