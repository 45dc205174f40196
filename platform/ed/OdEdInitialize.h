#ifndef OD_ED_INITIALIZE_H
#define OD_ED_INITIALIZE_H

// Registers the editor's run-time classes (commands, contexts, user input,
// trackers, selection sets). Safe to call more than once; odedRegCmds() and
// the context and input factories call it. Call it at start-up before a
// module registers classes derived from the editor's (trackers, say).
void odedInitialize();
// Drops the command stack and removes the classes again.
void odedUninitialize();

#endif
