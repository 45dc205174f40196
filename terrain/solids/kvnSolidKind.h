#ifndef KVN_SOLID_KIND_H
#define KVN_SOLID_KIND_H

// What the kinds of solid share: the material manager a kind's class makes,
// its one metal slot, and the face groups of the common shapes.
#include "kvnParametricSolid.h"

#include <QString>

#include <memory>

class TopoDS_Shape;
class TopoDS_Wire;

// A kind of solid on its frame: the frame's material manager is the one
// TSolid::createMaterialManager makes.
template <class TSolid, class TFrame = kvnParametricSolid<OdDbEntity>>
class kvnSolidKind : public TFrame
{
protected:
  using TFrame::TFrame;

  std::shared_ptr<kvnOCMaterialManager> newMaterialManager(OdDbDatabase* pDb) const override
  {
    return TSolid::createMaterialManager(pDb);
  }
};

// The one slot of a kind under its section: key, shown as its translation in
// the QObject context, of a brushed aluminium of the metals.
std::shared_ptr<kvnOCMaterialManager> kvnSolidMetalSlot(OdDbDatabase* pDb, const QString& section, const char* key);

// The shape as the solid in one face group without a texture space (the
// coordinates from the surfaces' own parameters); false when its faces give none.
bool kvnSolidOneFaceGroup(kvnOCTextureManager& textures, const TopoDS_Shape& shape);

// The face the closed outline bounds pushed up by height, in one face group;
// false when the modeller gives no prism.
bool kvnSolidRaisedOutline(kvnOCTextureManager& textures, const TopoDS_Wire& outline, double height);

// A round solid on the origin up to height: top disc 0 and bottom disc 1
// planar, the side 2 wrapped about the axis at radius.
void kvnSolidRoundGroups(kvnOCTextureManager& textures, const TopoDS_Shape& solid, double height, double radius);

#endif
