/*
 * Reads and writes the grid settings in a per-user INI file, through QSettings with fixed
 * organisation and application names.
 */
#include "DesignerSettings.h"

#include <QSettings>

DesignerSettings DesignerSettings::load()
{
    DesignerSettings s;
    QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tremlin"), QStringLiteral("ovido"));
    bool ok = false;
    // A missing or non-numeric value fails the ok check. Such a value, or one outside 2 to 64,
    // leaves the default of 8.
    const int size = stored.value(QStringLiteral("designer/gridSize")).toInt(&ok);
    if (ok && size >= MinGridSize && size <= MaxGridSize)
        s.gridSize = size;
    // A missing flag reads as true.
    s.snapToGrid = stored.value(QStringLiteral("designer/snapToGrid"), true).toBool();
    return s;
}

void DesignerSettings::save() const
{
    QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tremlin"), QStringLiteral("ovido"));
    stored.setValue(QStringLiteral("designer/gridSize"), gridSize);
    stored.setValue(QStringLiteral("designer/snapToGrid"), snapToGrid);
}
