#ifndef OD_DB_DXF_FEATURE_EDGES_H
#define OD_DB_DXF_FEATURE_EDGES_H

// The edges of what an entity draws as faces that show when the faces are
// written one by one for other programs: an edge of one face only (an
// outline, a hole's rim), of more than two, or where two faces meet at more
// than the feature angle. Edges between faces that lie in one plane, or
// nearly (a lot's fan of triangles, a smooth terrain), do not show. Corners
// are matched by where they are, so the faces of several shells, and faces
// that repeat their corners, match as well as faces that share them; a face
// drawn twice counts once.
//
//   OdDbDxfFeatureEdges edges;
//   edges.addShell(v, n, faceList, size);   // each shell and grid first
//   if (!edges.shows(v[a], v[b])) ...        // then each edge as written
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OdDbDxfFeatureEdges
{
public:
  // A shell's faces (outline counts positive, holes negative); faces whose
  // visibility (one a face, may be null) is 0 are left out.
  void addShell(const OdGePoint3d* vertices, OdInt32 vertexCount, const OdInt32* faceList, OdInt32 faceListSize,
                const OdUInt8* faceVisible = nullptr, OdUInt32 faceVisibleCount = 0);
  // A grid of rows x columns vertices, as quadrilaterals (those of vertices
  // beyond vertexCount left out).
  void addGrid(const OdGePoint3d* vertices, OdInt32 vertexCount, OdInt32 rows, OdInt32 columns);

  // Whether the edge between the points shows.
  bool shows(const OdGePoint3d& a, const OdGePoint3d& b) const;
  // True the first time for an edge, whichever way round (to write it once).
  bool claim(const OdGePoint3d& a, const OdGePoint3d& b);

  static constexpr double kFeatureAngleCos = 0.8660254037844387;  // 30 degrees

  struct PointHash
  {
    size_t operator()(const OdGePoint3d& p) const;
  };
  struct PointEqual
  {
    bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const
    {
      return a.x == b.x && a.y == b.y && a.z == b.z;
    }
  };

private:
  struct Edge
  {
    OdGeVector3d normal;  // of the first face
    int faces = 0;
    bool crease = false;
  };
  std::vector<OdUInt32> placesOf(const OdGePoint3d* vertices, OdInt32 count);
  // False for a face of the same corners as one taken before.
  bool isNewFace(const std::vector<OdUInt32>& place, const OdInt32* corners, OdInt32 count);
  void addFace(const std::vector<OdUInt32>& place, const OdInt32* corners, OdInt32 count, const OdGeVector3d& normal);
  static OdUInt64 key(OdUInt32 a, OdUInt32 b);

  std::unordered_map<OdGePoint3d, OdUInt32, PointHash, PointEqual> m_places;
  std::unordered_map<OdUInt64, Edge> m_edges;
  std::unordered_set<std::string> m_faces;  // each face's sorted corners
  std::unordered_set<OdUInt64> m_claimed;
};

#endif
