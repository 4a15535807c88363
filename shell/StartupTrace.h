#pragma once

class QWidget;

// Marks of the program start, for the start-up benchmark: when the
// environment variable TREMLIN_STARTUP_TRACE is set, each mark prints
// "startup <name> <monotonic clock in microseconds>" on standard output, so
// that the benchmark can tell where the time went. Otherwise a mark costs a
// test of a flag.
namespace StartupTrace {

void mark(const char *name);

// Marks "shown" once the window is on the screen and has painted: after the
// first expose of its native window, when the paint that expose asked for
// is done. Does nothing unless tracing.
void markWhenShown(QWidget *window);

} // namespace StartupTrace
