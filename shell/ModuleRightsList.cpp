/*
 * Picks the control-rights entries whose value starts with the module's id and a comma, and turns
 * each into "item1=item2,item3": for id 7, a value "7,A,B,C" gives "A=B,C". Entries for other ids,
 * and values with no comma, are skipped; the output keeps the input order.
 */
#include "ModuleRightsList.h"

#include "settings/CommaText.h"

namespace ModuleRightsList {

QStringList build(const QStringList &controlRights, qint32 moduleId)
{
    const QString wanted = QString::number(moduleId);
    QStringList rights;
    for (const QString &entry : controlRights) {
        const QString value = CommaText::valueOf(entry);
        const int comma = value.indexOf(QLatin1Char(','));
        // The id is compared as text, so a value starting "07," does not match id 7.
        if (comma < 0 || value.left(comma) != wanted)
            continue;
        const QStringList items = CommaText::split(value);
        // A short entry (hand-made lists) reads its missing items as empty.
        auto item = [&items](int i) { return i < items.size() ? items.at(i) : QString(); };
        rights.append(item(1) + QLatin1Char('=') + item(2) + QLatin1Char(',') + item(3));
    }
    return rights;
}

} // namespace ModuleRightsList
