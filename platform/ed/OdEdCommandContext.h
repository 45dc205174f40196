#ifndef OD_ED_COMMAND_CONTEXT_H
#define OD_ED_COMMAND_CONTEXT_H

// What a running command gets: its user input, its database and a store of
// arbitrary data by key that callers use to hand objects to a command and
// read results back. Protocol extensions of the context ("OdPropServices"
// and the like) are attached to OdEdCommandContext's class and found with queryX.
#include "OdRxObject.h"
#include "OdString.h"

class OdEdUserIO;
class OdDbUserIO;
class OdDbDatabase;
class OdEdFunctionIO;  // the function-call channel of scripting hosts; none here

class OdEdCommandContext : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdCommandContext);

  virtual OdEdUserIO* userIO() = 0;
  // The database the command works in, of whatever kind; null when none.
  virtual OdRxObject* baseDatabase() = 0;
  virtual OdEdFunctionIO* funcIO() { return nullptr; }
  // A null object removes the entry.
  virtual void setArbitraryData(const OdString& key, OdRxObject* pData) = 0;
  // Null when there is none.
  virtual OdRxObjectPtr arbitraryData(const OdString& key) const = 0;
};
typedef OdSmartPtr<OdEdCommandContext> OdEdCommandContextPtr;

// The context of a command that works in a drawing.
class OdDbCommandContext : public OdEdCommandContext
{
public:
  ODRX_DECLARE_MEMBERS(OdDbCommandContext);

  // baseDatabase() as a drawing; OdError_NotThatKindOfClass when it is of
  // another kind, null when there is none.
  OdDbDatabase* database();
  // userIO() as the drawing user input; OdError_NotThatKindOfClass when it is
  // of another kind, null when there is none.
  OdDbUserIO* dbUserIO();
};
typedef OdSmartPtr<OdDbCommandContext> OdDbCommandContextPtr;

#endif
