#ifndef OD_DB_SECTION_H
#define OD_DB_SECTION_H

// A section plane entity as data: its boundary vertices (in the section
// plane), the viewing and vertical directions, the heights of the top and
// bottom planes, state, name, live-section switch and the indicator look.
// Cutting the drawing is left to the modelling side.
#include "OdDbEntity.h"

class OdDbSection : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSection);

  enum State { kPlane = 0x01, kBoundary = 0x02, kVolume = 0x04 };

  State state() const;
  void setState(State state);
  OdString getName() const;
  void setName(const OdString& name);
  OdGeVector3d viewingDirection() const;
  OdResult setViewingDirection(const OdGeVector3d& direction);
  OdGeVector3d verticalDirection() const;
  OdResult setVerticalDirection(const OdGeVector3d& direction);
  OdGeVector3d normal() const;
  // At least two vertices (eInvalidInput).
  OdResult setVertices(const OdGePoint3dArray& vertices);
  void getVertices(OdGePoint3dArray& vertices) const;
  int numVertices() const;
  double topPlane() const;
  OdResult setTopPlane(double height);
  double bottomPlane() const;
  OdResult setBottomPlane(double height);
  double elevation() const;
  void setElevation(double elevation);
  // The distance of the section plane's indicator from its line.
  double sectionPlaneOffset() const;
  void setSectionPlaneOffset(double offset);
  bool isLiveSectionEnabled() const;
  void enableLiveSection(bool enable);
  OdCmColor indicatorFillColor() const;
  void setIndicatorFillColor(const OdCmColor& color);
  int indicatorTransparency() const;
  void setIndicatorTransparency(int transparency);
  OdDbObjectId getSettings() const;
  void setSettings(const OdDbObjectId& settingsId);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbSection();
public:
  // A section through the points (at least two, not all one) standing along
  // the vertical direction: the viewing direction is square to both.
  static OdSmartPtr<OdDbSection> createObject(const OdGePoint3dArray& points, const OdGeVector3d& verticalDir);

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;

private:
  OdString m_name;
  OdGePoint3dArray m_vertices;
  OdGeVector3d m_viewing = OdGeVector3d::kYAxis;
  OdGeVector3d m_vertical = OdGeVector3d::kZAxis;
  OdCmColor m_fillColor = OdCmColor(OdCmEntityColor::kByACI);
  OdDbObjectId m_settings;
  double m_top = 0.0;
  double m_bottom = 0.0;
  double m_elevation = 0.0;
  double m_planeOffset = 0.0;
  OdInt32 m_transparency = 70;
  OdInt16 m_state = kPlane;
  bool m_live = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbSection> OdDbSectionPtr;

#endif
