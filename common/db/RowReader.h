#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

// Typed reading of one row's fields by name, ignoring case, whatever holds
// the row (an open query, a copy kept on disk). Subclasses give the raw
// value and NULL-ness; an unknown field throws Exception.
class RowReader
{
public:
    virtual ~RowReader() = default;

    virtual bool isNull(const QString &name) const = 0;
    virtual QVariant value(const QString &name) const = 0;

    QString asString(const QString &name) const;   // NULL: ""
    int asInteger(const QString &name) const;      // NULL: 0; numbers rounded
    double asDouble(const QString &name) const;    // NULL: 0
    QByteArray asBytes(const QString &name) const; // NULL: empty

    // Picture columns: nullopt for NULL ("not set"), an empty image for an
    // empty BLOB, else BMP then JPEG; Exception naming the column otherwise.
    std::optional<QImage> asPicture(const QString &name) const;
    // SYS_ICO: an ICO file image. nullopt for NULL or an empty BLOB.
    std::optional<QIcon> asIcon(const QString &name) const;

protected:
    RowReader() = default;
    RowReader(const RowReader &) = default;
    RowReader &operator=(const RowReader &) = default;
};
