#include "app/Exception.h"
#include "settings/PositionString.h"

#include <QRect>

// "L,T,W,H" strings from the login layout in the database.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    QRect bounds(1, 2, 3, 4);
    try {
        if (!PositionString::parse(text, &bounds)) {
            // Refused: the bounds stay as they were.
            if (bounds != QRect(1, 2, 3, 4))
                __builtin_trap();
            return 0;
        }
    } catch (const Exception &) {
        return 0;
    }
    // What was read, written again, reads back the same.
    QRect again;
    if (!PositionString::parse(PositionString::format(bounds), &again) || again != bounds)
        __builtin_trap();
    return 0;
}
