#pragma once

#include <QByteArray>
#include <QList>

// Files some mailers still paste into a plain-text body as uuencoded blocks
// ("begin 644 name" ... "end"). Only complete blocks count.
class UuencodedFiles
{
public:
    struct File
    {
        QByteArray name;
        QByteArray content;
    };

    // Cuts the blocks out of text with LF or CRLF line ends.
    static UuencodedFiles cut(const QByteArray &text);

    const QByteArray &text() const { return m_text; } // the text around the blocks
    const QList<File> &files() const { return m_files; }

private:
    QByteArray m_text;
    QList<File> m_files;
};
