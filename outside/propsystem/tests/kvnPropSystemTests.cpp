// The property system module: loaded by name it publishes its service; the
// palette shows the console's working selection; sub-entity path texts are
// stable and distinct; the hot grip is announced once per change; the value
// converters and templates follow the drawing's units and tables.
#include "kvnPropSystem.h"
#include "kvnPropPalette.h"
#include "kvnSubentPathText.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "kvnCallJournal.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <cmath>

namespace {

const OdString kModuleName(OD_T("kvnPropSystem.dll"));

// Its answers are plain fields that a test assigns to. Assigning a field announces nothing by
// itself.
class TestConsole : public kvnFakeConsole
{
public:
  // Not owning: a test that destroys this drawing has to point the field elsewhere first.
  OdRxObject* current = nullptr;
  OdDbSelectionSetPtr selection;
  QList<OdDbDatabase*> open;
  OdRxObject* currentDatabase() const override { return current; }
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    // Only the current drawing has a selection. Asked for any other, the console answers null
    // rather than the selection of the wrong drawing.
    return db == current ? selection : OdDbSelectionSetPtr();
  }
  void openDatabases(QList<OdDbDatabase*>& databases) const override { databases = open; }
};

// Counts the hot grip announcements it hears.
class TopicRecorder : public QObject
{
  Q_OBJECT

public:
  QStringList data;

public slots:
  void refresh(const QString&, const QString& text) { data.append(text); }
};

class PropSystemTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    m_pModule = loadModule(kModuleName);
    // A failure here leaves SetUp at once. gtest then skips the test body but still runs TearDown,
    // which may therefore find m_pDb and m_service null.
    ASSERT_FALSE(m_pModule.isNull());
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    // Fixed units keep the expected texts independent of the defaults: decimal lengths with two
    // places and their trailing zeros (12.5 gives "12.50"), and angles in whole degrees (pi gives
    // "180").
    m_pDb->setLUNITS(2);
    m_pDb->setLUPREC(2);
    m_pDb->setDIMZIN(0);
    m_pDb->setAUNITS(0);
    m_pDb->setAUPREC(0);
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    m_console.current = m_pDb.get();
    m_console.open = {m_pDb.get()};
    m_service = qobject_cast<kvnPropSystem*>(app()->findService(QStringLiteral("kvn.IPropSystem")));
    ASSERT_NE(m_service, nullptr);
  }
  // Releases in order of dependency. The console leaves the registry first, so that it cannot be
  // found there while its selection and drawing go. The selection goes before the drawing its ids
  // belong to, and the drawing before the module and the platform, whose code its destruction may
  // still need.
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    m_console.selection = nullptr;
    m_pDb = nullptr;
    m_pModule = nullptr;
    stopPlatform();
  }

  OdDbObjectId addLine(OdDbDatabase* pDb, OdDbObjectId layer = OdDbObjectId())
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    // Has to come before setLayer, because the defaults include the drawing's current layer and
    // would overwrite the one asked for.
    pLine->setDatabaseDefaults(pDb);
    pLine->setStartPoint(OdGePoint3d(0, 0, 0));
    pLine->setEndPoint(OdGePoint3d(10, 0, 0));
    if (!layer.isNull())
    {
      EXPECT_EQ(pLine->setLayer(layer), eOk);
    }
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pLine);
  }
  OdDbObjectId addLayer(const OdString& name)
  {
    OdDbLayerTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    return pTable->add(pLayer);
  }

  // Members are destroyed in reverse order of declaration, so the host services outlive the
  // drawing, which was created with a pointer to them.
  OdStaticRxObject<ExHostAppServices> m_services;
  OdRxModulePtr m_pModule;
  OdDbDatabasePtr m_pDb;
  TestConsole m_console;
  kvnPropSystem* m_service = nullptr;
};

} // namespace

TEST_F(PropSystemTest, ModulePublishesTheServiceUntilUnloaded)
{
  IkvnPropSystem* face = getPropSystem();
  ASSERT_EQ(face, static_cast<IkvnPropSystem*>(m_service));
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnPropSystem"), true).get(), m_pModule.get());
  // The fixture drops its own reference before the unloading. From then on m_service points to an
  // object that is gone, and it must not be used until it is fetched again below.
  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(getPropSystem(), nullptr);
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  m_service = qobject_cast<kvnPropSystem*>(app()->findService(QStringLiteral("kvn.IPropSystem")));
  EXPECT_NE(m_service, nullptr);
}

TEST_F(PropSystemTest, RefreshShowsTheConsolesWorkingSelection)
{
  const OdDbObjectId a = addLine(m_pDb, addLayer(OD_T("Walls")));
  const OdDbObjectId b = addLine(m_pDb);
  m_console.selection = OdDbSelectionSet::createObject(m_pDb);
  m_console.selection->append(a);

  // Headless: no main window, no dock, the rows all the same.
  EXPECT_TRUE(m_service->paletteSelection(0).isNull());
  m_service->refreshPalette(m_pDb);
  ASSERT_FALSE(m_service->paletteSelection(0).isNull());
  EXPECT_EQ(m_service->paletteSelection(0)->numEntities(), 1u);
  EXPECT_EQ(m_service->palette(), nullptr);
  ASSERT_EQ(m_service->shownRows().size(), 1);
  EXPECT_EQ(m_service->shownRows()[0].kind, QStringLiteral("Line"));
  EXPECT_EQ(m_service->shownRows()[0].layer, QStringLiteral("Walls"));
  EXPECT_EQ(m_service->shownRows()[0].color, QStringLiteral("ByLayer"));

  // A selection change announced by the console is shown in the main window's dock.
  QMainWindow window;
  m_console.selection->append(b);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:selection_changed>"));
  EXPECT_EQ(m_service->paletteSelection(0)->numEntities(), 2u);
  ASSERT_NE(m_service->palette(), nullptr);
  // As the dock's parent, the window deletes it when the test body ends, before TearDown runs.
  EXPECT_EQ(m_service->palette()->parent(), &window);
  EXPECT_EQ(m_service->palette()->tree()->topLevelItemCount(), 2);
  EXPECT_EQ(m_service->palette()->tree()->topLevelItem(1)->text(0), QStringLiteral("Line"));

  // The shown set is this refresh's copy, and goes when its drawing goes.
  m_console.selection->clear();
  EXPECT_EQ(m_service->paletteSelection(0)->numEntities(), 2u);
  // The console has to stop naming the drawing before the broadcast, because listeners react to it
  // at once. m_pDb itself stays alive, so the topic and the console's answers clear the selection
  // here, not the drawing's destruction.
  m_console.current = nullptr;
  m_console.open.clear();
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_closed>"));
  EXPECT_TRUE(m_service->paletteSelection(0).isNull());
  // One top-level row remains with nothing selected, so an empty palette cannot be told by a count
  // of zero.
  EXPECT_EQ(m_service->palette()->tree()->topLevelItemCount(), 1);
}

TEST_F(PropSystemTest, StateOfADrawingGoesWithTheDrawing)
{
  OdDbDatabasePtr pOther = odDbCreateDatabase(&m_services, OdDb::kMetric);
  const OdDbObjectId line = addLine(pOther);
  m_console.current = pOther.get();
  m_console.selection = OdDbSelectionSet::createObject(pOther);
  m_console.selection->append(line);
  m_service->refreshPalette(nullptr);
  m_service->setHotGripPath(nullptr, OdDbFullSubentPath(line, OdDb::kNullSubentType, 2));
  EXPECT_EQ(m_service->currentSubentPart(pOther).size(), 1u);
  // The selection and the console's raw pointer let go first; otherwise the one would keep ids of
  // a destroyed drawing and the other would point to it.
  m_console.selection = nullptr;
  m_console.current = m_pDb.get();
  // Releasing the last reference destroys the drawing. No topic is broadcast, so the service has
  // to notice the destruction by itself.
  pOther = nullptr;
  EXPECT_TRUE(m_service->paletteSelection(0).isNull());
  EXPECT_TRUE(m_service->shownRows().isEmpty());
}

TEST_F(PropSystemTest, PathTextsAreStableDistinctAndReadBack)
{
  const OdDbObjectId insert = addLine(m_pDb);
  const OdDbObjectId entity = addLine(m_pDb);
  OdDbObjectIdArray chain;
  chain.append(insert);
  chain.append(entity);
  // Each path differs from some other one in a single part: the index, the type, the entity or the
  // chain. A text that dropped one of these parts would repeat an earlier text and fail below.
  const OdDbFullSubentPath paths[] = {
    OdDbFullSubentPath(entity, OdDb::kNullSubentType, 0),
    OdDbFullSubentPath(entity, OdDb::kNullSubentType, 3),
    OdDbFullSubentPath(entity, OdDb::kClassSubentType, 3),
    OdDbFullSubentPath(entity, OdDb::kClassSubentType, 12),
    OdDbFullSubentPath(entity, OdDb::kClassSubentType, -1),
    OdDbFullSubentPath(insert, OdDb::kClassSubentType, 12),
    OdDbFullSubentPath(chain, OdDbSubentId(OdDb::kClassSubentType, 12)),
    OdDbFullSubentPath(chain, OdDbSubentId(OdDb::kEdgeSubentType, 12)),
  };
  QStringList texts;
  for (const OdDbFullSubentPath& path : paths)
  {
    const QString text = m_service->subentPathText(path);
    SCOPED_TRACE(qPrintable(text));
    EXPECT_EQ(m_service->subentPathText(OdDbFullSubentPath(path)), text);
    EXPECT_EQ(m_service->hotGripText(path), text);
    EXPECT_FALSE(texts.contains(text));
    texts.append(text);
    OdDbFullSubentPath back;
    ASSERT_TRUE(kvnSubentPathText::fromText(text, m_pDb, back));
    EXPECT_TRUE(back == path);
  }
  const QString handle = entity.getHandle().ascii().toQString();
  EXPECT_EQ(texts[3], handle + QStringLiteral("_5_12"));
  // A chain lists its handles from the outermost inwards, joined by commas. The type (5 for
  // kClassSubentType) and the index follow just once, at the end.
  EXPECT_EQ(texts[6], insert.getHandle().ascii().toQString() + QLatin1Char(',') + handle + QStringLiteral("_5_12"));
  EXPECT_EQ(m_service->subentPathText(OdDbFullSubentPath()), QString());

  // Text of other forms is refused and leaves the path alone.
  OdDbFullSubentPath untouched(entity, OdDb::kClassSubentType, 7);
  // Among these are texts with a missing part, lower-case digits, a leading zero, a type that is
  // no number, an empty handle and other separators. The index -2 is refused, while -1 reads back
  // above.
  for (const char* bad : {"5", "zz_5_1", "1F_5", "1f_5_1", "01F_5_1", "_5_1", "FFFFFF_5_1", "1F_x_1", "1F_-2_1", "1F,_5_1", "1F/5:1"})
  {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(kvnSubentPathText::fromText(QString::fromLatin1(bad), m_pDb, untouched));
  }
  // The same path object went through each call, so one check after the loop shows that no refusal
  // left a partial result in it.
  EXPECT_TRUE(untouched == OdDbFullSubentPath(entity, OdDb::kClassSubentType, 7));
}

TEST_F(PropSystemTest, HotGripIsAnnouncedOncePerChange)
{
  TopicRecorder recorder;
  // An object registered under a topic's name has its refresh slot called by broadcasts of that
  // topic. The recorder is a local, so it must be unregistered before the test ends.
  app()->registerService(QStringLiteral("<event-refresh:hotgrip_changed>"), &recorder);
  const OdDbObjectId entity = addLine(m_pDb);
  const OdDbFullSubentPath grip0(entity, OdDb::kNullSubentType, 0);
  const OdDbFullSubentPath grip1(entity, OdDb::kNullSubentType, 1);

  EXPECT_TRUE(m_service->setHotGripPath(m_pDb, grip0));
  EXPECT_FALSE(m_service->setHotGripPath(m_pDb, grip0));
  EXPECT_TRUE(m_service->setHotGripPath(nullptr, grip1));
  EXPECT_EQ(recorder.data, (QStringList{m_service->hotGripText(grip0), m_service->hotGripText(grip1)}));
  EXPECT_TRUE(m_service->hotGripPathOf(m_pDb) == grip1);
  // Setting a hot grip also makes it the only entry of the current sub-entity part: grip1 replaces
  // grip0 and is not added to it.
  ASSERT_EQ(m_service->currentSubentPart(m_pDb).size(), 1u);
  EXPECT_TRUE(m_service->currentSubentPart(nullptr)[0] == grip1);

  // Announced by someone else: kept, not announced again; the same pick then tells nobody.
  const OdDbFullSubentPath element(entity, OdDb::kClassSubentType, 4);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:hotgrip_changed>"), m_service->hotGripText(element));
  // The broadcast itself reaches the recorder and turns 2 entries into 3. A fourth would mean that
  // the service had announced the path it heard once more.
  EXPECT_EQ(recorder.data.size(), 3);
  EXPECT_TRUE(m_service->hotGripPathOf(m_pDb) == element);
  EXPECT_FALSE(m_service->setHotGripPath(m_pDb, element));
  EXPECT_EQ(recorder.data.size(), 3);

  // A palette row with a sub-entity path makes it the current sub-selection.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:props_row_changed>"), m_service->subentPathText(grip0));
  // The row replaces the sub-selection but leaves the hot grip at element, as the next check
  // shows. The two are separate state, although setting a hot grip changes both.
  EXPECT_EQ(m_service->subentPathText(m_service->currentSubentPart(m_pDb)), m_service->subentPathText(grip0));
  EXPECT_TRUE(m_service->hotGripPathOf(m_pDb) == element);
  // Text that names nothing changes nothing.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:props_row_changed>"), QStringLiteral("FFFFF_5_1"));
  EXPECT_EQ(m_service->subentPathText(m_service->currentSubentPart(m_pDb)), m_service->subentPathText(grip0));
  app()->unregisterService(QStringLiteral("<event-refresh:hotgrip_changed>"), &recorder);
}

TEST_F(PropSystemTest, ObjectKindNamesFallBackToTheClassName)
{
  EXPECT_EQ(m_service->objectKindName(addLine(m_pDb), true), QStringLiteral("Line"));
  EXPECT_EQ(m_service->objectKindName(m_pDb->getLayerZeroId(), false), QStringLiteral("Layer"));
  EXPECT_EQ(m_service->objectKindName(m_pDb->getBlockTableId(), false), QStringLiteral("OdDbBlockTable"));
  EXPECT_EQ(m_service->objectKindName(OdDbObjectId(), true), QString());
}

TEST_F(PropSystemTest, ConvertersFollowTheDrawing)
{
  const OdDbObjectId walls = addLayer(OD_T("Walls"));
  const QString wallsHandle = walls.getHandle().ascii().toQString();
  IkvnValueConverterRegistry* registry = m_service->valueConverters();
  for (const QString& name : kvnValueConverterRegistry::builtInNames())
    EXPECT_TRUE(registry->hasConverter(name)) << qPrintable(name);
  // The loop above would also pass with a shortened list, so the count is pinned: 10 lengths, 2
  // angles, AREA, 5 tables and 4 others make 22. A new built-in converter needs this number
  // raised.
  EXPECT_EQ(kvnValueConverterRegistry::builtInNames().size(), 22);
  EXPECT_FALSE(registry->hasConverter(QStringLiteral("COLOR")));

  struct Case
  {
    const char* name;
    QString stored;
    QString shown;
  };
  // "2.5,2.0" multiplies to 5.00. "0,1.5,2.5,3.5" has four parts, so the first is a flag and x is
  // 1.5; with three parts the point starts at once. 0.7853981633974483 is a quarter of pi, hence
  // 45 degrees. Line weights are hundredths of a millimetre, and 0x19 is 25, hence 0.25 mm. An
  // unreadable weight is shown as ByLayer and an unknown layer as it is stored. YESNO accepts
  // "TRUE " despite its case and trailing space, but "yes" is not a stored form and shows No.
  const Case displays[] = {
    {"LENGTH", QStringLiteral("12.5"), QStringLiteral("12.50")},
    {"LINEAR", QStringLiteral("2.5,2.0"), QStringLiteral("5.00")},
    {"RADIUS", QStringLiteral("major,3"), QStringLiteral("3.00")},
    {"X", QStringLiteral("0,1.5,2.5,3.5"), QStringLiteral("1.50")},
    {"Y", QStringLiteral("1.5,2.5,3.5"), QStringLiteral("2.50")},
    {"Z", QStringLiteral("1,1.5,2.5,3.5"), QStringLiteral("3.50")},
    {"START", QStringLiteral("y,1,2,3"), QStringLiteral("2.00")},
    {"END", QStringLiteral("angle,0.7853981633974483"), QStringLiteral("45")},
    {"ANGLE", QStringLiteral("3.141592653589793"), QStringLiteral("180")},
    {"AREA", QStringLiteral("2.5"), QStringLiteral("2.50")},
    {"LAYER", QStringLiteral("walls"), QStringLiteral("Walls")},
    {"LAYER", wallsHandle, QStringLiteral("Walls")},
    {"LAYER", QStringLiteral("Missing"), QStringLiteral("Missing")},
    {"LINETYPE", QString(), QStringLiteral("ByLayer")},
    {"LINETYPE", QStringLiteral("Continuous"), QStringLiteral("Continuous")},
    {"LINEWEIGHT", QStringLiteral("-1"), QStringLiteral("ByLayer")},
    {"LINEWEIGHT", QStringLiteral("-3"), QStringLiteral("Default")},
    {"LINEWEIGHT", QStringLiteral("25"), QStringLiteral("0.25 mm")},
    {"LINEWEIGHT", QStringLiteral("0x19"), QStringLiteral("0.25 mm")},
    {"LINEWEIGHT", QStringLiteral("thin"), QStringLiteral("ByLayer")},
    {"TRANSPARENCY", QStringLiteral("0"), QStringLiteral("ByLayer")},
    {"TRANSPARENCY", QString::number(0x1000000), QStringLiteral("ByBlock")},
    {"YESNO", QStringLiteral("TRUE "), QStringLiteral("Yes")},
    {"YESNO", QStringLiteral("1"), QStringLiteral("Yes")},
    {"YESNO", QStringLiteral("yes"), QStringLiteral("No")},
    {"PLOTSTYLE", QStringLiteral("380,1"), QStringLiteral("ByBlock")},
    {"HYPERLINK", QStringLiteral("https://example.org"), QStringLiteral("https://example.org")},
  };
  for (const Case& c : displays)
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.stored.toStdString());
    EXPECT_EQ(m_service->converters().displayText(QString::fromLatin1(c.name), c.stored, m_pDb), c.shown);
  }

  // The way back is no plain mirror. An unreadable weight is stored as -100, not as -1 for
  // ByLayer, and ByLayer as a linetype or transparency is stored as an empty text. YESNO stores
  // "true" or "false", with empty input counting as false, and a layer name comes back in its
  // record's spelling.
  const Case stores[] = {
    {"LENGTH", QStringLiteral("12.5"), QStringLiteral("12.50")},
    {"LINETYPE", QStringLiteral("ByLayer"), QString()},
    {"LINEWEIGHT", QStringLiteral("25"), QStringLiteral("0.25 mm")},
    {"LINEWEIGHT", QStringLiteral("-100"), QStringLiteral("thin")},
    {"TRANSPARENCY", QString(), QStringLiteral("ByLayer")},
    {"TRANSPARENCY", QString::number(0x1000000), QStringLiteral("ByBlock")},
    {"YESNO", QStringLiteral("true"), QStringLiteral("Y")},
    {"YESNO", QStringLiteral("true"), QStringLiteral("Yes")},
    {"YESNO", QStringLiteral("false"), QString()},
    {"YESNO", QStringLiteral("false"), QStringLiteral("no")},
    {"LAYER", QStringLiteral("Walls"), QStringLiteral("WALLS")},
  };
  for (const Case& c : stores)
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.shown.toStdString());
    EXPECT_EQ(m_service->converters().storedText(QString::fromLatin1(c.name), c.shown, m_pDb), c.stored);
  }
  // A transparency percentage survives the way there and back.
  const QString stored = m_service->converters().storedText(QStringLiteral("TRANSPARENCY"), QStringLiteral("50"), m_pDb);
  EXPECT_EQ(m_service->converters().displayText(QStringLiteral("TRANSPARENCY"), stored, m_pDb), QStringLiteral("50"));

  // Lengths follow the drawing's units: architectural, eighths.
  m_pDb->setLUNITS(4);
  m_pDb->setLUPREC(3);
  // 15.5 inches are 1 foot and 3.5 inches, and the fraction 4/8 is reduced to 1/2. The same
  // registry answered in decimals above, so the units have to be read at each call and not
  // remembered.
  EXPECT_EQ(m_service->converters().displayText(QStringLiteral("LENGTH"), QStringLiteral("15.5"), m_pDb),
            QStringLiteral("1'-3 1/2\""));
  // Without a database argument: the console's current drawing.
  EXPECT_EQ(m_service->converters().displayText(QStringLiteral("LENGTH"), QStringLiteral("15.5"), nullptr),
            QStringLiteral("1'-3 1/2\""));

  const QStringList layers = m_service->converters().possibleValues(QStringLiteral("LAYER"), m_pDb);
  EXPECT_TRUE(layers.contains(QStringLiteral("0")));
  EXPECT_TRUE(layers.contains(QStringLiteral("Walls")));
  EXPECT_TRUE(m_service->converters().possibleValues(QStringLiteral("LINETYPE"), m_pDb).contains(QStringLiteral("Continuous")));
  EXPECT_EQ(m_service->converters().possibleValues(QStringLiteral("YESNO"), m_pDb),
            (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
  EXPECT_TRUE(m_service->converters().possibleValues(QStringLiteral("LINEWEIGHT"), m_pDb).contains(QStringLiteral("0.25 mm")));
}

TEST_F(PropSystemTest, TemplatesAreEvaluatedAndMalformedTextIsLeftAlone)
{
  IkvnValueConverterRegistry* registry = m_service->valueConverters();
  struct Case
  {
    QString text;
    QString result;
  };
  // Nested calls are worked out from the inside: $(X,0,1,2,3) passes over the flag 0 and gives
  // "1.00", which LINEAR formats as "1.00" again. A call needs its comma: "$(LINETYPE,)" converts
  // an empty text, while "$(LENGTH)" stays. An unclosed call stays too, but does not hold back a
  // finished one before it.
  const Case cases[] = {
    {QStringLiteral("$(LINEAR,12.5)"), QStringLiteral("12.50")},
    {QStringLiteral("Radius $(RADIUS,major,3) m"), QStringLiteral("Radius 3.00 m")},
    {QStringLiteral("$(LINEAR,$(X,0,1,2,3))"), QStringLiteral("1.00")},
    {QStringLiteral("a $(YESNO,1) b $(yesno,0)"), QStringLiteral("a Yes b No")},
    {QStringLiteral("$(LINETYPE,)"), QStringLiteral("ByLayer")},
    {QStringLiteral("$(UNKNOWN,1)"), QStringLiteral("$(UNKNOWN,1)")},
    {QStringLiteral("$(LENGTH)"), QStringLiteral("$(LENGTH)")},
    {QStringLiteral("$(LINEAR,abc)"), QStringLiteral("$(LINEAR,abc)")},
    {QStringLiteral("$(START,x)"), QStringLiteral("$(START,x)")},
    {QStringLiteral("$(LINEAR,1"), QStringLiteral("$(LINEAR,1")},
    {QStringLiteral("$(YESNO,1) $(LINEAR,1"), QStringLiteral("Yes $(LINEAR,1")},
    {QStringLiteral("$("), QStringLiteral("$(")},
    {QStringLiteral("$()"), QStringLiteral("$()")},
    {QStringLiteral("$(,)"), QStringLiteral("$(,)")},
    {QStringLiteral(")($"), QStringLiteral(")($")},
    {QStringLiteral("1.0000"), QStringLiteral("1.0000")},
    {QString(), QString()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(qPrintable(c.text));
    EXPECT_EQ(registry->evaluateTemplate(c.text, m_pDb), c.result);
  }

  // A registered converter stands before the built-in one until it is taken back.
  registry->registerConverter(
    QStringLiteral("YESNO"), [](const QString& s, OdRxObject*) { return s == QLatin1String("1") ? QStringLiteral("Oui") : QStringLiteral("Non"); },
    [](const QString& s, OdRxObject*) { return s; }, [](OdRxObject*) { return QStringList(); });
  EXPECT_EQ(registry->evaluateTemplate(QStringLiteral("$(YESNO,1)"), m_pDb), QStringLiteral("Oui"));
  registry->unregisterConverter(QStringLiteral("YESNO"));
  EXPECT_EQ(registry->evaluateTemplate(QStringLiteral("$(YESNO,1)"), m_pDb), QStringLiteral("Yes"));
  // A converter that throws leaves its call as it is.
  registry->registerConverter(
    QStringLiteral("BROKEN"), [](const QString&, OdRxObject*) -> QString { throw OdError(eInvalidInput); },
    nullptr, nullptr);
  // The exception has to be caught inside the evaluation, so that a throwing converter costs only
  // its own call and the text around it survives.
  EXPECT_EQ(registry->evaluateTemplate(QStringLiteral("<$(BROKEN,1)>"), m_pDb), QStringLiteral("<$(BROKEN,1)>"));

  // Deep nesting and random text of the template characters never break it.
  const QString deep = QString(QStringLiteral("$(LINEAR,")).repeated(200) + QStringLiteral("2") + QString(QLatin1Char(')')).repeated(200);
  // Only a non-empty result is asked for, which leaves the evaluation free to stop converting at
  // some depth and keep the remaining calls as text.
  EXPECT_FALSE(registry->evaluateTemplate(deep, m_pDb).isEmpty());
  const QString alphabet = QStringLiteral("$(),X1.LINEAR%");
  // The fixed seed yields the same 500 texts on each run, so a failure can be repeated.
  QRandomGenerator random(42);
  for (int i = 0; i < 500; ++i)
  {
    QString text;
    const int length = random.bounded(1, 30);
    for (int k = 0; k < length; ++k)
      text += alphabet[random.bounded(alphabet.size())];
    // The result is ignored: a crash or an escaping exception is what would fail here.
    registry->evaluateTemplate(text, m_pDb);
  }
}

TEST_F(PropSystemTest, InterfaceCallsAreJournalledWhenAsked)
{
  const QString journal = QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("calls.jsonl"));
  {
    // The journal is on only while this object lives. The block closes before the file is read, so
    // that just the two calls are in it.
    const kvnCallJournal::ScopedFile journalOn(journal);
    IkvnPropSystem* face = m_service;
    face->refreshPalette(m_pDb);
    // The text needs only an id and two numbers, so the layer's id serves without adding an
    // entity. kNullSubentType is 0, hence the ending "_0_1".
    face->hotGripText(OdDbFullSubentPath(m_pDb->getLayerZeroId(), OdDb::kNullSubentType, 1));
  }

  QStringList calls;
  QJsonValue lastResult;
  // Each line holds one JSON object. Without trimmed, the final newline would split off an empty
  // line, whose missing module name would fail the check.
  for (const QByteArray& line : kvn::testing::readFile(journal).trimmed().split('\n'))
  {
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(entry.value(QStringLiteral("module")).toString(), QStringLiteral("kvnPropSystem"));
    calls.append(entry.value(QStringLiteral("call")).toString());
    lastResult = entry.value(QStringLiteral("result"));
  }
  EXPECT_EQ(calls, (QStringList{QStringLiteral("refreshPalette"), QStringLiteral("hotGripText")}));
  EXPECT_EQ(lastResult.toString(), m_pDb->getLayerZeroId().getHandle().ascii().toQString() + QStringLiteral("_0_1"));
}

#include "kvnPropSystemTests.moc"
