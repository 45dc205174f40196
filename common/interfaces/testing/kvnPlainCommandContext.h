#ifndef KVN_PLAIN_COMMAND_CONTEXT_H
#define KVN_PLAIN_COMMAND_CONTEXT_H

// A command context that is not a drawing's: no user IO, no database.
#include "OdEdCommandContext.h"

class kvnPlainCommandContext : public OdEdCommandContext
{
public:
  OdEdUserIO* userIO() override { return nullptr; }
  OdRxObject* baseDatabase() override { return nullptr; }
  void setArbitraryData(const OdString&, OdRxObject*) override {}
  OdRxObjectPtr arbitraryData(const OdString&) const override { return OdRxObjectPtr(); }
};

#endif
