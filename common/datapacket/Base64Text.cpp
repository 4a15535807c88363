/*
 * Decodes a whole text with a fresh decoder; a valid empty text yields an empty, non-null array.
 */
#include "datapacket/Base64Text.h"

#include "datapacket/Base64Decoder.h"

namespace Base64Text {

bool decode(const QChar *text, int size, QByteArray *out)
{
    out->clear();
    Base64Decoder decoder;
    if (!decoder.feed(text, size, out))
        return false;
    if (out->isNull())
        *out = QByteArray("");
    return true;
}

} // namespace Base64Text
