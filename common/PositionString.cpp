/*
 * Turns a rectangle into the text "left,top,width,height" and back.
 */
#include "PositionString.h"

#include "CommaText.h"
#include "Exception.h"
#include "IniFile.h"

#include <QCoreApplication>

namespace PositionString {

QString format(int left, int top, int width, int height)
{
    return QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(width).arg(height);
}

QString format(const QRect &bounds)
{
    return format(bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

// A list of other than four items returns false, while four items with a non-integer among them
// throw. A null bounds only checks the text. Example: "10,20,300,400" gives a rectangle whose
// right edge is 309.
bool parse(const QString &text, QRect *bounds)
{
    const QStringList items = CommaText::split(text);
    if (items.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!TIniFile::parseDecimal(items.at(i), &v[i]))
            throw Exception(QCoreApplication::translate("PositionString", "'%1' is not a valid integer value").arg(items.at(i)));
    }
    if (bounds)
        *bounds = QRect(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace PositionString
