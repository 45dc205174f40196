// The pool's bottom solids: the slab under the bottom surface and the inner
// solid above it, with the slab's texture groups and the water volume below
// the water level.
#ifndef KVN_SWIMPOOL_BOTTOM_H
#define KVN_SWIMPOOL_BOTTOM_H

#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

class kvnOCTextureManager;

struct SSwimPoolBottomSolids
{
  TopoDS_Shape slab;
  TopoDS_Shape inner;
  double waterVolume = 0.0;
  // False when the water volume could not be found.
  bool hasWaterVolume = false;
  // True when it was found by cutting the inner solid.
  bool waterCut = false;
};

struct SSwimPoolBottomInput
{
  TopoDS_Shape bottom;   // the bottom's faces, sharing their edges
  gp_Vec up;             // unit normal of the pool's plane
  double thickness = 0.0; // of the slab, below the bottom
  double height = 0.0;    // of the inner solid, above the bottom
  gp_Pnt waterOrigin;     // a point of the water plane
};

// The slab and the inner solid as the prisms of the bottom along `up`, each
// assembled as one shell from the bottom's faces, their moved copies and one
// side per free edge; the slab's faces go to the groups 0 (bottom), 1 (its
// copy) and 2 (sides) of `slabGroups`; the water volume is the inner solid's
// volume below the water plane, found from the bottom's planar faces when the
// bottom lies wholly between the water plane and the inner solid's top, else by
// cutting the inner solid at the water plane.
bool swimPoolBottomSolids(const SSwimPoolBottomInput& in, kvnOCTextureManager* slabGroups,
                          SSwimPoolBottomSolids& out);

// The same solids as Open CASCADE's prisms healed afterwards, the slab's groups sorted by each
// face's distance to the whole bottom and the water always cut: the slower
// reference form (the same groups where every bottom face is within about 25
// degrees of level; a steeper face's copy sorts there as a side).
bool swimPoolBottomSolidsHealed(const SSwimPoolBottomInput& in, kvnOCTextureManager* slabGroups,
                                SSwimPoolBottomSolids& out);

// The volume of a shape's solids; 0 for a null shape.
double swimPoolVolumeOf(const TopoDS_Shape& shape);

#endif
