// A plot style table file (".ctb", ".stb") of either format version as the
// plot style services read it.
#include "kvnFuzzBodies.h"

#include "OdPsPlotStyleTable.h"

int kvnFuzzPlotStyle(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  OdString reason;
  if (pTable->fromBytes(bytes, &reason) != eOk) {
    if (reason.isEmpty() || pTable->plotStyleSize() != 0)
      kvnFuzzFail("a refused table gave no reason or kept styles");
    return 0;
  }
  // What was read writes and reads again to the same styles.
  OdPsPlotStyleTablePtr pAgain = OdPsPlotStyleTable::createObject();
  if (pAgain->fromBytes(pTable->toBytes()) != eOk || pAgain->plotStyleSize() != pTable->plotStyleSize() ||
      pAgain->description() != pTable->description() || pAgain->scaleFactor() != pTable->scaleFactor() ||
      pAgain->isApplyScaleFactor() != pTable->isApplyScaleFactor())
    kvnFuzzFail("a table read does not read again");
  for (unsigned i = 0; i < pTable->plotStyleSize(); ++i)
  {
    const OdPsPlotStyle& a = pAgain->plotStyleAt(i);
    const OdPsPlotStyle& b = pTable->plotStyleAt(i);
    if (a.data != b.data || a.name != b.name || a.description != b.description)
      kvnFuzzFail("a style changed on the way through the file");
    if (!pTable->isColorDependent() && i > 0 && !(pTable->plotStyleAt(i - 1).name < b.name))
      kvnFuzzFail("a named table is out of name order");
  }
  return 0;
}
