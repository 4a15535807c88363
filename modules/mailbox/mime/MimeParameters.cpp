#include "mime/MimeParameters.h"

#include <QList>
#include <QTextCodec>

namespace {

// Splits at the semicolons that stand outside double quotes.
QList<QByteArray> splitParameters(const QByteArray &header)
{
    QList<QByteArray> items;
    QByteArray current;
    bool quoted = false;
    for (int i = 0; i < header.size(); ++i) {
        const char c = header.at(i);
        if (quoted && c == '\\' && i + 1 < header.size()) {
            current += c;
            current += header.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    items << current;
    return items;
}

QByteArray unquote(const QByteArray &value)
{
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QByteArray out;
    out.reserve(value.size());
    for (int i = 1; i < value.size() - 1; ++i) {
        if (value.at(i) == '\\' && i + 1 < value.size() - 1)
            ++i;
        out += value.at(i);
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" to the byte; a "%" without two hex digits stays as it is.
QByteArray percentDecode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == '%' && i + 2 < text.size() && hexDigit(text.at(i + 1)) >= 0
            && hexDigit(text.at(i + 2)) >= 0) {
            out += char(hexDigit(text.at(i + 1)) * 16 + hexDigit(text.at(i + 2)));
            i += 2;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace

MimeParameters MimeParameters::parse(const QByteArray &header)
{
    MimeParameters result;
    const QList<QByteArray> items = splitParameters(header);
    result.m_value = items.value(0).trimmed().toLower();
    for (int i = 1; i < items.size(); ++i) {
        const int eq = items.at(i).indexOf('=');
        if (eq <= 0)
            continue;
        QByteArray name = items.at(i).left(eq).trimmed().toLower();
        const QByteArray value = unquote(items.at(i).mid(eq + 1).trimmed());
        const int star = name.indexOf('*');
        if (star < 0) {
            if (!result.m_plain.contains(name))
                result.m_plain.insert(name, value);
            continue;
        }
        // "name*", "name*N" or "name*N*"
        Section section;
        section.text = value;
        section.extended = name.endsWith('*');
        QByteArray index = name.mid(star + 1);
        if (section.extended)
            index.chop(1);
        bool ok = true;
        const int n = index.isEmpty() ? 0 : index.toInt(&ok);
        if (!ok || n < 0)
            continue;
        name.truncate(star);
        QMap<int, Section> &sections = result.m_sections[name];
        if (!sections.contains(n))
            sections.insert(n, section);
    }
    return result;
}

bool MimeParameters::hasParameter(const QByteArray &name) const
{
    return m_plain.contains(name) || m_sections.contains(name);
}

QByteArray MimeParameters::parameter(const QByteArray &name) const
{
    const auto found = m_sections.constFind(name);
    if (found == m_sections.constEnd())
        return m_plain.value(name);

    // Sections count from 0 without gaps; whatever follows a gap is ignored.
    QByteArray charset;
    QByteArray bytes;
    int expected = 0;
    for (auto it = found->constBegin(); it != found->constEnd() && it.key() == expected; ++it, ++expected) {
        QByteArray text = it->text;
        if (it->extended && expected == 0) {
            // charset'language'text; a value without the two quotes is text alone.
            const int first = text.indexOf('\'');
            const int second = first < 0 ? -1 : text.indexOf('\'', first + 1);
            if (second >= 0) {
                charset = text.left(first).trimmed();
                text = text.mid(second + 1);
            }
        }
        bytes += it->extended ? percentDecode(text) : text;
    }
    if (charset.isEmpty())
        return bytes;
    QTextCodec *codec = QTextCodec::codecForName(charset);
    return codec ? codec->toUnicode(bytes).toUtf8() : bytes;
}
