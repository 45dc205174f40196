#ifndef KVN_BIM_PANELS_TEST_FIXTURE_H
#define KVN_BIM_PANELS_TEST_FIXTURE_H

// A drawing with an IFC house linked and drawn (project, site, building,
// storey, three walls and a slab with bodies, a wall without one), a console
// whose working selection set is real and a recording view system.
#include "kvnFakeConsole.h"
#include "kvnFakeIfcProject.h"
#include "kvnIfcScopedProjectTest.h"
#include "kvnRecordingViewSystem.h"

#include "OdDbDictionary.h"
#include "OdDbSelectionSet.h"
#include "OdIfcGeometryFixtures.h"

#include <string>
#include <vector>

namespace kvntest
{
class SelectionConsole : public kvnFakeConsole
{
public:
  OdDbSelectionSetPtr working;
  int applied = 0;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return working; }
  void setWorkingSelectionSet(OdRxObject*, OdDbSelectionSet*) override { ++applied; }
  void clearSelection(OdRxObject*) override
  {
    if (!working.isNull())
      working->clear();
  }
};

// The house of the panels' tests; numbers are the instances' in the file.
struct PanelHouse
{
  ifcfix::Writer w;
  int project = 0, site = 0, building = 0, storey = 0, bare = 0, group = 0;
  std::vector<int> walls;
  explicit PanelHouse(const char* schema = "IFC4") : w(schema)
  {
    project = w.project();
    const int place = w.local(0, w.axis3());
    site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
    building = w.spatial("IFCBUILDING", w.local(place, w.axis3()), "$,.ELEMENT.,$,$,$");
    storey = w.spatial("IFCBUILDINGSTOREY", w.local(place, w.axis3()), "$,.ELEMENT.,0.");
    const bool v2x3 = std::string(schema) == "IFC2X3";
    for (int i = 0; i < 3; ++i)
      walls.push_back(w.product("IFCWALL", w.local(place, w.axis3(i * 2.0, 0, 0)), {w.box(0, 0, 0, 1, 0.2, 2.5)},
                                v2x3 ? "$" : "$,$"));
    bare = w.product("IFCWALL", w.local(place, w.axis3()), {}, v2x3 ? "$" : "$,$");
    w.aggregate(project, {site});
    w.aggregate(site, {building});
    w.aggregate(building, {storey});
    std::vector<int> elements = walls;
    elements.push_back(bare);
    w.contain(storey, elements);
    group = w.add("IFCGROUP(" + w.guid() + ",$,'Outer',$,$)");
    w.add("IFCRELASSIGNSTOGROUP(" + w.guid() + ",$,$,$," + ifcfix::refs({walls[0], bare}) + ",$," + ifcfix::ref(group) +
          ")");
  }
};

class PanelsTest : public IfcScopedProjectTest
{
protected:
  void SetUp() override
  {
    IfcScopedProjectTest::SetUp();
    m_console.working = OdDbSelectionSet::createObject(m_pDb);
    m_console.current = m_pDb.get();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app()->registerService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnViewSystem::serviceId()), &m_views);
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_console.working.release();
    IfcScopedProjectTest::TearDown();
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  // The house's file written under the project's IFC folder, linked under
  // the uuid and drawn; null when that fails.
  kvnDbIfcProjectInstancePtr linkedAndDrawn(const ifcfix::Writer& w, const OdString& uuid = OD_T("uuid-house"),
                                            const QString& name = QStringLiteral("house.ifc"))
  {
    return linkIfcText(w.text(), QStringLiteral("/IFC/") + name, OdString(OD_T("KVN_IFC_PROJECT_INSTANCE_")) + uuid,
                       true, uuid);
  }
  static OdDAIObjectId instanceNumber(const kvnDbIfcProjectInstance* p, int number)
  {
    return p->getIfcModel()->getInstance(std::uint64_t(number));
  }
  static bool visible(const OdDbObjectId& id)
  {
    return OdDbEntityPtr(id.safeOpenObject())->visibility() == OdDb::kVisible;
  }

  SelectionConsole m_console;
  kvnRecordingViewSystem m_views;
};
} // namespace kvntest

#endif
