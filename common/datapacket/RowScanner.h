#pragma once

#include <QString>
#include <QVector>

// Reads one `<ROW name="value" .../>` element of a data packet's ROWDATA
// straight from UTF-8 bytes, much faster than a general XML reader. It knows
// only that shape: ASCII names, both quote characters, the five named
// entities and numeric character references, XML whitespace between the
// parts. Anything else (a ROW with content, a comment, an end tag, a
// namespace prefix, a line break inside a value, bytes that are not UTF-8)
// it does not recognise, and the caller hands
// the bytes to the strict reader instead, which then accepts or rejects them
// as it always did. Two attributes of one name are the caller's to find.
// Every read is bounded by the end given.
class RowScanner
{
public:
    struct Attribute
    {
        const char *name;
        int nameSize;
        const char *value;
        int valueSize;
        bool plain; // ASCII without entities: the bytes are the value
    };

    enum class Result { Row, NeedMore, Unrecognised };

    // Reads the element starting at begin. On Row, *size is its length in
    // bytes and attributes() holds its attributes in order; they point into
    // [begin, end), so they last as long as those bytes do.
    Result scan(const char *begin, const char *end, int *size);
    const QVector<Attribute> &attributes() const { return m_attributes; }

    // The value of an attribute as text; false when it holds something the
    // scanner does not decode (bytes that are not UTF-8, a reference to a
    // character XML does not allow).
    static bool decode(const Attribute &a, QString *out);

private:
    QVector<Attribute> m_attributes;
};
