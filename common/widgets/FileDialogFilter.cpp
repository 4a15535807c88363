/*
 * Splits a "description|pattern" list into Qt name filters. For example,
 * "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
 */
#include "widgets/FileDialogFilter.h"

namespace FileDialogFilter {

QStringList nameFilters(const QString &filter)
{
    const QStringList items = filter.split(QLatin1Char('|'));
    QStringList out;
    // Pairs are taken two by two; a trailing description without a pattern is dropped.
    for (int i = 0; i + 1 < items.size(); i += 2) {
        const QString &description = items.at(i);
        const QString &given = items.at(i + 1);
        // "Text (*.txt)|*.txt" is kept as "Text (*.txt)" rather than getting its pattern a second
        // time.
        if (description.endsWith(QLatin1Char('(') + given + QLatin1Char(')'))) {
            out << description;
            continue;
        }
        QString pattern = given == QLatin1String("*.*") ? QStringLiteral("*") : given;
        out << QStringLiteral("%1 (%2)").arg(description, pattern.replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return out;
}

} // namespace FileDialogFilter
