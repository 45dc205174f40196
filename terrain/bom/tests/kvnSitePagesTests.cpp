// A site object made at the console shows its own pages in the Properties
// palette: the class names handed to the property services lead to its sources.
#include "kvnBorderTestFixture.h"

#include "OdDbObjectIterator.h"
#include "OdPropServices.h"
#include "OdRxClass.h"

TEST_F(BorderTest, ASiteObjectMadeAtTheConsoleShowsItsOwnPages)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript({QStringLiteral("Swimpool"), QStringLiteral("10,30"), QStringLiteral("20,30"),
                        QStringLiteral("20,35"), QStringLiteral("10,35"), QString()});
  m_console->runScript({QStringLiteral("Cone"), QStringLiteral("40,40")});
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  int seen = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    const QString kind = it->entity()->isA()->name().toQString();
    SCOPED_TRACE(kind.toStdString());
    const OdStringArray names = odPropClassNames(it->objectId());
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first().toQString(), kind) << "most derived first";
    OdString xml;
    services->getObjectPropertiesXml(xml, OD_T("Entity"), it->objectId(), names);
    EXPECT_GT(xml.toQString().count(QStringLiteral("pageindex=")), 1) << "its own pages beside the common one";
    ++seen;
  }
  EXPECT_EQ(seen, 2);
}
