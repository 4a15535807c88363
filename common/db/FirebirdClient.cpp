/*
 * Calls the database engine's client library directly, for two jobs the Qt driver cannot do:
 * creating a database file and learning why an attach failed. Each call first runs
 * FirebirdEnvironment::prepare(), then loads the library at run time and resolves the C entry
 * points by name through the function pointer types declared below. attachStatus fills an
 * AttachStatus from the status vector without ever throwing, while createDatabase throws an
 * Exception that carries the engine's message.
 */
#include "db/FirebirdClient.h"

#include "app/ErrorText.h"
#include "app/Exception.h"
#include "db/FirebirdEnvironment.h"

#include <QFile>
#include <QLibrary>
#include <cstdint>

namespace {

// The stable C interface of the client library, declared here because the
// distribution ships no development header for it.
using IscStatus = intptr_t;
using IscHandle = unsigned int;
using ExecuteImmediate = IscStatus (*)(IscStatus *, IscHandle *, IscHandle *, unsigned short, const char *,
                                       unsigned short, const void *);
using Detach = IscStatus (*)(IscStatus *, IscHandle *);
using Attach = IscStatus (*)(IscStatus *, short, const char *, IscHandle *, short, const char *);
using Interpret = int (*)(char *, unsigned int, const IscStatus **);

// Wraps text as an SQL string literal by doubling each quote, so "it's" becomes 'it''s'.
QString quoted(const QString &text)
{
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// fb_interpret copies one message into buffer and moves cursor past it, returning the length, so
// the loop joins every message of the vector with line breaks; with no message or no function it
// returns the translated fallback.
QString statusText(Interpret interpret, const IscStatus *status)
{
    QString text;
    char buffer[1024];
    const IscStatus *cursor = status;
    while (interpret && interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text.isEmpty() ? QCoreApplication::translate("FirebirdClient", "unknown database error") : text;
}

// Status vector argument kinds.
enum : IscStatus {
    ArgEnd = 0,
    ArgGds = 1,
    ArgString = 2,
    ArgCString = 3,
    ArgNumber = 4,
    ArgInterpreted = 5,
    ArgUnix = 7,
    ArgWarning = 18,
    ArgSqlState = 19
};

// Connection parameters: tag, length, value.
void addParameter(QByteArray &dpb, char tag, const QByteArray &value)
{
    // The length travels in a single byte, so a value longer than 255 bytes is cut to 255; a
    // 300-byte password goes out as its first 255 bytes.
    const QByteArray bounded = value.left(255);
    dpb.append(tag);
    dpb.append(char(bounded.size()));
    dpb.append(bounded);
}

QString argumentText(IscStatus pointer, int length = -1)
{
    const char *text = reinterpret_cast<const char *>(pointer); // NOLINT(performance-no-int-to-ptr)
    if (!text)
        return QString();
    return length < 0 ? QString::fromLocal8Bit(text) : QString::fromLocal8Bit(text, length);
}

} // namespace

FirebirdClient::AttachStatus FirebirdClient::attachStatus(const QString &name, const QString &user,
                                                          const QString &password, int timeoutSeconds)
{
    AttachStatus result;
    FirebirdEnvironment::prepare();
    // The library is opened with major version 2; when it or either entry point is missing, the
    // result stays empty, which looks the same as a successful attach.
    QLibrary library(QStringLiteral("fbclient"), 2);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return result;
    auto attach = reinterpret_cast<Attach>(library.resolve("isc_attach_database"));
    auto detach = reinterpret_cast<Detach>(library.resolve("isc_detach_database"));
    if (!attach || !detach)
        return result;

    // The parameter block is one version byte followed by tag, length and value triples; the last
    // value is the timeout cut to one byte in the range 1 to 127.
    QByteArray dpb(1, char(1)); // version 1
    addParameter(dpb, char(28), user.toUtf8());
    addParameter(dpb, char(29), password.toUtf8());
    addParameter(dpb, char(48), QByteArrayLiteral("UTF8"));
    addParameter(dpb, char(57), QByteArray(1, char(qBound(1, timeoutSeconds, 127))));
    // Cut to 32000 bytes so that the length still fits the short passed to attach.
    const QByteArray file = QFile::encodeName(name).left(32000);

    constexpr int Size = 64;
    IscStatus status[Size] = {};
    IscHandle db = 0;
    attach(status, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData());
    // A nonzero handle means the attach succeeded, so the connection is ended at once; detach
    // writes to its own vector so that the attach's status is kept for the walk below.
    if (db) {
        IscStatus ignored[Size] = {};
        detach(ignored, &db);
    }
    // Walk the vector; every step stays inside it, whatever the engine wrote.
    for (int i = 0; i + 1 < Size && status[i] != ArgEnd;) {
        const IscStatus kind = status[i];
        const IscStatus value = status[i + 1];
        switch (kind) {
        case ArgGds:
            if (value != 0)
                result.codes << qint64(value);
            i += 2;
            break;
        case ArgUnix:
            result.osError = int(value);
            i += 2;
            break;
        case ArgString:
        case ArgInterpreted:
        case ArgSqlState:
            // The SQL state's argument is skipped over but not kept among the texts.
            if (kind != ArgSqlState)
                result.texts << argumentText(value);
            i += 2;
            break;
        case ArgCString:
            // The third slot is read only if it lies inside the vector, and the length is bounded
            // to 0 to 4096.
            if (i + 2 < Size)
                result.texts << argumentText(status[i + 2], int(qBound<IscStatus>(0, value, 4096)));
            i += 3;
            break;
        case ArgNumber:
        case ArgWarning:
        default:
            i += 2;
        }
    }
    return result;
}

void FirebirdClient::createDatabase(const QString &file, const QString &user, const QString &password)
{
    FirebirdEnvironment::prepare();
    // Checked before the engine is asked, so an existing file is reported by name and never
    // overwritten.
    if (QFile::exists(file))
        throw Exception(
            tr("The database %1 is not created: the file already exists. Remove it or choose another name.").arg(file));

    QLibrary library(QStringLiteral("fbclient"), 2);
    // The engine keeps threads of its own: never unload it.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        throw Exception(
            ErrorText::withCause(tr("The database client library cannot be loaded. Install the package libfbclient2."),
                                 library.errorString()));
    auto execute = reinterpret_cast<ExecuteImmediate>(library.resolve("isc_dsql_execute_immediate"));
    auto detach = reinterpret_cast<Detach>(library.resolve("isc_detach_database"));
    auto interpret = reinterpret_cast<Interpret>(library.resolve("fb_interpret"));
    if (!execute || !detach || !interpret)
        throw Exception(tr("The database client library lacks its creation calls. Install the package libfbclient2 "
                           "of version 3 or later."));

    // The path goes through the file system's encoding and back, so that toLocal8Bit below hands
    // the engine the same bytes the file system uses.
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(quoted(QString::fromLocal8Bit(QFile::encodeName(file))));
    // With no user name the statement carries no USER or PASSWORD clause.
    if (!user.isEmpty())
        sql += QStringLiteral(" USER %1 PASSWORD %2").arg(quoted(user), quoted(password));
    sql += QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8");
    const QByteArray text = sql.toLocal8Bit();

    IscStatus status[20] = {};
    IscHandle db = 0;
    // This local tr hides the class's tr(), which is why the message below names
    // FirebirdClient::tr in full.
    IscHandle tr = 0;
    // Failure is either a nonzero return or a vector that starts with an error code that is not 0.
    if (execute(status, &db, &tr, 0, text.constData(), 3, nullptr) || (status[0] == 1 && status[1] != 0))
        throw Exception(ErrorText::withCause(FirebirdClient::tr("The database %1 cannot be created. Check that its "
                                                                "folder exists and is writable.")
                                                 .arg(file),
                                             statusText(interpret, status)));
    // The created database is left attached through db, so it is detached before returning.
    detach(status, &db);
}
