#ifndef KVN_BIM_MODULE_FIXTURE_H
#define KVN_BIM_MODULE_FIXTURE_H

// kvnBimKit loaded with the console and kvnDbCore as the program loads them,
// a project manager over a temporary folder, the fake material service and
// a dock of the test's own (or, without one, the Bim Browser the module
// builds); the drawing left current is closed at the end.
#include "kvnBimKit.h"
#include "kvnBimRepresentationTree.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The project node of an instance's tree, found depth first; null without one.
inline std::shared_ptr<kvnIBimRepresentationNode> kvnProjectNodeOf(kvnDbIfcProjectInstance* instance)
{
  std::vector<std::shared_ptr<kvnIBimRepresentationNode>> queue{instance->getRepresentationTree()->getRoot()};
  while (!queue.empty())
  {
    const std::shared_ptr<kvnIBimRepresentationNode> node = queue.back();
    queue.pop_back();
    if (node && node->getDataType() == kvnIBimRepresentationNode::Project)
      return node;
    if (node)
      queue.insert(queue.end(), node->getChildren().begin(), node->getChildren().end());
  }
  return nullptr;
}

class kvnBimModuleFixture : public kvnModuleTest
{
protected:
  explicit kvnBimModuleFixture(kvnBimVisDockSeam& dock) : m_dockSeam(&dock) {}
  kvnBimModuleFixture() = default;

  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnBimKit.dll")).isNull());
    m_console = getConsole();
    m_bim = dynamic_cast<kvnBimKit*>(service<IkvnBimModule>());
    ASSERT_NE(m_bim, nullptr);
    m_projects.reset(new kvnFakeProjectManager(QDir(m_dir.path()).filePath(QStringLiteral("project"))));
    app()->registerService(QStringLiteral("kvn.IProjMan"), m_projects.get());
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    if (m_dockSeam)
      m_bim->setVisDock(m_dockSeam);
  }
  void TearDown() override
  {
    if (m_bim)
      m_bim->setVisDock(nullptr);
    m_bim = nullptr;
    if (m_console && current())
    {
      m_console->setDatabaseModified(current(), false);
      m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
    }
    m_console = nullptr;
    unloadModules();
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    if (m_projects)
      app()->unregisterService(QStringLiteral("kvn.IProjMan"), m_projects.get());
    unregisterPropServices();
    stopPlatform();
  }

  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }
  void newDrawing() { m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr); }
  // The drawing shown again, as after a switch away and back.
  void activateAgain()
  {
    app()->broadcastRefresh(QStringLiteral("<event-refresh:database_closed>"), QString());
    app()->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  }

  QTemporaryDir m_dir;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  kvnFakeMaterialService m_materials;
  IkvnConsole* m_console = nullptr;
  kvnBimKit* m_bim = nullptr;

private:
  kvnBimVisDockSeam* m_dockSeam = nullptr;
};

#endif
