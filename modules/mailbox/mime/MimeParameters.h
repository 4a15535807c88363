#pragma once

#include <QByteArray>
#include <QMap>

// The value and the parameters of a raw Content-Type or Content-Disposition
// header ("type/sub; name=value; ..."). Understands the RFC 2231 forms as
// real mail writes them, quoted or not: "name*=charset'lang'%XX",
// continuations "name*0=", "name*0*=", "name*1*=" in any order. KMime reads
// neither quoted extended values nor an extended boundary, which is why this
// exists; it does nothing else.
class MimeParameters
{
public:
    static MimeParameters parse(const QByteArray &header);

    // The part before the first ';', trimmed and lower-cased ("text/plain").
    const QByteArray &value() const { return m_value; }

    // A parameter by its lower-case name, quotes and escapes undone. An
    // extended value in a charset Qt knows comes back as UTF-8, in any other
    // charset as the bytes it names. An extended value wins over a plain one.
    // Empty when the parameter is missing.
    QByteArray parameter(const QByteArray &name) const;
    bool hasParameter(const QByteArray &name) const;

private:
    struct Section
    {
        QByteArray text;
        bool extended = false; // percent-encoded
    };
    QByteArray m_value;
    QMap<QByteArray, QByteArray> m_plain;
    QMap<QByteArray, QMap<int, Section>> m_sections; // name -> index -> section
};
