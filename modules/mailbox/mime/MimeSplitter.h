#pragma once

#include <QByteArray>
#include <QList>

// Where a message and its multipart bodies are cut, on text with LF line
// ends. Done here rather than by KMime, whose multipart split takes a line
// that merely begins with the boundary for a delimiter: a nested multipart
// whose boundary extends its parent's then loses its parts.
namespace MimeSplitter {

// The head ends at the first line that is empty or holds only white space;
// a content in which no header field ("Name:") comes before that line has no
// head at all.
void splitHead(QByteArray content, QByteArray &head, QByteArray &body);

struct Multipart
{
    QList<QByteArray> parts; // empty when no delimiter line occurs
    bool closed = false;     // the closing delimiter was found
};

// A delimiter line is "--" and the boundary, optionally "--", then nothing
// but white space. Without a closing delimiter the last part runs to the end.
Multipart splitMultipart(const QByteArray &body, const QByteArray &boundary);

} // namespace MimeSplitter
