/*
 * Helpers for planes and strings, and two scopes that take back in their destructor what their
 * constructor changed. Each scope notes whether it really changed something, and the destructor
 * acts only then.
 */
#include "kvnHLScopes.h"

#include "IkvnPicking.h"
#include "kvnDynamicSelectionFilter.h"

#include "OdGePlane.h"
#include "OdGeTol.h"

namespace HL {

void getPlaneAxes(const OdGeVector3d& normal, OdGeVector3d& uAxis, OdGeVector3d& vAxis)
{
  OdGePlane plane(OdGePoint3d::kOrigin, normal);
  OdGePoint3d origin;
  plane.get(origin, uAxis, vAxis);
}

OdGeVector3d projectOnPlane(const OdGeVector3d& normal, const OdGeVector3d& v)
{
  // A zero normal would make the division below divide by zero.
  if (normal.length() < OdGeContext::gTol.equalPoint())
    return v;
  // Dividing by the squared length lets the normal have any length: for normal (0,0,2) and v
  // (3,0,4) the factor is 8 / 4 = 2, which leaves (3,0,0).
  return v - normal * (v.dotProduct(normal) / normal.dotProduct(normal));
}

QString odStringToQString(const OdString& text) { return text.toQString(); }

namespace {

kvnDynamicSelectionFilter* applicationFilter()
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  return app ? dynamic_cast<kvnDynamicSelectionFilter*>(app->selectionFilter(0)) : nullptr;
}

} // namespace

SelectionExclusionScope::SelectionExclusionScope(const OdDbObjectIdArray& ids)
  : SelectionExclusionScope(ids, nullptr)
{
}

SelectionExclusionScope::SelectionExclusionScope(const OdDbObjectIdArray& ids, kvnDynamicSelectionFilter* filter)
  : m_ids(ids), m_filter(filter ? filter : applicationFilter())
{
  // Without a filter or ids the scope stays unarmed and its destructor does nothing.
  if (!m_filter || m_ids.isEmpty())
    return;
  m_filter->excludedIds().append(m_ids);
  m_armed = true;
}

SelectionExclusionScope::~SelectionExclusionScope()
{
  if (!m_armed)
    return;
  OdDbObjectIdArray& list = m_filter->excludedIds();
  for (const OdDbObjectId& id : m_ids)
  {
    for (unsigned i = 0; i < list.size(); ++i)
      if (list[i] == id)
      {
        list.removeAt(i);
        break;
      }
  }
  m_armed = false;
}

UpgradeOpenScope::UpgradeOpenScope(OdDbObject* object) : m_object(object)
{
  // An object outside a drawing, or one already open for write, is left alone, so the destructor
  // never takes away a write access the caller had.
  if (object && !object->objectId().isNull() && !object->isWriteEnabled())
  {
    object->upgradeOpen();
    m_upgraded = true;
  }
}

UpgradeOpenScope::~UpgradeOpenScope()
{
  if (m_upgraded && m_object->isWriteEnabled())
    m_object->downgradeOpen();
}

} // namespace HL
