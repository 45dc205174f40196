/*
 * Lists the lights found inside a block reference as a grid and edits the current one through its
 * own page below that grid. The tests build blocks, lights and references by id, read the page and
 * reduce it to short lists of labels and paths. The current light is static state of the
 * container: reading a page can change it, and a later edit under "Lights/LightInfo" goes to
 * whichever light is current then. Tests that edit therefore read the page first.
 */
#include "OdDbXmlPropLightsContainer.h"
#include "OdDbXmlPropLight.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnPropPageTesting.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLight.h"
#include "OdDbXRefMan.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LightsContainerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    // The light source is needed beside the container's, because the page of a block reference
    // includes the LightInfo rows of its current light.
    kvnOdDbLightStaticEx::registerLightPropertiesSource();
    propServices()->registerSourceFactory(OD_T("OdDbBlockReference"), &OdDbXmlPropLightsContainer::createObject, 0);
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The drawing is let go before the sources and services are taken down, while the runtime
    // still exists.
    m_pDb = nullptr;
    propServices()->unregisterSourceFactory(OD_T("OdDbBlockReference"), &OdDbXmlPropLightsContainer::createObject);
    kvnOdDbLightStaticEx::unregisterLightPropertiesSource();
    unregisterPropServices();
  }

  OdDbObjectId addBlock(const OdChar* name)
  {
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(name);
    return blocks->add(block);
  }
  // Takes any block, so a light can sit in a nested block as well as in the one that is referenced
  // directly.
  OdDbObjectId addLight(const OdDbObjectId& block, const OdChar* name)
  {
    OdDbLightPtr light = OdDbLight::createObject();
    light->setName(name);
    OdDbBlockTableRecordPtr owner = block.safeOpenObject(OdDb::kForWrite);
    return owner->appendOdDbEntity(light);
  }
  // The owner may be model space or another block; the second form is how the tests nest one block
  // in another.
  OdDbObjectId addReference(const OdDbObjectId& owner, const OdDbObjectId& block)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(block);
    OdDbBlockTableRecordPtr space = owner.safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(reference);
  }

  OdPropBasePtr source(const OdDbObjectId& id)
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(id, OD_T("OdDbBlockReference"));
    EXPECT_FALSE(sources.empty());
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }
  QDomDocument page(const OdDbObjectId& id) { return describedPage(source(id).get()); }
  // The rows of the grid: (label, current).
  static QStringList rows(const QDomDocument& doc)
  {
    // Collects in document order, and a row element precedes its label, so the star stands
    // directly before the current light: {"*", first, second} or {first, "*", second}.
    QStringList out;
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      if (e.attribute("Type") == "label")
        out << e.attribute("Value");
      if (e.attribute("Type") == "row" && e.attribute("IsCurrent") == "true")
        out << "*";
    }
    return out;
  }
  // Joins Path and Name of each property with a slash, which gives the full name in the page, such
  // as "Entity/Lights/LightsList".
  static QStringList paths(const QDomDocument& doc)
  {
    QStringList out;
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      out << all.at(i).toElement().attribute("Path") + "/" + all.at(i).toElement().attribute("Name");
    return out;
  }
  QString label(const OdDbObjectId& light, const char* name)
  {
    // The handle is written in decimal, although handles are usually shown in hexadecimal: handle
    // 2A gives " Light 42 (Top)". The leading space is part of the label.
    return QString(" Light %1 (%2)").arg(OdUInt64(light.getHandle())).arg(name);
  }

  // Declared first and so destroyed last: members go in reverse order, and the drawing needs the
  // runtime until it is closed.
  OdDbRuntimeScope m_runtime;
  kvnFakeConsole m_console;
  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(LightsContainerTest, AnEmptyBlockShowsAnEmptyGrid)
{
  const OdDbObjectId reference = addReference(m_pDb->getModelSpaceId(), addBlock(OD_T("Bench")));
  const QDomDocument doc = page(reference);
  EXPECT_TRUE(rows(doc).isEmpty());
  EXPECT_TRUE(paths(doc).contains("Entity/Lights/LightsList"));
  // The current light outlives a single page, so a block without lights has to leave it null and
  // not keep one from elsewhere.
  EXPECT_TRUE(OdDbXmlPropLightsContainer::currentLight().isNull());
}

TEST_F(LightsContainerTest, LightsOfNestedBlocksAreListedOnceWithTheFirstCurrent)
{
  const OdDbObjectId post = addBlock(OD_T("LampPost"));
  const OdDbObjectId head = addBlock(OD_T("LampHead"));
  const OdDbObjectId top = addLight(post, OD_T("Top"));
  const OdDbObjectId flood = addLight(head, OD_T("GardenFloodLight"));
  // Exactly 15 characters and shown in full. "GardenFloodLight" has 16, so it is cut to 12
  // characters plus three dots, which makes 15 again.
  const OdDbObjectId exact = addLight(head, OD_T("Exactly15Chars!"));
  // The head is inserted twice, yet its two lights must each appear once, since both insertions
  // lead to the same light objects.
  addReference(post, head);
  addReference(post, head);
  const OdDbObjectId reference = addReference(m_pDb->getModelSpaceId(), post);
  const QDomDocument doc = page(reference);
  EXPECT_EQ(rows(doc), QStringList({"*", label(top, "Top"), label(flood, "GardenFloodL..."),
                                    label(exact, "Exactly15Chars!")}));
  EXPECT_EQ(OdDbXmlPropLightsContainer::currentLight(), top);
  // The current light's own page, below the grid.
  const QStringList lightRows = paths(doc).filter(QRegularExpression("^Entity/Lights/.*LightInfo/Name$"));
  // One LightInfo page in all: the other lights have a row in the grid but no page of their own.
  EXPECT_EQ(lightRows.size(), 1) << paths(doc).join(" ").toStdString();

  // Another post without the current light makes its own first light current.
  const OdDbObjectId other = addBlock(OD_T("Bollard"));
  const OdDbObjectId low = addLight(other, OD_T("Low"));
  page(addReference(m_pDb->getModelSpaceId(), other));
  // The light "Top" does not occur in this block, so it cannot remain current and the first light
  // found takes over.
  EXPECT_EQ(OdDbXmlPropLightsContainer::currentLight(), low);
}

TEST_F(LightsContainerTest, TheChosenLightIsEditedThroughItsOwnPage)
{
  const OdDbObjectId post = addBlock(OD_T("LampPost"));
  addLight(post, OD_T("Top"));
  const OdDbObjectId second = addLight(post, OD_T("Side"));
  const OdDbObjectId reference = addReference(m_pDb->getModelSpaceId(), post);
  // Called for its effect: it makes the first light current, so the choice of the second one below
  // is a real change.
  page(reference);
  const QString row = kvnFindService<IkvnDrawingIdentity>()->objectReference(second);
  OdPropSource::Action_t action = 0;
  // A row is addressed by the object reference of its light, and the special value selects that
  // light instead of changing a property.
  ASSERT_TRUE(source(reference)->setPropertyValue(OdString::fromQString("Lights/LightsList/" + row),
                                                  OD_T("<setCurrent>"), action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(OdDbXmlPropLightsContainer::currentLight(), second);
  // The labels are Top and Side, so a star at index 1 stands between them and marks Side.
  EXPECT_EQ(rows(page(reference)).indexOf("*"), 1);

  EXPECT_TRUE(source(reference)->setPropertyValue(OD_T("Lights/LightInfo/Name"), OD_T("Porch"), action));
  EXPECT_EQ(OdDbLightPtr(second.safeOpenObject())->name(), OdString(OD_T("Porch")));

  // Seeded with 5 to show that a refusal resets the action to 0 here, unlike on the light's own
  // page. The first path lacks the "Lights" group, the second names a property without
  // "LightInfo".
  action = 5;
  EXPECT_FALSE(source(reference)->setPropertyValue(OD_T("LightInfo/Name"), OD_T("Gate"), action));
  EXPECT_FALSE(source(reference)->setPropertyValue(OD_T("Lights/Name"), OD_T("Gate"), action));
  EXPECT_EQ(action, 0);
  EXPECT_EQ(OdDbLightPtr(second.safeOpenObject())->name(), OdString(OD_T("Porch")));
}

TEST_F(LightsContainerTest, ALightOfAnAttachedDrawingIsWrittenBackIntoItsFile)
{
  QTemporaryDir dir;
  const OdString path = OdString::fromQString(dir.filePath("lamp.dwg"));
  {
    OdDbDatabasePtr lamp = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbLightPtr light = OdDbLight::createObject();
    light->setName(OD_T("Street"));
    OdDbBlockTableRecordPtr space = lamp->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(light);
    // The record is open for writing; it is released so that the light is complete in the drawing
    // before the file is written.
    space.release();
    lamp->writeFile(path);
  }
  OdResult result = eOk;
  const OdDbObjectId xref = OdDbXRefMan::attach(m_pDb, path, OD_T("Lamp"), false, &result);
  ASSERT_FALSE(xref.isNull()) << result;
  const OdDbObjectId reference = addReference(m_pDb->getModelSpaceId(), xref);
  const QDomDocument doc = page(reference);
  // Two entries, the star and one label, because the attached drawing holds a single light.
  ASSERT_EQ(rows(doc).size(), 2);
  const OdDbObjectId light = OdDbXmlPropLightsContainer::currentLight();
  ASSERT_FALSE(light.isNull());
  // The light belongs to the database of the attached file. An edit therefore has to be saved
  // there; saving the host drawing would not carry it.
  EXPECT_NE(light.database(), m_pDb.get());

  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(source(reference)->setPropertyValue(OD_T("Lights/LightInfo/Name"), OD_T("Porch"), action));
  // Reads the file from disk again, since the attached database in memory would show the new name
  // even if nothing had been saved.
  OdDbDatabasePtr written = m_runtime.services().readFile(path);
  bool found = false;
  OdDbBlockTableRecordPtr space = written->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbLightPtr l = OdDbLight::cast(it->entity()))
      found = l->name() == OD_T("Porch");
  EXPECT_TRUE(found);
}
