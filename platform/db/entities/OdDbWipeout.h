#ifndef OD_DB_WIPEOUT_H
#define OD_DB_WIPEOUT_H

// A wipeout: an image entity without pixels that masks what was drawn
// before it with a polygon filled in the view's background colour, with an
// optional frame. Its boundary is given by world points, either a closed
// ring (the last point repeats the first) or an open chain, which the fill
// closes. The image orientation spans the boundary's extents in its plane.
// Its DXF record gives the boundary as the clip boundary of an image of one
// pixel (x and y from -0.5 to 0.5, y down). The class belongs to the module "WipeOut": while that module is not
// loaded, creating one fails with eNotInitializedYet.
#include "OdDbRasterImage.h"
#include "OdGePoint3dArray.h"

class OdDbWipeout : public OdDbRasterImage
{
public:
  ODDB_DECLARE_MEMBERS(OdDbWipeout);
  OdDbWipeout();

  // At least two points lying in one plane (eInvalidInput otherwise).
  OdResult setBoundary(const OdGePoint3dArray& points);
  // The boundary in world coordinates, as given.
  void boundary(OdGePoint3dArray& points) const;
  bool isClosedBoundary() const;
  bool isFrameVisible() const;
  void setFrameVisible(bool visible);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;

private:
  // The points in the clip boundary's coordinates (closed), and the reverse.
  OdGePoint2dArray clipOf(const OdGePoint3dArray& points) const;
  void boundaryFromClip();
  OdGePoint3dArray m_boundary;
  bool m_frame = false;
};
typedef OdSmartPtr<OdDbWipeout> OdDbWipeoutPtr;

// The module "WipeOut" registers the class in its initApp (see OdDbBuiltInModules).
void odDbWipeoutModuleInit();
void odDbWipeoutModuleUninit();

#endif
