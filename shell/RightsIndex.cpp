/*
 * Counts, per module id, the entries of a comma-separated rights string, and keeps the total
 * number of entries, whether or not they named an id.
 */
#include "RightsIndex.h"

#include "settings/CommaText.h"

namespace {
// The id an entry names, if it names one in canonical decimal.
bool idOf(const QString &entry, qint32 *id)
{
    // The id follows a two-character prefix that is not itself checked: "xx12" names 12, and an
    // entry of two characters or fewer names none.
    if (entry.size() <= 2)
        return false;
    const QString text = entry.mid(2);
    bool ok = false;
    const qint32 n = text.toInt(&ok);
    // The round trip rejects text toInt accepts but that is not canonical, such as "012" or "+5".
    if (!ok || QString::number(n) != text)
        return false;
    *id = n;
    return true;
}
} // namespace

RightsIndex::RightsIndex(const QString &rights)
{
    const QStringList entries = CommaText::split(rights);
    m_entries = entries.size();
    m_counts.reserve(entries.size());
    for (const QString &entry : entries) {
        qint32 id = 0;
        if (idOf(entry, &id))
            ++m_counts[id];
    }
}
