#ifndef OD_DB_WIPEOUT_H
#define OD_DB_WIPEOUT_H

// A wipeout: an image entity without pixels that masks what was drawn
// before it with a polygon filled in the view's background colour, with an
// optional frame. Its boundary is given by world points, either a closed
// ring (the last point repeats the first) or an open chain, which the fill
// closes. The image orientation spans the boundary's extents in its plane.
// The class belongs to the module "WipeOut": while that module is not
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

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;

private:
  OdGePoint3dArray m_boundary;
  bool m_frame = false;
};
typedef OdSmartPtr<OdDbWipeout> OdDbWipeoutPtr;

// The module "WipeOut" registers the class in its initApp (see OdDbBuiltInModules).
void odDbWipeoutModuleInit();
void odDbWipeoutModuleUninit();

#endif
