#ifndef KVN_SHAPE_MEASURES_H
#define KVN_SHAPE_MEASURES_H
// What the solid-making tests measure of a shape: its volume and surface area,
// its count of sub-shapes of a type, and its faces' areas in the groups a
// path's texturing sorts them into.
#include "kvnOCTextureManager.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

// Signed: an inside-out solid measures negative.
inline double kvnShapeVolume(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

inline double kvnShapeArea(const TopoDS_Shape& shape)
{
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

inline int kvnSubShapeCount(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
  int n = 0;
  for (TopExp_Explorer it(shape, type); it.More(); it.Next())
    ++n;
  return n;
}

inline std::vector<double> kvnPathGroupAreas(const TopoDS_Shape& shape,
                                             const opencascade::handle<Geom_BSplineCurve>& path)
{
  kvnOCTextureManager textures;
  textures.PathGenerated(shape, path);
  std::vector<double> areas;
  for (int i = 0; i < textures.nbTexturedFaces(); ++i)
    areas.push_back(textures.calculateTotalArea(i));
  return areas;
}

#endif
