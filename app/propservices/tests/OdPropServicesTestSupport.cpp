/*
 * Brackets each test with the same state: the property services and the fake application
 * properties are registered and the pattern cache is emptied before it, then all of that is undone
 * afterwards. A test that needs entities calls makeDrawing itself, which fills m_pDb and the
 * entity ids the other tests pass around.
 */
#include "OdPropServicesTestSupport.h"

#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbMLeader.h"

void PropServicesTest::SetUp()
{
  registerPropServices();
  // Stops here on failure, because services() dereferences this pointer unchecked on the next
  // line.
  ASSERT_NE(propServices(), nullptr);
  services().clearPatternCache();
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
}

void PropServicesTest::TearDown()
{
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  // Must come before the services are unregistered, since services() needs them; the entity ids
  // lose their drawing on the next line.
  services().clearPatternCache();
  m_pDb = nullptr;
  unregisterPropServices();
}

void PropServicesTest::makeDrawing()
{
  m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(OD_T("R&D 'plan'"));
  pLayers->add(pLayer);
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);

  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(1, 2, 0));
  pLine->setEndPoint(OdGePoint3d(4, 6, 0));
  m_line = pSpace->appendOdDbEntity(pLine);
  // Set after appending, when the line already belongs to the database whose layer table holds
  // this name.
  pLine->setLayer(OD_T("R&D 'plan'"));

  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  pCircle->setCenter(OdGePoint3d(10, 10, 0));
  pCircle->setRadius(2.5);
  m_circle = pSpace->appendOdDbEntity(pCircle);

  OdDbArcPtr pArc = OdDbArc::createObject();
  pArc->setCenter(OdGePoint3d(0, 0, 0));
  pArc->setRadius(3.0);
  pArc->setStartAngle(0.0);
  pArc->setEndAngle(1.5);
  m_arc = pSpace->appendOdDbEntity(pArc);

  OdDbEllipsePtr pEllipse = OdDbEllipse::createObject();
  pEllipse->set(OdGePoint3d(20, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5);
  m_ellipse = pSpace->appendOdDbEntity(pEllipse);

  // Appended with no pattern or boundary set, so tests get a hatch in its default state.
  OdDbHatchPtr pHatch = OdDbHatch::createObject();
  m_hatch = pSpace->appendOdDbEntity(pHatch);

  OdDbMLeaderPtr pLeader = OdDbMLeader::createObject();
  pLeader->setScale(2.0);
  m_leader = pSpace->appendOdDbEntity(pLeader);
}
