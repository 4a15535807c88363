/*
 * Turns catalogue icon BLOBs into two masked images each: one at decoded size and one stretched to
 * the tree's square icon size. Results are cached per packet row, keyed by the exact bytes, so a
 * later lookup can tell whether the row still holds the same value.
 */
#include "CatalogueIcons.h"

#include "datapacket/DataPacket.h"
#include "app/Exception.h"
#include "ModuleCatalogue.h"
#include "widgets/TImageList.h"

CatalogueIcons::Icon CatalogueIcons::prepare(const QByteArray &value)
{
    try {
        return prepare(ModuleCatalogue::loadIcon(value));
    } catch (const Exception &e) {
        Icon failed;
        failed.error = e.message();
        return failed;
    }
}

CatalogueIcons::Icon CatalogueIcons::prepare(const QImage &decoded)
{
    Icon icon;
    icon.bar = TImageList::masked(decoded, ModuleCatalogue::Transparent);
    QImage scaled;
    ModuleCatalogue::StretchBitmap(decoded, scaled, ModuleCatalogue::IconSize, ModuleCatalogue::IconSize);
    icon.tree = TImageList::masked(scaled, ModuleCatalogue::Transparent);
    return icon;
}

void CatalogueIcons::prepareAll(const TDataPacket &packet)
{
    const int field = packet.fieldIndex(QStringLiteral("ico"));
    // Without a BLOB field named "ico", the cached vectors stay as they were.
    if (field < 0 || packet.fields().at(field).type != TFieldType::Blob)
        return;
    const int rows = packet.rowCount();
    m_values.resize(rows);
    m_icons.resize(rows);
    for (int row = 0; row < rows; ++row) {
        const QByteArray value = packet.bytes(row, field);
        if (value.isEmpty())
            continue;
        m_icons[row] = prepare(value);
        m_values[row] = value;
    }
}

const CatalogueIcons::Icon *CatalogueIcons::find(int row, const QByteArray &value) const
{
    if (row < 0 || row >= m_values.size() || m_values.at(row).isEmpty() || m_values.at(row) != value)
        return nullptr;
    return &m_icons.at(row);
}
