/*
 * Checks a lawn's property pages through their text interface: XML is read out of a page, and an
 * edit goes in as an encoded name path and a text value, with an action code coming back. The
 * fixture draws a lawn and binds pages to it by database and object id, while the tool panel tests
 * give a page a local object instead. Edits to the drawn lawn are judged by opening it again from
 * its id, so they must have reached the drawing and not just the page.
 */
#include "kvnLawnConsoleFixture.h"

#include "OdDbXmlPropLawn.h"
#include "kvnEncodedPropertyNames.h"

#include "OdDbPolyline.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

namespace {

class LawnPagesTest : public LawnConsoleFixture
{
protected:
  // A lawn laid out over a 10 x 8 rectangle.
  OdDbObjectId drawingLawn()
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    const OdGePoint2d corners[] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
    for (unsigned i = 0; i < 4; ++i)
      p->addVertexAt(i, corners[i]);
    p->setClosed(true);
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    // The lawn joins model space before it gets its outline, so the source is set on a lawn that
    // already has a database.
    const OdDbObjectId id = addToModelSpace(lawn);
    lawn->setSourceEntity(OdDbEntityPtr(p.get()));
    return id;
  }
  // Source can be a page class whose create() result casts to OdDbXmlPropLawn. The page reaches
  // its lawn through the database and the stub, so both are set before it is handed out.
  template <class Source>
  OdSmartPtr<OdDbXmlPropLawn> bound(const OdDbObjectId& id)
  {
    OdSmartPtr<OdDbXmlPropLawn> s = OdDbXmlPropLawn::cast(Source::create());
    s->setDatabase(m_pDb);
    s->setObjectStub(static_cast<OdDbStub*>(id));
    return s;
  }
  // The source name is set on every call, so the encoding never runs under a name left current by
  // other code. Groups that form the first part of a path are encoded with another kind, such as
  // L'P' or L'R'.
  static OdString name(const char* item, OdChar kind = L'0')
  {
    setCurrentPropertySourceName(OD_T("LAWN"));
    return encodePropertyName(OdString(item), kind);
  }
  static QString xmlOf(OdDbXmlPropLawn* s)
  {
    OdString xml;
    // EXPECT and not ASSERT, because a fatal assertion compiles only in a function returning void.
    EXPECT_TRUE(s->getPropertyValuesXml(xml));
    return xml.toQString();
  }
};

TEST_F(LawnPagesTest, ThePagesOfADrawingLawnAndOfTheToolPanel)
{
  const OdDbObjectId id = drawingLawn();
  OdSmartPtr<OdDbXmlPropLawn> lawnPage = bound<OdDbXmlPropLawn>(id);
  EXPECT_EQ(lawnPage->getPageIndex(), 10);
  const QString lawn = xmlOf(lawnPage);
  for (const char* item : {"Width", "Length", "Angle", "StaplesPack", "Alg", "MinLength"})
    EXPECT_TRUE(lawn.contains(name(item).toQString())) << item;
  EXPECT_TRUE(lawn.contains(QStringLiteral("Optimized")));

  OdSmartPtr<OdDbXmlPropLawn> report = bound<OdDbXmlPropLawnReport>(id);
  EXPECT_EQ(report->getPageIndex(), 30);
  const QString onLawn = xmlOf(report);
  EXPECT_TRUE(onLawn.contains(QStringLiteral("LawnRollsVal")));
  EXPECT_TRUE(onLawn.contains(name("LawnArea").toQString()));
  EXPECT_TRUE(onLawn.contains(name("MaxRollRows").toQString()));

  OdSmartPtr<OdDbXmlPropLawn> panel = OdDbXmlPropLawn::cast(OdDbXmlPropLawnReport::create());
  // No drawn lawn is bound here, so the row names stay but the result values and the area must be
  // missing.
  panel->CreateLocalObject(m_pDb);
  const QString inPanel = xmlOf(panel);
  EXPECT_FALSE(inPanel.contains(QStringLiteral("LawnRollsVal")));
  EXPECT_FALSE(inPanel.contains(name("LawnArea").toQString()));
  EXPECT_TRUE(inPanel.contains(name("LawnRolls").toQString()));

  OdSmartPtr<OdDbXmlPropLawn> hatch = bound<OdDbXmlPropLawnHatch>(id);
  EXPECT_EQ(hatch->getPageIndex(), 20);
  OdString xml;
  EXPECT_NO_THROW(hatch->getPropertyValuesXml(xml));
}

TEST_F(LawnPagesTest, EditsRelayOnlyOnAChangeAndBadTextChangesNothing)
{
  const OdDbObjectId id = drawingLawn();
  OdSmartPtr<OdDbXmlPropLawn> s = bound<OdDbXmlPropLawn>(id);
  // The opened lawn is let go at the end of the statement, so this line does not hold it while the
  // page edits it.
  const int before = kvnDbLawn::cast(id.openObject())->getCountRolls();
  ASSERT_GT(before, 0);
  // The cases share one lawn, so the one that changes it comes last. Text that cannot be read
  // still returns true, with action 0 and the old value kept.
  struct Case
  {
    const char* name;
    const char* item;
    const OdChar* value;
    int action;
  } cases[] = {
    {"the same width", "Width", OD_T("2.5"), 0},
    {"no number", "SandPack", OD_T("abc"), 0},
    {"no length", "Width", OD_T("wide"), 0},
    {"a new width", "Width", OD_T("1"), 12},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(s->setPropertyValue(OdString(OD_T("Entity/")) + name(c.item), c.value, action));
    EXPECT_EQ(action, c.action);
  }
  kvnDbLawnPtr lawn = kvnDbLawn::cast(id.openObject());
  EXPECT_DOUBLE_EQ(lawn->getSandPack(), 25.0);
  EXPECT_DOUBLE_EQ(lawn->getWidth(), 1.0);
  // Strips of 1 m instead of 2.5 m: laid out again with more rolls.
  EXPECT_GT(lawn->getCountRolls(), before);
  // Let go before the next edits, which change the same lawn through the page.
  lawn.release();

  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(s->setPropertyValue(name("RepProp", L'P') + OD_T("/") + name("MaxRollRows"), OD_T("0"), action));
  // A row limit of 0 is not taken as it stands: the lawn then reports 1.
  EXPECT_EQ(kvnDbLawn::cast(id.openObject())->getCountRollsInColumn(), 1);
  EXPECT_TRUE(s->setPropertyValue(name("Alg"), OD_T("Continuos"), action));
  EXPECT_TRUE(xmlOf(s).contains(QStringLiteral("Enabled=\"true\"")));
  // A number without a name gives an empty string, and unknown text gives back the fallback passed
  // in, here 7.
  EXPECT_EQ(OdDbXmlPropLawn::algorithmToString(2), OdString());
  EXPECT_EQ(OdDbXmlPropLawn::stringToAlgorithm(OD_T("other"), 7), 7);
}

TEST_F(LawnPagesTest, TheTextStyleButtonTakesTheStyleChosenInTheDialog)
{
  const OdDbObjectId id = drawingLawn();
  OdDbObjectId chosen;
  int shown = 0;
  // Plays the user's part in the dialog: adds a style and makes it the drawing's current one,
  // which the lawn must then take over.
  kvnTestApplication::instance()->setTextStyleDialog([&]() {
    ++shown;
    OdDbTextStyleTablePtr table = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Labels"));
    chosen = table->add(style);
    m_pDb->setTEXTSTYLE(chosen);
  });
  OdSmartPtr<OdDbXmlPropLawn> s = bound<OdDbXmlPropLawnReport>(id);
  OdPropSource::Action_t action = 0;
  const bool pressed =
    s->setPropertyValue(name("RepProp", L'P') + OD_T("/") + name("TextStyleDialog"), OD_T("true"), action);
  // The callback refers to locals of this test, so it must be gone from the shared application
  // object before they are.
  kvnTestApplication::instance()->setTextStyleDialog(nullptr);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(kvnDbLawn::cast(id.openObject())->getTextStyleId(), chosen);
  EXPECT_EQ(action, 12);
}

TEST_F(LawnPagesTest, AReportBoxInTheToolPanelChangesOnlyTheTemporaryLawn)
{
  OdSmartPtr<OdDbXmlPropLawn> panel = OdDbXmlPropLawn::cast(OdDbXmlPropLawnReport::create());
  panel->CreateLocalObject(m_pDb);
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(panel->setPropertyValue(name("Report", L'R') + OD_T("/") + name("Sand"), OD_T("true"), action));
  EXPECT_EQ(action, 12);
  EXPECT_TRUE(panel->getTempEntity()->getAddInReport(6));
  // Holds without a result as well as with an empty one; the rolls are counted only when there is
  // a result.
  EXPECT_FALSE(panel->getTempEntity()->hasResult() && panel->getTempEntity()->getCountRolls() > 0);
  // An unknown item in a known group returns false, unlike unreadable text for a known item.
  EXPECT_FALSE(panel->setPropertyValue(name("Report", L'R') + OD_T("/") + name("Nothing"), OD_T("true"), action));
}

} // namespace
