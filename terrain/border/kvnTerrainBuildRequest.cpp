// Deferred terrain builds: one "BuildTerrain" per drawing queued after the
// running command, however many objects ask for it meanwhile.
#include "kvnDbBorder.h"
#include "kvnSiteBuildHold.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"

#include "OdDbDatabase.h"

#include <set>

namespace {

std::set<const OdDbDatabase*>& pendingBuilds()
{
  static std::set<const OdDbDatabase*> pending;
  return pending;
}

// A drawing that goes while its build is still queued (a console that drops
// its queue, or goes first) takes its request along: a later drawing at the
// same address asks for builds of its own.
class kvnRequestGoodbye : public OdDbDatabaseReactor
{
public:
  void goodbye(const OdDbDatabase* pDb) override { pendingBuilds().erase(pDb); }
  void addRef() override {}
  void release() override {}
};

kvnRequestGoodbye& requestGoodbye()
{
  static kvnRequestGoodbye reactor;
  return reactor;
}

} // namespace

void kvnDbBorder::requestTerrainBuild(OdDbDatabase* pDb, const OdDbObjectId& trigger)
{
  if (!pDb || pendingBuilds().count(pDb))
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  requestTerrainBuildFor(pDb, app && trigger.isValid() ? app->objectReference(trigger) : QString());
}

void kvnDbBorder::requestTerrainBuildFor(OdDbDatabase* pDb, const QString& reference)
{
  // A drawing whose builds wait for one pass builds its terrain in that pass.
  if (!pDb || pendingBuilds().count(pDb) || kvnSiteBuildHold::stateOf(pDb) != kvnSiteBuildHold::State::kOpen)
    return;
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  pendingBuilds().insert(pDb);
  pDb->addReactor(&requestGoodbye());
  console->postCommand(QStringLiteral("BuildTerrain ") + reference, pDb);
}

bool kvnDbBorder::isTerrainBuildRequested(OdDbDatabase* pDb) { return pDb && pendingBuilds().count(pDb) != 0; }

void kvnDbBorder::clearTerrainBuildRequest(OdDbDatabase* pDb)
{
  if (pendingBuilds().erase(pDb) != 0)
    pDb->removeReactor(&requestGoodbye());
}
