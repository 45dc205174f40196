/*
 * Declares the view data that named views share with other view records, and the named view table
 * on top of it. The abstract record holds the camera, clipping, UCS, lighting and visual style
 * data; OdDbViewTableRecord derives from it and adds a category, a layer state and a paper space
 * flag. Both classes have a private fileFields and their own filing overrides, so each level lists
 * just the fields it declares.
 */
#ifndef OD_DB_VIEW_TABLE_H
#define OD_DB_VIEW_TABLE_H

// Named views and the viewport configurations of model space, with their
// common view data (OdDbAbstractViewTableRecord).
#include "OdDbSymbolTable.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbAbstractViewTableRecord);

  OdGePoint2d centerPoint() const;
  void setCenterPoint(const OdGePoint2d& point);
  double height() const;
  void setHeight(double height);
  double width() const;
  void setWidth(double width);
  OdGePoint3d target() const;
  void setTarget(const OdGePoint3d& target);
  OdGeVector3d viewDirection() const;
  void setViewDirection(const OdGeVector3d& direction);
  double viewTwist() const;
  void setViewTwist(double angle);
  double lensLength() const;
  void setLensLength(double length);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool enabled);
  bool frontClipEnabled() const;
  void setFrontClipEnabled(bool enabled);
  bool backClipEnabled() const;
  void setBackClipEnabled(bool enabled);
  bool frontClipAtEye() const;
  void setFrontClipAtEye(bool atEye);
  OdInt16 renderMode() const;
  void setRenderMode(OdInt16 mode);
  double elevation() const;
  void setElevation(double elevation);
  // The origin and both axes travel together, so a caller that wants to change one of them reads
  // all three first and hands the other two back unchanged.
  void getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  void setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
  OdDbObjectId visualStyle() const;
  void setVisualStyle(const OdDbObjectId& id);
  OdDbObjectId background() const;
  void setBackground(const OdDbObjectId& id);
  double brightness() const;
  void setBrightness(double brightness);
  double contrast() const;
  void setContrast(double contrast);
  bool isDefaultLightingOn() const;
  void setDefaultLightingOn(bool on);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbAbstractViewTableRecord();

private:
  OdGePoint2d m_center;
  double m_height = 1.0;
  double m_width = 1.0;
  OdGePoint3d m_target;
  // A zero vector would give no direction to look along, so the field starts at the Z axis.
  OdGeVector3d m_direction = OdGeVector3d::kZAxis;
  double m_twist = 0.0;
  double m_lensLength = 50.0;
  double m_frontClip = 0.0;
  double m_backClip = 0.0;
  double m_elevation = 0.0;
  OdGePoint3d m_ucsOrigin;
  // The UCS axes start as perpendicular unit vectors, which gives a usable plane before setUcs is
  // called.
  OdGeVector3d m_ucsXAxis = OdGeVector3d::kXAxis;
  OdGeVector3d m_ucsYAxis = OdGeVector3d::kYAxis;
  // The visual style and background are referred to by object id, not by pointer, so they have to
  // be opened before use.
  OdDbObjectId m_visualStyle;
  OdDbObjectId m_background;
  double m_brightness = 0.0;
  double m_contrast = 0.0;
  OdInt16 m_renderMode = 0;
  // The record has no bool fields: on/off settings such as perspective and the clip switches have
  // no field of their own beside this word.
  OdUInt16 m_viewFlags = 0;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

ODDB_DECLARE_SYMBOL_TABLE(OdDbViewTable)

class OdDbViewTableRecord : public OdDbAbstractViewTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbViewTableRecord);

  bool isPaperspaceView() const;
  void setIsPaperspaceView(bool isPaperspace);
  OdString getCategoryName() const;
  void setCategoryName(const OdString& category);
  OdString getLayerState() const;
  void setLayerState(const OdString& layerState);
  bool isViewAssociatedToViewport() const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbViewTableRecord();

private:
  OdString m_category;
  OdString m_layerState;
  // The base's m_viewFlags is private and out of reach here, so this flag has its own field.
  bool m_paperspace = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbViewTableRecord> OdDbViewTableRecordPtr;
typedef OdSmartPtr<OdDbAbstractViewTableRecord> OdDbAbstractViewTableRecordPtr;

#endif
