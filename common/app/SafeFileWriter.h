#pragma once

#include <QSaveFile>
#include <QString>

// Writes a file whole or not at all. The data goes to a temporary file beside
// the target, unbuffered so that every write's failure (full disk, quota,
// file-size limit) is seen where it happens; the data is flushed to the disk
// and only then does the temporary file replace the target. On any failure
// the temporary file is removed and the target is left as it was.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QString &path);

    bool open();
    // After open(): the permissions the file will have (a private copy, say).
    bool setPermissions(QFileDevice::Permissions permissions);
    // May be called many times: content can be streamed in pieces.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Flush, sync and replace the target. After a failure of any step the
    // writer is finished; later calls fail at once.
    bool commit();
    void cancel();

    // The system's cause of the first failure ("No space left on device"),
    // empty while there was none.
    QString errorString() const { return m_error; }

    // The whole file in one call; on failure *error holds errorString().
    static bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

private:
    bool fail(const QString &cause);

    QSaveFile m_file;
    QString m_error;
};
