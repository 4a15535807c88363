/*
 * Fuzz target for the comma-text helpers and PositionString::parse. Exceptions from parse are
 * expected; a broken round trip traps.
 */
#include "settings/CommaText.h"
#include "settings/PositionString.h"
#include "app/Exception.h"

#include <QRect>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QStringList items = CommaText::split(text);
    // What join writes, split must read back.
    const QString joined = CommaText::join(items);
    // The round trip is checked only when split produced at least one item.
    if (!items.isEmpty() && CommaText::split(joined) != items)
        __builtin_trap();
    for (const QString &item : items) {
        CommaText::nameOf(item);
        CommaText::valueOf(item);
    }
    try {
        QRect r;
        PositionString::parse(text, &r);
    } catch (const Exception &) {
    }
    return 0;
}
