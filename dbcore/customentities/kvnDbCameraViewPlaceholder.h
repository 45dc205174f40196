#ifndef KVN_DB_CAMERA_VIEW_PLACEHOLDER_H
#define KVN_DB_CAMERA_VIEW_PLACEHOLDER_H

// A rectangle on a paper-space layout that marks where a 3D view of the model
// goes when the layouts are exported, with the named view it was made from
// and the IFC visibility configuration the export applies.
#include "OdDbEntity.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

class kvnDbCameraViewPlaceholder : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCameraViewPlaceholder);

  static constexpr OdInt64 kVersionStamp = 202304184633LL;

  kvnDbCameraViewPlaceholder();

  // Corners within 1e-6 of each other: eInvalidInput, nothing changes.
  OdResult set(const OdGePoint2d& first, const OdGePoint2d& second);
  const OdGePoint2d& getFirstPoint() const { return m_first; }
  const OdGePoint2d& getSecondPoint() const { return m_second; }
  // The lower-left corner.
  OdGePoint2d getPosition() const;
  double getWidth() const;
  double getHeight() const;
  const OdGePoint3dArray& outline() const { return m_outline; }

  // An empty name: eInvalidInput, the stored one stays.
  OdResult setNamedView(const OdString& name);
  OdResult setIfcVisibilityConf(const OdString& name);
  const OdString& getNamedView() const { return m_namedView; }
  const OdString& getIfcVisibilityConf() const { return m_visibilityConf; }

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // Filed after the object's own fields, as the layout export reads them.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  OdGePoint2d m_first;
  OdGePoint2d m_second;
  OdString m_visibilityConf;
  OdString m_namedView;
  OdGePoint3dArray m_outline;
};
typedef OdSmartPtr<kvnDbCameraViewPlaceholder> kvnDbCameraViewPlaceholderPtr;

#endif
