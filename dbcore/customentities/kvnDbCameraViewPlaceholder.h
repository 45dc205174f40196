#ifndef KVN_DB_CAMERA_VIEW_PLACEHOLDER_H
#define KVN_DB_CAMERA_VIEW_PLACEHOLDER_H

// A rectangle on a paper-space layout that marks where a 3D view of the model
// goes when the layouts are exported, with the named view it was made from
// and the IFC visibility configuration the export applies.
#include "OdDbEntity.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

class OdDbTaggedFiler;

class kvnDbCameraViewPlaceholder : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCameraViewPlaceholder);

  // The first record layout: the object's fields, then this stamp and the
  // placeholder's own fields. Its entity fields (layer, colour, visibility)
  // were not filed; a record of any stamp but kEntityFieldsStamp reads so.
  static constexpr OdInt64 kVersionStamp = 202304184633LL;
  // The current layout: the object's fields, this stamp, the entity's fields
  // as OdDbEntity files them, then the first layout (stamp included).
  static constexpr OdInt64 kEntityFieldsStamp = 202612310001LL;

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
  // Filed after the object's own fields and the entity's (see the stamps).
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  // The entity fields put back from kept (when read), then result.
  OdResult restored(OdDbTaggedFiler* kept, OdResult result);

  OdGePoint2d m_first;
  OdGePoint2d m_second;
  OdString m_visibilityConf;
  OdString m_namedView;
  OdGePoint3dArray m_outline;
};
typedef OdSmartPtr<kvnDbCameraViewPlaceholder> kvnDbCameraViewPlaceholderPtr;

#endif
