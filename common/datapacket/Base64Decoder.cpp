#include "datapacket/Base64Decoder.h"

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

// The value of an alphabet character at each place of a group, shifted into
// place; anything else (padding, whitespace, a stray character, a code past
// the table) sets the top byte, so one test after or-ing four entries finds it.
constexpr quint32 NotData = 0xFF000000;
constexpr std::array<quint32, 256> makePlaced(int shift)
{
    std::array<quint32, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c < 128 && Table[c] >= 0 ? quint32(Table[c]) << shift : NotData;
    return t;
}
constexpr std::array<quint32, 256> Placed0 = makePlaced(18), Placed1 = makePlaced(12), Placed2 = makePlaced(6),
                                   Placed3 = makePlaced(0);

inline unsigned code(QChar c)
{
    return c.unicode();
}
inline unsigned code(char c)
{
    return static_cast<unsigned char>(c);
}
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
    int i = 0;
    while (i < size) {
        // Whole groups of four alphabet characters, while no group is split:
        // the common case, four table reads and three bytes out.
        if (bits == 0 && m_pads == 0) {
            for (; i + 4 <= size; i += 4) {
                const unsigned c0 = code(text[i]), c1 = code(text[i + 1]), c2 = code(text[i + 2]),
                               c3 = code(text[i + 3]);
                if (sizeof(Char) > 1 && (c0 | c1 | c2 | c3) >= 256)
                    break;
                const quint32 group = Placed0[c0] | Placed1[c1] | Placed2[c2] | Placed3[c3];
                if (group & NotData)
                    break; // padding, whitespace or a stray character: one at a time below
                dst[0] = char(group >> 16);
                dst[1] = char(group >> 8);
                dst[2] = char(group);
                dst += 3;
            }
            if (i >= size)
                break;
        }
        const unsigned c = code(text[i++]);
        const signed char v = c < 128 ? Table[c] : Invalid;
        if (v >= 0) {
            if (m_pads) {
                m_valid = false; // data after padding
                break;
            }
            acc = (acc << 6) | quint32(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                *dst++ = char((acc >> bits) & 0xFF);
            }
        } else if (v == Pad) {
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
