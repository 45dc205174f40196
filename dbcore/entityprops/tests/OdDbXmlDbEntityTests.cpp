#include "OdDbXmlDbEntity.h"
#include "kvnPropPageFixture.h"

#include "OdPropServicesImpl.h"
#include "kvnPropSourceTesting.h"
#include "OdDbServicesTestUtils.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbRegAppTable.h"
#include "OdResBuf.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

class GeneralPageTest : public kvnPropPageTest
{
protected:
  void registerSources() override { kvnDbEntityPropertiesExtension::registerPropertyProviders(); }
  void unregisterSources() override { kvnDbEntityPropertiesExtension::unregisterPropertyProviders(); }
  void SetUp() override
  {
    kvnPropPageTest::SetUp();
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Hedges"));
    layers->add(layer);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(3, 4, 0));
    m_line = space->appendOdDbEntity(line);
    m_console.current = m_pDb;
    registerConsole();
  }
  void TearDown() override
  {
    unregisterConsole();
    kvnPropPageTest::TearDown();
  }

  OdPropBasePtr source(const OdDbObjectId& id)
  {
    return onlySourceOf(id, OD_T("AcDbEntity"));
  }

  QDomDocument page(const OdDbObjectId& id) { return describedPage(source(id).get()); }

  static QDomElement find(const QDomDocument& doc, const QString& name) { return findProperty(doc, name); }

  bool set(const char* path, const char* value)
  {
    OdPropSource::Action_t action = 0;
    return source(m_line)->setPropertyValue(OdString(path), OdString(value), action);
  }

  OdDbObjectId m_line;
};

} // namespace

TEST_F(GeneralPageTest, DescribesTheStyleTheGeneralRowsAndTheExtendedData)
{
  {
    OdDbEntityPtr line = m_line.safeOpenObject(OdDb::kForWrite);
    m_pDb->newRegApp(OD_T("KVNTEST"));
    OdResBufPtr data = OdResBuf::newRb(1001, OD_T("KVNTEST"));
    OdResBufPtr last = data;
    last = last->setNext(OdResBuf::newRb(1040, 2.5));
    last = last->setNext(OdResBuf::newRb(1003, OD_T("0")));
    line->setXData(data);
  }
  const QDomDocument doc = page(m_line);
  EXPECT_EQ(find(doc, QStringLiteral("Color")).attribute(QStringLiteral("Value")), QStringLiteral("ByLayer"));
  EXPECT_EQ(find(doc, QStringLiteral("Layer")).attribute(QStringLiteral("Value")), QStringLiteral("0"));
  EXPECT_EQ(find(doc, QStringLiteral("LineType")).attribute(QStringLiteral("Value")), QStringLiteral("ByLayer"));
  EXPECT_EQ(find(doc, QStringLiteral("Layer")).attribute(QStringLiteral("Enabled")), QStringLiteral("true"));
  EXPECT_EQ(find(doc, QStringLiteral("LinetypeScale")).attribute(QStringLiteral("Value")), QStringLiteral("1"));
  EXPECT_TRUE(find(doc, QStringLiteral("EntityId")).attribute(QStringLiteral("Value")).startsWith(QStringLiteral("OdDbLine ")));
  EXPECT_EQ(find(doc, QStringLiteral("<1-1001>")).attribute(QStringLiteral("Value")), QStringLiteral("KVNTEST"));
  EXPECT_EQ(find(doc, QStringLiteral("<2-1040>")).attribute(QStringLiteral("Type")), QStringLiteral("double"));
  EXPECT_EQ(find(doc, QStringLiteral("<3-1003>")).attribute(QStringLiteral("Value")), QStringLiteral("restype 1003 unknown."));
  EXPECT_TRUE(find(doc, QStringLiteral("infoA")).isNull());
}

TEST_F(GeneralPageTest, AnEntityOfAnotherDrawingIsShownDisabledWithTheWarning)
{
  m_console.current = nullptr;
  const QDomDocument doc = page(m_line);
  for (const char* name : {"Color", "Layer", "LineType", "LinetypeScale", "Hyperlink"})
    EXPECT_EQ(find(doc, QString::fromLatin1(name)).attribute(QStringLiteral("Enabled")), QStringLiteral("false")) << name;
  EXPECT_FALSE(find(doc, QStringLiteral("infoA")).isNull());
  EXPECT_FALSE(set("EntityStyle/Layer", "Hedges"));
  OdDbEntityPtr line = m_line.safeOpenObject();
  EXPECT_EQ(line->layer(), OdString(OD_T("0")));
}

TEST_F(GeneralPageTest, EditsLandInTheEntity)
{
  EXPECT_TRUE(set("EntityStyle/Layer", "Hedges"));
  EXPECT_TRUE(set("EntityStyle/Color", "1"));
  EXPECT_TRUE(set("EntityStyle/LineType", "Continuous"));
  EXPECT_TRUE(set("General/LinetypeScale", "2.5"));
  EXPECT_TRUE(set("General/Hyperlink", "https://example.org/plan"));
  OdDbEntityPtr line = m_line.safeOpenObject();
  EXPECT_EQ(line->layer(), OdString(OD_T("Hedges")));
  EXPECT_EQ(line->colorIndex(), 1);
  EXPECT_EQ(line->linetype(), OdString(OD_T("Continuous")));
  EXPECT_DOUBLE_EQ(line->linetypeScale(), 2.5);
  EXPECT_EQ(kvn::db::props::getEntityHyperLink(line), OdString(OD_T("https://example.org/plan")));
}

// The page's plot style button opens the table editor of the entity's
// drawing, which then describes the page again; the entity stays as it was.
TEST_F(GeneralPageTest, ThePlotStyleButtonOpensTheDrawingsTableEditor)
{
  app()->plotStyleEdits.clear();
  for (const char* path : {"General/PlotStyleHor/EditPlotStyle", "General/EditPlotStyle"})
  {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(source(m_line)->setPropertyValue(OdString(path), OdString(), action)) << path;
    EXPECT_EQ(int(action), 12) << path;
  }
  EXPECT_EQ(app()->plotStyleEdits, (QList<OdDbDatabase*>{m_pDb.get(), m_pDb.get()}));
  OdDbEntityPtr line = m_line.safeOpenObject();
  EXPECT_EQ(line->colorIndex(), 256);
  EXPECT_EQ(line->layer(), OdString(OD_T("0")));
  app()->plotStyleEdits.clear();
}

TEST_F(GeneralPageTest, RefusedEditsChangeNothingAndSaySo)
{
  struct Case
  {
    const char* path;
    const char* value;
  } cases[] = {
    {"EntityStyle/Layer", "NoSuchLayer"},   {"EntityStyle/LineType", "NoSuchLinetype"},
    {"General/LinetypeScale", "0"},         {"General/LinetypeScale", "-1"},
    {"General/LinetypeScale", "abc"},       {"EntityStyle/Color", "not a colour"},
    {"EntityStyle/Unknown", "1"},           {"General/Unknown", "1"},
    {"Elsewhere/Layer", "Hedges"},
  };
  for (const Case& c : cases)
  {
    m_console.printed.clear();
    EXPECT_FALSE(set(c.path, c.value)) << c.path << " " << c.value;
    if (QByteArray(c.path).startsWith("EntityStyle/L") || QByteArray(c.path).contains("Scale"))
    {
      EXPECT_FALSE(m_console.printed.isEmpty()) << c.path;
    }
    OdDbEntityPtr line = m_line.safeOpenObject();
    EXPECT_EQ(line->layer(), OdString(OD_T("0"))) << c.path;
    EXPECT_EQ(line->linetype(), OdString(OD_T("ByLayer"))) << c.path;
    EXPECT_DOUBLE_EQ(line->linetypeScale(), 1.0) << c.path;
    EXPECT_EQ(line->colorIndex(), 256) << c.path;
  }
}
