// The style and mode toolbars of the hatch command's panel, and the style
// remembered per entity class in the application's settings.
#include "kvnEntityStylePanel.h"
#include "kvnPropPageTesting.h"

#include "ConfigurablePropBase.h"
#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnTestApplication.h"

#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"

#include <QSettings>

namespace {

// Each test gets a new metric drawing with a layer named Beds and starts with empty settings. The
// settings belong to the application and not to the drawing, so they are cleared both before and
// after a test; otherwise a style remembered in one test would reach the hatches of the next.
class EntityStylePanelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    settings().clear();
    // The layer cases need one name that resolves. Beds is that name, while names absent from the
    // layer table, such as Gone, must be refused or skipped.
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr beds = OdDbLayerTableRecord::createObject();
    beds->setName(OD_T("Beds"));
    layers->add(beds);
  }
  void TearDown() override
  {
    settings().clear();
    // The drawing is released before the property services are unregistered, the reverse of the
    // order in SetUp.
    m_pDb = nullptr;
    unregisterPropServices();
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  // The hatch is added to the database but not appended to a block. That is enough here, because
  // the tests look at its class and style properties and not at its place in a space.
  OdDbHatchPtr hatch()
  {
    OdDbHatchPtr h = OdDbHatch::createObject();
    h->setDatabaseDefaults(m_pDb);
    m_pDb->addOdDbObject(h);
    return h;
  }
  // The panel of the entity and flag as the palette reads it.
  QDomDocument panel(OdDbEntity* entity, const bool* repeat)
  {
    // The lambda captures this local and the parameters by reference. That holds because the page
    // is described before the function returns.
    OdDbDatabasePtr db = m_pDb;
    ConfigurablePropBasePtr source = ConfigurablePropBase::create(
      OD_T("Options"), [&](OdPropContext& root) { return writeInsertToolPanel(entity, db, root, repeat); },
      ConfigurablePropBase::SetValue(), ConfigurablePropBase::PossibleValues(), OD_T("Options"));
    return describedPage(source.get());
  }
  // Hands one edited value to the panel as text and returns whether it was taken. The action
  // starts at 0 and is copied out even after a refusal, so a caller sees another value only if the
  // call set one.
  bool apply(OdDbEntity* entity, const char* name, const char* value, bool* repeat = nullptr,
             OdPropSource::Action_t* actionOut = nullptr)
  {
    OdPropSource::Action_t action = 0;
    const bool ok = applyInsertToolPanelValue(entity, m_pDb, OdString(name), OdString(value), action, repeat);
    if (actionOut)
      *actionOut = action;
    return ok;
  }

  // Declared before m_pDb and therefore destroyed after it, so the runtime is still there when the
  // last reference to the drawing goes.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

} // namespace

// The two arguments work independently: the entity brings the style items, the flag brings the
// mode button, and Exit remains when both are null. The expected lists also fix the order of the
// items.
TEST_F(EntityStylePanelTest, ThePanelHoldsTheStyleToolbarForAnEntityAndTheModeButtonForAFlag)
{
  OdDbHatchPtr h = hatch();
  h->setTransparency(OdCmTransparency(OdUInt8(127)));
  bool repeat = true;
  const QDomDocument full = panel(h, &repeat);
  EXPECT_EQ(propertyNames(full),
            QStringList({"EntityStyleToolbar", "TB_Color", "TB_LineType", "TB_ScaleLineType", "TB_LineWeight", "TB_Layer",
                         "TB_Transparency", "FindEnityToolbar", "TB_MultiInsert", "Exit"}));
  EXPECT_TRUE(findProperty(full, QStringLiteral("TB_Transparency")).attribute(QStringLiteral("Value")).endsWith('%'));
  // The smallest scale offered lies just above zero, in line with the refusal of -1 in the value
  // cases of the next test.
  EXPECT_EQ(findProperty(full, QStringLiteral("TB_ScaleLineType")).attribute(QStringLiteral("Min")), QStringLiteral("1e-05"));

  EXPECT_EQ(propertyNames(panel(nullptr, &repeat)), QStringList({"FindEnityToolbar", "TB_MultiInsert", "Exit"}));
  EXPECT_EQ(propertyNames(panel(nullptr, nullptr)), QStringList({"FindEnityToolbar", "Exit"}));

  // The button shows the mode and flips it; the panel then shows the other one.
  OdPropSource::Action_t action = 0;
  // An item may be named with its group path, as here, or alone, as TB_SingleInsert is afterwards.
  // The value "true" means that the button was pressed and is not the new mode: repeat goes from
  // true to false here and back to true at the next press.
  EXPECT_TRUE(apply(h, "FindEntityOptions/FindEnityToolbar/TB_MultiInsert", "true", &repeat, &action));
  EXPECT_FALSE(repeat);
  EXPECT_EQ(action, kvnRereadPanelAction);
  EXPECT_FALSE(findProperty(panel(h, &repeat), QStringLiteral("TB_SingleInsert")).isNull());
  EXPECT_TRUE(apply(h, "TB_SingleInsert", "true", &repeat));
  EXPECT_TRUE(repeat);
  EXPECT_FALSE(apply(h, "TB_SingleInsert", "true", nullptr)) << "no flag to flip";
}

TEST_F(EntityStylePanelTest, EditedValuesAreTakenOrRefusedAsRefused)
{
  struct Case
  {
    const char* name;
    const char* value;
    bool taken;
  };
  // The scale must be a finite number that is not negative, so text, an empty value, -1 and inf
  // are all refused. Layers must already exist, and a transparency of 150 is out of range while
  // 40% is taken.
  const Case cases[] = {
    {"TraitsOptions/EntityStyleToolbar/TB_ScaleLineType", "2.5", true},
    {"TB_ScaleLineType", "abc", false},
    {"TB_ScaleLineType", "", false},
    {"TB_ScaleLineType", "-1", false},
    {"TB_ScaleLineType", "inf", false},
    {"TB_Color", "red", true},
    {"TB_Color", "not a colour", false},
    {"TB_LineWeight", "0.35 mm", true},
    {"TB_LineWeight", "thick", false},
    {"TB_Transparency", "40%", true},
    {"TB_Transparency", "150", false},
    {"TB_Layer", "Beds", true},
    {"TB_Layer", "No such layer", false},
    {"TB_Unknown", "1", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    // A new hatch for each case keeps a value taken in one row from being mistaken for the
    // starting value of the next.
    OdDbHatchPtr h = hatch();
    const double scale = h->linetypeScale();
    const OdCmColor color = h->color();
    const OdDb::LineWeight weight = h->lineWeight();
    const OdCmTransparency transparency = h->transparency();
    const OdString layer = h->layer();
    EXPECT_EQ(apply(h, c.name, c.value), c.taken);
    // A refusal must leave no partial edit, so all five properties are compared and not only the
    // one named in the case.
    if (!c.taken)
    {
      EXPECT_EQ(h->linetypeScale(), scale);
      EXPECT_EQ(h->color(), color);
      EXPECT_EQ(h->lineWeight(), weight);
      EXPECT_EQ(h->transparency(), transparency);
      EXPECT_EQ(h->layer(), layer);
    }
  }
  // The scale item is not the linetype item.
  OdDbHatchPtr h = hatch();
  const OdString linetype = h->linetype();
  EXPECT_TRUE(apply(h, "TB_ScaleLineType", "3"));
  EXPECT_EQ(h->linetype(), linetype);
  EXPECT_EQ(h->linetypeScale(), 3.0);
  // Style items need an entity.
  EXPECT_FALSE(apply(nullptr, "TB_Color", "red"));
}

TEST_F(EntityStylePanelTest, TheRememberedStyleGoesToTheNextEntityOfTheClassOnly)
{
  // Empty settings change nothing.
  OdDbHatchPtr first = hatch();
  // The flag is both input and output. It starts as true so that a missing entry read as false
  // would show.
  bool multi = true;
  const OdCmColor before = first->color();
  applyRememberedAttributes(m_pDb, first, multi, nullptr);
  EXPECT_TRUE(multi);
  EXPECT_EQ(first->color(), before);

  first->setColorIndex(3);
  first->setLayer(OD_T("Beds"));
  first->setLineWeight(OdDb::kLnWt035);
  first->setTransparency(OdCmTransparency(OdUInt8(127)));
  first->setLinetypeScale(2.5);
  rememberEntityAttributes(m_pDb, first, false, nullptr);
  // Without a prefix the class name forms the settings group, which is what keeps one class's
  // style from another.
  EXPECT_EQ(settings().value(QStringLiteral("AcDbHatch/DUD_Layer")).toString(), QStringLiteral("Beds"));

  OdDbHatchPtr next = hatch();
  // Set back to true, so the false expected below can come only from the remembered mode.
  multi = true;
  applyRememberedAttributes(m_pDb, next, multi, nullptr);
  EXPECT_FALSE(multi);
  EXPECT_EQ(next->colorIndex(), 3);
  EXPECT_EQ(next->layer(), OdString(OD_T("Beds")));
  EXPECT_EQ(next->lineWeight(), OdDb::kLnWt035);
  EXPECT_EQ(next->transparency(), first->transparency());
  EXPECT_EQ(next->linetypeScale(), 2.5);

  // The hatch group is still filled at this point. The line looks under its own class name, finds
  // nothing and keeps its defaults.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(m_pDb);
  m_pDb->addOdDbObject(line);
  applyRememberedAttributes(m_pDb, line, multi, nullptr);
  EXPECT_NE(line->colorIndex(), 3);
  EXPECT_NE(line->layer(), OdString(OD_T("Beds")));
}

TEST_F(EntityStylePanelTest, APrefixAloneKeepsOnlyTheModeAndBadRememberedValuesAreSkipped)
{
  const QString prefix = QStringLiteral("_somecommand");
  // With no entity there is no style to store and no class name to store it under. The prefix
  // becomes the group, and the mode is the single key written.
  rememberEntityAttributes(m_pDb, nullptr, true, &prefix);
  EXPECT_EQ(settings().allKeys(), QStringList({QStringLiteral("_somecommand/DUD_MultiInsert")}));
  bool multi = false;
  applyRememberedAttributes(m_pDb, nullptr, multi, &prefix);
  EXPECT_TRUE(multi);

  // A damaged settings file: each unreadable value leaves the entity's own.
  settings().setValue(QStringLiteral("AcDbHatch/DUD_Color"), QStringLiteral("#garbage"));
  settings().setValue(QStringLiteral("AcDbHatch/DUD_Layer"), QStringLiteral("Gone"));
  settings().setValue(QStringLiteral("AcDbHatch/DUD_Linetype"), QStringLiteral("NOSUCHTYPE"));
  settings().setValue(QStringLiteral("AcDbHatch/DUD_Lineweight"), QStringLiteral("heavy"));
  settings().setValue(QStringLiteral("AcDbHatch/DUD_Transparency"), QStringLiteral("lots"));
  settings().setValue(QStringLiteral("AcDbHatch/DUD_LinetypeScale"), QStringLiteral("big"));
  settings().setValue(QStringLiteral("AcDbHatch/DUD_MultiInsert"), QStringLiteral("maybe"));
  OdDbHatchPtr h = hatch();
  // Colour 5 and the transparency of 200 are set by hand, so values kept by the hatch can be told
  // from values reset to a default.
  h->setColorIndex(5);
  h->setTransparency(OdCmTransparency(OdUInt8(200)));
  const OdString layer = h->layer(), linetype = h->linetype();
  const OdDb::LineWeight weight = h->lineWeight();
  multi = true;
  applyRememberedAttributes(m_pDb, h, multi, nullptr);
  EXPECT_EQ(h->colorIndex(), 5);
  EXPECT_EQ(h->layer(), layer);
  EXPECT_EQ(h->linetype(), linetype);
  EXPECT_EQ(h->lineWeight(), weight);
  EXPECT_EQ(h->transparency(), OdCmTransparency(OdUInt8(200)));
  EXPECT_EQ(h->linetypeScale(), 1.0);
  EXPECT_TRUE(multi);
}
