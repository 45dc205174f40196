#ifndef C_WALL_BUILDER_H
#define C_WALL_BUILDER_H

// The solids of a garden wall along its spine: per knot span a body piece and
// a coping piece on top (swept in curved mode, lofted through sections in
// segmented mode), a corner pillar with its coping where two spans meet at an
// angle, the coping piece mitred at the corners when its shape is asked for, the faces sorted into the texture
// groups of a body and a coping texture manager, and six quantities.
//
// Sections lie in a frame whose X is the spine tangent, Y points to the wall's
// side and Z up: body (0,0,0) (0,W,0) (0,W,H) (0,0,H); coping widened by the
// overhang and raised by H. Face groups: 0 ends, 1 top, 2 spine side, 3 bottom,
// 4 offset side.
#include <Geom_BSplineCurve.hxx>
#include <Geom_Curve.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include <memory>
#include <utility>
#include <vector>

class OdDbDatabase;
class kvnOCTextureManager;
class kvnTexturedFaces;

enum WallPieceType
{
  kWallPieceBody = 1,
  kWallPiecePillar = 2,
  kWallPiecePillarCoping = 3,
  kWallPieceCoping = 4
};

struct WallPiece
{
  TopoDS_Shape shape;
  int type = 0;
  gp_Pnt start, end;
  double length = 0.0;
  bool flag = false;
  // Half-spaces the shape is still to be cut by when first asked for (the
  // meshes and quantities take the faces before the cut).
  TopoDS_Shape cutBehind, cutAhead;
};

struct WallHeightSegment
{
  static constexpr double kUnset = 1e100;
  double x = kUnset, p0 = kUnset, p1 = kUnset, h0 = 0.0, h1 = 0.0, override = kUnset;

  void reset() { *this = WallHeightSegment(); }
  bool isValid() const { return p0 < kUnset && p1 < kUnset; }
  bool hasOverride() const { return override < kUnset; }
};

class CWallBuilder
{
public:
  CWallBuilder();
  ~CWallBuilder();
  CWallBuilder(const CWallBuilder&) = delete;
  CWallBuilder& operator=(const CWallBuilder&) = delete;

  void setParameters(double width, double height, double copingHeight, double copingOverhang);
  void setSide(bool right) { m_side = right; }
  void setSteppedMode(int mode) { m_steppedMode = mode; }
  void setCurvedMode(bool curved) { m_curved = curved; }
  void prepare(const opencascade::handle<Geom_BSplineCurve>& spine);
  void setPointHeight(int k, double height);
  void build(const opencascade::handle<Geom_BSplineCurve>& spine, OdDbDatabase* pDb);

  int pieceCount() const;
  // 1-based; outside 1..count nothing, no change, type 0.
  TopoDS_Shape pieceShape(int k) const;
  void replacePieceShape(int k, const TopoDS_Shape& shape);
  int pieceType(int k) const;
  void textureManagers(std::shared_ptr<kvnOCTextureManager>& body, std::shared_ptr<kvnOCTextureManager>& coping) const;

  double lengthOnTerrain() const { return m_lengthOnTerrain; }
  double copingLength() const { return m_copingLength; }
  double internalSurface() const { return m_internalSurface; }
  double externalSurface() const { return m_externalSurface; }
  double volume() const { return m_volume; }
  double pillarVolume() const { return m_pillarVolume; }

  bool hasCoping() const { return m_hasCoping; }
  const std::vector<std::pair<double, double>>& heightTable() const { return m_heights; }
  // The height of the span's section at parameter u (the current segment).
  double heightAt(const opencascade::handle<Geom_Curve>& curve, double u);
  void lookupHeightSegment(double x);
  const WallHeightSegment& heightSegment() const { return m_segment; }
  // Sections placed so far (each kept one counts), for the tests of the layout.
  int sectionCount() const { return m_sectionCount; }

  // Corner pillar between the end of a span and the start of the next.
  void buildPillar(gp_Pnt p1, gp_Pnt p2, gp_Pnt c, gp_Pnt q2, gp_Pnt q1, gp_Pnt s, double height, bool side,
                   bool turn, double u0);
  static int classifyPillarFace(const TopoDS_Edge& a, const TopoDS_Edge& b, const TopoDS_Edge& alongNext,
                                const TopoDS_Edge& alongThis, const TopoDS_Face& face, int sectionGroup,
                                int outerGroup, bool& containsNext);
  void mapPillarCap(const TopoDS_Face& face, const std::shared_ptr<kvnTexturedFaces>& faces, const gp_Pnt& p,
                    const gp_Pnt& q, const gp_Pnt& r, const gp_Pnt& s, int mode, double u0, bool flip) const;
  static TopoDS_Wire fixFootprintWire(const TopoDS_Wire& wire);

private:
  double wrap(double u) const;
  bool placeSection(const opencascade::handle<Geom_Curve>& curve, double u, double delta, bool checkDuplicate,
                    bool noLoft);
  void placeSectionsBetween(const opencascade::handle<Geom_Curve>& curve, double a, double b, double step);
  void startPiece(const opencascade::handle<Geom_BSplineCurve>& spine, double a, double b);
  void buildSpan(const opencascade::handle<Geom_BSplineCurve>& spine, const opencascade::handle<Geom_Curve>& curve,
                 const opencascade::handle<Geom_Curve>& next, const gp_Pnt& s, bool turnStart, bool turnEnd,
                 const gp_Pnt& c0, const gp_Pnt& c1, bool joint, bool previousJoint);
  // The span's arc between first and last as the sweep follows it.
  static opencascade::handle<Geom_Curve> sweepPath(const opencascade::handle<Geom_Curve>& curve, double first,
                                                   double last);
  void sweepSpan(const opencascade::handle<Geom_Curve>& trimmed, const TopoDS_Wire& a, const TopoDS_Wire& b,
                 bool coping);
  void finishLofts();
  void addPiece(const TopoDS_Shape& shape, int type);
  void makeSections(double height);
  void pillarPrism(const gp_Pnt pts[4], const TopoDS_Edge* sectionEdges[2], int nextEdge, int thisEdge,
                   double height, int type, int outerGroup, const gp_Pnt capPts[4], int capMode, double u0);

  mutable std::vector<WallPiece> m_pieces;
  std::vector<std::pair<double, double>> m_heights;
  WallHeightSegment m_segment;
  std::unique_ptr<BRepOffsetAPI_ThruSections> m_bodyLoft, m_copingLoft;
  std::shared_ptr<kvnOCTextureManager> m_bodyTextures, m_copingTextures;
  WallPiece m_current;
  TopoDS_Wire m_bodySection, m_copingSection, m_previousSection;
  bool m_curved = true, m_hasCoping = true, m_side = false, m_verticesRecorded = false, m_recordVertices = false;
  double m_first = 0.0, m_last = 1.0, m_step = 0.1, m_delta = 0.00001, m_widthParam = 1.0, m_defaultHeight = 3.0;
  double m_W = 1.0, m_H = 3.0, m_overhang = 0.0, m_copingHeight = 0.1, m_angle = 0.0;
  gp_Pnt m_recorded[2];
  int m_steppedMode = 0;
  double m_spanFirst = 0.0, m_spanLast = 0.0, m_spanIndex = 0.0, m_nextSpanIndex = 0.0;
  double m_pillarVolume = 0.0, m_lengthOnTerrain = 0.0, m_copingLength = 0.0, m_internalSurface = 0.0,
         m_externalSurface = 0.0, m_volume = 0.0;
  int m_sectionCount = 0;
};

#endif
