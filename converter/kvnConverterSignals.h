#ifndef KVN_CONVERTER_SIGNALS_H
#define KVN_CONVERTER_SIGNALS_H

// A run that a signal ends (the SIGTERM of a time-out, SIGINT, SIGHUP)
// removes the folders it made before it ends, as the signal would end it
// (exit status 128 + the signal). The signals are taken by one thread of
// their own, so they wait until that thread takes them whatever the others
// are doing.
#include <QString>

// Blocks the signals in the calling thread and starts the thread that takes
// them: called first thing, before any other thread starts, so that every
// thread inherits them blocked. Once a process.
void kvnConverterTakeEndSignals();
// A folder this run made, removed with its lock "<folder>.lock" (where there
// is one) when a signal ends the run.
void kvnConverterRemoveOnEndSignal(const QString& folder);

#endif
