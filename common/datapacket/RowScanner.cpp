#include "datapacket/RowScanner.h"

#include <QTextCodec>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

inline bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Names from "xml" on are reserved (xmlns declares a namespace and is no attribute).
inline bool isReserved(const char *name, int size)
{
    return size >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
}

// Whether a byte of an attribute value needs a look: a quote, '<', '&', a
// control character or a byte of a multi-byte UTF-8 sequence.
inline bool needsLook(uchar c)
{
    return c == '"' || c == '\'' || c == '<' || c == '&' || c < 0x20 || c >= 0x80;
}

// The first byte from p on that needs a look, or end. Values are mostly
// Base64 text of BLOBs, so whole blocks of 16 bytes are tested at once.
const char *skipPlain(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''), less = _mm_set1_epi8('<'),
                  amp = _mm_set1_epi8('&'), space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Signed: bytes from 0x80 on are negative, so one test takes controls and non-ASCII.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, apostrophe),
                                                      _mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, amp))));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && !needsLook(uchar(*p)))
        ++p;
    return p;
}

inline bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Replaces the entity and character references in text; false on any other use of '&'.
bool expandReferences(QString *text)
{
    QString out;
    out.reserve(text->size());
    const QChar *p = text->constData();
    const QChar *const end = p + text->size();
    while (p < end) {
        if (*p != QLatin1Char('&')) {
            out.append(*p++);
            continue;
        }
        const QChar *semi = p + 1;
        while (semi < end && semi - p <= 12 && *semi != QLatin1Char(';'))
            ++semi;
        if (semi >= end || *semi != QLatin1Char(';'))
            return false;
        const QStringView ref(p + 1, semi - p - 1);
        if (ref == QLatin1String("amp"))
            out.append(QLatin1Char('&'));
        else if (ref == QLatin1String("lt"))
            out.append(QLatin1Char('<'));
        else if (ref == QLatin1String("gt"))
            out.append(QLatin1Char('>'));
        else if (ref == QLatin1String("quot"))
            out.append(QLatin1Char('"'));
        else if (ref == QLatin1String("apos"))
            out.append(QLatin1Char('\''));
        else if (ref.size() >= 2 && ref.at(0) == QLatin1Char('#')) {
            const bool hex = ref.at(1) == QLatin1Char('x');
            const int base = hex ? 16 : 10;
            int i = hex ? 2 : 1;
            if (i >= ref.size())
                return false;
            uint code = 0;
            for (; i < ref.size(); ++i) {
                const ushort c = ref.at(i).unicode();
                const int digit = c >= '0' && c <= '9'          ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1;
                if (digit < 0 || code > 0x10FFFF)
                    return false;
                code = code * uint(base) + uint(digit);
            }
            if (!isXmlChar(code))
                return false;
            if (QChar::requiresSurrogates(code)) {
                out.append(QChar(QChar::highSurrogate(code)));
                out.append(QChar(QChar::lowSurrogate(code)));
            } else {
                out.append(QChar(code));
            }
        } else {
            return false;
        }
        p = semi + 1;
    }
    *text = out;
    return true;
}

} // namespace

RowScanner::Result RowScanner::scan(const char *begin, const char *end, int *size)
{
    m_attributes.clear();
    static const char open[] = "<ROW";
    const char *p = begin;
    for (int i = 0; i < 4; ++i, ++p) {
        if (p == end)
            return Result::NeedMore;
        if (*p != open[i])
            return Result::Unrecognised;
    }
    for (;;) {
        const char *const gap = p;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end)
            return Result::NeedMore;
        if (*p == '/') {
            if (++p == end)
                return Result::NeedMore;
            if (*p != '>')
                return Result::Unrecognised;
            *size = int(p + 1 - begin);
            return Result::Row;
        }
        // A ROW with content, a name glued to the previous value, or a name
        // outside the plain ASCII ones: for the strict reader.
        if (p == gap || !isNameStart(*p))
            return Result::Unrecognised;
        Attribute a;
        a.name = p;
        while (p < end && isNameChar(*p))
            ++p;
        if (p == end)
            return Result::NeedMore;
        a.nameSize = int(p - a.name);
        if (isReserved(a.name, a.nameSize))
            return Result::Unrecognised;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end)
            return Result::NeedMore;
        if (*p++ != '=')
            return Result::Unrecognised;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end)
            return Result::NeedMore;
        const char quote = *p++;
        if (quote != '"' && quote != '\'')
            return Result::Unrecognised;
        a.value = p;
        bool plain = true;
        for (;; ++p) {
            p = skipPlain(p, end);
            if (p == end)
                return Result::NeedMore;
            const uchar c = uchar(*p);
            if (c == uchar(quote))
                break;
            // '<' is not allowed; line breaks and tabs are normalised in
            // values, controls are not allowed: all for the strict reader.
            if (c == '<' || c < 0x20)
                return Result::Unrecognised;
            if (c == '&' || c >= 0x80)
                plain = false;
        }
        a.valueSize = int(p - a.value);
        a.plain = plain;
        ++p; // the closing quote
        m_attributes.append(a);
    }
}

bool RowScanner::decode(const Attribute &a, QString *out)
{
    if (a.plain) {
        *out = QString::fromLatin1(a.value, a.valueSize);
        return true;
    }
    static QTextCodec *const utf8 = QTextCodec::codecForMib(106);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *out = utf8->toUnicode(a.value, a.valueSize, &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return false;
    for (const QChar c : qAsConst(*out)) {
        if (c.unicode() >= 0xFFFE)
            return false;
    }
    return !out->contains(QLatin1Char('&')) || expandReferences(out);
}
