#pragma once

#include "mime/MailPart.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QUrl>

class MailMessage;

// What a mail's HTML may show: the message's own parts, named by "cid:" or by
// their Content-Location, and small "data:" URLs. Every other address (a
// local file, a device, a web server) is answered with nothing, so showing a
// mail never opens a file or a connection.
class MessageResources
{
public:
    // Larger parts, data URLs and style sheets are not shown: they are not
    // decoded into memory just because the HTML names them.
    static constexpr int MaxPartBytes = 8 * 1024 * 1024;
    static constexpr int MaxDataUrlBytes = 64 * 1024;
    static constexpr int MaxStyleSheetChars = 256 * 1024;
    // Width and height of a picture at most this many pixels (64 MB decoded).
    static constexpr int MaxImageSide = 4096;

    MessageResources() = default;
    explicit MessageResources(const MailMessage &message);

    // The bytes the address names, null when the message does not carry them.
    QByteArray find(const QUrl &url) const;

    // The picture in the bytes, null when they are none or when it is larger
    // than MaxImageSide either way.
    static QImage decodeImage(const QByteArray &bytes);

private:
    static QByteArray dataUrl(const QUrl &url);
    QByteArray partContent(const MailPart &part) const;

    QList<MailPart> m_parts;
};
