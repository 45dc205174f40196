// The tables module's filed data: one table record read from the input as
// the drawing file gives it to the table; a record that reads is written and
// read again into a second table, which must file the same bytes.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "kvnDbTable.h"

#include <cstring>

namespace
{
std::vector<OdUInt8> filed(OdDbDatabase* pDb, kvnDbTable* pTable)
{
  OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pTable->dwgOutFields(pOut);
  return pOut->takeData();
}
} // namespace

int kvnFuzzTable(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  kvnDbTablePtr pTable = kvnDbTable::createObject();
  const std::vector<OdUInt8> before = filed(pDb, pTable);
  OdSmartPtr<OdDbTaggedFiler> pIn = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pIn->openForRead(data, size);
  OdResult res;
  try
  {
    res = pTable->dwgInFields(pIn);
  }
  catch (const OdError&)
  {
    res = eInvalidDrawing;
  }
  if (res != eOk)
  {
    if (filed(pDb, pTable) != before)
      kvnFuzzFail("a refused table record changed the table");
    return 0;
  }
  const std::vector<OdUInt8> first = filed(pDb, pTable);
  kvnDbTablePtr pCopy = kvnDbTable::createObject();
  OdSmartPtr<OdDbTaggedFiler> pAgain = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pAgain->openForRead(first.data(), first.size());
  try
  {
    if (pCopy->dwgInFields(pAgain) != eOk)
      kvnFuzzFail("a table's own record does not read");
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a table's own record does not read");
  }
  if (filed(pDb, pCopy) != first)
    kvnFuzzFail("a table read back files other bytes");
  return 0;
}
