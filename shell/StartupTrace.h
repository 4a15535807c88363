#pragma once

// Marks of the program start, for the start-up benchmark: when the
// environment variable TREMLIN_STARTUP_TRACE is set, each mark prints
// "startup <name> <monotonic clock in microseconds>" on standard output, so
// that the benchmark can tell where the time went. Otherwise a mark costs a
// test of a flag.
namespace StartupTrace {

void mark(const char *name);

} // namespace StartupTrace
