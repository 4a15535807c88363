/*
 * Counts open elements while streaming through the document and stops at the first element deeper
 * than maxDepth. For example, with maxDepth 2, "<a><b><c/></b></a>" is TooDeep at c.
 */
#include "XmlDepthCheck.h"

#include <QXmlStreamReader>

XmlDepthCheck::Result XmlDepthCheck::check(const QByteArray &xml, int maxDepth)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return Result::TooDeep;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? Result::Malformed : Result::Ok;
}
