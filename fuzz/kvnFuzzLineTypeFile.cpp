// A linetype file (".lin") as the drawing loads it: every linetype of the
// file, replacing and keeping those there, then by a name pattern; each
// linetype loaded has a name and finite dashes.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbLinetypeTable.h"
#include "OdError.h"

#include <cmath>

int kvnFuzzLineTypeFile(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const OdString path = OdString::fromQString(
    kvnFuzzWrite(QStringLiteral("fuzz.lin"), QByteArray(reinterpret_cast<const char*>(data), int(size))));
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const struct
  {
    const wchar_t* names;
    OdDb::DuplicateLinetypeLoading duplicates;
  } loads[] = {{L"*", OdDb::kDltReplace}, {L"*", OdDb::kDltIgnore}, {L"D?SH*", OdDb::kDltReplace}};
  for (const auto& load : loads)
  {
    try
    {
      pDb->loadLineTypeFile(OdString(load.names), path, load.duplicates);
    }
    catch (const OdError&)
    {
    }
  }
  OdDbLinetypeTablePtr table = pDb->getLinetypeTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbLinetypeTableRecordPtr record = it->getRecordId().safeOpenObject();
    if (record->getName().isEmpty())
      kvnFuzzFail("a linetype without a name");
    for (int i = 0; i < record->numDashes(); ++i)
      if (!std::isfinite(record->dashLengthAt(i)))
        kvnFuzzFail("a dash that is not finite");
  }
  return 0;
}
