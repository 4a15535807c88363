/*
 * Keeps images in a vector addressed by their position and hands them out as images or icons.
 * `masked()` clears the pixels of one colour, `addMasked()` appends the result, and `add()` does
 * both.
 */
#include "widgets/TImageList.h"

#include <QPixmap>

TImageList::TImageList(int width, int height, QObject *parent)
    : QObject(parent)
    , m_width(width)
    , m_height(height)
{
}

int TImageList::add(const QImage &image, const QColor &transparent)
{
    return addMasked(masked(image, transparent));
}

QImage TImageList::masked(const QImage &image, const QColor &transparent)
{
    // Converting to ARGB32 makes each scan line an array of `QRgb`, one per pixel, whatever the
    // source format.
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared and alpha is ignored: with white, both 0xFFFFFFFF and
    // 0x80FFFFFF match 0xFFFFFF.
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
        }
    }
    return img;
}

int TImageList::addMasked(const QImage &maskedImage)
{
    m_images.append(maskedImage);
    // Indices follow the order of adding, starting at 0. After `clear()` they start again at 0.
    return m_images.size() - 1;
}

void TImageList::clear()
{
    m_images.clear();
}

QImage TImageList::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
}

QIcon TImageList::icon(int index) const
{
    const QImage img = image(index);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

QIcon TImageList::icon(int index, int disabledIndex) const
{
    QIcon result = icon(index);
    const QImage disabled = image(disabledIndex);
    // An invalid disabled index leaves Qt to derive the disabled look from the normal image.
    if (!disabled.isNull())
        result.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return result;
}
