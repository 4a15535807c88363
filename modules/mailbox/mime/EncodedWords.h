#pragma once

#include <QByteArray>

// The message layer's decoding of RFC 2047 encoded words in a raw header
// text, before DecodeHeaderText sees it. Well-formed words are decoded by
// KMime's codecs in their own charset, either letter case; the whitespace
// between two adjacent words goes, every other space stays. A text with a
// word this cannot decode (malformed, unknown charset) or with raw 8-bit
// bytes comes back unchanged, for DecodeHeaderText to handle as before.
namespace EncodedWords {

// UTF-8 when something was decoded, else the text as it came. The NUL and
// spam-tag rules of DecodeHeaderText apply to each space-separated segment
// that held a word.
QByteArray decode(const QByteArray &raw);

} // namespace EncodedWords
