#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class TIBDatabase;

// Bounds how long one statement of the UI thread may wait for a row that
// another program holds. Qt's Firebird driver starts every transaction with
// the engine's default parameters (wait for locks without end) and refuses
// "SET TRANSACTION" as a statement, so the lock time-out of a transaction
// cannot be set. Instead, while an object of this class lives, a helper
// thread asks the engine to cancel the connection's running statement once
// the limit has passed; the statement then fails with the engine's message
// and the transaction stays usable. The database must be connected.
// Not for statements that may legitimately run longer than the limit.
class LockWaitLimit
{
public:
    LockWaitLimit(TIBDatabase *database, int milliseconds);
    ~LockWaitLimit();

    LockWaitLimit(const LockWaitLimit &) = delete;
    LockWaitLimit &operator=(const LockWaitLimit &) = delete;

    // True when the limit passed and the cancel request was sent.
    bool expired() const;

private:
    void watch(unsigned int handle, int milliseconds);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_expired = false;
    std::thread m_thread;
};
