#ifndef KVN_SELECTION_RECORDING_CONSOLE_H
#define KVN_SELECTION_RECORDING_CONSOLE_H

// A console that hands out the selection a test sets, counts the clears and
// records the commands run instead of running them.
#include "kvnFakeConsole.h"

#include "OdDbSelectionSet.h"

#include <QStringList>

class kvnSelectionRecordingConsole : public kvnFakeConsole
{
public:
  OdDbSelectionSetPtr selection;
  int cleared = 0;
  QStringList ran;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return selection; }
  void clearSelection(OdRxObject*) override { ++cleared; }
  OdVariant runCommandNow(const QString& command, bool, OdRxObject*) override
  {
    ran << command;
    return OdVariant();
  }
};

#endif
