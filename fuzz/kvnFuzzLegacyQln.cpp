// Bytes read as a legacy ".qln" file and imported into a new drawing. A
// refused file says why and leaves the drawing as it was; a read one holds
// one line per line record and one point per point record. Read on one
// thread and on two, it fails alike and gives as many records.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "CDB.h"
#include "CQlnImporterFromJson.h"
#include "QlnImporter.h"
#include "kvnDbCompositeCurve.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdError.h"

namespace
{
int count(OdDbDatabase* pDb, OdRxClass* kind)
{
  int n = 0;
  OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    n += kind == nullptr || it->entity()->isKindOf(kind) ? 1 : 0;
  return n;
}

int layerCount(OdDbDatabase* pDb)
{
  int n = 0;
  OdDbLayerTablePtr table = pDb->getLayerTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    ++n;
  return n;
}
} // namespace

int kvnFuzzLegacyQln(const uint8_t* data, size_t size)
{
  OdDbHostAppServices* services = kvnFuzzPlatform();
  if (!kvnDbCompositeCurve::desc())
    kvnDbCompositeCurve::rxInit();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const QString path =
    kvnFuzzWrite(QStringLiteral("input.qln"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  QString text, error;
  if (!readLegacyText(path, text, error))
    kvnFuzzFail("a written file cannot be read");
  // A refusal of the reader leaves the drawing as it was.
  // Read on one thread and with the JSON reader on a thread of its own: the same failure, as many records.
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
  CQlnImporterFromJson records, ahead;
  std::string readFailure = "-", aheadFailure = "-";
  const auto read = [chars](CQlnImporterFromJson& into, QlnParseThreads threads, std::string& failure) {
    try
    {
      readLegacyDocument(chars, into, threads);
      failure.clear();
    }
    catch (const std::exception& e)
    {
      failure = e.what();
    }
  };
  read(records, QlnParseThreads::One, readFailure);
  read(ahead, QlnParseThreads::Two, aheadFailure);
  // A document of nothing but entities that do not read is refused.
  const bool readable = readFailure.empty() && !records.onlyLeftOut();
  if (aheadFailure != readFailure || ahead.leftOut() != records.leftOut() ||
      (readable && (ahead.layers.size() != records.layers.size() || ahead.lines.size() != records.lines.size() ||
                    ahead.arcs.size() != records.arcs.size() || ahead.points.size() != records.points.size() ||
                    ahead.polygons.size() != records.polygons.size() || ahead.rasters.size() != records.rasters.size())))
    kvnFuzzFail("the reader on one thread and on two disagree");
  const int layersBefore = layerCount(pDb);
  CDB builder(pDb, QString(), services);
  std::string failure;
  bool imported = false;
  try
  {
    imported = parseLegacyDocument(chars, builder, &failure);
  }
  catch (const OdError& error)
  {
    // A platform error while building ends the import; its caller removes the drawing.
    if (!readable || error.description().isEmpty())
      kvnFuzzFail("a platform error without a text, or on a refused file");
    return 0;
  }
  if (imported != readable)
    kvnFuzzFail("the import and the reader disagree");
  if (!imported)
  {
    if (failure.empty())
      kvnFuzzFail("a refused file without a reason");
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
    if (count(pDb, nullptr) != 0 || blocks->has(OD_T("LINES")) || layerCount(pDb) != layersBefore)
      kvnFuzzFail("a refused file changed the drawing");
    return 0;
  }
  if (count(pDb, OdDbLine::desc()) != int(records.lines.size()) ||
      count(pDb, OdDbPoint::desc()) != int(records.points.size()))
    kvnFuzzFail("the drawing does not hold the file's lines and points");
  return 0;
}
