#ifndef OD_DB_VIEWPORT_H
#define OD_DB_VIEWPORT_H

// A paper-space viewport: its rectangle on the sheet (centre, width,
// height) and the model view it shows (view centre and height in the view's
// display coordinates, target, direction, twist, lens length), on/off,
// number, display lock and the layers frozen in it.
#include "OdDbEntity.h"
#include "OdDbKeptDxfItems.h"
#include "OdGePoint2d.h"

class OdDbViewport;
typedef OdSmartPtr<OdDbViewport> OdDbViewportPtr;

class OdDbViewport : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbViewport);
  OdDbViewport();

  // The viewport's sun (an OdDbSun in its extension dictionary), null without
  // one. setSun files a new sun there (the viewport open for write and in a
  // database), erasing the one before; the sun's id.
  OdDbObjectId sunId() const;
  OdDbObjectId setSun(OdDbObject* pSun);

  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& center);
  double width() const;
  void setWidth(double width);
  double height() const;
  void setHeight(double height);
  OdGePoint2d viewCenter() const;
  void setViewCenter(const OdGePoint2d& center);
  double viewHeight() const;
  void setViewHeight(double height);
  OdGePoint3d viewTarget() const;
  void setViewTarget(const OdGePoint3d& target);
  OdGeVector3d viewDirection() const;
  void setViewDirection(const OdGeVector3d& direction);
  double twistAngle() const;
  void setTwistAngle(double angle);
  double lensLength() const;
  void setLensLength(double length);
  bool isPerspectiveOn() const;
  void setPerspectiveOn(bool on);
  bool isOn() const;
  void setOn();
  void setOff();
  // Set by the layout (1 is the paper-space viewport itself); 0 when not placed.
  OdInt16 number() const;
  void setNumber(OdInt16 number);
  bool isLocked() const;
  void setLocked();
  void setUnlocked();
  // Sheet units per model unit (height / viewHeight).
  double customScale() const;
  void setCustomScale(double scale);

  OdResult freezeLayersInViewport(const OdDbObjectIdArray& layerIds);
  OdResult thawLayersInViewport(const OdDbObjectIdArray& layerIds);
  OdResult thawAllLayersInViewport();
  bool isLayerFrozenInViewport(const OdDbObjectId& layerId) const;
  void getFrozenLayerList(OdDbObjectIdArray& layerIds) const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // subTransformBy moves and scales the rectangle on the sheet (the model view
  // stays); viewports stay in the sheet plane, so only uniform maps that keep
  // the z axis are taken (eCannotScaleNonUniformly otherwise).
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdGePoint3d m_center;
  double m_width = 1.0;
  double m_height = 1.0;
  OdGePoint2d m_viewCenter;
  double m_viewHeight = 1.0;
  OdGePoint3d m_viewTarget;
  OdGeVector3d m_viewDirection = OdGeVector3d::kZAxis;
  double m_twist = 0.0;
  double m_lensLength = 50.0;
  bool m_perspective = false;
  bool m_on = true;
  OdInt16 m_number = 0;
  bool m_locked = false;
  OdDbObjectIdArray m_frozenLayers;
  // As a file gave them: the stacking order of one that is on (68) and the
  // status flags other than perspective and locked (90).
  OdInt16 m_stacking = 1;
  OdInt32 m_otherFlags = 0;
  // Snap, grid, UCS, lighting and the other settings of a file.
  OdDbKeptDxfItems m_settings;
  // The items of a file's common section the entity's common part does not read (its visual style, 348).
  OdDbKeptDxfItems m_commonItems;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

#endif
