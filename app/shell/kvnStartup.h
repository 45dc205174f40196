#ifndef KVN_STARTUP_H
#define KVN_STARTUP_H

#include <QString>

// The main program from its start to its end: the application object, the
// first-run folders, the switches, the main window with the console, the
// application properties, the customisation files, the modules, the event
// loop and the shutdown in order. Answers the process exit code: the event
// loop's result, or 1 when the start-up could not finish (no console).
int kvnRunQuillonOrbis(int argc, char** argv);

// "deleteAfterOpen" removes the project file once opened; it is meant for
// the temporary copies a project switch makes, so it is honoured only for a
// file inside the temporary folder.
bool kvnMayDeleteAfterOpen(const QString& projectFile);

#endif
