#ifndef KVN_HL_SCOPES_H
#define KVN_HL_SCOPES_H

// Small pieces the help entities and commands share: vector helpers, the
// scope that keeps picked entities out of the application's selection
// filter while a pick runs, and the scope that gives back an upgraded open.
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdGeVector3d.h"
#include "OdString.h"

#include <QString>

class kvnDynamicSelectionFilter;

namespace HL {

// The in-plane axes the platform's plane chooses for the normal.
void getPlaneAxes(const OdGeVector3d& normal, OdGeVector3d& uAxis, OdGeVector3d& vAxis);
// v without its part along normal; v itself for a normal shorter than the
// equal-point tolerance.
OdGeVector3d projectOnPlane(const OdGeVector3d& normal, const OdGeVector3d& v);
QString odStringToQString(const OdString& text);

// Appends the ids to the application's dynamic selection filter for its
// life; at its end removes one entry of each again, so ids that were listed
// before stay listed as often as before.
class SelectionExclusionScope
{
public:
  explicit SelectionExclusionScope(const OdDbObjectIdArray& ids);
  // With the filter given (null: the application's, when it is a dynamic one).
  SelectionExclusionScope(const OdDbObjectIdArray& ids, kvnDynamicSelectionFilter* filter);
  ~SelectionExclusionScope();
  SelectionExclusionScope(const SelectionExclusionScope&) = delete;
  SelectionExclusionScope& operator=(const SelectionExclusionScope&) = delete;
  bool armed() const { return m_armed; }

private:
  OdDbObjectIdArray m_ids;
  kvnDynamicSelectionFilter* m_filter = nullptr;
  bool m_armed = false;
};

// Opens a resident object for write until the scope ends, then opens it for
// read again when this scope made the change.
class UpgradeOpenScope
{
public:
  explicit UpgradeOpenScope(OdDbObject* object);
  ~UpgradeOpenScope();
  UpgradeOpenScope(const UpgradeOpenScope&) = delete;
  UpgradeOpenScope& operator=(const UpgradeOpenScope&) = delete;
  bool upgraded() const { return m_upgraded; }

private:
  OdDbObjectPtr m_object;
  bool m_upgraded = false;
};

} // namespace HL

#endif
