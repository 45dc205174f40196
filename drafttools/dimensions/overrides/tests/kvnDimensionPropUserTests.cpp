// The dimension property source as a user meets it: "dimension_linear"
// typed and answered at the console in a view, the dimension shown by the
// palette's property services, a field edited through them, undone, redone
// and taken back by its revert button, and the kind changed.
#include "kvnDimOverrideData.h"
#include "kvnDimensionPropFixture.h"

#include "IkvnViewSystem.h"

#include "OdDbHostAppServices.h"

#include "IkvnPropSystem.h"
#include "kvnTreeTyping.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

#include <deque>
#include <functional>

using namespace kvn::drafttools::dimensions;

namespace {

class DimensionPropUserTest : public DimensionPropTest
{
protected:
  void SetUp() override
  {
    DimensionPropTest::SetUp();
    ASSERT_NE(getViewSystem()->viewOfDatabase(db(), 0, 0, true), nullptr);
    m_osmode = db()->appServices()->getOSMODE();
    db()->appServices()->setOSMODE(0);
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("m_mode"), 1);
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("m_doMultiInsert"), false);
  }
  void TearDown() override
  {
    if (db())
      db()->appServices()->setOSMODE(m_osmode);
    for (const char* key : {"m_mode", "m_doMultiInsert"})
      kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(key));
    DimensionPropTest::TearDown();
  }

  OdDbObjectId placeDimension()
  {
    pick("First point:", OdGePoint3d(0, 0, 0));
    pick("Next point:", OdGePoint3d(10, 0, 0));
    pick("Dimension position:", OdGePoint3d(5, 3, 0));
    drive();
    m_console->runScript({QStringLiteral("dimension_linear")});
    EXPECT_TRUE(m_steps.empty());
    m_steps.clear();
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
      if (!id.isErased() && !OdDbRotatedDimension::cast(id.openObject()).isNull())
        return id;
    return OdDbObjectId();
  }
  // The object selected and shown by the program's palette in a main window.
  void showInPalette(const OdDbObjectId& id, std::unique_ptr<QMainWindow>& window, QTreeWidget*& tree)
  {
    ASSERT_FALSE(loadModule(OD_T("kvnPropSystem")).isNull());
    window.reset(new QMainWindow);
    window->show();
    m_console->workingSelectionSet(db())->append(id);
    getPropSystem()->refreshPalette(db());
    QDockWidget* dock = window->findChild<QDockWidget*>(QStringLiteral("kvnPropPalette"));
    tree = dock ? dock->findChild<QTreeWidget*>() : nullptr;
    ASSERT_NE(tree, nullptr);
  }
  // The path the palette hands back for an element: its Path and Name.
  QString palettePath(const OdDbObjectId& id, const char* key)
  {
    const QDomElement e = element(id, key);
    return e.attribute(QStringLiteral("Path")) + QLatin1Char('/') + e.attribute(QStringLiteral("Name"));
  }
  // As the palette writes an edit: one undo record, the services' setter.
  QString edit(const OdDbObjectId& id, const QString& path, const QString& value)
  {
    id.database()->startUndoRecord();
    OdString result;
    OdPropSource::Action_t action = 0;
    getPropServices()->setValueXmlProps(result, id, odPropClassNames(id), OdString::fromQString(path),
                                        OdString::fromQString(value), OdString(), action);
    return result.toQString();
  }

  OdInt16 m_osmode = 0;
};

TEST_F(DimensionPropUserTest, APlacedDimensionIsShownEditedUndoneAndReverted)
{
  const OdDbObjectId id = placeDimension();
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(valueOf(id, "general_mode"), QStringLiteral("Horizontal"));

  // The palette's page of the dimension carries the source's fields.
  OdString page;
  getPropServices()->getObjectPropertiesXml(page, OD_T("Entity"), id, odPropClassNames(id));
  EXPECT_GE(page.find(pathOf("dimension_lines_extend_beyond_ticks")), 0) << page.toQString().toStdString();
  EXPECT_GE(page.find(pathOf("actions_remove_all_overrides")), 0);

  const QString path = palettePath(id, "dimension_lines_extend_beyond_ticks");
  EXPECT_TRUE(edit(id, path, QStringLiteral("1.25")).isEmpty());
  EXPECT_DOUBLE_EQ(dim(id)->dimdle(), 1.25);
  EXPECT_TRUE(inHolder(id, "dimension_lines_extend_beyond_ticks"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_TRUE(readDimOverrideSet(dim(id)).empty()) << "one undo step";
  ASSERT_TRUE(m_console->runScript({QStringLiteral("redo")}));
  EXPECT_DOUBLE_EQ(dim(id)->dimdle(), 1.25);

  // Its revert button's path brings the style's value back.
  const QString button = palettePath(id, "dimension_lines_extend_beyond_ticks_revert");
  EXPECT_TRUE(edit(id, button, QString()).isEmpty());
  EXPECT_TRUE(readDimOverrideSet(dim(id)).empty());
  EXPECT_FALSE(inHolder(id, "dimension_lines_extend_beyond_ticks"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  EXPECT_DOUBLE_EQ(dim(id)->dimdle(), 1.25) << "the revert undoes in one step";
}

TEST_F(DimensionPropUserTest, ChangingTheKindKeepsTheDimensionSelectedAndUndoes)
{
  const OdDbObjectId id = placeDimension();
  ASSERT_FALSE(id.isNull());
  ASSERT_TRUE(edit(id, palettePath(id, "text_appearance_text_height"), QStringLiteral("5")).isEmpty());
  OdDbSelectionSetPtr selection = m_console->workingSelectionSet(db());
  selection->append(id);
  EXPECT_TRUE(edit(id, palettePath(id, "general_mode"), QStringLiteral("Aligned")).isEmpty());
  EXPECT_TRUE(OdDbRotatedDimension::cast(dim(id)).isNull());
  EXPECT_DOUBLE_EQ(dim(id)->dimtxt(), 5.0);
  EXPECT_TRUE(waitUntil([&] {
    OdDbSelectionSetPtr again = m_console->workingSelectionSet(db());
    return !again.isNull() && again->isMember(id);
  }));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  OdDbRotatedDimensionPtr back = OdDbRotatedDimension::cast(dim(id));
  ASSERT_FALSE(back.isNull()) << "undo brings the rotated dimension back";
  EXPECT_DOUBLE_EQ(back->dimtxt(), 5.0);
  EXPECT_FALSE(back->isErased());
}

// The program's palette: the dimension selected, a row typed over as a user
// does, one undo step.
TEST_F(DimensionPropUserTest, ThePaletteShowsTheFieldsAndTakesATypedValue)
{
  const OdDbObjectId id = placeDimension();
  ASSERT_FALSE(id.isNull());
  std::unique_ptr<QMainWindow> window;
  QTreeWidget* tree = nullptr;
  ASSERT_NO_FATAL_FAILURE(showInPalette(id, window, tree));
  QTreeWidgetItem* item = kvn::testing::rowLabelled(tree, QStringLiteral("Extend beyond ticks"));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(kvn::testing::rowLabelled(tree, QStringLiteral("Remove all overrides")), nullptr);
  ASSERT_NO_FATAL_FAILURE(kvn::testing::typeIntoRow(tree, item, QStringLiteral("1.5")));
  EXPECT_DOUBLE_EQ(dim(id)->dimdle(), 1.5);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  ASSERT_FALSE(id.isErased());
  EXPECT_TRUE(readDimOverrideSet(dim(id)).empty()) << "one undo step";
  m_console->clearSelection(db());
}

// The palette reads the shown object again after a command changed it and
// after undo took the change back.
TEST_F(DimensionPropUserTest, ThePaletteFollowsARotateAndItsUndo)
{
  const OdDbObjectId id = placeDimension();
  ASSERT_FALSE(id.isNull());
  std::unique_ptr<QMainWindow> window;
  QTreeWidget* tree = nullptr;
  ASSERT_NO_FATAL_FAILURE(showInPalette(id, window, tree));
  auto angle = [tree]() {
    QTreeWidgetItem* row = kvn::testing::rowLabelled(tree, QStringLiteral("Rotation angle"));
    return row ? row->text(1) : QStringLiteral("(no row)");
  };
  ASSERT_EQ(angle(), QStringLiteral("0"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("rotate"), QStringLiteral("0,0"), QStringLiteral("1,0"),
                                    QStringLiteral("0,1")}));
  QCoreApplication::processEvents();
  // The edit let go of its selection: the dimension selected again shows its new angle.
  m_console->workingSelectionSet(db())->append(id);
  getPropSystem()->refreshPalette(db());
  QCoreApplication::processEvents();
  EXPECT_EQ(angle(), QStringLiteral("90"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
  QCoreApplication::processEvents();
  EXPECT_EQ(angle(), QStringLiteral("0"));
  m_console->clearSelection(db());
}

} // namespace
