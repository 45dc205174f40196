#ifndef KVN_HL_DRAWABLES_H
#define KVN_HL_DRAWABLES_H

// The transient previews of the help-line commands: lists of lines and arcs
// drawn in the preview linetype, and the rectangle preview with its corner
// calculation. Never part of a drawing.
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiDrawable.h"
#include "OdResult.h"
#include "OdSmartPtr.h"

#include <memory>
#include <vector>

namespace HL {

// The line and arc records of a preview and their drawing, shared by the
// help-line and the polyline previews.
class PreviewRecords
{
public:
  // kind: 0 unbounded line through both points, 1 ray, any other value a segment.
  struct Line
  {
    OdGePoint3d start, end;
    OdUInt16 colorIndex = 252;
    OdInt32 kind = 2;
  };
  // Angles in radians from the first axis towards the second.
  struct Arc
  {
    OdGePoint3d centre;
    double radius = 0.0;
    OdGeVector3d xAxis, yAxis;
    double startAngle = 0.0, endAngle = 0.0;
    OdUInt16 colorIndex = 252;
  };

  // Shortens or lengthens the list; new records lie at the origin in colour 252.
  void setLineCount(unsigned count) { m_lines.resize(count); }
  unsigned lineCount() const { return unsigned(m_lines.size()); }
  // Out-of-range indices are ignored; the colour and kind stay.
  void setLine(unsigned i, const OdGePoint3d& start, const OdGePoint3d& end);
  void setLineColor(unsigned i, OdUInt16 colorIndex);
  const Line& line(unsigned i) const { return m_lines[i]; }
  void setArcCount(unsigned count) { m_arcs.resize(count); }
  unsigned arcCount() const { return unsigned(m_arcs.size()); }
  void setArc(unsigned i, const OdGePoint3d& centre, double radius, const OdGeVector3d& xAxis,
              const OdGeVector3d& yAxis, double startAngle, double endAngle, OdUInt16 colorIndex);
  const Arc& arc(unsigned i) const { return m_arcs[i]; }

  // The box of the lines' points (arcs do not count); eInvalidExtents without lines.
  OdResult getGeomExtents(OdGeExtents3d& extents) const;

protected:
  // Each record in its colour; lines shorter and arcs smaller than 0.0001
  // are left out. A line kind given here stands for every line's own.
  void drawRecords(OdGiWorldDraw* pWd, const OdInt32* lineKind) const;

private:
  std::vector<Line> m_lines;
  std::vector<Arc> m_arcs;
};

class kvnHLDrawableBase : public OdGiDrawableImpl<OdGiDrawable>, public PreviewRecords
{
public:
  ODRX_DECLARE_MEMBERS(kvnHLDrawableBase);

  // 0 unbounded lines, 1 rays, any other value segments.
  void setLineMode(OdInt32 mode) { m_lineMode = mode; }
  OdInt32 lineMode() const { return m_lineMode; }
  void setLinetype(OdDbStub* linetype) { m_linetype = linetype; }
  OdDbStub* linetype() const { return m_linetype; }
  void setLinetypeScale(double scale) { m_linetypeScale = scale; }
  double linetypeScale() const { return m_linetypeScale; }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x102; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  OdDbStub* m_linetype = nullptr;
  double m_linetypeScale = 1.0;
  OdInt32 m_lineMode = 0;
};

// The concrete form the drawable managers create.
class kvnHLLinearSetDrawableBase : public kvnHLDrawableBase
{
public:
  ODRX_DECLARE_MEMBERS(kvnHLLinearSetDrawableBase);
  static OdSmartPtr<kvnHLLinearSetDrawableBase> create();
};
typedef OdSmartPtr<kvnHLLinearSetDrawableBase> kvnHLLinearSetDrawableBasePtr;

// The run-time class "kvnHLLinearDrawableBase": registered, never made.
class kvnHLLinearDrawableBase : public kvnHLDrawableBase
{
public:
  ODRX_DECLARE_MEMBERS(kvnHLLinearDrawableBase);
};

} // namespace HL

// The far corners d and e of the rectangle on the side ab that reaches c.
class IRectCalculator
{
public:
  virtual ~IRectCalculator() = default;
  virtual bool calculate(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& d,
                         OdGePoint3d& e) const = 0;
};

namespace HL {
class RectCalculator : public IRectCalculator
{
public:
  bool calculate(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& d,
                 OdGePoint3d& e) const override;
};
} // namespace HL

// The rectangle preview: the side A-B and, when the calculator finds them,
// the sides to the corners that reach the moving point C.
class kvnRectDrawableBase : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  ODRX_DECLARE_MEMBERS(kvnRectDrawableBase);
  static OdSmartPtr<kvnRectDrawableBase> create(const OdGePoint3d& a, const OdGePoint3d& b,
                                                std::unique_ptr<IRectCalculator> calculator);

  void setThirdPoint(const OdGePoint3d& c) { m_c = c; }
  OdResult getGeomExtents(OdGeExtents3d& extents) const;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x102; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  OdGePoint3d m_a, m_b, m_c;
  std::unique_ptr<IRectCalculator> m_calculator;
};
typedef OdSmartPtr<kvnRectDrawableBase> kvnRectDrawableBasePtr;

// Where a stretch tracker takes its drawables from and sends its point.
class IStretchDrawableSource
{
public:
  virtual ~IStretchDrawableSource() = default;
  virtual std::vector<OdSmartPtr<OdGiDrawable>> drawables() const = 0;
  virtual void setPoint(const OdGePoint3d& point) = 0;
};

namespace HL {
class RectDrawableSource : public IStretchDrawableSource
{
public:
  explicit RectDrawableSource(kvnRectDrawableBasePtr preview);
  std::vector<OdSmartPtr<OdGiDrawable>> drawables() const override { return m_drawables; }
  void setPoint(const OdGePoint3d& point) override;

private:
  kvnRectDrawableBase* m_preview;
  std::vector<OdSmartPtr<OdGiDrawable>> m_drawables;
};
} // namespace HL

#endif
