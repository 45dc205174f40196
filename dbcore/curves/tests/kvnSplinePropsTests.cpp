/*
 * Drives the property pages of splines: a source is fetched for an entity, its description is read
 * as XML or a value is written to a path, and the spline is reopened by id to see the result. The
 * fixture holds the database and a fake console, which it registers as an application service.
 * Further tests cover the creation panel, which turns button writes into command keywords, the
 * segment labels, which are recorded and inspected for colour, text style and units, and the
 * storing of the insert mode in the application settings.
 */
#include "OdDbXmlPropXSpline.h"
#include "kvnDbXSpline.h"
#include "kvnSplineTrackers.h"
#include "IkvnConsole.h"

#include "OdPropServicesImpl.h"
#include "kvnPropSourceTesting.h"
#include "OdDbServicesTestUtils.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"
#include "IkvnAppProps.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdUnitsFormatter.h"
#include "OdRxClass.h"
#include "OdGiRecorder.h"
#include "OdGiTextStyle.h"
#include "IkvnAppSettings.h"

#include <QDomDocument>
#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

class SplinePropsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The property services come first, and the class is registered before its sources; TearDown
    // runs the same list backwards. It drops m_pDb while kvnDbXSpline is still registered, because
    // the database holds objects of that class.
    registerPropServices();
    kvnDbXSpline::rxInit();
    kvnDbXSpline::registerPropertySource();
    kvnRegisterSplinePropertiesSource();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_console.current = m_pDb;
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = nullptr;
    kvnUnregisterSplinePropertiesSource();
    kvnDbXSpline::unregisterPropertySource();
    kvnDbXSpline::rxUninit();
    unregisterPropServices();
  }

  OdDbObjectId add(OdDbEntity* entity)
  {
    // Model space is open for write only until the function returns, but a pointer held by the
    // caller stays open. A test that goes on to use the id must release that pointer first, as is
    // done for the plain spline.
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }

  OdDbObjectId spline(std::initializer_list<OdGePoint3d> list, Ex::PointTangentsMode mode)
  {
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : list)
      points.append(p);
    return add(kvnDbXSpline::fromPassingPoints(points, mode));
  }

  OdPropBasePtr source(const OdDbObjectId& id, const OdChar* className) { return onlySourceOf(id, className); }

  QDomDocument page(const OdDbObjectId& id, const OdChar* className) { return describedPage(source(id, className).get()); }

  static QDomElement find(const QDomDocument& doc, const QString& name) { return findProperty(doc, name); }

  static int count(const QDomDocument& doc, const QString& type)
  {
    int n = 0;
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i).toElement().attribute(QStringLiteral("Type")) == type)
        ++n;
    return n;
  }

  // Writes one property through a newly fetched source and answers whether it was accepted. The
  // action is handed back on refusal too, and stays 0 unless the source sets it.
  bool set(const OdDbObjectId& id, const char* path, const char* value, OdPropSource::Action_t* actionOut = nullptr)
  {
    OdPropSource::Action_t action = 0;
    const bool ok = source(id, OD_T("kvnDbXSpline"))->setPropertyValue(OdString(path), OdString(value), action);
    if (actionOut)
      *actionOut = action;
    return ok;
  }

  static kvnDbXSplinePtr open(const OdDbObjectId& id) { return kvnDbXSpline::cast(id.safeOpenObject()); }

  // Declared first and so destroyed last: the database pointers held here and in the console go
  // before the runtime that made the database.
  OdDbRuntimeScope m_runtime;
  kvnFakeConsole m_console;
  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(SplinePropsTest, EditableSplinePageListsItsPassingPoints)
{
  const OdDbObjectId closed =
    spline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, Ex::Spline);
  const QDomDocument doc = page(closed, OD_T("kvnDbXSpline"));
  EXPECT_EQ(count(doc, QStringLiteral("row")), 4) << "the repeated last point is not listed";
  EXPECT_EQ(find(doc, QStringLiteral("Closed")).attribute(QStringLiteral("Value")), QStringLiteral("true"));
  EXPECT_EQ(find(doc, QStringLiteral("Degree")).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
  // Rows and points are numbered from 1, and a property's name carries its number twice, once for
  // the row and once as the marker after the last dot.
  const QDomElement x2 = find(doc, QStringLiteral("WallPointsRow.2Pt_X.2"));
  ASSERT_FALSE(x2.isNull());
  EXPECT_EQ(x2.attribute(QStringLiteral("Type")), QStringLiteral("distance"));
  EXPECT_FALSE(x2.attribute(QStringLiteral("SubEntPath")).isEmpty());
  EXPECT_EQ(find(doc, QStringLiteral("WallPointsRow.2PtType.2")).attribute(QStringLiteral("Value")),
            QStringLiteral("Spline"));
  EXPECT_EQ(find(doc, QStringLiteral("WallPointsRow.1Pt_Z.1")).attribute(QStringLiteral("Enabled")),
            QStringLiteral("false"));

  kvnDbXSplinePtr hidden = open(closed);
  hidden->upgradeOpen();
  hidden->setHideCloseFlag(true);
  // Released before the page is built, because the source is given only the id and has to open the
  // spline itself.
  hidden.release();
  EXPECT_TRUE(find(page(closed, OD_T("kvnDbXSpline")), QStringLiteral("Closed")).isNull());
}

TEST_F(SplinePropsTest, EditsReshapeTheSpline)
{
  const OdDbObjectId id = spline({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}, Ex::Spline);
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(set(id, "Spline Points/Points/WallPointsRow.3/WallPointsRow.3Pt_Y.3", "12", &action));
  EXPECT_EQ(action, 8);
  EXPECT_TRUE(open(id)->getPassingPoints()[2].isEqualTo(OdGePoint3d(20, 12, 0)));

  // The ends of an open spline have no smooth tangent.
  ASSERT_TRUE(set(id, "Spline Points/Points/WallPointsRow.1/WallPointsRow.1PtType.1", "Spline"));
  // The write is accepted, but the end point is stored as Sharp; an inner point such as number 2
  // takes the type it is given.
  EXPECT_EQ(open(id)->pointModes()[0], Ex::Sharp);
  ASSERT_TRUE(set(id, "Spline Points/Points/WallPointsRow.2/WallPointsRow.2PtType.2", "Bezier Corner"));
  EXPECT_EQ(open(id)->pointModes()[1], Ex::BezierCorner);

  // Writing Closed twice closes once.
  ASSERT_TRUE(set(id, "Spline Info/Closed", "true"));
  ASSERT_TRUE(set(id, "Spline Info/Closed", "true"));
  EXPECT_TRUE(open(id)->isClosed());
  // Closing adds a fourth point equal to the first, and the second write adds no fifth, so the
  // value is a state and not a toggle. Writing false takes the extra point off and leaves three.
  EXPECT_EQ(open(id)->getPassingPoints().size(), 4u);
  ASSERT_TRUE(set(id, "Spline Info/Closed", "false"));
  EXPECT_FALSE(open(id)->isClosed());
  EXPECT_EQ(open(id)->getPassingPoints().size(), 3u);
}

TEST_F(SplinePropsTest, BadValuesAreRefusedAndChangeNothing)
{
  const OdDbObjectId id = spline({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}, Ex::Spline);
  const OdGePoint3dArray before = open(id)->getPassingPoints();
  const kvnPointModeArray modesBefore = open(id)->pointModes();
  // Each entry breaks one thing for a spline of three points: text that is no number, row 9,
  // marker -1, a type name that does not exist, a type for row 7, an unknown property and an
  // unknown group.
  struct Case
  {
    const char* path;
    const char* value;
  } cases[] = {
    {"Spline Points/Points/WallPointsRow.2/WallPointsRow.2Pt_X.2", "abc"},
    {"Spline Points/Points/WallPointsRow.9/WallPointsRow.9Pt_X.9", "1"},
    {"Spline Points/Points/WallPointsRow.0/WallPointsRow.0Pt_X.-1", "1"},
    {"Spline Points/Points/WallPointsRow.2/WallPointsRow.2PtType.2", "Curly"},
    {"Spline Points/Points/WallPointsRow.7/WallPointsRow.7PtType.7", "Sharp"},
    {"Spline Info/Nothing", "1"},
    {"Elsewhere/Pt_X.1", "1"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(set(id, c.path, c.value));
  }
  // One comparison after the loop is enough: a change made by one of the refused writes would
  // remain and show here.
  EXPECT_EQ(open(id)->getPassingPoints(), before);
  EXPECT_EQ(open(id)->pointModes(), modesBefore);
  // A marker without a number changes nothing and is accepted.
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(set(id, "Spline Points/Points/WallPointsRow.2/PtType.", "Sharp", &action));
  EXPECT_EQ(action, 8);
}

TEST_F(SplinePropsTest, PointTypeChoicesAndTheStandardSplinePage)
{
  const OdDbObjectId id = spline({{0, 0, 0}, {10, 0, 0}}, Ex::Sharp);
  OdStringArray values, icons;
  ASSERT_TRUE(source(id, OD_T("kvnDbXSpline"))
                ->getPropertyPossibleValues(OD_T("Spline Points/Points/WallPointsRow.1PtType.1"), values, icons));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], OdString(OD_T("Spline")));

  OdDbSplinePtr plain = OdDbSpline::createObject();
  OdGePoint3dArray fit;
  fit.append(OdGePoint3d(0, 0, 0));
  fit.append(OdGePoint3d(5, 5, 0));
  fit.append(OdGePoint3d(10, 0, 0));
  plain->setFitData(fit, 3, 0.0, OdGeVector3d(), OdGeVector3d());
  const OdDbObjectId plainId = add(plain);
  // Closed here so that the source can open the spline by id, for write as well further down.
  plain.release();
  const QDomDocument doc = page(plainId, OD_T("OdDbSpline"));
  EXPECT_EQ(find(doc, QStringLiteral("Mode")).attribute(QStringLiteral("Value")), QStringLiteral("Fit Points"));
  EXPECT_EQ(find(doc, QStringLiteral("Mode")).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
  OdPropSource::Action_t action = 0;
  // The page lists Mode as disabled, yet the source takes this write: going over to control points
  // discards the fit data.
  ASSERT_TRUE(source(plainId, OD_T("OdDbSpline"))->setPropertyValue(OD_T("Spline Info/Mode"), OD_T("Control Points"), action));
  EXPECT_FALSE(OdDbSpline::cast(plainId.safeOpenObject())->hasFitData());
  // The editable spline is not shown through the standard source.
  OdString xml;
  EXPECT_FALSE(source(id, OD_T("OdDbSpline"))->getPropertyValuesXml(xml));
}

namespace {

// A console command context whose input channel records what the panel sends.
class RecordingContext : public IkvnCommandContext, public IkvnCommandInput
{
public:
  // The context is its own input channel, so whatever the panel delivers ends up in sent, in
  // order.
  IkvnCommandInput* commandInput() override { return this; }
  void storeCommandResult(const OdVariant&) override {}
  void deliverInput(const QString& text) override { sent << text; }
  QStringList sent;
};

} // namespace

TEST_F(SplinePropsTest, CreationPanelShowsTheOfferedKeywordsAndPointTypes)
{
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(10, 0, 0));
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(points, Ex::Spline);
  // The panel is given these two variables and writes the user's choice back into them, so they
  // have to outlive it; the expectations below read them directly.
  Ex::ToolBarInsertMode mode = Ex::InsertSingle;
  Ex::PointTangentsMode type = Ex::Spline;
  RecordingContext context;
  kvnSplineCreationPanel panel(m_pDb, s, &context, mode, type);
  // The keyword list decides which buttons appear: Create brings up Finish, while Select and Close
  // are left out because they are not offered. Of the two insert buttons only the one for the
  // current mode is shown, here SingleInsert.
  panel.setKeywords(OD_T("PointType Undo Reverse Create Exit"));
  OdString xml;
  ASSERT_TRUE(panel.source()->getPropertyValuesXml(xml));
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
  for (const char* shown : {"Undo", "Reverse", "Finish", "SingleInsert", "Exit", "Color", "Layer"})
    EXPECT_FALSE(find(doc, QString::fromLatin1(shown)).isNull()) << shown;
  for (const char* hidden : {"Select", "Close", "MultiInsert"})
    EXPECT_TRUE(find(doc, QString::fromLatin1(hidden)).isNull()) << hidden;
  EXPECT_EQ(find(doc, QStringLiteral("Spline")).attribute(QStringLiteral("Value")), QStringLiteral("true"));
  EXPECT_EQ(find(doc, QStringLiteral("Cusp")).attribute(QStringLiteral("Value")), QStringLiteral("false"));

  OdPropSource::Action_t action = 0;
  // A command button acts on being written to, even with false: Finish sends Create and Close
  // sends Create_Closed, although Close is not among the keywords offered at this point.
  ASSERT_TRUE(panel.source()->setPropertyValue(OD_T("SplineOptions/SplineToolbar/Finish"), OD_T("false"), action));
  ASSERT_TRUE(panel.source()->setPropertyValue(OD_T("SplineOptions/SplineToolbar/Close"), OD_T("false"), action));
  EXPECT_EQ(context.sent, (QStringList{QStringLiteral("Create"), QStringLiteral("Create_Closed")}));
  ASSERT_TRUE(panel.source()->setPropertyValue(OD_T("SplinePoints/ToolbarPType/Bezier"), OD_T("true"), action));
  // A chosen point type goes to two places: the caller's variable and the last point of the
  // spline.
  EXPECT_EQ(type, Ex::Bezier);
  EXPECT_EQ(s->pointModes().last(), Ex::Bezier);
  EXPECT_EQ(action, 12);
  ASSERT_TRUE(panel.source()->setPropertyValue(OD_T("SplineOptions/SplineToolbar/SingleInsert"), OD_T("false"), action));
  // Writing to the button of the current mode switches to the other: single becomes multi.
  EXPECT_EQ(mode, Ex::InsertMulti);
  EXPECT_FALSE(panel.source()->setPropertyValue(OD_T("Elsewhere/Undo"), OD_T("false"), action));

  // The first prompt shows Select and no point types.
  panel.setKeywords(OD_T("Select Exit"));
  xml = OdString();
  ASSERT_TRUE(panel.source()->getPropertyValuesXml(xml));
  ASSERT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
  EXPECT_FALSE(find(doc, QStringLiteral("Select")).isNull());
  EXPECT_TRUE(find(doc, QStringLiteral("Cusp")).isNull());

  // The buttons have no text: each picture they name is one the module carries.
  panel.setKeywords(OD_T("Select Draw Shapes PointType Undo Reverse Close Create Exit"));
  xml = OdString();
  ASSERT_TRUE(panel.source()->getPropertyValuesXml(xml));
  ASSERT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  int pictures = 0;
  for (int i = 0; i < all.size(); ++i)
  {
    const QString image = all.at(i).toElement().attribute(QStringLiteral("Image"));
    if (image.isEmpty())
      continue;
    ++pictures;
    // QImage is null when the named picture cannot be loaded; the count afterwards keeps the loop
    // from passing on a page without pictures.
    EXPECT_FALSE(QImage(image).isNull()) << image.toStdString();
  }
  EXPECT_GE(pictures, 9);
}

namespace {

// The label texts a temporary spline records, with their styles.
std::vector<OdGiRecordedText> labelTexts(const kvnDbXSpline* s)
{
  // Draws the spline into a recorder that is not set to dragging and copies the label texts out,
  // so the result stays valid after the recorder is gone.
  OdGiRecorder recorder;
  recorder.record(s);
  std::vector<OdGiRecordedText> texts;
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kText && record.text)
      texts.push_back(*record.text);
  return texts;
}

} // namespace

namespace {

// The application's settings as stored: a colour reference is its text,
// which an integer read takes as 0.
class StoredColourProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  static bool isBackground(const OdString& key) { return key == OD_T("Options/Display/ModelBackground"); }
  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString&, const OdVariant&, const OdString&) override { return false; }
  // The background key gives 0xFFFFFF as text and 0 as an integer. Code that read the colour with
  // intValue would therefore get black, and the plate test would fail where it expects 255.
  OdString stringValue(const OdString& key, const OdString& d) override
  {
    return isBackground(key) ? OdString(OD_T("0xFFFFFF")) : d;
  }
  bool boolValue(const OdString&, bool d) override { return d; }
  OdInt32 intValue(const OdString& key, OdInt32 d) override { return isBackground(key) ? 0 : d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

} // namespace

// The plates under the segment labels take the model background's stored colour.
TEST_F(SplinePropsTest, SegmentLabelPlatesTakeTheStoredBackgroundColour)
{
  // A zigzag of (0, 0), (100, 100) and (200, 0): two segments, so two labels and two plates.
  OdGePoint3dArray points;
  for (int i = 0; i < 3; ++i)
    points.append(OdGePoint3d(i * 100.0, (i % 2) * 100.0, 0));
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(points, Ex::Sharp);
  StoredColourProps props;
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &props);
  OdGiRecorder recorder;
  recorder.record(s);
  // Unregistered straight after the recording and before any check, because props is a local
  // object the application must not keep.
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &props);
  int plates = 0;
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kPolygon)
    {
      ++plates;
      const OdCmEntityColor c = recorder.recording().traitsOf(record).trueColor;
      EXPECT_TRUE(c.isByColor());
      EXPECT_EQ(int(c.red()), 255);
      EXPECT_EQ(int(c.green()), 255);
      EXPECT_EQ(int(c.blue()), 255);
    }
  EXPECT_EQ(plates, 2);
}

// Segment labels are written in the application's cached text style: Arial,
// bold, the grip-sized height, pitch and family 32 | 2; without a cache they
// keep a style of the same font.
TEST_F(SplinePropsTest, SegmentLabelsUseTheApplicationsCachedTextStyle)
{
  OdGePoint3dArray points;
  for (int i = 0; i < 3; ++i)
    points.append(OdGePoint3d(i * 100.0, (i % 2) * 100.0, 0));
  kvnDbXSplinePtr s = kvnDbXSpline::fromPassingPoints(points, Ex::Sharp);

  // The face name differs from the Arial that is asked for, so finding it in a label proves that
  // the returned style was used. 34 is 32 | 2, family and pitch in one number.
  OdGiTextStyle cached;
  cached.setFont(OD_T("CachedFace"), true, false, 0, 34);
  struct Asked
  {
    OdString typeface;
    double height;
    bool bold, italic;
    int family, charset, pitch;
  };
  std::vector<Asked> asked;
  // The source captures locals by reference and returns the address of cached, so it is replaced
  // by an empty one before the first ASSERT, which could leave the function early.
  kvnTestApplication::instance()->setTextStyleSource(
    [&](const OdString& typeface, double height, bool bold, bool italic, int family, int charset, int pitch) {
      asked.push_back(Asked{typeface, height, bold, italic, family, charset, pitch});
      cached.setTextSize(height);
      return &cached;
    });
  const std::vector<OdGiRecordedText> withCache = labelTexts(s);
  kvnTestApplication::instance()->setTextStyleSource(kvnTestApplication::TextStyleSource());
  ASSERT_EQ(withCache.size(), 2u);
  ASSERT_FALSE(asked.empty());
  for (const Asked& a : asked)
  {
    EXPECT_EQ(a.typeface, OdString(OD_T("Arial")));
    EXPECT_GT(a.height, 0.0);
    EXPECT_TRUE(a.bold);
    EXPECT_FALSE(a.italic);
    EXPECT_EQ(a.family, 32);
    EXPECT_EQ(a.charset, 0);
    EXPECT_EQ(a.pitch, 2);
  }
  for (const OdGiRecordedText& t : withCache)
  {
    ASSERT_TRUE(t.hasStyle);
    EXPECT_EQ(t.style.typeface(), OdString(OD_T("CachedFace")));
  }

  const std::vector<OdGiRecordedText> without = labelTexts(s);
  ASSERT_EQ(without.size(), 2u);
  for (const OdGiRecordedText& t : without)
  {
    ASSERT_TRUE(t.hasStyle);
    OdString typeface;
    // The starting values are the opposite of what is expected, so a font() that left them alone
    // would fail the checks.
    bool bold = false, italic = true;
    int charset = -1, pitchAndFamily = -1;
    t.style.font(typeface, bold, italic, charset, pitchAndFamily);
    EXPECT_EQ(typeface, OdString(OD_T("Arial")));
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(pitchAndFamily, 34);
  }
}

// A spline dragged in its drawing labels its segments in that drawing's
// units, whichever drawing the console has current.
TEST_F(SplinePropsTest, SegmentLabelsOfADraggedSplineUseItsOwnDrawingsUnits)
{
  // The two databases have to format 100 differently, or the test could not tell whose units were
  // used; the last expectation checks that they do.
  m_pDb->setLUNITS(1);  // scientific
  OdDbDatabasePtr other = m_runtime.services().createDatabase(true, OdDb::kMetric);
  m_console.current = other;
  const OdDbObjectId id = spline({{0, 0, 0}, {100, 0, 0}}, Ex::Sharp);
  m_console.selection = OdDbSelectionSet::createObject(m_pDb);
  m_console.selection->append(id);
  m_console.segmentLengths = true;
  OdGiRecorder recorder;
  recorder.setDragging(true);
  recorder.record(open(id));
  // The console is put back before the first ASSERT, and the selection is let go while its
  // database still exists.
  m_console.segmentLengths = false;
  m_console.selection = OdDbSelectionSetPtr();
  m_console.current = m_pDb;
  std::vector<std::string> texts;
  for (const OdGiRecord& record : recorder.recording().records())
    if (record.kind == OdGiRecord::kText && record.text)
      texts.push_back(record.text->text.toQString().toStdString());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], m_pDb->formatter().formatLinear(100.0).toQString().toStdString());
  EXPECT_NE(texts[0], other->formatter().formatLinear(100.0).toQString().toStdString());
}

TEST(SplineInsertMode, KeptInTheApplicationSettings)
{
  typedef kvnOdDbSplineStaticEx Ex;
  const QString prefix = QStringLiteral("SplineInsertModeTest");
  // Removing the prefix clears every key below it, here against leftovers of a run that stopped
  // early and at the end so that the test's own value does not stay in the settings.
  kvnFindService<IkvnAppSettings>()->settings().remove(prefix);
  Ex::ToolBarInsertMode mode = Ex::InsertMulti;
  Ex::loadInsertModeFromIni(prefix, mode);
  EXPECT_EQ(mode, Ex::InsertMulti) << "nothing stored: the mode keeps its value";
  Ex::saveInsertModeToIni(prefix, Ex::InsertSingle);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(prefix + "/InsertMode").toInt(), 1);
  Ex::loadInsertModeFromIni(prefix, mode);
  EXPECT_EQ(mode, Ex::InsertSingle);
  // 7 matches no insert mode, so loading must leave the variable as it is, at InsertSingle from
  // the load before.
  kvnFindService<IkvnAppSettings>()->settings().setValue(prefix + "/InsertMode", 7);
  Ex::loadInsertModeFromIni(prefix, mode);
  EXPECT_EQ(mode, Ex::InsertSingle) << "a value naming no mode is not taken";
  kvnFindService<IkvnAppSettings>()->settings().remove(prefix);
}

#include "kvnSplinePropsTests.moc"
