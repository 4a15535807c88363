#include "pictures/BmpDecoder.h"
#include "app/Exception.h"
#include "pictures/PictureLoader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

// Database pictures, catalogue icons and icon files: whatever the bytes
// declare, a decoded picture stays within the cap, and a bitmap decoded
// without Qt's reader is exactly what Qt's reader makes of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_pictureloader";
    static char *argv[] = {name, nullptr};
    // QPixmap (icons) wants a GUI application; the offscreen platform serves.
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    try {
        const QImage image = PictureLoader::load(bytes, 512);
        if (image.width() > 512 || image.height() > 512)
            __builtin_trap();
    } catch (const Exception &) {
    }
    try {
        QImage icon;
        if (PictureLoader::tryBmp(bytes, &icon, PictureLoader::IconCap) && icon.width() > PictureLoader::IconCap)
            __builtin_trap();
    } catch (const Exception &) {
    }
    QImage plain;
    if (BmpDecoder::decodeRgb24(bytes, &plain)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        reader.setDecideFormatFromContent(false);
        if (reader.read() != plain)
            __builtin_trap();
    }
    try {
        const QIcon icon = PictureLoader::loadIcon(bytes, 256);
        for (const QSize &s : icon.availableSizes())
            if (s.width() > 256 || s.height() > 256)
                __builtin_trap();
    } catch (const Exception &) {
    }
    return 0;
}
