// A module shaped like a system module: an entity class that draws itself, a
// protocol extension of it, a drawable overrule that adds to its drawing, a
// service and a linker reactor. Every one of them is a static of the module,
// destroyed whenever the process destroys the module's statics.
#include "OdShutdownProbe.h"

#include "OdDbEntity.h"
#include "OdGiDrawableOverrule.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

// Registered without a constructor; outside the anonymous namespace, so that its
// unused pseudo-constructor is no dead code of this file.
class OdShutdownProbePE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdShutdownProbePE);
};

namespace
{
class OdShutdownProbeEntity : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdShutdownProbeEntity);

  // A square of 10 units at the origin.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d points[5] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0),
                                   OdGePoint3d(0, 10, 0), OdGePoint3d(0, 0, 0)};
    pWd->geometry().polyline(5, points);
    return true;
  }
};

// Adds the square's diagonal.
class ProbeOverrule : public OdGiDrawableOverrule
{
public:
  bool worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd) override
  {
    const OdGePoint3d diagonal[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)};
    pWd->geometry().polyline(2, diagonal);
    return OdGiDrawableOverrule::worldDraw(pSubject, pWd);
  }
};

class ProbeReactor : public OdRxDLinkerReactor
{
};
} // namespace

ODRX_DEFINE_MEMBERS_EX(OdShutdownProbeEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("SHUTDOWNPROBE"), OD_T("OdShutdownProbe"))
ODRX_NO_CONS_DEFINE_MEMBERS(OdShutdownProbePE, OdRxObject)

namespace
{
OdStaticRxObject<OdShutdownProbePE> g_extension;
OdStaticRxObject<ProbeOverrule> g_overrule;
OdStaticRxObject<OdShutdownProbePE> g_service;
OdStaticRxObject<ProbeReactor> g_reactor;
bool g_wasOverruling = false;
} // namespace

class OdShutdownProbeModule : public OdRxModule
{
public:
  void initApp() override
  {
    OdShutdownProbeEntity::rxInit();
    OdShutdownProbePE::rxInit();
    OdShutdownProbeEntity::desc()->addX(OdShutdownProbePE::desc(), &g_extension);
    OdRxOverrule::addOverrule(OdShutdownProbeEntity::desc(), &g_overrule);
    g_wasOverruling = OdRxOverrule::isOverruling();
    OdRxOverrule::setIsOverruling(true);
    odrxServiceDictionary()->putAt(OD_SHUTDOWN_PROBE_SERVICE, &g_service);
    odrxDynamicLinker()->addReactor(&g_reactor);
  }
  // Also runs after the statics above are gone (a program that stops the run
  // time from a static of its own): each removal then finds nothing.
  void uninitApp() override
  {
    odrxDynamicLinker()->removeReactor(&g_reactor);
    odrxServiceDictionary()->remove(OD_SHUTDOWN_PROBE_SERVICE);
    OdRxOverrule::setIsOverruling(g_wasOverruling);
    OdRxOverrule::removeOverrule(OdShutdownProbeEntity::desc(), &g_overrule);
    OdShutdownProbeEntity::desc()->delX(OdShutdownProbePE::desc());
    OdShutdownProbePE::rxUninit();
    OdShutdownProbeEntity::rxUninit();
  }
};

ODRX_DEFINE_DYNAMIC_MODULE(OdShutdownProbeModule);
