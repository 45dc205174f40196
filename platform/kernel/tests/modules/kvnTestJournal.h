#ifndef KVN_TEST_JOURNAL_H
#define KVN_TEST_JOURNAL_H

// The test modules note what happens to them in a dictionary that the test
// puts into the system registry under "kvnTestJournal". Entries are kernel
// objects only, so they outlive the module libraries safely.
#include "OdRxDictionary.h"

inline void kvnTestJournal(const OdString& event)
{
  OdRxDictionaryPtr pRegistry = odrxSysRegistry();
  if (pRegistry.isNull())
    return;
  OdRxDictionaryPtr pJournal = OdRxDictionary::cast(pRegistry->getAt(OD_T("kvnTestJournal")));
  if (pJournal.isNull())
    return;
  pJournal->putAt(OdString().format(OD_T("%04u %ls"), pJournal->numEntries(), event.c_str()),
                  odrxCreateRxDictionary());
}

#endif
