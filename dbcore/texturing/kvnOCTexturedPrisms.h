#ifndef KVN_OC_TEXTURED_PRISMS_H
#define KVN_OC_TEXTURED_PRISMS_H

// Shells extruded to a level, and the textured prism segments and pyramids
// built as free triangles into the groups of a texture manager.
#include "kvnOCTools.h"

#include <memory>

class kvnOCTextureManager;

class kvnOCTexturedPrisms
{
public:
  // How the two long sides of a textured prism segment share their lengths.
  enum OcMakePrismUVType
  {
    OcPrismUVSeparate = 0,
    OcPrismUVAverage = 1,
    OcPrismUVShorter = 2,
    OcPrismUVLonger = 3
  };

  // The shell closed into a solid down or up to the level (null when the
  // level is within the shell's height); with a manager, its faces sorted
  // into groups 0 to 2.
  static TopoDS_Shape ExtrudeShell(const TopoDS_Shape& shell, const TopoDS_Wire& boundary, double level,
    std::shared_ptr<kvnOCTextureManager>& textureManager);
  // A textured prism segment: caps into groups 0 and 1, sides into group 2
  // (three new groups are appended on every call); lengthA and lengthB run on
  // along the two long sides. A segment without a plane along its normal adds
  // nothing but still advances the lengths.
  static void ocMakePrism(double level, gp_Pnt startA, gp_Pnt startB, gp_Pnt endA, gp_Pnt endB,
    std::shared_ptr<kvnOCTextureManager>& textureManager, double& lengthA, double& lengthB, bool unitU, bool unitV,
    OcMakePrismUVType uvType, bool relativeLevel, bool alongNormal);
  static void ocMakePrism(double baseLevel, double height, gp_Pnt2d startA, gp_Pnt2d startB, gp_Pnt2d endA,
    gp_Pnt2d endB, std::shared_ptr<kvnOCTextureManager>& textureManager, double& lengthA, double& lengthB,
    bool unitU, bool unitV, OcMakePrismUVType uvType);
  static void ocMakePyramid(double height, gp_Pnt baseCentre, double sizeX, double sizeY,
    std::shared_ptr<kvnOCTextureManager>& textureManager);
};

#endif
