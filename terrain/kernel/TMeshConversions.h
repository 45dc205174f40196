#ifndef T_MESH_CONVERSIONS_H
#define T_MESH_CONVERSIONS_H

// Geometry between Open CASCADE wires and shapes, the kernel's polylines and
// its triangle mesh: outlines to polylines, outlines, rings and bands
// triangulated into shapes.
#include "TMeshBuilder.h"
#include "TPolyline.h"
#include "kvnDbPolyMesh.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

// The wire's vertex points in connection order; closed when the ends meet,
// the wire is closed or forceClosed is set.
void shapeEdgesToPolyline(const TopoDS_Wire& wire, TPolyline& polyline, bool forceClosed);
// A wire of straight edges through the polyline's points.
TopoDS_Wire polylineToWire(const TPolyline& polyline, bool forceClosed);
// One planar face per triangle (every triangle, visible or not), as a compound
// or sewn (tolerance 0.001), healed when there is a triangle.
TopoDS_Shape meshBuilderToShape(const TMeshBuilder& builder, bool compound);
// The plan area inside the polyline (closed by this call) as a compound of triangles.
TopoDS_Shape triangulatePolyline(TPolyline& polyline);
// A grid of triangles at the given height covering the wire's inside; always true.
bool gridInsideWire(TMeshBuilder& builder, const TopoDS_Wire& wire, double spacing, double height, int pointLimit);
// The shape's outline triangulated (between an inner and an outer offset when
// asked), the hole wires burned in as inner lines.
TopoDS_Shape triangulateRing(const TopoDS_Shape& shape, double innerOffset, double outerOffset,
                             const std::vector<TopoDS_Wire>* holes, bool onlyHolesInside);
// The triangles between two closed wires; an empty shape when one is open.
TopoDS_Shape triangulateBetweenWires(const TopoDS_Wire& outer, const TopoDS_Wire& inner);
// The band between the wire and its offset (positive to the right of the
// direction of travel); offsetLine receives the offset line when given.
TopoDS_Shape triangulateOffsetBand(const TopoDS_Wire& wire, double offset, TPolyline* offsetLine = nullptr);

// Appends the mesh's vertices (placed by its transformation), its triangles
// (hidden, for height queries only; other faces are skipped) and its edges.
void addPolyMeshToBuilder(TMeshBuilder* builder, const OdSmartPtr<kvnDbPolyMesh>& mesh);

#endif
