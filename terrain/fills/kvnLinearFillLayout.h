#ifndef KVN_LINEAR_FILL_LAYOUT_H
#define KVN_LINEAR_FILL_LAYOUT_H

// The positions of one side of a linear fill's path: the item sequence
// repeated along the guide or along its offset, measured by arc length.
// Everything read from the drawing is gathered beforehand, so a side can be
// laid out on any thread; heights are taken afterwards.
#include "kvnFillRecords.h"

#include "OdGeDoubleArray.h"
#include "OdGePoint3dArray.h"

#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>

#include <memory>
#include <vector>

enum LINEARFILL_PATH_POSITION
{
  kPathCenter = 0,
  kPathLeft = 1,
  kPathRight = 2,
  kPathLeftRight = 3
};

QString pathPositionText(int position);

// The guide's NURBS data, owned by whoever lays it out.
struct LinearFillGuide
{
  int degree = 3;
  bool rational = false;
  std::vector<OdGePoint3d> points;
  std::vector<double> knots;
  std::vector<double> weights;
  // Curvature deflection of the offset's wire, in drawing units.
  double deflection = 0.01;
  opencascade::handle<Geom_BSplineCurve> curve() const;
};

// What one side needs of the drawing: each item's block and, for "Bounds"
// items, its footprint width.
struct LinearFillSideItems
{
  FillItemList items;
  std::vector<OdDbObjectId> blocks;
  std::vector<double> footprints;
  bool allResolved() const;
};
LinearFillSideItems gatherLinearFillItems(const FillItemList& items, OdDbDatabase* pDb);

// A curve's speed |C'(u)| within a span as a GeomAdaptor_Curve loaded on the
// span gives it, equal to the bit: the ends from the curve through the
// adaptor, the rest of a polynomial curve from the span's Taylor form, made by
// the calls the adaptor's cache makes and evaluated with the cache's operations
// in their order, without the adaptor's dispatch. One thread at a time.
class SpanSpeed
{
public:
  explicit SpanSpeed(const opencascade::handle<Geom_BSplineCurve>& curve);
  ~SpanSpeed();
  SpanSpeed(const SpanSpeed&) = delete;
  SpanSpeed& operator=(const SpanSpeed&) = delete;
  // Loads the span as the adaptor's Load does, its cache emptied.
  void load(double first, double last);
  double at(double u);

private:
  struct Polynomial;
  opencascade::handle<Geom_BSplineCurve> m_curve;
  GeomAdaptor_Curve m_adaptor;
  double m_first = 0.0, m_last = 0.0;
  std::unique_ptr<Polynomial> m_polynomial;
};

// Arc-length positions on a curve: a running abscissa over a table of span
// lengths; within a span, a finer table of pieces, halved until a Gauss rule
// measures each piece to rounding, each point solved from its piece's
// start. Holds an evaluator: one thread at a time.
class CurveAbscissa
{
public:
  explicit CurveAbscissa(const opencascade::handle<Geom_BSplineCurve>& curve);
  double length() const { return m_length; }
  // The parameter at arc length q from the start; false beyond the end or
  // where the curve gives none.
  bool parameterAt(double q, double& u) const;

private:
  // The pieces' parameters from the span's start to its end and the length up to each.
  struct SpanTable
  {
    bool made = false;
    std::vector<double> at;
    std::vector<double> lengths;
  };
  double speed(double u) const;
  double lengthBetween(double a, double b) const;
  void addPieces(SpanTable& table, double a, double b, double whole, int depth) const;
  const SpanTable& spanTable(size_t span) const;
  bool solveInSpan(size_t span, double local, double& u) const;

  opencascade::handle<Geom_BSplineCurve> m_curve;
  std::vector<double> m_knots;
  std::vector<double> m_cumulative;
  double m_length = 0.0;
  mutable std::vector<SpanTable> m_spans;
  mutable SpanSpeed m_span;
  mutable size_t m_loaded = size_t(-1);
};

// Everything a curve's points are made from, to tell two curves of the same data.
std::vector<double> fillCurveKey(const opencascade::handle<Geom_BSplineCurve>& curve);

// The side's curve: the guide itself (side 0, or d <= 0.01) or its offset
// by +d (side 1) or -d (other sides); the guide when the offset fails.
opencascade::handle<Geom_BSplineCurve> linearFillSideCurve(const LinearFillGuide& guide, double d, int side);
// Repetitions of the item sequence along a curve of that length; 0 when
// the spacings add up to nothing.
double linearFillRepetitions(double length, const FillItemList& items);

enum class LinearSideResult
{
  kPlaced,
  kTooLarge
};
// Appends the placements of one side; their Z is the curve's height.
LinearSideResult placeAlongSide(const opencascade::handle<Geom_BSplineCurve>& curve, const LinearFillSideItems& side,
                                FillPlacementList& out);

#endif
