/*
 * Decodes base64 text in pieces, from QChar or char input, and appends the bytes to a QByteArray.
 * The accumulator, bit count, padding count and validity flag are kept in members between feed
 * calls, so the text may be split anywhere, even inside a quartet. Once any call finds bad input,
 * every later call returns false without writing.
 */
#include "Base64Decoder.h"

#include <array>

namespace {
constexpr signed char Invalid = -1, Space = -2, Pad = -3;

constexpr std::array<signed char, 128> makeTable()
{
    std::array<signed char, 128> t{};
    for (auto &v : t)
        v = Invalid;
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<signed char>(i);
        t['a' + i] = static_cast<signed char>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<signed char>(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    t['='] = Pad;
    t[' '] = t['\t'] = t['\r'] = t['\n'] = Space;
    return t;
}
constexpr std::array<signed char, 128> Table = makeTable();

inline unsigned code(QChar c) { return c.unicode(); }
// Going through unsigned char keeps high bytes from turning negative, so they reach the c < 128
// test and count as invalid.
inline unsigned code(char c) { return static_cast<unsigned char>(c); }
} // namespace

template<typename Char>
bool Base64Decoder::feedChars(const Char *text, int size, QByteArray *out)
{
    if (!m_valid)
        return false;
    const int start = out->size();
    out->resize(start + size / 4 * 3 + 3);
    char *dst = out->data() + start;
    quint32 acc = m_acc;
    int bits = m_bits;
    for (int i = 0; i < size; ++i) {
        const unsigned c = code(text[i]);
        // Non-ASCII QChars fall outside the table and are rejected without indexing it.
        const signed char v = c < 128 ? Table[c] : Invalid;
        if (v >= 0) {
            // m_pads persists across calls, so a data character fed after an earlier call ended in
            // '=' still fails.
            if (m_pads) {
                m_valid = false; // data after padding
                break;
            }
            // Example, "TWE=": T=19 and W=22 give acc 1238 with 12 bits, so byte 1238>>4 = 77
            // ('M') is written. E=4 then gives 10 bits and byte 97 ('a'). The '=' only counts, so
            // the output is "Ma".
            acc = (acc << 6) | quint32(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                *dst++ = char((acc >> bits) & 0xFF);
            }
        } else if (v == Pad) {
            // One or two '=' are accepted; a third makes the input invalid.
            if (++m_pads > 2) {
                m_valid = false;
                break;
            }
        } else if (v != Space) {
            m_valid = false;
            break;
        }
    }
    m_acc = acc & 0xFFFF; // never more than 14 pending bits matter
    m_bits = bits;
    out->resize(int(dst - out->data()));
    return m_valid;
}

bool Base64Decoder::feed(const QChar *text, int size, QByteArray *out)
{
    return feedChars(text, size, out);
}

bool Base64Decoder::feed(const char *text, int size, QByteArray *out)
{
    return feedChars(text, size, out);
}
