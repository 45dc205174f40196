#ifndef EX_DB_COMMAND_CONTEXT_H
#define EX_DB_COMMAND_CONTEXT_H

// The command context of the platform: a user input and a drawing, both held.
#include "OdEdCommandContext.h"
#include "OdEdInputSource.h"
#include "OdEdUserIO.h"

#include <map>

class ExDbCommandContext : public OdDbCommandContext
{
public:
  // pDb may be any database object or null.
  static OdSmartPtr<ExDbCommandContext> createObject(OdEdUserIO* pIO, OdRxObject* pDb);
  // A context whose user input (an ExDbUserIO) reads from pSource.
  static OdSmartPtr<ExDbCommandContext> createObject(OdEdInputSource* pSource, OdDbDatabase* pDb);

  OdEdUserIO* userIO() override { return m_pIO.get(); }
  OdRxObject* baseDatabase() override { return m_pDb.get(); }
  void setArbitraryData(const OdString& key, OdRxObject* pData) override;
  OdRxObjectPtr arbitraryData(const OdString& key) const override;

protected:
  ExDbCommandContext() = default;

private:
  OdEdUserIOPtr m_pIO;
  OdRxObjectPtr m_pDb;
  std::map<OdString, OdRxObjectPtr> m_data;
};
typedef OdSmartPtr<ExDbCommandContext> ExDbCommandContextPtr;

#endif
