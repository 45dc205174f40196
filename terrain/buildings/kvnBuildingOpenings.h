#ifndef KVN_BUILDING_OPENINGS_H
#define KVN_BUILDING_OPENINGS_H

// The openings of a building's walls: one tool prism per active cutting
// shape, built from the shape's outline, the direction across the wall, the
// shape's cut size and the placed object's depth, then every tool cut from
// the walls in one boolean.
#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Vec.hxx>

#include <vector>

namespace kvnBuildingOpenings {

// The prism through the wall for an outline; wallThickness is the signed stored
// value and margin the physical allowance max(0.25 m, t / 2) in drawing units.
// A null shape when the outline gives no face or no prism.
TopoDS_Shape makeTool(const opencascade::handle<Geom_BSplineCurve>& outline, const gp_Vec& direction,
                      double wallThickness, double margin, double cutSize, double depth);
// That allowance for a drawing with unitsPerMetre drawing units in a metre.
double toolMargin(double unitsPerMetre, double wallThickness);
// The tool's length along the direction and how far it is moved back from the outline.
void toolExtent(double wallThickness, double margin, double cutSize, double depth, double& length, double& setBack);

// Cuts every tool from the walls at once. When the boolean fails, the tools
// are cut in two halves in turn, recursively; a single tool that fails is
// tried once raised by 0.0001 and left out when that fails too. Answers the
// number of tools left out.
int cutAll(TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools);
// One plain cut per tool, as the walls were cut before (the boolean's defaults,
// the raised retry): the reference for the one-boolean path.
int cutOneByOne(TopoDS_Shape& walls, const std::vector<TopoDS_Shape>& tools);

} // namespace kvnBuildingOpenings

#endif
