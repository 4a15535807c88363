#include "app/SafeFileWriter.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString systemCause()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &path)
    : m_file(path)
{
}

bool SafeFileWriter::fail(const QString &cause)
{
    if (m_error.isEmpty())
        m_error = cause.isEmpty() ? QStringLiteral("Unknown error") : cause;
    cancel();
    return false;
}

bool SafeFileWriter::open()
{
    // Unbuffered: a buffered write "succeeds" into memory and its failure
    // only surfaces in a flush that the commit does not report.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    return true;
}

bool SafeFileWriter::setPermissions(QFileDevice::Permissions permissions)
{
    if (!m_error.isEmpty() || !m_file.isOpen() || !m_file.setPermissions(permissions))
        return fail(m_file.errorString());
    return true;
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    if (!m_error.isEmpty() || !m_file.isOpen())
        return fail(m_file.errorString());
    while (size > 0) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0)
            return fail(m_file.errorString());
        data += written;
        size -= written;
    }
    return true;
}

bool SafeFileWriter::commit()
{
    if (!m_error.isEmpty() || !m_file.isOpen())
        return fail(m_file.errorString());
    if (!m_file.flush())
        return fail(m_file.errorString());
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data is synced.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(systemCause());
#endif
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

void SafeFileWriter::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    // Closing a cancelled file removes the temporary file.
    if (m_file.isOpen())
        m_file.commit();
}

bool SafeFileWriter::writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeFileWriter writer(path);
    const bool ok = writer.open() && writer.write(bytes) && writer.commit();
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}
