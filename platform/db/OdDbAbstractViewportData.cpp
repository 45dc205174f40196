#include "OdDbAbstractViewportData.h"

#include "OdDbDatabase.h"
#include "OdDbViewport.h"
#include "OdDbViewportTable.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <map>
#include <set>
#include <utility>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbAbstractViewportData, OdAbstractViewPE)

namespace
{
// The graphics views set for viewports, by viewport id; a drawing's entries
// go with the drawing (its ids may be reused by the next one).
class ViewRegistry : public OdDbDatabaseReactor
{
public:
  OdGsView* find(OdDbStub* id) const
  {
    auto it = m_views.find(id);
    return it == m_views.end() ? nullptr : it->second.second;
  }
  void set(OdDbDatabase* pDb, OdDbStub* id, OdGsView* pView)
  {
    if (!pView)
    {
      m_views.erase(id);
      return;
    }
    if (m_watched.insert(pDb).second)
      pDb->addReactor(this);
    m_views[id] = std::make_pair(static_cast<const OdDbDatabase*>(pDb), pView);
  }
  void goodbye(const OdDbDatabase* pDb) override
  {
    m_watched.erase(const_cast<OdDbDatabase*>(pDb));
    for (auto it = m_views.begin(); it != m_views.end();)
      it = it->second.first == pDb ? m_views.erase(it) : std::next(it);
  }

private:
  std::map<OdDbStub*, std::pair<const OdDbDatabase*, OdGsView*>> m_views;
  std::set<OdDbDatabase*> m_watched;
};

ViewRegistry& registry()
{
  static OdStaticRxObject<ViewRegistry> s_registry;
  return s_registry;
}

const OdDbObject* objectOf(const OdRxObject* p)
{
  return p && p->isKindOf(OdDbObject::desc()) ? static_cast<const OdDbObject*>(p) : nullptr;
}

const OdDbViewport* viewportEntityOf(const OdRxObject* p)
{
  return p && OdDbViewport::desc() && p->isKindOf(OdDbViewport::desc()) ? static_cast<const OdDbViewport*>(p)
                                                                         : nullptr;
}
} // namespace

OdGsView* OdDbAbstractViewportData::gsView(const OdRxObject* pViewport) const
{
  const OdDbObject* pObj = objectOf(pViewport);
  return pObj && pObj->isPersistent() ? registry().find(pObj->objectId().stub()) : nullptr;
}

void OdDbAbstractViewportData::setGsView(OdRxObject* pViewport, OdGsView* pGsView) const
{
  const OdDbObject* pObj = objectOf(pViewport);
  if (!pObj || !pObj->database())
    throw OdError(eNoDatabase);
  registry().set(pObj->database(), pObj->objectId().stub(), pGsView);
}

OdDbObjectId OdDbAbstractViewportData::activeViewportId(const OdRxObject* pViewport) const
{
  const OdDbObject* pObj = objectOf(pViewport);
  const OdDbDatabase* pDb = pObj ? pObj->database() : nullptr;
  return pDb ? pDb->activeViewportId() : OdDbObjectId();
}

OdGeMatrix3d OdDbAbstractViewportData::viewingMatrix(const OdRxObject* pViewport) const
{
  return worldToEye(pViewport);
}

OdDbObjectId OdDbAbstractViewportData::shownSpaceId(const OdRxObject* pViewport) const
{
  const OdDbObject* pObj = objectOf(pViewport);
  const OdDbDatabase* pDb = pObj ? pObj->database() : nullptr;
  if (!pDb)
    return OdDbObjectId();
  const OdDbViewport* pVp = viewportEntityOf(pViewport);
  if (pVp && pVp->number() == 1 && !pVp->ownerId().isNull())
    return pVp->ownerId();
  return pDb->getModelSpaceId();
}

int OdDbAbstractViewportData::number(const OdRxObject* pViewport) const
{
  const OdDbViewport* pVp = viewportEntityOf(pViewport);
  return pVp ? int(pVp->number()) : 0;
}
