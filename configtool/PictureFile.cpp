/*
 * Chooses and checks picture files before they are stored. The kind is judged by the extension
 * alone, accepting only .bmp and .jpg. read throws an Exception with a message for the user for a
 * wrong kind, a file that cannot be opened, a picture that is too large, data that does not
 * decode, or a JPEG that is cut short. choose runs the open dialog and hands back the bytes.
 */
#include "PictureFile.h"

#include "app/ErrorBox.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "JpegCheck.h"
#include "pictures/PictureLoader.h"
#include "TOpenDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace PictureFile {

namespace {
// Judged by decoding: see JpegCheck.
bool jpegIsComplete(const QByteArray &bytes)
{
    return JpegCheck::isComplete(bytes);
}
} // namespace

QString extensionOf(const QString &fileName)
{
    // Only the file name is looked at, so dots in folder names do not count.
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // "photo.final.jpg" gives ".JPG". A name without a dot gives an empty string, and ".jpeg"
    // gives ".JPEG", so both count as Other.
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

Kind kindOf(const QString &fileName)
{
    const QString ext = extensionOf(fileName);
    if (ext == QLatin1String(".BMP"))
        return Kind::Bmp;
    if (ext == QLatin1String(".JPG"))
        return Kind::Jpeg;
    return Kind::Other;
}

QByteArray read(const QString &fileName, Kind kind)
{
    if (kind == Kind::Other)
        throw Exception(
            QCoreApplication::translate("PictureFile",
                                        "\"%1\" is neither a bitmap nor a JPEG file. Choose a .bmp or .jpg file.")
                .arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            ErrorText::withCause(QCoreApplication::translate(
                                     "PictureFile",
                                     "The picture file \"%1\" cannot be opened. Check that it exists and may be read.")
                                     .arg(fileName),
                                 file.errorString()));
    QByteArray bytes = file.readAll();
    bool decodes = false;
    try {
        // The loader's Exception for a picture over the size limit is rethrown with the file's
        // name added.
        decodes = kind == Kind::Bmp ? PictureLoader::tryBmp(bytes, nullptr) : PictureLoader::tryJpeg(bytes, nullptr);
    } catch (const Exception &e) {
        // Over the pixel cap: the same check as when the database is read.
        throw Exception(
            ErrorText::withCause(QCoreApplication::translate("PictureFile",
                                                             "\"%1\" cannot be stored. Choose a smaller picture.")
                                     .arg(fileName),
                                 e.message()));
    }
    if (kind == Kind::Bmp && !decodes)
        throw Exception(
            QCoreApplication::translate("PictureFile", "\"%1\" is not a valid bitmap. Choose another picture.")
                .arg(fileName));
    if (kind == Kind::Jpeg && !decodes)
        throw Exception(
            QCoreApplication::translate("PictureFile", "\"%1\" is not valid JPEG data. Choose another picture.")
                .arg(fileName));
    // This check runs only after decoding succeeded, since a cut-off JPEG can still decode.
    if (kind == Kind::Jpeg && !jpegIsComplete(bytes))
        throw Exception(
            QCoreApplication::translate("PictureFile",
                                        "\"%1\" is cut short: the JPEG data has no end. Choose a complete picture.")
                .arg(fileName));
    return bytes;
}

bool choose(TOpenDialog &dialog, QByteArray *blob)
{
    if (!dialog.execute())
        return false;
    const Kind kind = kindOf(dialog.fileName());
    if (kind == Kind::Other) {
        // A wrong extension is reported with a message box and returns false without throwing.
        // Exceptions from read() reach the caller.
        ErrorBox::showInfo(QStringLiteral("格式错误！"));
        return false;
    }
    *blob = read(dialog.fileName(), kind);
    return true;
}

} // namespace PictureFile
