#include "db/LockWaitLimit.h"

#include "db/TIBDatabase.h"

#include <QLibrary>
#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <cstdint>

namespace {

using IscStatus = intptr_t;
using IscHandle = unsigned int;
using CancelOperation = IscStatus (*)(IscStatus *, IscHandle *, unsigned short);

// fb_cancel_raise: the running request fails with "operation was cancelled".
constexpr unsigned short CancelRaise = 3;

CancelOperation cancelOperation()
{
    static const CancelOperation fn = [] {
        QLibrary library(QStringLiteral("fbclient"), 2);
        // Already loaded by the driver; never unloaded (the engine keeps threads).
        library.setLoadHints(QLibrary::PreventUnloadHint);
        return library.load() ? reinterpret_cast<CancelOperation>(library.resolve("fb_cancel_operation")) : nullptr;
    }();
    return fn;
}

} // namespace

LockWaitLimit::LockWaitLimit(TIBDatabase *database, int milliseconds)
{
    if (!database || !database->connected() || !cancelOperation())
        return;
    const QVariant handle = database->sqlDatabase().driver()->handle();
    // The driver registers the engine's handle type as an alias of uint.
    bool ok = false;
    const IscHandle h = handle.toUInt(&ok);
    if (!ok || h == 0)
        return;
    m_thread = std::thread(&LockWaitLimit::watch, this, h, milliseconds);
}

LockWaitLimit::~LockWaitLimit()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool LockWaitLimit::expired() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_expired;
}

void LockWaitLimit::watch(unsigned int handle, int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done; }))
        return;
    // A cancel that arrives just after the statement ended finds nothing to
    // cancel and is ignored by the engine; the next statement is not hit.
    IscStatus status[20] = {};
    IscHandle h = handle;
    cancelOperation()(status, &h, CancelRaise);
    m_expired = true;
}
