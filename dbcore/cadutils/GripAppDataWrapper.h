#ifndef GRIP_APP_DATA_WRAPPER_H
#define GRIP_APP_DATA_WRAPPER_H
// Application data of a grip that an entity offers on behalf of another (an
// area shape for its sources): an index, the other entity's own grip data
// and the other entity. Registered once by the core module.
#include "OdDbEntity.h"
#include "OdDbGripData.h"
#include "OdRxObject.h"
#include "OdSharedPtr.h"

class GripAppDataWrapper : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(GripAppDataWrapper);

  int gripIndex() const { return m_index; }
  void setGripIndex(int index) { m_index = index; }
  const OdSharedPtr<OdDbGripData>& sourceGrip() const { return m_grip; }
  void setSourceGrip(const OdSharedPtr<OdDbGripData>& grip) { m_grip = grip; }
  const OdSmartPtr<OdDbEntity>& sourceEntity() const { return m_entity; }
  void setSourceEntity(const OdSmartPtr<OdDbEntity>& entity) { m_entity = entity; }

  // The wrapper a grip carries, or null when its data is of another class.
  static GripAppDataWrapper* of(const OdDbGripData* grip);

private:
  int m_index = 0;
  OdSharedPtr<OdDbGripData> m_grip;
  OdSmartPtr<OdDbEntity> m_entity;
};

typedef OdSmartPtr<GripAppDataWrapper> GripAppDataWrapperPtr;

#endif
