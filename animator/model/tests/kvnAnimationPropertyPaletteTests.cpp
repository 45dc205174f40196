// The animation's page in the program's property services and the palette:
// registered while the module is loaded, found by the animation's DXF
// subclass names, shown when the animation is selected, edited there as a
// user types, one undo step per edit; and the target pick in a view.
#include "kvnAnimationTesting.h"
#include "kvnDbAnimation.h"
#include "OdDbXmlPropAnimation.h"

#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"

#include "ExDbCommandContext.h"
#include "IkvnPropSystem.h"
#include "OdPropServices.h"
#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"
#include "kvnTreeTyping.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace
{
// The context stays null until a test assigns one. The member holds the reference and
// commandContext() hands out the bare pointer, so a caller may use it only while the member keeps
// its value.
class ScriptedConsole : public kvnFakeConsole
{
public:
  OdEdCommandContext* commandContext() override { return context.get(); }
  OdEdCommandContextPtr context;
};

// The view system of one stub view.
class OneViewSystem : public kvnRecordingViewSystem
{
public:
  // Held by value, so the pointer that activeView() returns lives exactly as long as this object.
  // Unregister the view system before it goes out of scope.
  kvnStubView view;
  IkvnView* activeView() override { return &view; }
};

class AnimationPaletteTest : public kvnModuleTest
{
protected:
  // The platform and the console service come first, then the two modules, then the drawing,
  // because the animation can be created only once kvnAnimator is loaded. A failed ASSERT here
  // skips the test body, but TearDown still runs.
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    ASSERT_FALSE(loadModule(OD_T("kvnPropSystem")).isNull());
    m_module = loadModule(OD_T("kvnAnimator"));
    ASSERT_FALSE(m_module.isNull());
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    m_console.current = m_pDb.get();
    m_animation = addAnimation();
  }
  // Undoes SetUp from the top down. The window goes first, with the palette dock that is its
  // child. The drawing must be released before the modules unload, since it holds an object whose
  // class lives in kvnAnimator.
  void TearDown() override
  {
    delete m_window;
    m_window = nullptr;
    m_console.selection = nullptr;
    m_console.context = nullptr;
    m_pDb.release();
    m_module.release();
    unloadModules();
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    unregisterPropServices();
    stopPlatform();
  }

  // The entity is still open when this returns, because the caller's smart pointer holds it.
  // addAnimation relies on that and fills in the track after the append.
  OdDbObjectId add(OdDbEntity* entity)
  {
    entity->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  // An animation whose selected track moves along three points and turns to an entity.
  OdDbObjectId addAnimation()
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
    const OdDbObjectId id = add(animation);
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    track->setName(QStringLiteral("Gate"));
    animation->editTracks().push_back(track);
    animation->connetTrackSignals(track.get());
    // keysOf reads through selectedTrack(), so index 0 has to be selected for the tests to find
    // these two elements.
    animation->setSelectedTrackIndex(0);
    track->addElement();
    track->elementAt(0).setAnimationType(kvnAnimationItem::LocationByPoints, OdGePoint3d());
    // Row numbers in the property paths follow the key order: row1 is the key at 500 ms with X =
    // 4, and row2 the key at 1000 ms with Z = 9. The tests below depend on these numbers.
    track->elementAt(0).setValues({{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}});
    track->addElement();
    track->elementAt(1).setAnimationType(kvnAnimationItem::RotationToEntity, OdGePoint3d());
    // Three numbers and a text. The fourth entry is where the entity button stores the reference
    // of the picked object.
    track->elementAt(1).setValues({{0, QVariantList{0.0, 0.0, 0.0, QString()}}});
    return id;
  }
  kvnAnimationItem::Keyframes keysOf(int element) const
  {
    // The animation is opened afresh on each call, so the result shows what the drawing holds
    // after an edit or an undo. The keys are returned by value and outlive the closed object.
    kvnDbAnimationPtr animation = m_animation.safeOpenObject();
    return animation->selectedTrack()->elementAt(element).values();
  }

  // Selects the animation and lets the palette show it in a main window.
  QTreeWidget* showAnimation()
  {
    // The window has to exist before refreshPalette, because the dock is then looked up among its
    // children. TearDown deletes it.
    m_window = new QMainWindow;
    m_window->show();
    m_console.selection = OdDbSelectionSet::createObject(m_pDb.get());
    m_console.selection->append(m_animation);
    getPropSystem()->refreshPalette(m_pDb.get());
    QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("kvnPropPalette"));
    return dock ? dock->findChild<QTreeWidget*>() : nullptr;
  }
  // The row whose key ends with the page's own path ("Animation/...").
  static QTreeWidgetItem* itemOf(QTreeWidget* tree, const QString& path)
  {
    // Rows carry their full key as user data of column 0. The slash put before the path makes the
    // match start at a whole path part, so "Animation/Name" does not find a key ending in
    // "MyAnimation/Name". The first match in tree order wins, and null means no such row.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString().endsWith(QLatin1Char('/') + path))
        return *it;
    return nullptr;
  }
  // The value typed over and Enter pressed.
  static void typeValue(QTreeWidget* tree, const QString& key, const QString& text)
  {
    QTreeWidgetItem* item = itemOf(tree, key);
    // ASSERT leaves only this helper, not the calling test, which goes on to its own checks with
    // nothing typed.
    ASSERT_NE(item, nullptr) << key.toStdString();
    kvn::testing::typeIntoRow(tree, item, text);
  }

  // Declared before the drawing and therefore destroyed after it.
  OdStaticRxObject<ExHostAppServices> m_services;
  ScriptedConsole m_console;
  OdRxModulePtr m_module;
  OdDbDatabasePtr m_pDb;
  // Good only while m_pDb lives; after the drawing is released a test must not pass it on.
  OdDbObjectId m_animation;
  QMainWindow* m_window = nullptr;
};

// Counts how many of the sources created for this class name are the animation's page. Sources of
// other types are skipped, and missing property services give 0.
int animationSources(const OdDbObjectId& id, const OdChar* name)
{
  int found = 0;
  if (OdPropServices* services = getPropServices())
    for (const OdPropBasePtr& source : services->createSources(id, OdString(name)))
      found += dynamic_cast<OdDbXmlPropAnimation*>(source.get()) ? 1 : 0;
  return found;
}
} // namespace

TEST_F(AnimationPaletteTest, ThePageIsRegisteredUnderTheAnimationsMarkerWhileTheModuleIsLoaded)
{
  const OdStringArray names = odPropClassNames(m_animation);
  QStringList texts;
  for (const OdString& name : names)
    texts << name.toQString();
  EXPECT_TRUE(texts.contains(QStringLiteral("kvnDbEntityAnimation"))) << texts.join(' ').toStdString();
  EXPECT_EQ(animationSources(m_animation, OD_T("kvnDbEntityAnimation")), 1);
  EXPECT_EQ(animationSources(m_animation, OD_T("kvnDbAnimation")), 0) << "one name only";
  EXPECT_EQ(animationSources(m_animation, OD_T("OdDbEntityAnimation")), 0);
  OdString xml;
  // The last point (7, 8, 9) must appear as ValueZ = 9 in row2 of Element0. In the pattern, [^"]*
  // allows further path parts after "Entity/" but cannot run past the end of the attribute.
  getPropServices()->getObjectPropertiesXml(xml, OD_T("Entity"), m_animation, names);
  // The services show the source as a page of its own.
  EXPECT_TRUE(xml.toQString().contains(QRegularExpression(QStringLiteral("Path=\"Entity/[^\"]*Animation/Element0/row2\" "
                                                                         "Name=\"ValueZ\" Value=\"9\""))))
    << xml.toQString().toStdString();

  // The same order as in TearDown, which later repeats these calls on pointers that are already
  // null.
  m_pDb.release();
  m_module.release();
  unloadModules();
  // A null id is passed because the drawing behind m_animation is gone. unregisterPropServices has
  // not run yet, so the 0 speaks for the module's own clean-up.
  EXPECT_EQ(animationSources(OdDbObjectId(), OD_T("kvnDbEntityAnimation")), 0) << "removed with the module";
}

TEST_F(AnimationPaletteTest, SelectingAnAnimationShowsItsPageAndEachEditIsOneUndoStep)
{
  QTreeWidget* tree = showAnimation();
  ASSERT_NE(tree, nullptr);
  const QString x = QStringLiteral("Animation/Element0/row1/ValueX");
  ASSERT_NE(itemOf(tree, x), nullptr);
  // Only the start of the text is compared, which leaves the number of decimals open.
  EXPECT_TRUE(itemOf(tree, x)->text(1).startsWith(QLatin1Char('4'))) << itemOf(tree, x)->text(1).toStdString();
  ASSERT_NE(itemOf(tree, QStringLiteral("Animation/Name")), nullptr);
  EXPECT_EQ(itemOf(tree, QStringLiteral("Animation/Name"))->text(1), QStringLiteral("Gate"));

  typeValue(tree, x, QStringLiteral("40"));
  EXPECT_EQ(keysOf(0).value(500), xyz(40, 5, 6));
  EXPECT_TRUE(itemOf(tree, x)->text(1).startsWith(QStringLiteral("40"))) << "the row shows the new value";
  // Typing a time moves the key: the one at 1000 ms goes to 1500, and keys() lists the times in
  // ascending order.
  typeValue(tree, QStringLiteral("Animation/Element0/row2/DeltaTime"), QStringLiteral("1500"));
  EXPECT_EQ(keysOf(0).keys(), (QList<int>{0, 500, 1500}));

  // A number that does not parse changes nothing.
  typeValue(tree, x, QStringLiteral("forty"));
  EXPECT_EQ(keysOf(0).value(500), xyz(40, 5, 6));

  // Two edits took effect, so two undos must bring back the start. Had the rejected "forty" left a
  // step of its own, this first undo would use it up and the time would still read 1500.
  m_pDb->undo();
  EXPECT_EQ(keysOf(0).keys(), (QList<int>{0, 500, 1000})) << "the time edit went back alone";
  EXPECT_EQ(keysOf(0).value(500), xyz(40, 5, 6));
  m_pDb->undo();
  EXPECT_EQ(keysOf(0).value(500), xyz(4, 5, 6));
}

// The entity button: a point typed at the prompt, the object under it in the
// active view becomes the rotation's target.
TEST_F(AnimationPaletteTest, TheEntityButtonStoresTheObjectPickedInTheView)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(40, 50, 0));
  line->setEndPoint(OdGePoint3d(60, 50, 0));
  const OdDbObjectId lineId = add(line);
  // Closes the line, so that it can be opened again for drawing and picking.
  line.release();

  // Both libraries must be up before the device and the input source are made. The inner block
  // destroys those objects before the uninitialize calls at the end, which run in reverse order.
  odgsInitialize();
  odedInitialize();
  {
    OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createObject();
    context->setDatabase(m_pDb);
    OdGsDevicePtr device = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    device->setUserGiContext(context);
    device->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
    OdGsViewPtr view = device->createView();
    device->addView(view);
    // The view looks straight down at (50, 50) with a field of 100 by 100, so it covers 0 to 100
    // on both axes. On 1000 by 1000 pixels that is 10 pixels per unit. Both picks fall inside, and
    // only (50, 50) lies on the line.
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    OdGsModelPtr model = device->createModel();
    ASSERT_TRUE(view->add(m_pDb->getModelSpaceId().safeOpenObject(), model));
    OneViewSystem views;
    views.view.db = m_pDb.get();
    views.view.gsView = view.get();
    app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &views);

    // One entry per press of the button: the first misses the line by 30 units, the second hits
    // its midpoint.
    OdEdScriptedInputSourcePtr input = OdEdScriptedInputSource::createObject({OD_T("!80,80"), OD_T("!50,50")});
    m_console.context = ExDbCommandContext::createObject(input.get(), m_pDb.get());
    OdPropBasePtr source = OdDbXmlPropAnimation::createObject();
    source->setObjectStub(m_animation);
    OdPropSource::Action_t action = 0;
    const OdString path(OD_T("Animation/Element1/row0/SelectEntity"));
    // A pick that hits nothing still returns true, so the return value does not tell whether a
    // target was stored. The key has to be read back.
    EXPECT_TRUE(source->setPropertyValue(path, OdString(), action));
    EXPECT_EQ(keysOf(1).value(0), (QVariant(QVariantList{0.0, 0.0, 0.0, QString()}))) << "nothing at (80, 80)";
    EXPECT_TRUE(source->setPropertyValue(path, OdString(), action));
    EXPECT_EQ(keysOf(1).value(0), (QVariant(QVariantList{0.0, 0.0, 0.0, kvnFindService<IkvnDrawingIdentity>()->objectReference(lineId)})));
    // Without this check an empty reference would satisfy the comparison above, since the key held
    // an empty target before the pick.
    EXPECT_FALSE(kvnFindService<IkvnDrawingIdentity>()->objectReference(lineId).isEmpty());
    EXPECT_EQ(input->prompts().size(), 2u);

    app()->unregisterService(QString::fromLatin1(IkvnViewSystem::serviceId()), &views);
    // Dropped while the scripted input it was created with still exists, and before the editor
    // library shuts down.
    m_console.context = nullptr;
  }
  odedUninitialize();
  odgsUninitialize();
}

// The DXF data that the palette's common rows edit: the marker and version
// after the entity's fields, and a changed layer written back keeps the tracks.
TEST_F(AnimationPaletteTest, TheDxfDataCarriesTheMarkerAndTakesEntityEdits)
{
  {
    // The layer must be in the table before oddbEntMod names it. The block closes the table and
    // the record first.
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Paths"));
    layers->add(layer);
  }
  OdResBufPtr chain = oddbEntGet(m_animation);
  bool marker = false;
  int version = 0;
  // The chain pointer keeps the links alive, so a bare pointer can walk them. Group 100 is a
  // subclass marker, 90 a 32-bit integer and 8 the layer name. A 90 ahead of the animation's
  // marker is ignored, as it belongs to another part of the entity.
  for (OdResBuf* item = chain.get(); item; item = item->next().get())
  {
    if (item->restype() == 100 && item->getString() == OD_T("kvnDbEntityAnimation"))
      marker = true;
    else if (marker && item->restype() == 90)
      version = item->getInt32();
    else if (item->restype() == 8)
      item->setString(OD_T("Paths"));
  }
  EXPECT_TRUE(marker);
  EXPECT_EQ(version, kvnDbAnimation::kFormatVersion);
  ASSERT_EQ(oddbEntMod(m_animation, chain.get()), eOk);
  kvnDbAnimationPtr animation = m_animation.safeOpenObject();
  EXPECT_EQ(animation->layer(), OdString(OD_T("Paths")));
  // One track, two elements and three keys, as addAnimation built them: the edit of the layer must
  // not cost any of them.
  ASSERT_EQ(animation->constTracks().size(), 1u);
  EXPECT_EQ(animation->selectedTrack()->numElements(), 2);
  EXPECT_EQ(animation->selectedTrack()->elementAt(0).values().size(), 3);
}
