// The Bim Browser as the module's dock: the drawing's projects in its
// models, the configurations driven through its tool bar, the default
// project saved from its context menu.
#include "kvnBimBrowserDock.h"
#include "kvnBimModuleFixture.h"
#include "kvnBimVisDataTreeModel.h"
#include "kvnBimVisProjectTreeModel.h"
#include "kvnBimVisibilityConfs.h"
#include "kvnDbIfcProjectInstance.h"

#include "kvnConsoleService.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace
{
class BimBrowserHookTest : public kvnBimModuleFixture
{
protected:
  void SetUp() override
  {
    kvnBimModuleFixture::SetUp();
    // The queued call builds the dock, which installs itself.
    QCoreApplication::processEvents();
    m_browser = m_bim ? m_bim->browser() : nullptr;
    ASSERT_NE(m_browser, nullptr);
    ASSERT_EQ(m_bim->visDock(), m_browser);
  }

  // The representation model's top rows' uuids, through the "Projects" group.
  QStringList shownUuids() const
  {
    QStringList out;
    kvnBimVisProjectTreeModel* model = m_browser->representationModel();
    if (!model)
      return out;
    std::shared_ptr<kvnIBimRepresentationNode> top = model->getTree()->getRoot();
    if (top->getChildrenCount() == 1 && top->getChild(0)->getType() == kvnBimVisProjectTreeModel::projectsGroupType())
      top = top->getChild(0);
    for (int i = 0; i < top->getChildrenCount(); ++i)
      out << top->getChild(i)->getDictUuid().toQString();
    return out;
  }
  QStringList comboTexts() const
  {
    QStringList out;
    for (int i = 0; i < m_browser->configurationBox()->count(); ++i)
      out << m_browser->configurationBox()->itemText(i);
    return out;
  }
  int linesWith(const QString& text) const
  {
    const QStringList history = dynamic_cast<kvnConsoleService*>(m_console)->history();
    return int(history.filter(text).size());
  }
  // The project's row made current, as a right click does.
  void pickProjectRow()
  {
    QTreeView* view = m_browser->representationView();
    view->setCurrentIndex(m_browser->representationModel()->index(0, 0));
    m_browser->updateContextActions(view);
  }

  kvnBimBrowserDock* m_browser = nullptr;
};

TEST_F(BimBrowserHookTest, TheDrawingsProjectsShowInTheDocksModels)
{
  newDrawing();
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(shownUuids(), QStringList{QStringLiteral("Default")});
  EXPECT_TRUE(m_browser->toolBar()->isEnabled());
  EXPECT_TRUE(m_browser->viewModeAction(kvnBimBrowserDock::kHierarchy)->isChecked());
  EXPECT_EQ(m_browser->representationView()->model(), m_browser->representationModel());
  EXPECT_EQ(m_bim->getBimVisDockRepresentationTree(), m_browser->representationTree());

  // A node selected in the drawing: its row made current and its data
  // shown; a node not shown has no row.
  kvnBimVisProjectTreeModel* model = m_browser->representationModel();
  const QModelIndex project = model->index(0, 0);
  auto* node = static_cast<kvnIBimRepresentationNode*>(
    model->data(project, kvnBimVisProjectTreeModel::NodePointerRole).value<void*>());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(m_browser->nodeSelectionChanged(node, true));
  EXPECT_EQ(m_browser->representationView()->currentIndex(), project);
  EXPECT_EQ(m_browser->attributeView()->model(), m_browser->attributeModel());
  EXPECT_FALSE(m_browser->nodeSelectionChanged(kvn::ifc::model::RepresentationNode::create().get(), true));

  // A linked project joins under "Projects"; the dock reads the module's list.
  const QString site = QDir(m_dir.path()).filePath(QStringLiteral("site.ifc"));
  ASSERT_TRUE(QFile::copy(QString::fromLatin1(kvnBimKit::defaultTemplatePath()), site));
  OdString uuid;
  ASSERT_FALSE(m_bim->addIfcProjectInstance(current(), OdString::fromQString(site), uuid).isNull());
  EXPECT_EQ(shownUuids(), (QStringList{QStringLiteral("Default"), uuid.toQString()}));
  EXPECT_EQ(m_browser->projectInstanceIds().size(), 2u);
  EXPECT_EQ(&m_browser->projectInstanceIds(), &m_bim->ifcProjectInstanceIds());

  // Closing the drawing drops the models and the trees.
  m_console->setDatabaseModified(current(), false);
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  EXPECT_EQ(m_browser->representationModel(), nullptr);
  EXPECT_EQ(m_browser->typesModel(), nullptr);
  EXPECT_EQ(m_browser->representationTree(), nullptr);
  EXPECT_FALSE(m_browser->toolBar()->isEnabled());
}

TEST_F(BimBrowserHookTest, AConfigurationIsSavedThroughTheDocksWidgets)
{
  newDrawing();
  ASSERT_NE(m_browser->representationModel(), nullptr);
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None", "", "Only Default_4"}));
  EXPECT_TRUE(m_browser->distanceAction()->isEnabled()) << "the module drives the tool bar's actions";
  QAction* save = m_browser->configurationAction(0);
  QAction* saveAs = m_browser->configurationAction(1);
  QAction* remove = m_browser->configurationAction(2);

  QTimer::singleShot(0, [this]() {
    m_bim->visibilityConfs().nameEdit()->setText(QStringLiteral("Mine"));
    m_bim->visibilityConfs().checkName();
  });
  saveAs->trigger();
  EXPECT_EQ(m_browser->configurationBox()->currentText(), "Mine");
  kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject();
  EXPECT_TRUE(pDefault->getVisibility(L"Mine") != nullptr);
  pDefault.release();
  EXPECT_FALSE(save->isEnabled());

  // A V click on the project's row tells the configurations.
  kvnBimVisProjectTreeModel* model = m_browser->representationModel();
  model->onVisibilityCheckChanged(model->index(0, 2), Qt::Unchecked);
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(remove->isEnabled());
  remove->trigger();
  EXPECT_EQ(m_browser->configurationBox()->currentIndex(), 0);
  EXPECT_FALSE(comboTexts().contains(QStringLiteral("Mine")));
}

TEST_F(BimBrowserHookTest, SavingTheDefaultProjectWritesItOrSaysWhyOnce)
{
  newDrawing();
  ASSERT_NE(m_browser->representationModel(), nullptr);
  const QString target = QDir(m_dir.path()).filePath(QStringLiteral("out.ifc"));
  m_browser->askSaveFileName = [&](const QString&) { return target; };
  pickProjectRow();
  m_browser->contextAction(kvnBimBrowserDock::kSaveProject)->trigger();
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(linesWith(target), 0);

  // Without the project's own file: one line naming the file asked for.
  ASSERT_TRUE(QFile::remove(m_projects->m_root + QStringLiteral("/IFC/Default_4.3_m.ifc")));
  const QString second = QDir(m_dir.path()).filePath(QStringLiteral("second.ifc"));
  m_browser->askSaveFileName = [&](const QString&) { return second; };
  m_browser->contextAction(kvnBimBrowserDock::kSaveProject)->trigger();
  EXPECT_FALSE(QFileInfo::exists(second));
  EXPECT_EQ(linesWith(second), 1);
}
} // namespace
