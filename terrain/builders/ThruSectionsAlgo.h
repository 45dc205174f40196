#ifndef THRU_SECTIONS_ALGO_H
#define THRU_SECTIONS_ALGO_H

// The bodies of curbs and hedges: an upright rectangular profile (corners
// optionally filleted or chamfered) placed at every path vertex, turned to
// the vertex's mitre and widened to keep the width around the bend, lofted
// through all sections at once or piece by piece. Sharp bends become corner
// joints (the profile swept along a circular bend); an open path may get end
// caps. Each result record keeps what the mesh cache needs for texturing.
#include "TPolyline.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <vector>

struct ThruSectionsResult
{
  // 0 one loft, 1 a loft piece, 2/3 corner joint turning right/left,
  // 4/5 prism cap with filleted/chamfered far edges, 6 half-turn cap.
  TopoDS_Shape shape;
  gp_Pnt startPoint;
  gp_Pnt endPoint;
  gp_Pnt2d centre;
  double radius = 0.0;
  TopoDS_Wire startWire;
  TopoDS_Wire endWire;
  int kind = 0;
};

struct ThruSectionsSection
{
  bool disabled = false;
  bool protectedEnd = false;
  double turn = 0.0;
  double rotation = 0.0;
  double widening = 0.0;
  gp_Pnt position;
  gp_Pnt2d baseStart;
  gp_Pnt2d baseEnd;
  gp_Vec direction;
  TopoDS_Wire wire;
  int kind = 0;  // 0 plain, 1 opens a corner joint, 2 closes it
};

class ThruSectionsAlgo
{
public:
  // The path is rebuilt from the curve at every build; the caller keeps it alive.
  explicit ThruSectionsAlgo(const Geom_BSplineCurve* curve = nullptr);
  explicit ThruSectionsAlgo(const TPolyline& path);
  virtual ~ThruSectionsAlgo();
  ThruSectionsAlgo(const ThruSectionsAlgo&) = delete;
  ThruSectionsAlgo& operator=(const ThruSectionsAlgo&) = delete;

  void resetOptions();
  void setWidth(double width) { m_width = width; }
  void setHeight(double height) { m_height = height; }
  // 1: the body lies right of the path, 2: left of it, other values: centred.
  void setAlignment(int alignment) { m_alignment = alignment; }
  void setPiecewise(bool piecewise) { m_piecewise = piecewise; }
  void setSolid(bool solid) { m_solid = solid; }
  void setCornerJoints(bool on, double threshold)
  {
    m_cornerJoints = on;
    m_cornerJointThreshold = threshold;
  }
  void setCapType(int type) { m_capType = type; }
  void setCapLength(double length) { m_capLength = length; }
  void setCornerType(int index, int type);
  void setCornerParam(int index, double percent);
  void setAllCornerTypes(int type);
  void setAllCornerParams(double percent);

  double width() const { return m_width; }
  double height() const { return m_height; }
  int capType() const { return m_capType; }
  int cornerType(int index) const;
  double cornerParam(int index) const;
  bool isClosed() const;

  // True when at least one loft or joint was made; each failed piece is left
  // out and logged.
  bool build();
  int resultCount() const { return int(m_results.size()); }
  bool getResult(int index, ThruSectionsResult& result) const;
  TopoDS_Face resultStartFace(int index) const;
  TopoDS_Face resultEndFace(int index) const;
  const std::vector<ThruSectionsSection>& sections() const { return m_sections; }

  // The profile at the point, not yet turned, with its base ends.
  virtual TopoDS_Wire makeSection(const gp_Pnt& point, double extraWidth, gp_Pnt2d& baseStart, gp_Pnt2d& baseEnd);
  gp_Vec startDirection() const;
  gp_Vec endDirection() const;
  double pathHeightAt(const gp_Pnt2d& point) const;

  // The other names of the options.
  void setSide(int alignment) { setAlignment(alignment); }
  void setCornerLimit(bool on, double threshold) { setCornerJoints(on, threshold); }
  void setEndCapMode(int type) { setCapType(type); }
  void setEndCapSize(double length) { setCapLength(length); }
  int pieceCount() const { return resultCount(); }

private:
  struct Frame
  {
    double turn = 0.0, rotation = 0.0, widening = 0.0;
    gp_Vec direction;
  };
  Frame sectionFrame(const gp_Pnt& v, const gp_Pnt* p, const gp_Pnt* n) const;
  void addSection(const gp_Pnt& position, const gp_Vec& direction, double widening, double rotation, double turn,
                  bool protectedEnd, int kind, int index);
  bool sectionsCollide(int i, int k, double tolerance) const;
  void insertCornerJoints();
  bool loft(const std::vector<const ThruSectionsSection*>& sections, ThruSectionsResult& result) const;
  bool cornerJoint(const ThruSectionsSection& a, const ThruSectionsSection& b);
  void addCap(const ThruSectionsSection& section, bool atStart);

  const Geom_BSplineCurve* m_curve = nullptr;
  TPolyline m_path;
  std::vector<ThruSectionsResult> m_results;
  std::vector<ThruSectionsSection> m_sections;
  int m_alignment = 1;
  bool m_piecewise = false;
  bool m_solid = true;
  int m_cornerTypes[4] = {0, 0, 0, 0};
  double m_cornerParams[4] = {0, 0, 0, 0};
  int m_capType = 0;
  double m_capLength = 0.0;
  bool m_cornerJoints = false;
  double m_cornerJointThreshold = 0.0;
  double m_width = 0.3;
  double m_height = 1.2;
};

// Foot of the perpendicular from q onto the plan segment a-b, when it lies on it.
bool footOnSegment(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& q, gp_Pnt& foot);

// The first result's shape of a loft along the curve; null when none was made.
bool loftProfileAlongCurve(TopoDS_Shape& result, const Geom_BSplineCurve* curve, int alignment, double width,
                           double height);

#endif
