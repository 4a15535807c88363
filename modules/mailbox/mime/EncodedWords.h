#pragma once

#include <QByteArray>

// The message layer's decoding of a raw header text, word by word (RFC 2047
// 6.1-6.2). Adjacent encoded words of one charset are joined before their
// charset is applied, so a character split across two comes out whole; the
// whitespace between adjacent words goes, every other space stays. A word
// in a charset Qt does not know is shown as UTF-8 when its bytes are valid
// UTF-8, else as it was sent; a malformed word stays as text. Raw 8-bit
// bytes are UTF-8 when valid, else in the charset CharsetGuess finds.
namespace EncodedWords {

// Always UTF-8. The NUL and spam-tag rules of DecodeHeaderText apply to
// each space-separated segment that held a word. context: more of the
// message (its head, its body's start) for guessing the charset of raw
// 8-bit bytes; the text itself when empty.
QByteArray decode(const QByteArray &raw, const QByteArray &context = QByteArray());

} // namespace EncodedWords
