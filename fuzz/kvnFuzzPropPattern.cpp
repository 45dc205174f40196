// A property pattern file, as a user folder of "Vars/proppatternpaths" holds
// it: parsed, turned into the description of a line, an arc and an ellipse,
// and each of its paths given a value (on a copy of the entity's DXF data, as
// an edit from the palette starts).
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbCircle.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEllipse.h"
#include "OdDbLine.h"
#include "OdPropServices.h"
#include "OdPropServicesImpl.h"
#include "OdqDxfDataCursor.h"
#include "OdqXmlUtils.h"

#include <vector>

int kvnFuzzPropPattern(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path =
    kvnFuzzWrite(QStringLiteral("OdDbEntity.xml"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdqXmlUtils pattern;
  if (!pattern.loadFile(path, true).isEmpty())
  {
    if (pattern.isLoaded())
      kvnFuzzFail("a refused pattern file was taken");
    return 0;
  }

  // A few entities of the classes the built-in patterns describe.
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  std::vector<OdDbObjectId> ids;
  {
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(4, 6, 0));
    ids.push_back(pSpace->appendOdDbEntity(pLine));
    OdDbArcPtr pArc = OdDbArc::createObject();
    pArc->setRadius(3.0);
    pArc->setEndAngle(1.5);
    ids.push_back(pSpace->appendOdDbEntity(pArc));
    OdDbEllipsePtr pEllipse = OdDbEllipse::createObject();
    pEllipse->set(OdGePoint3d(20, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5);
    ids.push_back(pSpace->appendOdDbEntity(pEllipse));
  }

  // Enough paths to reach every kind of value; a huge file costs no more.
  const QStringList paths = pattern.propertyPaths().mid(0, 64);
  for (const OdDbObjectId& id : ids)
  {
    const OdResBufPtr chain = OdqDxfDataCursor::fetchObjectData(id);
    if (chain.isNull())
      continue;
    const OdStringArray classNames = odPropClassNames(id);
    for (const OdString& className : classNames)
    {
      OdqDxfDataCursor cursor(chain, pDb);
      if (!cursor.selectClass(className.toQString()))
        continue;
      OdPropServicesImpl::patternToDescription(QStringLiteral("Entity/"), pattern, cursor);
      for (const QString& key : paths)
      {
        QString error;
        OdqDxfDataCursor edit(OdqDxfDataCursor::fetchObjectData(id), pDb);
        if (edit.selectClass(className.toQString()))
          OdPropServicesImpl::applyPatternValue(pattern, edit, key, QStringLiteral("1"), QString(), error);
      }
    }
  }
  return 0;
}
