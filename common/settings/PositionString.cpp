#include "settings/PositionString.h"

#include "settings/CommaText.h"
#include "app/Exception.h"
#include "settings/IniFile.h"

#include <QCoreApplication>

#include <climits>

namespace PositionString {

QString format(int left, int top, int width, int height)
{
    return QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(width).arg(height);
}

QString format(const QRect &bounds)
{
    return format(bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

bool parse(const QString &text, QRect *bounds)
{
    const QStringList items = CommaText::split(text);
    if (items.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!TIniFile::parseDecimal(items.at(i), &v[i]))
            throw Exception(
                QCoreApplication::translate("PositionString", "'%1' is not a valid integer value").arg(items.at(i)));
    }
    // QRect computes left + width (then - 1) and right - left + 1 in int:
    // a position beyond those sums cannot be held.
    for (int i = 0; i < 2; ++i) {
        const qint64 end = qint64(v[i]) + v[i + 2];
        if (v[i + 2] == INT_MIN || end <= INT_MIN || end > INT_MAX)
            throw Exception(QCoreApplication::translate("PositionString",
                                                        "'%1' is not a valid position: it reaches beyond the "
                                                        "integer range")
                                .arg(text));
    }
    if (bounds)
        *bounds = QRect(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace PositionString
