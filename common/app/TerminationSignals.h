#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP taken by a thread of our own. The embedded
// database engine installs handlers for them that shut the engine down and
// leave the program running without its database; so the signals are
// blocked in every thread (threads started later inherit the mask) and
// waited for by one thread, which calls the handler there.
// A termination request always ends the program: the first signal calls the
// handler; when the program has not ended within the grace time, or when a
// second signal comes, the process ends at once (exit status 128 + signal).
// Call first in main(), before any thread starts.
namespace TerminationSignals {

constexpr int DefaultGraceMs = 5000;

void install(std::function<void()> handler, int graceMs = DefaultGraceMs);

// True once a termination signal came; a program checks it after a modal
// stage of its start (a box or dialog closed by the signal) and ends.
bool requested();

// For the desktop programs: close every window through the event loop, so
// that closing handlers (settings, module release) run as on a user's close,
// and leave the event loop.
void closeWindowsOnSignal(int graceMs = DefaultGraceMs);

} // namespace TerminationSignals
