// The text helpers and the single-line and multiline text pages, through
// their property sources as the property services make them.
#include "OdDbXmlDbEntity.h"
#include "OdDbXmlDbMText.h"
#include "OdDbXmlDbText.h"
#include "kvnDbTextRTF.h"
#include "kvnScriptedEditor.h"
#include "kvnTextPropHelpers.h"

#include "OdPropServicesImpl.h"
#include "OdDbServicesTestUtils.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "ExDbCommandContext.h"
#include "OdDbAnnotativeObjectPE.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntityHyperlinkPE.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdResBuf.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace kvn::db::props;

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

// Mode 3 and mode 5 have one name each, whatever the vertical mode; the other horizontal modes
// join a vertical and a horizontal word, so (1, 0) gives "Base Center". The empty strings in the
// horizontal array just keep the indexes in step and are not read.
TEST(TextAlignmentNames, EveryModePairBothWays)
{
  const char* const vertical[4] = {"Base", "Bottom", "Middle", "Top"};
  const char* const horizontal[6] = {"Left", "Center", "Right", "", "Middle", ""};
  for (int h = 0; h <= 5; ++h)
    for (int v = 0; v <= 3; ++v)
    {
      const std::string expected = h == 5   ? "Horiz. Fit"
                                   : h == 3 ? "Auto Scaled"
                                            : std::string(vertical[v]) + " " + horizontal[h];
      const OdString name = textAlignmentName(h, v);
      EXPECT_EQ(utf8(name), expected) << h << "," << v;
      int backH = -1, backV = -1;
      ASSERT_TRUE(textAlignmentFromName(name, backH, backV)) << expected;
      EXPECT_EQ(backH, h) << expected;
      // The two single names carry no vertical part, so reading them back gives 0: (3, 2) becomes
      // "Auto Scaled" and returns as (3, 0).
      EXPECT_EQ(backV, h == 3 || h == 5 ? 0 : v) << expected;
    }
  EXPECT_EQ(utf8(textAlignmentName(4, 3)), "Top Middle");
  EXPECT_EQ(utf8(textAlignmentName(0, 7)), "Base Left") << "a vertical mode outside the enumeration reads Base";
  EXPECT_EQ(utf8(textAlignmentName(9, 1)), "Bottom Left") << "a horizontal mode above 5 reads Left";
  // 7 lies outside both ranges, so the checks below can tell that a failed lookup left its outputs
  // alone.
  int h = 7, v = 7;
  EXPECT_FALSE(textAlignmentFromName(OD_T("Middle Nowhere"), h, v));
  EXPECT_FALSE(textAlignmentFromName(OD_T("top left"), h, v)) << "names compare exactly";
  EXPECT_EQ(h, 7);
  EXPECT_EQ(v, 7);
}

TEST(TextAlignmentNames, TheListsOfTheTwoPages)
{
  const OdStringArray single = singleLineAlignmentNames();
  // 18 is the two special names plus four vertical words times four horizontal ones. The multiline
  // list drops the four Base names, which leaves 2 + 3 * 4 = 14 and makes "Bottom Left" the entry
  // at index 2.
  ASSERT_EQ(single.size(), 18u);
  EXPECT_EQ(utf8(single[0]), "Auto Scaled");
  EXPECT_EQ(utf8(single[1]), "Horiz. Fit");
  EXPECT_EQ(utf8(single[2]), "Base Left");
  EXPECT_EQ(utf8(single[17]), "Top Middle");
  const OdStringArray multi = multilineAlignmentNames();
  ASSERT_EQ(multi.size(), 14u);
  EXPECT_EQ(utf8(multi[2]), "Bottom Left");
  EXPECT_EQ(utf8(multi[13]), "Top Middle");
  for (const OdString& name : multi)
    EXPECT_EQ(name.toQString().indexOf(QLatin1String("Base")), -1) << utf8(name);
}

TEST(TextDirectionNames, BothWays)
{
  // The last column differs from the first where no name exists: 0 and 6 give an empty name, and
  // an empty name reads back as 5, the By Style value.
  const struct { int direction; const char* name; unsigned back; } cases[] = {
    {1, "Left to Right", 1}, {2, "Right to Left", 2}, {3, "Top to Bottom", 3},
    {4, "Bottom to Top", 4}, {5, "By Style", 5},      {0, "", 5}, {6, "", 5}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(utf8(mtextDirectionName(c.direction)), c.name) << c.direction;
    EXPECT_EQ(mtextDirectionFromName(OdString(c.name)), c.back) << c.name;
  }
  // Names match by exact case. A mismatch is no error here but falls back to 5, unlike alignment
  // names, which are refused.
  EXPECT_EQ(mtextDirectionFromName(OD_T("left to right")), 5u);
}

// Sets up the property services with both text page providers, a metric drawing with a second text
// style, and a fake console registered with the application. The helpers create entities in that
// drawing and then read or edit them through sources made by class name, so the tests take the
// same way in as the property services do.
class TextPagesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The services come first because the two providers enter their pages in them; TearDown goes
    // the other way round.
    registerPropServices();
    kvnDbTextPropertiesExtension::registerPropertyProviders();
    kvnDbMTextPropertiesExtension::registerPropertyProviders();
    // The class is initialised only when it has no descriptor yet, so a second initialisation is
    // avoided if something else has already registered it.
    if (!kvnDbTextRTF::desc())
      kvnDbTextRTF::rxInit();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbTextStyleTablePtr styles = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr labels = OdDbTextStyleTableRecord::createObject();
    labels->setName(OD_T("Labels"));
    // The angle and flags differ from those of a plain style, so that the reset buttons have
    // something visible to bring over to a text: an oblique angle of 0.25 and mirroring in Y.
    labels->setObliquingAngle(0.25);
    labels->setFlagBits(2 | 4);
    m_labels = styles->add(labels);
    m_console.current = m_pDb;
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    // The dialogs set by tests are lambdas that hold references to local variables of the test, so
    // they must not outlive it.
    kvnTestApplication::instance()->setTextStyleDialog(nullptr);
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The drawing may hold kvnDbTextRTF entities, so it is released before that class is
    // uninitialised.
    m_pDb = nullptr;
    if (kvnDbTextRTF::desc())
      kvnDbTextRTF::rxUninit();
    kvnDbMTextPropertiesExtension::unregisterPropertyProviders();
    kvnDbTextPropertiesExtension::unregisterPropertyProviders();
    unregisterPropServices();
  }

  // Appends to model space of m_pDb and returns the id. The entity stays open for as long as the
  // caller keeps a pointer to it, so a test that wants to open it again for write has to drop its
  // own pointer first.
  OdDbObjectId add(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    entity->setDatabaseDefaults(m_pDb);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId addText(OdDb::TextHorzMode mode, const OdGePoint3d& position = OdGePoint3d(2, 3, 0))
  {
    OdDbTextPtr text = OdDbText::createObject();
    text->setTextString(OD_T("Rose bed"));
    text->setPosition(position);
    text->setHeight(0.5);
    text->setHorizontalMode(mode);
    // A left-aligned text is placed by its position alone. The other modes also need an alignment
    // point, here 4 units to the right: with the default position (2, 3, 0) that is (6, 3, 0).
    if (mode != OdDb::kTextLeft)
      text->setAlignmentPoint(position + OdGeVector3d(4, 0, 0));
    return add(text);
  }
  OdDbObjectId addMText(bool rich)
  {
    // The rich variant is a kvnDbTextRTF held through its base class, which is why the cast below
    // is valid when rich is true. The explicit OdDbMTextPtr gives both branches of the conditional
    // a common type.
    OdDbMTextPtr text = rich ? OdDbMTextPtr(kvnDbTextRTF::createObject()) : OdDbMText::createObject();
    text->setLocation(OdGePoint3d(1, 1, 0));
    text->setTextHeight(0.4);
    if (rich)
      kvnDbTextRTFPtr(static_cast<kvnDbTextRTF*>(text.get()))->setRTF(OD_T("Lawn edge"));
    else
      text->setContents(OD_T("Gravel path"));
    return add(text);
  }

  // Expects exactly one source for the class name, so a page that was registered twice would fail
  // in each test that reads or edits through here.
  OdPropBasePtr source(const OdDbObjectId& id, const char* className)
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(id, OdString(className));
    EXPECT_EQ(sources.size(), 1u) << className;
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }
  // The source writes a fragment, not a whole document; wrapDescription makes it something
  // setContent can parse. A parse failure prints the raw text.
  QDomDocument page(const OdDbObjectId& id, const char* className)
  {
    OdString xml;
    EXPECT_TRUE(source(id, className)->getPropertyValuesXml(xml));
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString())) << xml.toQString().toStdString();
    return doc;
  }
  static QString attr(const QDomDocument& doc, const char* name, const char* attribute)
  {
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i).toElement().attribute(QStringLiteral("Name")) == QLatin1String(name))
        return all.at(i).toElement().attribute(QLatin1String(attribute), QStringLiteral("<none>"));
    return QStringLiteral("<missing>");
  }
  // Makes a new source for each edit, so nothing carries over from one call to the next except
  // what is stored in the drawing. The path may be a bare element name or have its category in
  // front, as in TextStyleCat/TextStyle. The action is handed back even when the edit is refused.
  bool set(const OdDbObjectId& id, const char* className, const char* path, const QString& value,
           OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t a = 0;
    const bool done = source(id, className)->setPropertyValue(OdString(path), OdString::fromQString(value), a);
    if (action)
      *action = a;
    return done;
  }

  // Declared first so that it is destroyed last, after the other members that depend on the
  // runtime.
  OdDbRuntimeScope m_runtime;
  kvnFakeConsole m_console;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_labels;
};

TEST_F(TextPagesTest, RegisteringTwiceLeavesOneEntry)
{
  kvnDbTextPropertiesExtension::registerPropertyProviders();
  kvnDbMTextPropertiesExtension::registerPropertyProviders();
  // SetUp has already registered both pages, so the calls above are the second ones. An empty id
  // is enough here, since the sources are looked up by class name.
  for (const char* name : {"AcDbText", "OdDbText", "AcDbMText", "OdDbMText"})
    EXPECT_EQ(propServices()->createSources(OdDbObjectId(), OdString(name)).size(), 1u) << name;
}

TEST_F(TextPagesTest, HyperlinksReadTheFirstAndAWriteLeavesOne)
{
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId id = add(line);
  // Closes the line, so that it can be opened for write below.
  line = nullptr;
  {
    OdDbEntityPtr entity = id.safeOpenObject(OdDb::kForWrite);
    OdDbEntityHyperlinkPEPtr pe = OdDbEntityHyperlinkPE::cast(entity);
    OdDbHyperlinkCollectionPtr links = pe->getHyperlinkCollection(entity);
    links->addTail(OD_T("https://example.org/a"), OD_T("A"));
    links->addTail(OD_T("https://example.org/b"), OD_T("B"));
    pe->setHyperlinkCollection(entity, links);
  }
  EXPECT_EQ(utf8(getEntityHyperLink(id.stub())), "https://example.org/a");
  // The text form takes the address first and the object second; the form used further down for
  // the layer takes an id first and reports success as a bool.
  setEntityHyperLink(OD_T("https://example.org/plan"), id.stub());
  OdDbObjectPtr opened;
  // The second argument receives the object the collection belongs to, opened for write. While it
  // is held the entity stays open, so it is released before the next open.
  OdDbHyperlinkCollectionPtr links = hyperlinkCollection(id.stub(), &opened);
  ASSERT_FALSE(links.isNull());
  EXPECT_TRUE(opened->isWriteEnabled());
  opened = nullptr;
  {
    OdDbEntityPtr entity = id.safeOpenObject();
    OdDbHyperlinkCollectionPtr all = OdDbEntityHyperlinkPE::cast(entity)->getHyperlinkCollection(entity);
    ASSERT_EQ(all->count(), 1);
    EXPECT_EQ(utf8(all->item(0)->name()), "https://example.org/plan");
    // A single address is given, and it serves as both the name and the description of the link.
    EXPECT_EQ(utf8(all->item(0)->description()), "https://example.org/plan");
  }
  // An empty address removes the link instead of storing one with an empty name, which is why the
  // count is checked as well as the text.
  setEntityHyperLink(OdString(), id.stub());
  EXPECT_EQ(utf8(getEntityHyperLink(id.stub())), "");
  {
    OdDbEntityPtr entity = id.safeOpenObject();
    EXPECT_EQ(OdDbEntityHyperlinkPE::cast(entity)->getHyperlinkCount(entity), 0u);
  }
  // A layer record is no entity: it has no hyperlinks and a write changes nothing.
  const OdDbObjectId layer = m_pDb->getLayerZeroId();
  EXPECT_TRUE(hyperlinkCollection(layer.stub()).isNull());
  EXPECT_FALSE(setEntityHyperLink(layer, OD_T("https://example.org")));
  EXPECT_EQ(utf8(getEntityHyperLink(layer.stub())), "");
  EXPECT_TRUE(hyperlinkCollection(nullptr).isNull());
}

TEST_F(TextPagesTest, MatchOrientationFlag)
{
  const OdDbObjectId id = addText(OdDb::kTextLeft);
  OdDbEntityPtr text = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_FALSE(readMatchOrientationFlag(text));
  writeMatchOrientationFlag(text, true);
  EXPECT_TRUE(readMatchOrientationFlag(text));
  writeMatchOrientationFlag(text, false);
  EXPECT_FALSE(readMatchOrientationFlag(text));
  // The extended data starts with an item for the application name, and the flag follows as the
  // second item. Type 1070 is the 16-bit integer of extended data, so true and false are stored as
  // numbers.
  OdResBufPtr data = text->xData(OD_T("AcadAnnoPO"));
  ASSERT_FALSE(data.isNull()) << "false is written as 0, not removed";
  ASSERT_FALSE(data->next().isNull());
  EXPECT_EQ(data->next()->restype(), 1070);
  EXPECT_EQ(data->next()->getInt16(), 0);
  // Data without its second item reads false.
  text->setXData(OdResBuf::newRb(1001, OD_T("AcadAnnoPO")));
  EXPECT_FALSE(readMatchOrientationFlag(text));
}

TEST_F(TextPagesTest, SingleLineEnabledStatesFollowTheAlignment)
{
  // Align and Fit stretch the text between two points, so the position can be set while rotation
  // and backward are locked. Height is locked for Align alone, because there it follows from the
  // distance between the points; Fit keeps the height and changes the width.
  const struct { OdDb::TextHorzMode mode; const char* position; const char* rotation; const char* backward; const char* height; } cases[] = {
    {OdDb::kTextLeft, "false", "true", "true", "true"},
    {OdDb::kTextAlign, "true", "false", "false", "false"},
    {OdDb::kTextFit, "true", "false", "false", "true"},
    {OdDb::kTextCenter, "false", "true", "true", "true"},
  };
  for (const auto& c : cases)
  {
    const QDomDocument doc = page(addText(c.mode), "OdDbText");
    EXPECT_EQ(attr(doc, "TextSetPosition", "Enabled"), QLatin1String(c.position)) << c.mode;
    // The alignment button has no Enabled attribute at all in any of the modes, which is different
    // from having one that reads "false".
    EXPECT_EQ(attr(doc, "TextSetAlignment", "Enabled"), QStringLiteral("<none>")) << c.mode;
    EXPECT_EQ(attr(doc, "TextRotation", "Enabled"), QLatin1String(c.rotation)) << c.mode;
    EXPECT_EQ(attr(doc, "TextBackward", "Enabled"), QLatin1String(c.backward)) << c.mode;
    EXPECT_EQ(attr(doc, "TextHeight", "Enabled"), QLatin1String(c.height)) << c.mode;
  }
  const QDomDocument doc = page(addText(OdDb::kTextLeft), "AcDbText");
  EXPECT_EQ(attr(doc, "TextAlignment", "Value"), QStringLiteral("Base Left"));
  EXPECT_EQ(attr(doc, "TextString", "Value"), QStringLiteral("Rose bed"));
  EXPECT_EQ(attr(doc, "TextString", "label_align"), QStringLiteral("left"));
  EXPECT_EQ(attr(doc, "TextStyle", "Value"), QStringLiteral("Standard"));
  EXPECT_EQ(attr(doc, "TextSetPosition", "ButtonText"), QStringLiteral("Set Base Point"));
  EXPECT_EQ(attr(doc, "TextAngleReset", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(attr(doc, "TextAnnotativeMatchOrient", "Enabled"), QStringLiteral("false"));
}

TEST_F(TextPagesTest, SingleLineEditsAndTheirCompletion)
{
  const OdDbObjectId id = addText(OdDb::kTextLeft);
  // Set to something other than the text's height of 0.5, so that the first edit can be seen to
  // change it even though that edit touches only the string.
  m_pDb->setTEXTSIZE(2.5);
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(set(id, "OdDbText", "TextString", QStringLiteral("Hedge"), &action));
  EXPECT_EQ(action, 12);
  EXPECT_DOUBLE_EQ(m_pDb->getTEXTSIZE(), 0.5) << "TEXTSIZE follows the text's height";
  EXPECT_TRUE(set(id, "OdDbText", "TextStyleCat/TextStyle", QStringLiteral("Labels")));
  EXPECT_EQ(m_pDb->getTEXTSTYLE(), m_labels);
  // The resets copy from the style the text has at that moment, so they must come after the change
  // to Labels; its angle and flags are what the checks below expect.
  EXPECT_TRUE(set(id, "OdDbText", "TextUpsideDownCat/TextUpsideDownReset", QString()));
  EXPECT_TRUE(set(id, "OdDbText", "TextAngleCat/TextAngleReset", QString()));
  EXPECT_TRUE(set(id, "OdDbText", "TextHeight", QStringLiteral("1.25")));
  {
    OdDbTextPtr text = id.safeOpenObject();
    EXPECT_EQ(utf8(text->textString()), "Hedge");
    EXPECT_EQ(text->textStyle(), m_labels);
    EXPECT_TRUE(text->isMirroredInY());
    EXPECT_DOUBLE_EQ(text->oblique(), 0.25);
    EXPECT_DOUBLE_EQ(text->height(), 1.25);
  }
  EXPECT_DOUBLE_EQ(m_pDb->getTEXTSIZE(), 1.25);

  // Refusals change nothing.
  EXPECT_FALSE(set(id, "OdDbText", "TextStyleCat/TextStyle", QStringLiteral("NoSuchStyle")));
  EXPECT_FALSE(set(id, "OdDbText", "TextAlignment", QStringLiteral("Middle Nowhere")));
  EXPECT_FALSE(set(id, "OdDbText", "TextUnknown", QStringLiteral("1")));
  {
    OdDbTextPtr text = id.safeOpenObject();
    // Still Labels and left-aligned: an unknown style, alignment or element name is refused before
    // the text is altered.
    EXPECT_EQ(text->textStyle(), m_labels);
    EXPECT_EQ(text->horizontalMode(), OdDb::kTextLeft);
  }

  // "True" is not "true".
  EXPECT_TRUE(set(id, "OdDbText", "TextAnnotative", QStringLiteral("true")));
  {
    OdDbTextPtr text = id.safeOpenObject();
    EXPECT_TRUE(OdDbAnnotativeObjectPE::cast(text)->annotative(text));
  }
  // The edit is accepted, but anything other than the exact "true" counts as false, so this turns
  // the annotative state off again.
  EXPECT_TRUE(set(id, "OdDbText", "TextAnnotative", QStringLiteral("True")));
  {
    OdDbTextPtr text = id.safeOpenObject();
    EXPECT_FALSE(OdDbAnnotativeObjectPE::cast(text)->annotative(text));
  }
}

TEST_F(TextPagesTest, AnAlignmentChangeKeepsTheTextInPlace)
{
  const OdDbObjectId id = addText(OdDb::kTextLeft);
  {
    OdDbTextPtr text = id.safeOpenObject(OdDb::kForWrite);
    // A left-aligned text makes no use of this point. Putting it at the origin, away from the
    // text, shows that the change computes a new point and does not take over the old one.
    text->setAlignmentPoint(OdGePoint3d::kOrigin);
  }
  // Measured before the edit, since the expected alignment point depends on the extent of the text
  // while it is still left-aligned.
  OdGePoint3dArray corners;
  {
    OdDbTextPtr text = id.safeOpenObject();
    text->getBoundingPoints(corners);
  }
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_TRUE(set(id, "OdDbText", "TextAlignment", QStringLiteral("Base Right")));
  OdDbTextPtr text = id.safeOpenObject();
  EXPECT_EQ(text->horizontalMode(), OdDb::kTextRight);
  EXPECT_EQ(text->verticalMode(), OdDb::kTextBase);
  // Corners 0 and 1 are the two ends of the lower edge, so their difference is the width of the
  // text as a vector. Added to the old position (2, 3, 0) it gives the right end, which becomes
  // the new alignment point.
  EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(2, 3, 0) + (corners[1] - corners[0])));
  EXPECT_TRUE(text->position().isEqualTo(OdGePoint3d(2, 3, 0))) << "the right end stays where it was";
}

TEST_F(TextPagesTest, TheStyleDialogChangesTheStyleOnlyWhenTheCurrentOneChanged)
{
  const OdDbObjectId id = addText(OdDb::kTextLeft);
  OdDbObjectId standard;
  {
    OdDbTextPtr text = id.safeOpenObject();
    standard = text->textStyle();
  }
  // The drawing's current style starts equal to the text's style. The first dialog leaves it so
  // and the edit returns false; the second makes Labels current, and the text takes that over.
  m_pDb->setTEXTSTYLE(standard);
  int shown = 0;
  kvnTestApplication::instance()->setTextStyleDialog([&] { ++shown; });
  EXPECT_FALSE(set(id, "OdDbText", "TextStyleCat/TextStyleDialog", QString()));
  kvnTestApplication::instance()->setTextStyleDialog([&] { ++shown; m_pDb->setTEXTSTYLE(m_labels); });
  EXPECT_TRUE(set(id, "OdDbText", "TextStyleCat/TextStyleDialog", QString()));
  // Both dialogs were really shown, so the false result above comes from the unchanged style and
  // not from a dialog that never opened.
  EXPECT_EQ(shown, 2);
  OdDbTextPtr text = id.safeOpenObject();
  EXPECT_EQ(text->textStyle(), m_labels);
}

// A console whose command context answers from a script.
class ScriptedConsole : public kvnFakeConsole
{
public:
  OdEdCommandContext* commandContext() override { return context.get(); }
  // The console shares ownership of the context, so a test has to clear this before it shuts the
  // editor down.
  ExDbCommandContextPtr context;
};

TEST_F(TextPagesTest, ThePointButtonsPickWithAPreview)
{
  const OdDbObjectId id = addText(OdDb::kTextCenter);
  // The editor module has to be running before a command context is created, and it is shut down
  // only after the context and its input are released.
  odedInitialize();
  ScriptedConsole console;
  console.current = m_pDb;
  // Both entries answer one prompt: the first moves the preview to 5,5 and the second picks 7,1.
  // The checks below expect a single prompt and the final point 7,1.
  OdEdScriptedInputSourcePtr input = OdEdScriptedInputSource::createObject({OD_T("~5,5"), OD_T("!7,1")});
  console.context = ExDbCommandContext::createObject(input.get(), m_pDb.get());
  kvnTestApplication* app = kvnTestApplication::instance();
  // Both consoles use the same service id, so the fixture's one is taken out before the scripted
  // one goes in.
  app->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  app->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  OdPropSource::Action_t action = 0;
  const bool picked = set(id, "OdDbText", "PosButtons/TextSetAlignment", QString(), &action);
  // The fixture's console is put back before anything is asserted. A failing ASSERT leaves the
  // test at once, and the application would then still point to a console that no longer exists,
  // while TearDown would look for m_console.
  app->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  app->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  EXPECT_TRUE(picked);
  EXPECT_EQ(action, 12);
  ASSERT_EQ(input->prompts().size(), 1u);
  EXPECT_EQ(utf8(input->prompts()[0].prompt), "Specify ALIGNMENT point of text");
  {
    OdDbTextPtr text = id.safeOpenObject();
    EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(7, 1, 0)));
  }
  // The context and the input belong to the editor module, so both are dropped before it is shut
  // down.
  console.context = nullptr;
  input = nullptr;
  odedUninitialize();
  // Without a command line the pick is refused with a message.
  EXPECT_FALSE(set(id, "OdDbText", "PosButtons/TextSetPosition", QString()));
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("pick")));
}

TEST_F(TextPagesTest, MultilinePageRichAndPlain)
{
  const OdDbObjectId plain = addMText(false);
  const OdDbObjectId rich = addMText(true);
  // The two kinds of text show opposite controls: a plain one hides the button for the document
  // editor, a rich one shows it and locks the string field.
  const QDomDocument plainPage = page(plain, "OdDbMText");
  EXPECT_EQ(attr(plainPage, "TextEditDialog", "Hidden"), QStringLiteral("true"));
  EXPECT_EQ(attr(plainPage, "TextString", "Enabled"), QStringLiteral("true"));
  EXPECT_EQ(attr(plainPage, "TextString", "Value"), QStringLiteral("Gravel path"));
  EXPECT_EQ(attr(plainPage, "TextAlignment", "Value"), QStringLiteral("Top Left"));
  EXPECT_EQ(attr(plainPage, "TextDir", "Value"), QStringLiteral("Left to Right"));
  EXPECT_EQ(attr(plainPage, "TextActualHeight", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(attr(plainPage, "TextActualWidth", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(attr(plainPage, "TextRotation", "Enabled"), QStringLiteral("true"));
  const QDomDocument richPage = page(rich, "AcDbMText");
  EXPECT_EQ(attr(richPage, "TextEditDialog", "Hidden"), QStringLiteral("false"));
  EXPECT_EQ(attr(richPage, "TextString", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(attr(richPage, "TextString", "Value"), QStringLiteral("Lawn edge"));

  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(set(plain, "OdDbMText", "TextString", QStringLiteral("x"), &action)) << "contents are not edited here";
  EXPECT_EQ(action, 0);
  // An unknown direction is accepted and becomes By Style. "sideways" comes after Top to Bottom,
  // so that this fallback is seen as a change and not as a value left from the row before.
  const struct { const char* value; OdDb::FlowDirection direction; } directions[] = {
    {"Right to Left", OdDb::kRtoL}, {"By Style", OdDb::kByStyle}, {"Top to Bottom", OdDb::kTtoB}, {"sideways", OdDb::kByStyle}};
  for (const auto& d : directions)
  {
    EXPECT_TRUE(set(plain, "OdDbMText", "TextDir", QLatin1String(d.value)));
    OdDbMTextPtr text = plain.safeOpenObject();
    EXPECT_EQ(text->flowDirection(), d.direction) << d.value;
  }
  EXPECT_TRUE(set(plain, "OdDbMText", "TextAlignment", QStringLiteral("Middle Right")));
  EXPECT_FALSE(set(plain, "OdDbMText", "TextAlignment", QStringLiteral("Auto Scaled"))) << "a multiline text has no Align";
  EXPECT_FALSE(set(plain, "OdDbMText", "TextAlignment", QStringLiteral("Middle Nowhere")));
  EXPECT_TRUE(set(plain, "OdDbMText", "TextWidth", QStringLiteral("6")));
  OdDbMTextPtr text = plain.safeOpenObject();
  // The value from the one accepted alignment edit; the two refused after it left no trace.
  EXPECT_EQ(text->attachment(), OdDbMText::kMiddleRight);
  EXPECT_DOUBLE_EQ(text->width(), 6.0);
  OdStringArray values, icons;
  EXPECT_TRUE(source(plain, "OdDbMText")->getPropertyPossibleValues(OD_T("TextDir"), values, icons));
  ASSERT_EQ(values.size(), 5u);
  // The list opens with By Style, although its direction number, 5, is the last. Positions in the
  // list are therefore not direction numbers.
  EXPECT_EQ(utf8(values[0]), "By Style");
}

TEST_F(TextPagesTest, TheDocumentEditorRoundTrip)
{
  const OdDbObjectId rich = addMText(true);
  // Opens the text anew and closes it again on return. A pointer kept across an edit would leave
  // the text open while the edit needs it for write.
  auto rtfOf = [&] {
    kvnDbTextRTFPtr text = rich.safeOpenObject();
    return text->getRTF().toQString();
  };
  auto contentsOf = [&] {
    kvnDbTextRTFPtr text = rich.safeOpenObject();
    return text->contents().toQString();
  };
  ScriptedEditor editor;
  const QString before = rtfOf();
  // One script per edit, used in order: a real change, an append of nothing, an emptied document,
  // a deleted file, and a replacement that leaves the braces of the RTF unbalanced. The first has
  // to be the real change, as the later ones are compared with its result.
  editor.scripts = QStringList{QStringLiteral("s/Lawn edge/Lawn edge, 30 cm/"), QStringLiteral("append:"),
                    QStringLiteral("set:"), QStringLiteral("<delete>"), QStringLiteral("s/\\\\par}/}}}/")};
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(set(rich, "OdDbMText", "TextEditDialog", QString(), &action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(contentsOf(), QStringLiteral("Lawn edge, 30 cm"));
  const QString changed = rtfOf();
  EXPECT_NE(changed, before);
  for (int i = 0; i < 3; ++i)  // unchanged, emptied, deleted: the text stays
  {
    // Cleared on each pass, so that the 12 checked below comes from this call and not from the one
    // before.
    action = 0;
    EXPECT_TRUE(set(rich, "OdDbMText", "TextEditDialog", QString(), &action)) << i;
    EXPECT_EQ(action, 12);
    EXPECT_EQ(rtfOf(), changed) << i;
  }
  // A document the platform cannot read leaves the text and says so.
  EXPECT_FALSE(set(rich, "OdDbMText", "TextEditDialog", QString()));
  EXPECT_EQ(rtfOf(), changed);
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("could not be read")));
  ASSERT_EQ(editor.paths.size(), 5);
  EXPECT_EQ(editor.modalCalls, 5);
  for (const QString& path : editor.paths)
  {
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("mtext.rtf"));
    // The folder is gone after each of the five edits, including those where the file was deleted
    // or could not be read.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path())) << "the edit's folder is removed: " << path.toStdString();
  }
  // The file name is the same for each edit, so five distinct paths mean five distinct folders.
  EXPECT_EQ(QSet<QString>(editor.paths.begin(), editor.paths.end()).size(), 5) << "every edit has a file of its own";
}

TEST_F(TextPagesTest, TwoEditsAtOnceDoNotShareAFile)
{
  const OdDbObjectId first = addMText(true);
  OdDbDatabasePtr other = m_runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbObjectId second;
  {
    // Built by hand because add() works on the fixture's drawing only.
    OdDbBlockTableRecordPtr space = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnDbTextRTFPtr text = kvnDbTextRTF::createObject();
    text->setDatabaseDefaults(other);
    text->setRTF(OD_T("Second drawing"));
    second = space->appendOdDbEntity(text);
  }
  ScriptedEditor editor;
  // The second edit runs from inside the first, before the first has used its script. The inner
  // edit therefore takes the script for Pond and the outer one is left with the script for Meadow.
  editor.scripts = QStringList{QStringLiteral("s/Second drawing/Pond/"), QStringLiteral("s/Lawn edge/Meadow/")};
  editor.beforeEdit = [&](const QString&) {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(source(second, "OdDbMText")->setPropertyValue(OD_T("TextEditDialog"), OdString(), action));
  };
  EXPECT_TRUE(set(first, "OdDbMText", "TextEditDialog", QString()));
  ASSERT_EQ(editor.paths.size(), 2);
  // Both files exist at the same time while the inner edit runs. With a shared path, the inner
  // clean-up would remove the file the outer edit still has to read.
  EXPECT_NE(editor.paths[0], editor.paths[1]);
  kvnDbTextRTFPtr a = first.safeOpenObject();
  kvnDbTextRTFPtr b = second.safeOpenObject();
  EXPECT_EQ(a->contents().toQString(), QStringLiteral("Meadow"));
  EXPECT_EQ(b->contents().toQString(), QStringLiteral("Pond"));
}

} // namespace
