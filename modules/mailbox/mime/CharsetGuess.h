#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// The charset of 8-bit text that names none (or names "us-ascii" over 8-bit
// bytes): UTF-8 when the bytes are valid UTF-8, else the answer of uchardet
// when it names a multi-byte charset. Any other answer is unsure (this
// uchardet reports no confidence): bytes that read as two-byte Chinese are
// GB18030, as the mailbox's users write Chinese; else a Windows or ISO 8859
// answer stands, and anything else is windows-1252.
namespace CharsetGuess {

// Never null.
QTextCodec *codecFor(const QByteArray &bytes);

// The codec for the bytes: a charset Qt knows is used as stated, with the
// guess for anything else (none, unknown, "us-ascii" over 8-bit bytes).
// Never null.
QTextCodec *codecFor(const QByteArray &bytes, const QByteArray &statedCharset);

// The bytes as text, read with codecFor(bytes, statedCharset).
QString toText(const QByteArray &bytes, const QByteArray &statedCharset = QByteArray());

// The charset an HTML document names in a <meta> element in its first
// kilobytes, empty when none.
QByteArray htmlMetaCharset(const QByteArray &html);

} // namespace CharsetGuess
