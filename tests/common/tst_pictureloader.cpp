/*
 * Tests PictureLoader and BmpDecoder on byte arrays built in memory: images encoded by Qt,
 * hand-assembled BMP and ICO files, and JPEGs with an edited frame size. The loader must accept
 * BMP and JPEG, turn empty input into a null image, and reject other formats by throwing
 * Exception. Given a size cap, or when reading icons, it must refuse oversized declared dimensions
 * before any pixel data is decoded. BmpDecoder::decodeRgb24 must accept only plain uncompressed
 * 24-bit bitmaps, give exactly the image Qt's BMP reader gives, and decline every other layout.
 */
#include "pictures/BmpDecoder.h"
#include "app/Exception.h"
#include "pictures/PictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

class TestPictureLoader : public QObject
{
    Q_OBJECT
private slots:
    void loads_data();
    void loads();
    void icon();
    void hostileRefusedBeforeDecoding_data();
    void hostileRefusedBeforeDecoding();
    void honestRleLoads();
    void plainBitmapsAsQtReadsThem_data();
    void plainBitmapsAsQtReadsThem();

private:
    static QByteArray encode(const char *format, const QSize &size = QSize(30, 20));
};

namespace {

// Writes the low bytes of value lowest first (little-endian); for example 0x0102 with bytes 2
// stores 0x02 then 0x01. The array must already reach offset + bytes.
void putLe(QByteArray &b, int offset, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// A BMP file image with a 40-byte information header, a grey palette when
// bpp is 8, and the given pixel data.
QByteArray bitmap(qint32 width, qint32 height, int bpp, int compression, const QByteArray &pixels)
{
    // The file header takes 14 bytes and the information header 40, so pixels start at byte 54, or
    // at 1078 after a palette of 256 four-byte entries.
    const int palette = bpp == 8 ? 256 * 4 : 0;
    QByteArray b(14 + 40 + palette, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // Standard BMP fields: file size at 2, pixel offset at 10, header size, width, height, planes,
    // bits per pixel, compression, image size, and the palette count at 46.
    putLe(b, 2, quint32(b.size() + pixels.size()), 4);
    putLe(b, 10, quint32(14 + 40 + palette), 4);
    putLe(b, 14, 40, 4);
    putLe(b, 18, quint32(width), 4);
    putLe(b, 22, quint32(height), 4);
    putLe(b, 26, 1, 2);
    putLe(b, 28, quint32(bpp), 2);
    putLe(b, 30, quint32(compression), 4);
    putLe(b, 34, quint32(pixels.size()), 4);
    if (bpp == 8) {
        putLe(b, 46, 256, 4);
        for (int i = 0; i < 256; ++i)
            putLe(b, 54 + 4 * i, quint32(i * 0x010101), 4);
    }
    return b + pixels;
}

// RLE8 data painting every row of a width x height picture with colour
// index 200 in runs of at most 255 pixels, each row closed by end-of-line.
QByteArray rleRows(int width, int height)
{
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        // A run is a count byte then the colour index; width 300 gives a run of 255 then one of
        // 45.
        for (int left = width; left > 0; left -= 255)
            data += char(qMin(left, 255)) + QByteArray(1, char(200));
        // The escape 0,0 ends a row; the final 0,1 ends the bitmap.
        data += QByteArray("\0\0", 2);
    }
    return data + QByteArray("\0\1", 2);
}

// The JPEG's frame header set to another size.
QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height)
{
    // Height and width follow the marker's two length bytes and one precision byte, each stored
    // high byte first.
    const int sof = jpeg.indexOf("\xFF\xC0");
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// An ICO file image of one entry whose own bitmap header declares the size.
QByteArray iconDeclaring(qint32 width, qint32 height)
{
    // Layout: a 6-byte directory header of type 1 with one entry, the 16-byte entry, then a
    // 40-byte bitmap header and 64 data bytes. The entry's own width and height bytes stay zero,
    // so only the embedded header carries the size.
    QByteArray b(6 + 16 + 40 + 64, '\0');
    putLe(b, 2, 1, 2);
    putLe(b, 4, 1, 2);
    putLe(b, 6 + 8, 40 + 64, 4);
    putLe(b, 6 + 12, 6 + 16, 4);
    putLe(b, 22, 40, 4);
    putLe(b, 26, quint32(width), 4);
    // Icon bitmap headers declare twice the picture height, to cover the mask rows.
    putLe(b, 30, quint32(height * 2), 4);
    putLe(b, 34, 1, 2);
    putLe(b, 36, 32, 2);
    return b;
}

// Rows of 24-bit pixels in a pattern that tells rows, columns and channels
// apart, each row padded to 4 bytes with a byte that is no colour.
QByteArray rgb24Rows(int width, int height)
{
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            data += char(x * 7 + y) + QByteArray(1, char(y * 13 + 1)) + QByteArray(1, char(200 - x - y));
        while (data.size() % 4 != 0)
            data += char(0xAB);
    }
    return data;
}

QImage readByQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Forces the BMP plugin so hand-made headers are read as BMP, not guessed from their content.
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace

QByteArray TestPictureLoader::encode(const char *format, const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The left half is red, so pixel 2,2 stays clearly red even after lossy JPEG encoding.
    QPainter(&img).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

void TestPictureLoader::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QSize>("size");
    QTest::newRow("bmp") << encode("BMP") << true << QSize(30, 20);
    QTest::newRow("jpeg") << encode("JPG") << true << QSize(30, 20);
    // Empty input is not an error; it gives a null image.
    QTest::newRow("empty gives null") << QByteArray() << true << QSize(0, 0);
    QTest::newRow("png") << encode("PNG") << false << QSize();
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    // The array keeps every character except the string's terminating zero.
    QTest::newRow("gif or garbage") << QByteArray(gif, sizeof gif - 1) << false << QSize();
    // Cut-off files of a known format must fail the same way as unknown formats, with the same
    // message.
    QTest::newRow("truncated bmp") << encode("BMP").left(200) << false << QSize();
    QTest::newRow("bmp header only") << encode("BMP").left(14) << false << QSize();
    QTest::newRow("truncated jpeg header") << encode("JPG").left(3) << false << QSize();
}

void TestPictureLoader::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QSize, size);
    try {
        const QImage img = PictureLoader::load(bytes);
        QVERIFY2(ok, "no error raised");
        QCOMPARE(img.size(), size);
        QCOMPARE(img.isNull(), size.isEmpty());
        if (!img.isNull())
            QCOMPARE(QColor(img.pixel(2, 2)).red() > 200 && QColor(img.pixel(2, 2)).green() < 60, true);
    } catch (const Exception &e) {
        QVERIFY2(!ok, qPrintable(e.message()));
        QVERIFY(e.message().contains("neither a BMP nor a JPEG"));
    }
}

void TestPictureLoader::icon()
{
    const QIcon icon = PictureLoader::loadIcon(encode("ICO", QSize(32, 32)));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes().value(0), QSize(32, 32));
    QVERIFY_EXCEPTION_THROWN(PictureLoader::loadIcon(encode("BMP")), Exception);
    QVERIFY_EXCEPTION_THROWN(PictureLoader::loadIcon(QByteArray()), Exception);
    // The icon check reads the image's own header as well as its entry.
    try {
        // The declared 5000 x 5000 sits only in the image's own header.
        PictureLoader::loadIcon(iconDeclaring(5000, 5000));
        QFAIL("a 5000 x 5000 icon was read");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains("5000 x 5000"), qPrintable(e.message()));
    }
}

void TestPictureLoader::hostileRefusedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("error");

    // Eight rows of 64 pixels, padded with zeros to 1024 bytes, cannot paint any of the much
    // larger pictures declared below.
    const QByteArray kilobyte = rleRows(64, 8).leftJustified(1024, '\0');
    // 16000 exceeds the 8192 cap. 4000 passes the cap but is then refused because too little
    // compressed data stands behind the declared size.
    QTest::newRow("1 KB RLE declaring 16000 x 16000") << bitmap(16000, 16000, 8, 1, kilobyte) << 8192 << "too large";
    QTest::newRow("1 KB RLE under the cap") << bitmap(4000, 4000, 8, 1, kilobyte) << 8192 << "compressed data";
    QTest::newRow("RLE4 under the cap") << bitmap(3000, 3000, 4, 2, kilobyte) << 8192 << "compressed data";
    // Stride times height overflows 32 bits; the header alone is refused.
    QTest::newRow("2^31 - 1 square, 32 bpp")
        << bitmap(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, QByteArray(64, 'x')) << 8192 << "too large";
    // A top-down bitmap's height is negated, and INT_MIN has no positive counterpart in 32 bits.
    QTest::newRow("top-down, INT_MIN height")
        << bitmap(10, qint32(0x80000000), 24, 0, QByteArray(64, 'x')) << 8192 << "too large";
    // The data is complete, yet a width of 2000 exceeds the cap of 1024 used for icons.
    QTest::newRow("icon cap on a bitmap")
        << bitmap(2000, 10, 24, 0, QByteArray(2000 * 3 * 10, 'x')) << 1024 << "too large";
    QTest::newRow("JPEG declaring 60000 x 60000") << withJpegSize(encode("JPG"), 60000, 60000) << 8192 << "too large";
    // A width of 1025 is one over the 1024 cap.
    QTest::newRow("JPEG over the icon cap") << withJpegSize(encode("JPG"), 1025, 20) << 1024 << "too large";
}

void TestPictureLoader::hostileRefusedBeforeDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cap);
    QFETCH(QString, error);
    try {
        const QImage img = PictureLoader::load(bytes, cap);
        QFAIL(qPrintable(QStringLiteral("decoded to %1 x %2").arg(img.width()).arg(img.height())));
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(error), qPrintable(e.message()));
    }
}

void TestPictureLoader::honestRleLoads()
{
    // Over the free allowance, but every pixel is painted by a run.
    const QImage img = PictureLoader::load(bitmap(300, 300, 8, 1, rleRows(300, 300)));
    QCOMPARE(img.size(), QSize(300, 300));
    QCOMPARE(qGray(img.pixel(299, 150)), 200);
}

// The bitmaps read without Qt's reader come out exactly as Qt reads them;
// every other layout is left to Qt.
void TestPictureLoader::plainBitmapsAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain");

    // The widths need 1, 2, 3, 1, 0 and 1 padding bytes per row, so every padding length is
    // checked.
    for (const QSize &size : {QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(5, 7), QSize(24, 24), QSize(33, 4)}) {
        const QByteArray rows = rgb24Rows(size.width(), size.height());
        const QString name = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + " bottom-up")) << bitmap(size.width(), size.height(), 24, 0, rows) << true;
        // A negative height marks top-down rows, so the same bytes must come out vertically
        // flipped.
        QTest::newRow(qPrintable(name + " top-down")) << bitmap(size.width(), -size.height(), 24, 0, rows) << true;
    }
    // Pixel data after a gap, as the file header's offset says.
    QByteArray gap = bitmap(5, 3, 24, 0, QByteArray(16, '\x11') + rgb24Rows(5, 3));
    // The pixel offset becomes 70, so the 16 filler bytes must be skipped.
    putLe(gap, 10, 14 + 40 + 16, 4);
    QTest::newRow("pixels after a gap") << gap << true;
    QTest::newRow("written by Qt") << encode("bmp") << true;
    QTest::newRow("trailing bytes") << bitmap(4, 4, 24, 0, rgb24Rows(4, 4) + "tail") << true;

    // Each of these differs from a plain bitmap in a single field or in its length, so each is
    // declined for that reason alone.
    QTest::newRow("8 bits, palette") << bitmap(4, 4, 8, 0, QByteArray(16, '\x40')) << false;
    QTest::newRow("32 bits") << bitmap(4, 4, 32, 0, QByteArray(64, '\x40')) << false;
    QTest::newRow("24 bits, bit fields") << bitmap(4, 4, 24, 3, rgb24Rows(4, 4)) << false;
    QTest::newRow("RLE8") << bitmap(4, 4, 8, 1, rleRows(4, 4)) << false;
    QByteArray short24 = bitmap(4, 4, 24, 0, rgb24Rows(4, 4));
    short24.chop(1);
    QTest::newRow("pixels cut short") << short24 << false;
    QByteArray inside = bitmap(4, 4, 24, 0, rgb24Rows(4, 4));
    // Offset 20 points inside the 54 header bytes.
    putLe(inside, 10, 20, 4);
    QTest::newRow("offset inside the header") << inside << false;
    QByteArray planes = bitmap(4, 4, 24, 0, rgb24Rows(4, 4));
    putLe(planes, 26, 2, 2);
    QTest::newRow("two planes") << planes << false;
}

void TestPictureLoader::plainBitmapsAsQtReadsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);

    QImage decoded;
    // The decoder reports whether it took the file; when it declines, it must leave the image
    // null.
    QCOMPARE(BmpDecoder::decodeRgb24(bytes, &decoded), plain);
    if (!plain) {
        QVERIFY(decoded.isNull());
        return;
    }
    const QImage qt = readByQt(bytes);
    QVERIFY(!qt.isNull());
    QCOMPARE(decoded.format(), qt.format());
    QCOMPARE(decoded, qt);
    // The loader must give the same image that Qt's reader gives.
    QCOMPARE(PictureLoader::load(bytes), qt);
}

QTEST_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
