#pragma once

// A plane face bounded by three or four straight edges, convex, triangulated
// directly: the triangles the mesher makes of it (its corners, no inner
// nodes, the Delaunay diagonal of a quad), without the mesher's model of the
// face, which costs tens of microseconds a face.

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

// Stores the triangulation (nodes, their plane parameters, triangles wound
// as the mesher winds them) on the face when it is such a polygon; false,
// leaving the face as it was, otherwise.
bool kvnOcMeshPlanePolygon(const TopoDS_Face& face, double deflection);

// The edge's first and last vertex as it runs, when its curve is a line;
// false for an edge of another curve or without both vertices.
bool kvnOcLineEnds(const TopoDS_Edge& edge, TopoDS_Vertex& start, TopoDS_Vertex& end);
