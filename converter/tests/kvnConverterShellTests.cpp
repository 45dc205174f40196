// Where the converter's shell differs from the main program's: the point
// pick over the model space with its cache, the file dialog's cancel, the
// file search without template folders and the file images without a desktop.
#include "kvnConverterApplication.h"
#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnPicking.h"

#include "kvnCustomization.h"
#include "kvnSimplifiedSelection.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbSelectionSet.h"
#include "OdGiContextForDbDatabase.h"
#include "OdStaticRxObject.h"
#include "OdGsLayoutHelper.h"
#include "OdqFileDialog.h"
#include "OdqPropertyDialog.h"
#include "OdqServices.h"
#include "IqPropControl.h"
#include "OdqPropertyModel.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>

namespace {

kvnConverterApplication* app() { return qobject_cast<kvnConverterApplication*>(QCoreApplication::instance()); }

// Records the reported paths (innermost first) and answers break after a
// number of hits when asked.
class RecordingReactor : public OdGsSelectionReactor
{
public:
  int breakAfter = 0;
  std::vector<OdDbObjectIdArray> paths;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    paths.push_back(kvnSimplifiedGsPath::idsOf(node));
    return breakAfter > 0 && int(paths.size()) >= breakAfter ? kBreak : kContinue;
  }
};

class ConverterPickTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
    m_pDevice = OdGsDevice::cast(kvnFindService<IkvnDocuments>()->hostAppServices()->gsBitmapDevice());
    ASSERT_FALSE(m_pDevice.isNull());
    m_pGiContext = OdGiContextForDbDatabase::createObject();
    m_pGiContext->setDatabase(m_pDb);
    m_pHelper = OdDbGsManager::setupActiveLayoutViews(m_pDevice, m_pGiContext);
    m_pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, 400), OdGsDCPoint(400, 0)));
    topView();
  }
  void TearDown() override
  {
    m_pHelper.release();
    m_pDevice.release();
    m_pGiContext.release();
    m_pDb.release();
  }
  OdGsView* view() const { return m_pHelper->activeView(); }
  void topView(double z = 100.0)
  {
    view()->setView(OdGePoint3d(50, 50, z), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  }
  OdDbObjectId circle(const OdDbObjectId& spaceId, const OdGePoint3d& centre, double radius)
  {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceId.openObject(OdDb::kForWrite));
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setDatabaseDefaults(m_pDb);
    c->setCenter(centre);
    c->setRadius(radius);
    return space->appendOdDbEntity(c);
  }
  OdDbObjectId circle(const OdGePoint3d& centre, double radius)
  {
    return circle(m_pDb->getModelSpaceId(), centre, radius);
  }
  // Device pixel of a world point of the top view (4 pixels a unit).
  static OdGsDCPoint at(double x, double y) { return OdGsDCPoint(long(x * 4), long(400 - y * 4)); }
  std::vector<OdDbObjectIdArray> pick(double x, double y, int breakAfter = 0,
                                      std::function<bool(const int&)> stop = {}, int limit = 15000)
  {
    RecordingReactor reactor;
    reactor.breakAfter = breakAfter;
    const OdGsDCPoint p = at(x, y);
    app()->picking().traverse_select(view(), &p, 1, &reactor, OdGsView::kPoint, std::move(stop), limit);
    return reactor.paths;
  }

  OdDbDatabasePtr m_pDb;
  OdGsDevicePtr m_pDevice;
  OdGiContextForDbDatabasePtr m_pGiContext;
  OdGsLayoutHelperPtr m_pHelper;
};

TEST_F(ConverterPickTest, TheNearestHitComesFirstAndBreakEndsTheReport)
{
  const OdDbObjectId low = circle(OdGePoint3d(50, 50, 0), 10);
  const OdDbObjectId high = circle(OdGePoint3d(50, 50, 5), 10);
  circle(OdGePoint3d(10, 10, 0), 2);  // beside the pick
  const std::vector<OdDbObjectIdArray> hits = pick(60, 50);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].first(), high);
  EXPECT_EQ(hits[1].first(), low);
  EXPECT_EQ(pick(60, 50, 1).size(), 1u);

  // A perspective view from above sees the higher circle first as well.
  view()->setView(OdGePoint3d(60, 50, 100), OdGePoint3d(60, 50, 0), OdGeVector3d::kYAxis, 100, 100, OdGsView::kPerspective);
  const std::vector<OdDbObjectIdArray> seen = pick(50, 50);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].first(), high);
}

TEST_F(ConverterPickTest, TheSamePickIsAnsweredFromTheCacheUntilTheViewOrTheDrawingChanges)
{
  const OdDbObjectId a = circle(OdGePoint3d(50, 50, 0), 10);
  const OdDbObjectId b = circle(OdGePoint3d(50, 50, 5), 10);
  const std::vector<OdDbObjectIdArray> first = pick(60, 50);
  const int walked = app()->pickCache().traversals;
  const std::vector<OdDbObjectIdArray> second = pick(60, 50);
  EXPECT_EQ(app()->pickCache().traversals, walked);
  EXPECT_EQ(second, first);

  // The view moved: walked again, once.
  view()->setView(OdGePoint3d(55, 50, 100), OdGePoint3d(55, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  pick(60, 50);
  EXPECT_EQ(app()->pickCache().traversals, walked + 1);
  pick(60, 50);
  EXPECT_EQ(app()->pickCache().traversals, walked + 1);
  topView();
  EXPECT_EQ(pick(60, 50), first);
  EXPECT_EQ(app()->pickCache().traversals, walked + 2);

  // An erased entity is never replayed: the drawing changed, so it walks again.
  {
    OdDbEntityPtr e = OdDbEntity::cast(b.openObject(OdDb::kForWrite));
    e->erase();
  }
  const std::vector<OdDbObjectIdArray> after = pick(60, 50);
  EXPECT_EQ(app()->pickCache().traversals, walked + 3);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].first(), a);

  // Any other modification walks again too.
  {
    OdDbCirclePtr c = OdDbCircle::cast(a.openObject(OdDb::kForWrite));
    c->setCenter(OdGePoint3d(0, 0, 0));
  }
  EXPECT_TRUE(pick(60, 50).empty());
  EXPECT_EQ(app()->pickCache().traversals, walked + 4);
}

TEST_F(ConverterPickTest, StopsAndLimits)
{
  circle(OdGePoint3d(50, 50, 0), 10);
  circle(OdGePoint3d(50, 50, 5), 10);
  // A stop at the first count: no hits.
  EXPECT_TRUE(pick(60, 50, 0, [](const int& count) { return count >= 1; }).empty());
  // A limit below 1 is no limit: the pick through the interface's helper,
  // which passes 0, finds the entities.
  RecordingReactor reactor;
  const OdGsDCPoint p = at(40, 50);
  kvnFindService<IkvnPicking>()->selectInView(view(), &p, 1, &reactor, OdGsView::kPoint);
  EXPECT_EQ(reactor.paths.size(), 2u);
  // A limit of 1 stops after the first entity.
  EXPECT_TRUE(pick(50, 60, 0, {}, 1).size() <= 1u);
}

TEST_F(ConverterPickTest, BlockContentsAreHitWithTheirPathAndOtherModesGoToTheView)
{
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(m_pDb->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Bed"));
  const OdDbObjectId blockId = blocks->add(block);
  block.release();
  blocks.release();
  const OdDbObjectId inner = circle(blockId, OdGePoint3d(0, 0, 0), 5);
  OdDbObjectId referenceId;
  {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(m_pDb->getModelSpaceId().openObject(OdDb::kForWrite));
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(m_pDb);
    reference->setBlockTableRecord(blockId);
    reference->setPosition(OdGePoint3d(30, 30, 0));
    referenceId = space->appendOdDbEntity(reference);
  }
  const std::vector<OdDbObjectIdArray> hits = pick(35, 30);
  ASSERT_EQ(hits.size(), 1u);
  ASSERT_EQ(hits[0].size(), 2u);
  EXPECT_EQ(hits[0][0], inner);
  EXPECT_EQ(hits[0][1], referenceId);
  EXPECT_TRUE(pick(70, 70).empty());

  // A window goes to the view's own selection, untouched by the walk.
  const int walked = app()->pickCache().traversals;
  RecordingReactor reactor;
  const OdGsDCPoint box[2] = {at(20, 20), at(40, 40)};
  app()->picking().traverse_select(view(), box, 2, &reactor, OdGsView::kWindow, {}, 15000);
  EXPECT_EQ(app()->pickCache().traversals, walked);
}

// A set selected through a viewport is picked by the converter's walk, its
// filter applied to what the walk finds.
TEST_F(ConverterPickTest, ASetSelectedThroughAViewportIsPickedByTheWalk)
{
  class Refuse : public OdDbSelectionFilter
  {
  public:
    OdDbObjectId refused;
    bool accept(const OdDbObjectId& id) const override { return id != refused; }
  };
  const OdDbObjectId low = circle(OdGePoint3d(50, 50, 0), 10);
  const OdDbObjectId high = circle(OdGePoint3d(50, 50, 5), 10);
  const int walked = app()->pickCache().traversals;
  const OdGePoint3d at(60, 50, 0);
  OdDbSelectionSetPtr both = kvnFindService<IkvnPicking>()->selectInViewport(m_pDb->activeViewportId(), 1, &at, OdDbVisualSelection::kPoint,
                                                     OdDbVisualSelection::kDisableSubents, nullptr);
  EXPECT_GT(app()->pickCache().traversals, walked);
  ASSERT_FALSE(both.isNull());
  EXPECT_TRUE(both->isMember(low));
  EXPECT_TRUE(both->isMember(high));
  OdStaticRxObject<Refuse> filter;
  filter.refused = high;
  OdDbSelectionSetPtr one = kvnFindService<IkvnPicking>()->selectInViewport(m_pDb->activeViewportId(), 1, &at, OdDbVisualSelection::kPoint,
                                                    OdDbVisualSelection::kDisableSubents, &filter);
  EXPECT_TRUE(one->isMember(low));
  EXPECT_FALSE(one->isMember(high));
}

// A damaged drawing can hold a block that holds a reference to itself: the
// pick ends and finds the block's own circle once.
TEST_F(ConverterPickTest, ABlockHoldingItselfEndsThePick)
{
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(m_pDb->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Loop"));
  const OdDbObjectId blockId = blocks->add(block);
  block.release();
  blocks.release();
  const OdDbObjectId inner = circle(blockId, OdGePoint3d(0, 0, 0), 5);
  auto reference = [&](const OdDbObjectId& spaceId, const OdGePoint3d& at) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceId.openObject(OdDb::kForWrite));
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setDatabaseDefaults(m_pDb);
    r->setBlockTableRecord(blockId);
    r->setPosition(at);
    return space->appendOdDbEntity(r);
  };
  reference(blockId, OdGePoint3d(0, 0, 0));
  reference(m_pDb->getModelSpaceId(), OdGePoint3d(30, 30, 0));
  const std::vector<OdDbObjectIdArray> hits = pick(35, 30);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0][0], inner);
  EXPECT_LE(hits.size(), 70u);
}

// Cancelled file dialogs: the empty path (with the filter part when asked)
// and no folder or filter recorded.
TEST(ConverterFileDialog, ACancelReturnsTheEmptyPathAndRecordsNothing)
{
  OdqServices* services = dynamic_cast<OdqServices*>(kvnFindService<IkvnDocuments>()->hostAppServices());
  ASSERT_NE(services, nullptr);
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  settings.sync();
  const QStringList before = settings.allKeys();
  EXPECT_TRUE(services->fileDialog(0, OD_T("Open"), OD_T("dwg"), OdString(), OD_T("Drawing (*.dwg)|*.dwg||")).isEmpty());
  const OdString withFilter = services->fileDialog(kOdqFileDialogSave, OD_T("Save"), OD_T("Drawing|dwg"), OdString(),
                                                   OD_T("Drawing (*.dwg)|*.dwg||"));
  EXPECT_TRUE(withFilter.toQString().startsWith(QLatin1Char('|'))) << withFilter.toQString().toStdString();
  EXPECT_TRUE(withFilter.toQString().contains(QStringLiteral("*.dwg")));
  EXPECT_EQ(settings.allKeys(), before);
  // A filter text that gives no name filter is refused before any dialog.
  EXPECT_ANY_THROW(services->fileDialog(0, OD_T("Open"), OdString(), OdString(), OD_T("||")));

  // A chosen file is answered and remembered as in the main program.
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("plan.dwg"));
  QFile(file).open(QIODevice::WriteOnly);
  OdqPropertyDialog::setDialogHandler([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files)
      return 0;
    files->selectFile(file);
    return 1;
  });
  const OdString chosen = services->fileDialog(0, OD_T("Open"), OD_T("dwg"), OdString(), OD_T("Drawing (*.dwg)|*.dwg||"));
  OdqPropertyDialog::setDialogHandler({});
  EXPECT_EQ(QFileInfo(chosen.toQString()).fileName(), QStringLiteral("plan.dwg"));
}

TEST(ConverterFileSearch, PatternsAndLinetypesAreNotLookedUpInTheTemplateFolders)
{
  OdqServices* services = dynamic_cast<OdqServices*>(kvnFindService<IkvnDocuments>()->hostAppServices());
  ASSERT_NE(services, nullptr);
  QTemporaryDir templates;
  QDir().mkpath(templates.path());
  QFile(templates.filePath(QStringLiteral("onlyhere.lin"))).open(QIODevice::WriteOnly);
  QFile(templates.filePath(QStringLiteral("onlyhere.pat"))).open(QIODevice::WriteOnly);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), templates.path());
  EXPECT_TRUE(services->findFile(OD_T("onlyhere.lin"), nullptr, OdDbHostAppServices::kDefault).isEmpty());
  EXPECT_TRUE(services->findFile(OD_T("onlyhere.pat"), nullptr, OdDbHostAppServices::kPatternFile).isEmpty());
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
}

TEST(ConverterFileImages, EveryFileWithoutAPictureGetsItsTypeIcon)
{
  QTemporaryDir folder;
  const QString empty = folder.filePath(QStringLiteral("empty.xyz"));
  QFile(empty).open(QIODevice::WriteOnly);
  const QString unknown = folder.filePath(QStringLiteral("notes.xyz"));
  {
    QFile f(unknown);
    f.open(QIODevice::WriteOnly);
    f.write("plain words");
  }
  for (const QString& path : {empty, unknown}) {
    const QImage image = kvnFindService<IkvnDocuments>()->fileThumbnail(path, 32, 32);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
  }
}

// No layer panel is made in the converter, with every module loaded.
TEST(ConverterShell, NoLayerPanelAndNoWindowStateFromTheCustomisation)
{
  for (QWidget* widget : QApplication::allWidgets())
    EXPECT_STRNE(widget->metaObject()->className(), "kvnLayersDockWidget");
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  kvnFindService<IkvnMainWindow>()->customization()->buildUi(false);
  kvnFindService<IkvnMainWindow>()->customization()->saveState(false);
  for (const QString& key : settings.allKeys())
    EXPECT_FALSE(key.startsWith(QStringLiteral("24.1/objectProps/"))) << key.toStdString();
}

// The converter's property pages: a font is typed as a name, the font box is
// editable, and tree rows find their items by text, every item expanded.
TEST(ConverterPropertyPages, FontsAreTypedAndTreeRowsMatchByText)
{
  auto describe = [](const QString& rows) {
    return QStringLiteral("<Properties><Property Path=\"\" Name=\"Face\" Type=\"font\" Value=\"Serif Garden\"/>"
                          "<Property Path=\"\" Name=\"Plants\" Type=\"tree\"/>") +
           rows + QStringLiteral("</Properties>");
  };
  const QString twoYews = QStringLiteral(
    "<Property Path=\"Plants\" Name=\"Hedge\" Type=\"string\" Value=\"\"/>"
    "<Property Path=\"Plants/Hedge\" Name=\"A\" Type=\"string\" Value=\"\" VisibleName=\"Yew\"/>"
    "<Property Path=\"Plants/Hedge\" Name=\"B\" Type=\"string\" Value=\"\" VisibleName=\"Yew\"/>");
  QWidget host;
  OdqPropertyModel model;
  model.setScrollArea(&host);
  ASSERT_TRUE(model.loadXml(describe(twoYews)));
  model.updateWidgets(QString(), true);
  QWidget* face = nullptr;
  for (QWidget* w : host.findChildren<QWidget*>(QStringLiteral("Face")))
    if (propControlOf(w))
      face = w;
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(qobject_cast<QLineEdit*>(face)) << face->metaObject()->className();
  EXPECT_EQ(qobject_cast<QLineEdit*>(face) ? qobject_cast<QLineEdit*>(face)->text() : QString(), QStringLiteral("Serif Garden"));
  EXPECT_TRUE(OdqPropControlFontComboBox().isEditable());

  QTreeWidget* tree = host.findChild<QTreeWidget*>(QStringLiteral("Plants"));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* hedge = tree->topLevelItem(0);
  // Two rows of one text: two items, each with its own row.
  ASSERT_EQ(hedge->childCount(), 2);
  EXPECT_NE(hedge->child(0)->data(0, Qt::UserRole), hedge->child(1)->data(0, Qt::UserRole));
  EXPECT_TRUE(hedge->isExpanded());
  EXPECT_TRUE(hedge->child(0)->isExpanded());

  // The same rows again keep their items; a changed text is shown; a row
  // whose text no item has gets a new one and the item no row took goes.
  QTreeWidgetItem* first = hedge->child(0);
  ASSERT_TRUE(model.loadXml(describe(twoYews)));
  model.updateWidgets(QString(), false);
  EXPECT_EQ(hedge->child(0), first);
  const QString changed = QStringLiteral(
    "<Property Path=\"Plants\" Name=\"Hedge\" Type=\"string\" Value=\"\" VisibleName=\"Beech hedge\"/>"
    "<Property Path=\"Plants/Hedge\" Name=\"B\" Type=\"string\" Value=\"\" VisibleName=\"Yew\"/>"
    "<Property Path=\"Plants/Hedge\" Name=\"C\" Type=\"string\" Value=\"\" VisibleName=\"Holly\"/>");
  ASSERT_TRUE(model.loadXml(describe(changed)));
  model.updateWidgets(QString(), false);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Beech hedge"));
  ASSERT_EQ(hedge->childCount(), 2);
  EXPECT_EQ(hedge->child(0)->text(0), QStringLiteral("Yew"));
  EXPECT_EQ(hedge->child(1)->text(0), QStringLiteral("Holly"));
}

} // namespace
