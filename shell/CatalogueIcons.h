#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

class TDataPacket;

// The catalogue's icons made ready for the two image lists: decoded, scaled
// for the tree and with the transparent colour cleared. Preparing a whole
// packet is done on the thread that fetched it while the main window is
// being made, so that the tree build on the main thread only places them.
class CatalogueIcons
{
public:
    struct Icon
    {
        QImage bar;    // as decoded, for the quick-launch bar's list
        QImage tree;   // scaled to the tree's icon size
        QString error; // why the value is no icon; the images are then null
    };

    // One stored icon value (ModuleCatalogue::loadIcon), or an image already
    // decoded (the default icon). Any thread.
    static Icon prepare(const QByteArray &value);
    static Icon prepare(const QImage &decoded);

    // Prepares the non-empty "ico" BLOB of every row. Any thread; the
    // object is handed to the main thread once this has returned.
    void prepareAll(const TDataPacket &packet);
    // What was prepared for this value on this row; nullptr when nothing
    // was (another packet, another value, no "ico" BLOB field).
    const Icon *find(int row, const QByteArray &value) const;

private:
    QVector<QByteArray> m_values; // by row; empty: nothing prepared
    QVector<Icon> m_icons;
};
