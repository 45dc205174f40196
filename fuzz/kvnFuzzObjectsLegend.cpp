// The objects legend's record (with its nested table) and the named values of
// a plain entity's "KVN" extended data, as exchange drawings carry them. A
// refused legend record must leave the legend without a table; one that reads
// must write and read back the same. The extended data must read without
// error whatever it holds.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbAreaFill.h"
#include "kvnDbXSpline.h"
#include "kvnExchangeXData.h"
#include "kvnObjectsLegend.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbPolyline.h"
#include "OdDbTaggedFiler.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnObjectsLegend, kvnDbAreaFill>;

// A whole object record: its framing (reactors, extension dictionary,
// extended data) and its fields.
std::vector<OdUInt8> framedRecordOf(const OdDbObject* object, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  object->dwgOut(out);
  return out->takeData();
}

OdResult readFramedRecord(OdDbObject* object, OdDbDatabase* pDb, const OdUInt8* data, size_t size)
{
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  in->openForRead(data, size);
  try
  {
    return object->dwgIn(in);
  }
  catch (const OdError&)
  {
    return eInvalidDrawing;
  }
}

OdDbPolylinePtr plainLine(OdDbDatabase* pDb)
{
  OdDbPolylinePtr line = OdDbPolyline::createObject();
  line->setDatabaseDefaults(pDb);
  line->addVertexAt(0, OdGePoint2d(0, 0));
  line->addVertexAt(1, OdGePoint2d(4, 0));
  line->addVertexAt(2, OdGePoint2d(4, 3));
  line->setClosed(true);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(line);
  return line;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzObjectsLegendSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  kvnObjectsLegendPtr legend = kvnObjectsLegend::createObject();
  legend->setDatabaseDefaults(pDb);
  space->appendOdDbEntity(legend);
  legend->BuildLegend(OdGePoint3d(1, 2, 0), OD_T("Standard"), 0.3);
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("legend.bin"), kvnFuzzStampedSeed(true, kvnFuzzRecordOf(legend, pDb)));
  out.emplace_back(QStringLiteral("legend-old.bin"), kvnFuzzStampedSeed(false, kvnFuzzRecordOf(legend, pDb)));
  return out;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzKeyValueXDataSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  // An area fill's parameters on the polyline that stands for it.
  kvnDbAreaFillPtr fill = kvnDbAreaFill::createObject();
  OdGePoint3dArray outline;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), OdGePoint3d(5, 5, 0), OdGePoint3d(0, 0, 0)})
    outline.append(p);
  kvnDbXSpline::fromPassingPoints(outline, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fill.get()));
  fill->setDatabaseDefaults(pDb);
  OdDbPolylinePtr line = plainLine(pDb);
  writeParametersToXData(fill, line);
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("areafill-xdata.bin"), kvnFuzzStampedSeed(true, framedRecordOf(line, pDb)));
  // A list and a section of the outside program behind a foreign one.
  pDb->newRegApp(OD_T("DFKVN"));
  pDb->newRegApp(OD_T("OTHER"));
  OdResBufPtr chain = OdResBuf::newRb(1001, OD_T("OTHER"));
  chain->setNext(OdResBuf::newRb(1000, OD_T("x")))
    ->setNext(OdResBuf::newRb(1001, OD_T("DFKVN")))
    ->setNext(OdResBuf::newRb(1000, OD_T("Heights")))
    ->setNext(OdResBuf::newRb(1002, OD_T("{")))
    ->setNext(OdResBuf::newRb(1040, 1.5))
    ->setNext(OdResBuf::newRb(1071, OdInt32(2)))
    ->setNext(OdResBuf::newRb(1002, OD_T("}")));
  OdDbPolylinePtr other = plainLine(pDb);
  other->setXData(chain);
  out.emplace_back(QStringLiteral("list-xdata.bin"), kvnFuzzStampedSeed(true, framedRecordOf(other, pDb)));
  return out;
}

int kvnFuzzObjectsLegend(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnObjectsLegendPtr legend = kvnObjectsLegend::createObject();
  return kvnFuzzStampedRecordBody(data, size, legend, "objects legend", [&] {
    if (legend->table())
      kvnFuzzFail("a refused legend record left a table");
  });
}

int kvnFuzzKeyValueXData(const uint8_t* data, size_t size)
{
  SetUp::start();
  if (size < 1)
    return 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped((data[0] & 0x80) != 0);
  OdDbPolylinePtr line = OdDbPolyline::createObject();
  if (readFramedRecord(line, pDb, data + 1, size - 1) != eOk)
    return 0;
  const kvnKeyValueDictionary values = readKeyValueXData(line);
  // What was read writes and reads back to the same keys.
  OdDbPolylinePtr again = plainLine(pDb);
  OdResBufPtr chain;
  for (auto it = values.begin(); it != values.end(); ++it)
    appendKeyValueXData(again, it.key(), it.value(), chain);
  if (!chain.isNull())
    again->setXData(chain);
  const kvnKeyValueDictionary back = readKeyValueXData(again);
  for (auto it = values.begin(); it != values.end(); ++it)
    if (kvnXDataEncodes(it.value()) && !back.contains(it.key()))
      kvnFuzzFail("a value read from extended data did not read back after writing");
  return 0;
}
