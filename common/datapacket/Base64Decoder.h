#pragma once

#include <QByteArray>
#include <QChar>

// Base64 decoding in pieces, as text arrives: state carries over from one
// piece to the next, so a group of four characters may be split anywhere.
// Whitespace is skipped; any other character outside the alphabet, or data
// after padding, makes the text invalid for good.
class Base64Decoder
{
public:
    // Appends the bytes decoded from text to out; false once the text is invalid.
    bool feed(const QChar *text, int size, QByteArray *out);
    bool feed(const char *text, int size, QByteArray *out);
    bool valid() const { return m_valid; }

private:
    template<typename Char>
    bool feedChars(const Char *text, int size, QByteArray *out);

    quint32 m_acc = 0;
    int m_bits = 0;
    int m_pads = 0;
    bool m_valid = true;
};
