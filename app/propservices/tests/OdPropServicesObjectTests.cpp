// Patterns, descriptions of drawing objects and edited values written back.
#include "OdPropServicesTestSupport.h"

#include "OdqDxfDataCursor.h"

#include "kvnTestApplication.h"

#include "ConfigurablePropBase.h"
#include "OdPropContext.h"

#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbMLeader.h"
#include "OdError.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

// What collectMessage receives. It is global because a Qt message handler is a plain function and
// can't carry state; a test clears it before installing the handler.
QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_messages << text; }

// Wraps property lines into a complete pattern document. The bodies are plain ASCII, which has the
// same bytes in the declared windows-1252 and in the UTF-8 that writeText writes; other letters
// would be read differently.
QString patternFile(const QString& body)
{
  return QStringLiteral("<?xml version='1.0' encoding='windows-1252'?>\n<Properties>\n") + body +
         QStringLiteral("</Properties>\n");
}

// Replaces the file when it exists; the QFile closes it on return. A failed ASSERT leaves just
// this helper, so the calling test goes on and fails at its own checks.
void writeText(const QString& path, const QString& text)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

// The elements of a description by key, with their attributes.
QMap<QString, QDomElement> elementsOf(const OdString& description)
{
  // The key is built as the property store builds it: Path + "/" + Name, or the Name alone. The
  // map sorts by key and keeps the last of two equal keys, so document order has to be checked on
  // the text of the description instead.
  QMap<QString, QDomElement> elements;
  QDomDocument doc;
  QString error;
  int line = 0, column = 0;
  // An EXPECT because ASSERT can't be used in a function that returns a value. After a failed
  // parse there is no root element and the map stays empty.
  EXPECT_TRUE(doc.setContent(wrapDescription(description).toQString(), &error, &line, &column))
    << error << " at " << line << ":" << column;
  // Direct children are enough: a description is flat, and its tree exists only in the paths.
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
  {
    const QString path = e.attribute(QStringLiteral("Path"));
    elements.insert((path.isEmpty() ? QString() : path + QLatin1Char('/')) + e.attribute(QStringLiteral("Name")), e);
  }
  return elements;
}

// Fixture for the service calls on a drawing: describe reads an object's rows into a map, edit
// writes one value back, and both pass the object's class names as the palette data is looked up
// by class. The temporary folder holds a test's own pattern files and goes away with the test.
class Objects : public PropServicesTest
{
protected:
  void SetUp() override
  {
    PropServicesTest::SetUp();
    makeDrawing();
    ASSERT_TRUE(m_folder.isValid());
  }
  // "Entity" becomes the root of the paths, so the keys in the answer start with "Entity/".
  QMap<QString, QDomElement> describe(const OdDbObjectId& id)
  {
    OdString xml;
    services().getObjectPropertiesXml(xml, OD_T("Entity"), id, classNamesOf(id));
    return elementsOf(xml);
  }
  // Takes the path without the "Entity/" root that describe puts in front, for example
  // "Pages/Circle/Geometry/Radius". An empty answer means the value was taken; otherwise it is the
  // error text. The requested action is dropped.
  QString edit(const OdDbObjectId& id, const char* path, const QString& value, const char* wanted = "")
  {
    OdString result;
    OdPropSource::Action_t action = 0;
    services().setValueXmlProps(result, id, classNamesOf(id), OdString(path), OdString::fromQString(value),
                                OdString(wanted), action);
    return qs(result);
  }
  // Opens the circle anew at each call, so it answers what the drawing holds now.
  double radius() const { return OdDbCircle::cast(m_circle.openObject())->radius(); }
  QTemporaryDir m_folder;
};

TEST_F(Objects, PatternSearchOrderCacheAndBrokenFiles)
{
  QTemporaryDir second;
  // Three entries: a folder that doesn't exist, an empty one and a real one. The empty one is
  // dropped, the missing folder stays in the list without doing harm, and the built-in patterns
  // come last so that user files win.
  m_props.patternPaths = m_folder.filePath(QStringLiteral("missing")) + QStringLiteral(";;") + second.path();
  EXPECT_EQ(services().patternFolders(),
            QStringList({m_folder.filePath(QStringLiteral("missing")), second.path(), QStringLiteral(":/prop-patterns")}));
  writeText(QDir(second.path()).filePath(QStringLiteral("OdDbCircle.xml")),
            patternFile(QStringLiteral("  <Property Path=\"\" Name=\"Mine\"/>\n")));
  // The class name "AcDbCircle" leads to the file name OdDbCircle.xml.
  OdPropServicesImpl::PatternPtr user = services().findPattern(QStringLiteral("AcDbCircle"));
  ASSERT_TRUE(user);
  EXPECT_TRUE(user->propertyPaths().contains(QStringLiteral("Mine")));
  // Both spellings share the entry; the cache keeps what it read.
  QFile::remove(QDir(second.path()).filePath(QStringLiteral("OdDbCircle.xml")));
  EXPECT_EQ(services().findPattern(QStringLiteral("OdDbCircle")), user);
  EXPECT_EQ(services().findPattern(QStringLiteral("OdDbCircle.xml")), user);

  // A class without a pattern is searched for once.
  EXPECT_FALSE(services().findPattern(QStringLiteral("AcDbNothing")));
  // The file appears only after the failed search. A second search would find it, so the false
  // answer and the unchanged read count show that the miss is remembered too.
  writeText(QDir(second.path()).filePath(QStringLiteral("OdDbNothing.xml")), patternFile(QString()));
  const int reads = m_props.reads;
  EXPECT_FALSE(services().findPattern(QStringLiteral("AcDbNothing")));
  EXPECT_EQ(m_props.reads, reads);

  // A broken user file is named with the parser's position; the built-in pattern is used.
  writeText(QDir(second.path()).filePath(QStringLiteral("OdDbLine.xml")),
            QStringLiteral("<?xml version='1.0'?>\n<Properties>\n  <Property Name=\"x\"\n"));
  g_messages.clear();
  // The handler is exchanged for this one call and put back before the assertions: a failing
  // ASSERT returns at once and would otherwise leave it installed for the following tests.
  QtMessageHandler old = qInstallMessageHandler(collectMessage);
  OdPropServicesImpl::PatternPtr line = services().findPattern(QStringLiteral("AcDbLine"));
  qInstallMessageHandler(old);
  ASSERT_TRUE(line);
  // The user's file defines no such row, so finding it proves that the search went on to the
  // built-in pattern.
  EXPECT_TRUE(line->propertyPaths().contains(QStringLiteral("Geometry/StartX")));
  ASSERT_EQ(g_messages.size(), 1);
  EXPECT_TRUE(g_messages.first().contains(QStringLiteral("OdDbLine.xml"))) << g_messages.first();
  // The comparison is case-sensitive: "line" does not match the file name OdDbLine.xml and must
  // come from the position in the message.
  EXPECT_TRUE(g_messages.first().contains(QStringLiteral("line"))) << g_messages.first();
}

TEST_F(Objects, ClassNamesThatAreNoFileNamesReadNoFile)
{
  QDir(m_folder.path()).mkdir(QStringLiteral("sub"));
  // Lies one level above the pattern folder "sub", so joining a name such as "../Evil" to the
  // folder unchecked would reach a file that exists.
  writeText(m_folder.filePath(QStringLiteral("Evil.xml")), patternFile(QStringLiteral("  <Property Path=\"\" Name=\"E\"/>\n")));
  m_props.patternPaths = m_folder.filePath(QStringLiteral("sub"));
  for (const char* name : {"../Evil", "AcDb../Evil", "sub/../../Evil", "Evil.", "Ev il", "Évil", ""})
    EXPECT_FALSE(services().findPattern(QString::fromUtf8(name))) << name;
  // The counter-check: with its own folder searched the same file is found under its plain name,
  // so the names above were refused for their form and not because the file is unreadable.
  m_props.patternPaths = m_folder.path();
  EXPECT_TRUE(services().findPattern(QStringLiteral("Evil")));
}

TEST_F(Objects, PageNamesOfClasses)
{
  // The prefix up to "Db" goes, and a space is put before a capital that starts a new word, which
  // also splits off a run of capitals: "XSpline" gives "X Spline" and "ABCDef" gives "ABC Def". An
  // empty class name gives "General".
  struct Case
  {
    const char* className;
    const char* page;
  } cases[] = {{"AcDbCircle", "Circle"}, {"kvnDbRoad", "Road"}, {"kvnDbXSpline", "X Spline"},
               {"kvnDbPolyMesh", "Poly Mesh"}, {"ABCDef", "ABC Def"}, {"", "General"}};
  OdString page;
  for (const Case& c : cases)
    EXPECT_EQ(qs(services().pageNameOfClass(page, OdString(c.className), nullptr)), QString::fromLatin1(c.page));
  // A source without a display name falls back to the name made from the class; as soon as it has
  // one, that name is used as it stands.
  ConfigurablePropBasePtr unnamed = ConfigurablePropBase::create(OdString(), nullptr, nullptr, nullptr, OdString());
  EXPECT_EQ(qs(services().pageNameOfClass(page, OD_T("AcDbArc"), unnamed.get())), QStringLiteral("Arc"));
  unnamed->setDisplayName(OD_T("Mine"));
  EXPECT_EQ(qs(services().pageNameOfClass(page, OD_T("AcDbArc"), unnamed.get())), QStringLiteral("Mine"));
}

TEST_F(Objects, DescriptionsOfTheStandardClasses)
{
  QMap<QString, QDomElement> circle = describe(m_circle);
  ASSERT_TRUE(circle.contains(QStringLiteral("Entity/Pages")));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages")].attribute(QStringLiteral("Type")), QStringLiteral("tabcontrol"));
  const QDomElement page = circle[QStringLiteral("Entity/Pages/Circle")];
  EXPECT_EQ(page.attribute(QStringLiteral("Type")), QStringLiteral("category"));
  // 999 is the index of a page whose source or pattern sets none.
  EXPECT_EQ(page.attribute(QStringLiteral("pageindex")), QStringLiteral("999"));
  // Values stay macro texts; the description does not evaluate them. The diameter is therefore the
  // radius with a factor, "$(LINEAR,2.5,2.0)", and not 5.
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Circle/Geometry/Radius")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LINEAR,2.5)"));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Circle/Geometry/Diameter")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LINEAR,2.5,2.0)"));
  // A coordinate row carries the whole point, here the centre 10,10,0; the name of the macro picks
  // the coordinate.
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Circle/Geometry/CenterY")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(Y,0,10,10,0)"));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Circle/Geometry/Radius")].attribute(QStringLiteral("Min")),
            QStringLiteral("0.0"));
  // The group code serves the way back, when an edited value is written, and is not handed out
  // with the description.
  EXPECT_FALSE(circle[QStringLiteral("Entity/Pages/Circle/Geometry/Radius")].hasAttribute(QStringLiteral("GrCode")));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Entity/EntityStyle/Color")].attribute(QStringLiteral("Value")),
            QStringLiteral("ByLayer"));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Entity/EntityStyle/Layer")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LAYER,0)"));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Entity/EntityStyle/Lineweight")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LINEWEIGHT,-1)"));
  // Pages in name order: "Circle" before "Entity".
  EXPECT_LT(circle.keys().indexOf(QStringLiteral("Entity/Pages/Circle")),
            circle.keys().indexOf(QStringLiteral("Entity/Pages/Entity")));

  // The line's layer has an ampersand and quotes in its name. They must be escaped when the XML is
  // written, or the description would not parse, and read back unchanged here.
  QMap<QString, QDomElement> line = describe(m_line);
  EXPECT_EQ(line[QStringLiteral("Entity/Pages/Entity/EntityStyle/Layer")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LAYER,R&D 'plan')"));
  EXPECT_EQ(line[QStringLiteral("Entity/Pages/Line/Geometry/EndX")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(X,0,4,6,0)"));
  EXPECT_TRUE(line.contains(QStringLiteral("Entity/Pages/Line/Geometry/Length")));

  QMap<QString, QDomElement> arc = describe(m_arc);
  // The arc keeps its radius in the AcDbCircle section of its data, yet the row belongs to the
  // page "Arc".
  EXPECT_EQ(arc[QStringLiteral("Entity/Pages/Arc/Geometry/Radius")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LINEAR,3)"));
  EXPECT_EQ(arc[QStringLiteral("Entity/Pages/Arc/Geometry/StartAngle")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(START,angle)"));
  QMap<QString, QDomElement> ellipse = describe(m_ellipse);
  EXPECT_EQ(ellipse[QStringLiteral("Entity/Pages/Ellipse/Geometry/RadiusRatio")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(LINEAR,0.5)"));
  QMap<QString, QDomElement> hatch = describe(m_hatch);
  EXPECT_TRUE(hatch.contains(QStringLiteral("Entity/Pages/Hatch/Geometry/Area")));
  QMap<QString, QDomElement> leader = describe(m_leader);  // the page of "MLeader" is "M Leader"
  EXPECT_EQ(leader[QStringLiteral("Entity/Pages/M Leader/Misc/OverallScale")].attribute(QStringLiteral("Value")),
            QStringLiteral("2"));
  EXPECT_EQ(leader[QStringLiteral("Entity/Pages/M Leader/Misc/Annotative")].attribute(QStringLiteral("Value")),
            QStringLiteral("$(YESNO,false)"));
  // The attribute has to survive into the description: the property store acts on it when it
  // indexes the document.
  EXPECT_EQ(leader[QStringLiteral("Entity/Pages/M Leader/3D")].attribute(QStringLiteral("SkipBase")),
            QStringLiteral("true"));

  OdString empty;
  // Without a root for the paths, or without a class name, there is nothing to describe and the
  // answer is empty.
  EXPECT_TRUE(services().getObjectPropertiesXml(empty, OdString(), m_circle, classNamesOf(m_circle)).isEmpty());
  EXPECT_TRUE(services().getObjectPropertiesXml(empty, OD_T("Entity"), m_circle, OdStringArray()).isEmpty());
}

TEST_F(Objects, PatternGroupingAndEscapedValues)
{
  m_props.patternPaths = m_folder.path();
  // Has to be written before the first description of a circle, because a pattern once read stays
  // in the cache. The folder comes before the built-in patterns, so this file replaces the
  // circle's built-in one.
  writeText(m_folder.filePath(QStringLiteral("OdDbCircle.xml")),
            patternFile(QStringLiteral("  <Property Path=\"\" Name=\"Top\"/>\n"
                                       "  <Property Path=\"Top\" Name=\"Empty\"/>\n"
                                       "  <Property Path=\"\" Name=\"Other\"/>\n"
                                       "  <Property Path=\"Other\" Name=\"Note\" Type=\"string\" Value=\"a &amp; &lt;b&gt; &quot;c&quot;\"/>\n"
                                       "  <Property Path=\"Other\" Name=\"Grid\" Type=\"grid\" Value=\"x\"/>\n"
                                       "  <Property Path=\"\" Name=\"Tools\" Type=\"toolbar\"/>\n")));
  QMap<QString, QDomElement> circle = describe(m_circle);
  // "Top" stays although its one child is dropped for having nothing below it.
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Circle/Top")));
  EXPECT_FALSE(circle.contains(QStringLiteral("Entity/Pages/Circle/Top/Empty")));  // an empty subcategory goes
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Circle/Other")));
  // A row of type "grid" is left out, while its neighbour "Note" in the same category is kept.
  EXPECT_FALSE(circle.contains(QStringLiteral("Entity/Pages/Circle/Other/Grid")));
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Circle/Tools")));  // alone at the end, on a path shown before
  // Escaped once in the file and once in the description: the text must come back neither doubled,
  // as in "&amp;amp;", nor stripped.
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Circle/Other/Note")].attribute(QStringLiteral("Value")),
            QStringLiteral("a & <b> \"c\""));
}

// A source for circles whose callbacks a test sets.
ConfigurablePropBase::Values g_values;
// Like g_values, read by makeCircleSource when it makes a source. A factory is a plain function,
// so a test passes its callbacks through these globals and must set them before the call that
// needs the source.
ConfigurablePropBase::SetValue g_setValue;
// Runs again for later calls: the test below exchanges the callbacks without registering the
// factory anew and expects the new ones to work.
OdPropBasePtr makeCircleSource()
{
  ConfigurablePropBasePtr p = ConfigurablePropBase::create(OD_T("Mine"), g_values, g_setValue, nullptr, OD_T("Entity"));
  return OdPropBasePtr(p.get());
}

// Shares the page title "Mine" with makeCircleSource but sets a page index, so that two sources
// meet on one page and only one of them has a say in its place.
OdPropBasePtr makeSecondCircleSource()
{
  ConfigurablePropBasePtr p = ConfigurablePropBase::create(
    OD_T("Mine"),
    [](OdPropContext& root) {
      root.addProperty(OD_T("Second"), OD_T("2"), OD_T("int"));
      return true;
    },
    nullptr, nullptr, OD_T("Entity"));
  p->setPageIndex(50);
  return OdPropBasePtr(p.get());
}

TEST_F(Objects, SourcesComeBeforePatternsAndTheirErrorsStayInside)
{
  // The ampersand is passed unescaped: a source gives plain text and the escaping is left to the
  // services.
  g_values = [](OdPropContext& root) {
    root.addProperty(OD_T("Kind"), OD_T("a & b"), OD_T("string"));
    return true;
  };
  // The source sees the path without its page part: "Pages/Circle/Geometry/Radius" arrives as
  // "Geometry/Radius". It answers true without touching the circle, so an unchanged radius later
  // shows that nobody else wrote the value.
  g_setValue = [](const OdString& path, const OdString&, OdPropSource::Action_t& action) {
    action = OdPropSource::kRefreshSource;
    return path == OD_T("Geometry/Radius");
  };
  services().registerSourceFactory(OD_T("AcDbCircle"), makeCircleSource, -1);
  QMap<QString, QDomElement> circle = describe(m_circle);
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Mine/Kind")].attribute(QStringLiteral("Value")), QStringLiteral("a & b"));
  EXPECT_FALSE(circle.contains(QStringLiteral("Entity/Pages/Circle/Geometry/Radius")));  // the class has a source
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Entity/EntityStyle/Layer")));

  // The source takes the value: the pattern is never read and the circle keeps its radius.
  services().clearPatternCache();
  const int reads = m_props.reads;
  EXPECT_EQ(edit(m_circle, "Pages/Circle/Geometry/Radius", QStringLiteral("9")), QString());
  EXPECT_EQ(m_props.reads, reads);
  EXPECT_DOUBLE_EQ(radius(), 2.5);

  // A source that raises a platform error: its rows are missing, the others stay; an edit gets the text.
  g_values = [](OdPropContext&) -> bool { throw OdError(eWasErased); };
  g_setValue = [](const OdString&, const OdString&, OdPropSource::Action_t&) -> bool { throw OdError(eWasErased); };
  circle = describe(m_circle);
  // With the source failing, the rows of the class come from its pattern again, and the page of
  // the base class is not affected.
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Circle/Geometry/Radius")));
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Entity/EntityStyle/Color")));
  // An edit is stricter than a description: after the error the value is not passed on to the
  // pattern, so the radius stays at 2.5.
  EXPECT_FALSE(edit(m_circle, "Pages/Circle/Geometry/Radius", QStringLiteral("9")).isEmpty());
  EXPECT_DOUBLE_EQ(radius(), 2.5);
  services().unregisterSourceFactory(OD_T("AcDbCircle"), makeCircleSource);
}

TEST_F(Objects, TwoSourcesOfOnePageAndSeveralShownObjects)
{
  g_values = [](OdPropContext& root) {
    root.addProperty(OD_T("First"), OD_T("1"), OD_T("int"));
    return true;
  };
  // Clears what an earlier test may have left in the global.
  g_setValue = nullptr;
  services().registerSourceFactory(OD_T("AcDbCircle"), makeCircleSource, -1);
  services().registerSourceFactory(OD_T("AcDbCircle"), makeSecondCircleSource, -1);
  OdString xml;
  services().getObjectPropertiesXml(xml, OD_T("Entity"), m_circle, classNamesOf(m_circle));
  QMap<QString, QDomElement> circle = elementsOf(xml);
  // Both sources land on one page. The first sets no index, so the page takes the 50 of the
  // second.
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Mine")].attribute(QStringLiteral("pageindex")), QStringLiteral("50"));
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/Pages/Mine/Second")));
  // Searched in the text because the map has lost the document order. The rows follow the order in
  // which the factories were registered.
  EXPECT_LT(qs(xml).indexOf(QStringLiteral("Name=\"First\"")), qs(xml).indexOf(QStringLiteral("Name=\"Second\"")));
  EXPECT_EQ(circle[QStringLiteral("Entity/Pages/Entity")].attribute(QStringLiteral("pageindex")), QStringLiteral("999"));

  // Two objects in the palette: no tab control, no page lines, paths as the sources wrote them.
  FakePropSystem propSystem;
  propSystem.selection = OdDbSelectionSet::createObject(m_pDb.get());
  propSystem.selection->append(m_circle);
  propSystem.selection->append(m_line);
  // Registers the address of a local object, so it has to be unregistered before the test ends.
  // That happens right after the one description that needs it.
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnPropSystem::serviceId()), &propSystem);
  circle = describe(m_circle);
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnPropSystem::serviceId()), &propSystem);
  EXPECT_FALSE(circle.contains(QStringLiteral("Entity/Pages")));
  // The page level "Pages/Mine" is gone from the path, so rows of different classes can meet under
  // the same key.
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/First")));
  EXPECT_TRUE(circle.contains(QStringLiteral("Entity/EntityStyle/Layer")));
  services().unregisterSourceFactory(OD_T("AcDbCircle"), makeCircleSource);
  services().unregisterSourceFactory(OD_T("AcDbCircle"), makeSecondCircleSource);
}

TEST_F(Objects, EditsLandInTheObjects)
{
  // A small value just above the excluded bound 0 is accepted and not rounded away.
  EXPECT_EQ(edit(m_circle, "Pages/Circle/Geometry/Radius", QStringLiteral("0.001")), QString());
  EXPECT_DOUBLE_EQ(radius(), 0.001);
  // The page part of the path may be missing; the rest is enough to find the row.
  EXPECT_EQ(edit(m_circle, "Geometry/Radius", QStringLiteral("4")), QString());
  EXPECT_DOUBLE_EQ(radius(), 4.0);

  // A coordinate row accepts a point text, where an empty part keeps the old coordinate: the start
  // point 1,2,0 becomes 1,2,2.
  EXPECT_EQ(edit(m_line, "Pages/Line/Geometry/StartX", QStringLiteral("1,,2")), QString());
  EXPECT_EQ(OdDbLine::cast(m_line.openObject())->startPoint(), OdGePoint3d(1, 2, 2));

  EXPECT_EQ(edit(m_circle, "Pages/Entity/EntityStyle/Color", QStringLiteral("RGB:10,20,30")), QString());
  OdDbEntityPtr pCircle = m_circle.openObject();
  EXPECT_TRUE(pCircle->color().isByColor());
  EXPECT_EQ(pCircle->color().red(), 10);
  EXPECT_EQ(pCircle->color().blue(), 30);
  // Lets go of the circle before its data is fetched and the next edit opens it.
  pCircle = nullptr;
  OdResBufPtr data = OdqDxfDataCursor::fetchObjectData(m_circle);
  ASSERT_TRUE(data->find(420));
  // The colour is packed as 10 * 65536 + 20 * 256 + 30 = 660510.
  EXPECT_EQ(data->find(420)->getInt32(), 660510);
  EXPECT_EQ(edit(m_circle, "Pages/Entity/EntityStyle/Color", QStringLiteral("red")), QString());
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->color().colorIndex(), 1);
  // Setting an indexed colour has to remove the 420 item as well; a true colour left behind would
  // contradict the index.
  EXPECT_FALSE(OdqDxfDataCursor::fetchObjectData(m_circle)->find(420));

  EXPECT_EQ(edit(m_circle, "Pages/Entity/EntityStyle/Layer", QStringLiteral("R&D 'plan'")), QString());
  EXPECT_EQ(qs(OdDbEntity::cast(m_circle.openObject())->layer()), QStringLiteral("R&D 'plan'"));
  EXPECT_EQ(edit(m_circle, "Pages/Entity/EntityStyle/Lineweight", QStringLiteral("25")), QString());
  EXPECT_EQ(int(OdDbEntity::cast(m_circle.openObject())->lineWeight()), 25);
  // The value is sent as decimal text, 33554559; its lowest byte, 127, comes back as the alpha.
  EXPECT_EQ(edit(m_circle, "Pages/Entity/EntityStyle/Transparency", QString::number(0x2000000 | 127)), QString());
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->transparency().alpha(), 127);
  EXPECT_EQ(edit(m_circle, "Pages/Entity/EntityStyle/Transparency", QString()), QString());  // by layer
  EXPECT_TRUE(OdDbEntity::cast(m_circle.openObject())->transparency().isByLayer());
  EXPECT_EQ(edit(m_circle, "Pages/Entity/General/LinetypeScale", QStringLiteral("2.5")), QString());
  EXPECT_DOUBLE_EQ(OdDbEntity::cast(m_circle.openObject())->linetypeScale(), 2.5);

  EXPECT_EQ(edit(m_ellipse, "Pages/Ellipse/Geometry/RadiusRatio", QStringLiteral("0.25")), QString());
  EXPECT_DOUBLE_EQ(OdDbEllipse::cast(m_ellipse.openObject())->radiusRatio(), 0.25);
  // The row is on the arc's page but the value has to be written into the AcDbCircle section of
  // its data.
  EXPECT_EQ(edit(m_arc, "Pages/Arc/Geometry/Radius", QStringLiteral("7")), QString());
  EXPECT_DOUBLE_EQ(OdDbArc::cast(m_arc.openObject())->radius(), 7.0);
  // The description calls this page "M Leader", while the path here has the class name without a
  // space; the edit finds the row all the same.
  EXPECT_EQ(edit(m_leader, "Pages/MLeader/Misc/OverallScale", QStringLiteral("3")), QString());
  EXPECT_EQ(edit(m_leader, "Pages/MLeader/Misc/Annotative", QStringLiteral("true")), QString());
  OdDbMLeaderPtr pLeader = m_leader.openObject();
  EXPECT_DOUBLE_EQ(pLeader->scale(), 3.0);
  EXPECT_TRUE(pLeader->isAnnotative());
}

TEST_F(Objects, RefusedEditsChangeNothing)
{
  m_props.patternPaths = m_folder.path();
  // The multileader alone gets its own pattern here, with bounds chosen for the checks; the other
  // classes find no file in the folder and keep the built-in ones.
  writeText(m_folder.filePath(QStringLiteral("OdDbMLeader.xml")),
            patternFile(QStringLiteral(
              "  <Property Path=\"\" Name=\"Misc\"/>\n"
              "  <Property Path=\"Misc\" Name=\"Scale\" GrCode=\"40\" Type=\"double\" Min=\"1\" Max=\"abc\"/>\n"
              "  <Property Path=\"Misc\" Name=\"Gap\" GrCode=\"43\" Type=\"double\" Min=\"5\" Max=\"1\"/>\n"
              "  <Property Path=\"Misc\" Name=\"Kind\" GrCode=\"170\" Type=\"int\" Min=\"1\" Max=\"10\"/>\n"
              "  <Property Path=\"Misc\" Name=\"Style\" GrCode=\"340\" Type=\"string\"/>\n")));
  // Each row expects the complete message. Bounds of doubles are excluded, so 1 fails for a Min of
  // 1, while those of integers are included, so 0 and 11 fail for 1 to 10. A Max of "abc" counts
  // as absent and 1e+100 takes its place in the message. A Min of 5 above a Max of 1 refuses any
  // value. 70000 fails because the lineweight is a 16-bit item.
  struct Case
  {
    OdDbObjectId* id;
    const char* path;
    QString value;
    QString message;
  } cases[] = {
    {&m_circle, "Pages/Circle/Geometry/Radius", "0", "Error : Out of range (0, 1e+100)."},
    {&m_circle, "Pages/Circle/Geometry/Radius", "-1", "Error : Out of range (0, 1e+100)."},
    {&m_circle, "Pages/Circle/Geometry/Radius", "big", "Error : Invalid input."},
    {&m_circle, "Pages/Circle/Geometry/Area", "3", "OdPropServices::setValueXmlProps error : an empty group code for path \"Geometry/Area\"."},
    {&m_circle, "Pages/Circle/Geometry/Nothing", "3", "OdPropServices::setValueXmlProps error : path to set value was not found."},
    {&m_circle, "Pages/Radius", "3", "OdPropServices::setValueXmlProps error : path to set value was not found."},
    {&m_circle, "Pages/Entity/EntityStyle/Color", "300", "Error : Invalid input."},
    {&m_circle, "Pages/Entity/EntityStyle/Color", "RGB:300,0,0", "Error : Invalid input."},
    {&m_circle, "Pages/Entity/EntityStyle/Lineweight", "70000", "Error : Out of range (> 32767)."},
    {&m_circle, "Pages/Entity/EntityStyle/Layer", "NoSuchLayer", "OdPropServices::setValueXmlProps: setResBuf error."},
    {&m_leader, "Pages/MLeader/Misc/Gap", "3", "Error : Invalid range values at path \"Misc/Gap\"."},
    {&m_leader, "Pages/MLeader/Misc/Kind", "0", "Error : Out of range (< 1)."},
    {&m_leader, "Pages/MLeader/Misc/Kind", "11", "Error : Out of range (> 10)."},
    {&m_leader, "Pages/MLeader/Misc/Style", "FFFFFF", "Error : Invalid input."},
    {&m_leader, "Pages/MLeader/Misc/Scale", "1", "Error : Out of range (1, 1e+100)."},
    // The ellipse has no thickness and the arc keeps its own in the circle's section.
    {&m_ellipse, "Pages/Ellipse/General/thickness", "2", "OdPropServices::setValueXmlProps: setResBuf error."},
    {&m_arc, "Pages/Arc/General/thickness", "2", "OdPropServices::setValueXmlProps: setResBuf error."},
  };
  for (const Case& c : cases)
  {
    // The data is fetched before and after the edit and compared item by item, which also catches
    // a half-done edit that changed something other than the row.
    OdResBufPtr data = OdqDxfDataCursor::fetchObjectData(*c.id);
    EXPECT_EQ(edit(*c.id, c.path, c.value), c.message) << c.path << " " << c.value;
    OdResBufPtr after = OdqDxfDataCursor::fetchObjectData(*c.id);
    // Needed before the loop, which ends with the shorter chain and would miss items added or lost
    // at the end.
    ASSERT_EQ(data->chainLength(), after->chainLength()) << c.path;
    for (OdResBuf *a = data.get(), *b = after.get(); a && b; a = a->nextPtr(), b = b->nextPtr())
      EXPECT_TRUE(a->restype() == b->restype() && a->isEqualValue(b)) << c.path << " code " << a->restype();
  }
  // A bound that is no number counts as absent; the bounds of integers are allowed.
  EXPECT_EQ(edit(m_leader, "Pages/MLeader/Misc/Scale", QStringLiteral("1e9")), QString());
  EXPECT_DOUBLE_EQ(OdDbMLeader::cast(m_leader.openObject())->scale(), 1e9);

  OdString result;
  OdPropSource::Action_t action = 0;
  // A missing class list and an empty path are refused up front with the same text.
  EXPECT_EQ(qs(services().setValueXmlProps(result, m_circle, OdStringArray(), OD_T("Geometry/Radius"), OD_T("1"),
                                           OdString(), action)),
            QStringLiteral("Invalid params of OdPropServices::setValueXmlProps."));
  EXPECT_EQ(qs(services().setValueXmlProps(result, m_circle, classNamesOf(m_circle), OdString(), OD_T("1"),
                                           OdString(), action)),
            QStringLiteral("Invalid params of OdPropServices::setValueXmlProps."));
}

// A value typed on a page for an entity on a locked layer is refused, "on
// a locked layer", by a pattern and by a source alike, the entity left as it
// was; unlocked, the same value lands.
TEST_F(Objects, EditsOfAnEntityOnALockedLayerAreRefused)
{
  const OdDbObjectId layer = OdDbEntity::cast(m_line.openObject())->layerId();
  // The layer record is held by a temporary only, so it is released at the end of the statement
  // and the new state is in place before the next edit.
  const auto lock = [&](bool locked) {
    OdDbLayerTableRecord::cast(layer.openObject(OdDb::kForWrite))->setIsLocked(locked);
  };
  // Done while the layer is still unlocked. The circle joins the line there, so that one lock
  // covers both.
  OdDbEntity::cast(m_circle.openObject(OdDb::kForWrite))->setLayer(layer);
  lock(true);
  // Moving the line to another layer counts as an edit too: the layer it is on now decides, not
  // the unlocked one it would go to.
  EXPECT_TRUE(edit(m_line, "Pages/Entity/EntityStyle/Layer", QStringLiteral("0")).contains(QStringLiteral("locked layer")));
  EXPECT_EQ(OdDbEntity::cast(m_line.openObject())->layerId(), layer);
  EXPECT_TRUE(edit(m_circle, "Pages/Circle/Geometry/Radius", QStringLiteral("4")).contains(QStringLiteral("locked layer")));
  EXPECT_DOUBLE_EQ(radius(), 2.5);
  lock(false);
  // The same two edits as before; since only the lock has changed, the refusals above were due to
  // it.
  EXPECT_EQ(edit(m_line, "Pages/Entity/EntityStyle/Layer", QStringLiteral("0")), QString());
  EXPECT_EQ(qs(OdDbEntity::cast(m_line.openObject())->layer()), QStringLiteral("0"));
  EXPECT_EQ(edit(m_circle, "Pages/Circle/Geometry/Radius", QStringLiteral("4")), QString());
  EXPECT_DOUBLE_EQ(radius(), 4.0);
}

TEST_F(Objects, PossibleValuesComeFromSources)
{
  OdStringArray values, icons;
  // The Layer row exists in the pattern and can be edited, but a pattern offers no list of values,
  // so the answer is false.
  EXPECT_FALSE(services().getPossibleValues(m_circle, classNamesOf(m_circle), OD_T("Pages/Entity/EntityStyle/Layer"),
                                            values, icons));
  // Without class names no source can be looked up, so this is false as well.
  EXPECT_FALSE(services().getPossibleValues(m_circle, OdStringArray(), OD_T("x"), values, icons));
}

} // namespace
