/*
 * Typed accessors over the current row's columns, built on value() and isNull(). A NULL column
 * gives an empty string, 0, empty bytes or no picture. A value that cannot be read as the
 * requested type throws an Exception that names the column and points to Ovido.
 */
#include "db/RowReader.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "pictures/PictureLoader.h"

#include <QCoreApplication>

#include <cmath>

// The texts keep the context they were translated in (TIBQuery).

QString RowReader::asString(const QString &name) const
{
    if (isNull(name))
        return QString();
    return value(name).toString();
}

int RowReader::asInteger(const QString &name) const
{
    if (isNull(name))
        return 0;
    const QVariant v = value(name);
    bool ok = false;
    // Read as a double and then rounded, so "2.5" gives 3 and "-2.5" gives -3, since lround rounds
    // halves away from zero; text that is not a number throws along with its content.
    const double d = v.toDouble(&ok);
    if (!ok)
        throw Exception(ErrorText::withCause(
            QCoreApplication::translate(
                "TIBQuery", "The column \"%1\" of the local database does not hold a number. Correct it with Ovido.")
                .arg(name),
            v.toString()));
    return int(std::lround(d));
}

double RowReader::asDouble(const QString &name) const
{
    if (isNull(name))
        return 0;
    // No check is made here: a value that does not convert gives QVariant's 0.
    return value(name).toDouble();
}

QByteArray RowReader::asBytes(const QString &name) const
{
    if (isNull(name))
        return QByteArray();
    return value(name).toByteArray();
}

std::optional<QImage> RowReader::asPicture(const QString &name) const
{
    if (isNull(name))
        return std::nullopt;
    try {
        // Only NULL yields no picture; empty bytes that are not NULL still reach PictureLoader,
        // and its failure is rethrown with the column's name.
        return PictureLoader::load(asBytes(name));
    } catch (const Exception &e) {
        throw Exception(ErrorText::withCause(
            QCoreApplication::translate(
                "TIBQuery", "The picture in column \"%1\" cannot be shown. Store another picture there with Ovido.")
                .arg(name),
            e.message()));
    }
}

std::optional<QIcon> RowReader::asIcon(const QString &name) const
{
    // Tests the bytes rather than isNull, so both a NULL and an empty column yield no icon.
    const QByteArray bytes = asBytes(name);
    if (bytes.isEmpty())
        return std::nullopt;
    try {
        return PictureLoader::loadIcon(bytes);
    } catch (const Exception &e) {
        throw Exception(
            ErrorText::withCause(QCoreApplication::translate(
                                     "TIBQuery",
                                     "The icon in column \"%1\" cannot be shown. Store another icon there with Ovido.")
                                     .arg(name),
                                 e.message()));
    }
}
