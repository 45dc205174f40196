// World draw of the proxies of other programs' items from their kept DXF
// items: multileaders, helices and tables.
#include "OdDbEntityDrawHelpers.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbText.h"
#include "OdDbGeometricEntities.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdGeKnotVector.h"
#include "OdGeNurbCurve3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace OdDbEntityDraw;

namespace
{
const double kTwoPi = 6.28318530717958647692;
}

// ---- proxies of kept DXF items --------------------------------------------------

namespace
{
// Reading a proxy's kept items: numbers, points (x at an item, y and z by
// their codes after it) and the objects references name.
class KeptItems
{
public:
  // Keeps references into the proxy's data, not copies, so a KeptItems must not outlive the data
  // it was made from.
  KeptItems(const OdDbProxyData& d, OdDbDatabase* pDb) : m_items(d.dxfItems), m_d(d), m_pDb(pDb) {}

  size_t size() const { return m_items.size(); }
  int code(size_t i) const { return m_items[i].first; }
  const std::string& value(size_t i) const { return m_items[i].second; }
  bool is(size_t i, int c, const char* v) const { return code(i) == c && value(i) == v; }
  // Text that holds no number reads as 0, and so does one that parses to infinity or NaN, so no
  // such value gets into the geometry or the size tests below.
  double real(size_t i) const
  {
    const double v = std::strtod(value(i).c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
  }
  long integer(size_t i) const { return std::strtol(value(i).c_str(), nullptr, 10); }
  // Looks no further than the two items after x, and a missing y or z stays 0. For x at code 11, y
  // is code 21 and z is code 31; other codes among those two are passed over.
  OdGePoint3d point(size_t i) const
  {
    OdGePoint3d p(real(i), 0.0, 0.0);
    for (size_t k = i + 1; k < size() && k <= i + 2; ++k)
      if (code(k) == code(i) + 10)
        p.y = real(k);
      else if (code(k) == code(i) + 20)
        p.z = real(k);
    return p;
  }
  OdGeVector3d vector(size_t i) const { return point(i).asVector(); }
  // The object a reference item names, null for another item.
  OdDbObjectId reference(size_t i) const
  {
    if (!odDbKeptReferenceKind(code(i)))
      return OdDbObjectId();
    // With a reference list present, the nth reference item belongs to the nth entry, so k counts
    // the reference items before i. If two of them come earlier, k is 2 and the third entry is the
    // answer.
    if (!m_d.dxfReferences.empty())
    {
      size_t k = 0;
      for (size_t j = 0; j < i; ++j)
        k += odDbKeptReferenceKind(code(j)) ? 1 : 0;
      // A list that is too short gives a null id; the handle text below is not tried then.
      return k < m_d.dxfReferences.size() ? m_d.dxfReferences[k] : OdDbObjectId();
    }
    // Without a list, the item's text is taken as a handle and looked up. A zero handle or a
    // missing database gives a null id.
    const OdUInt64 handle = odDbKeptHandle(value(i));
    return handle && m_pDb ? m_pDb->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
  }

private:
  const std::vector<std::pair<int, std::string>>& m_items;
  const OdDbProxyData& m_d;
  OdDbDatabase* m_pDb;
};

// The plane of a drawn part: its x axis along x, its normal n.
OdGeMatrix3d placement(const OdGePoint3d& at, const OdGeVector3d& x, const OdGeVector3d& n, double sx, double sy,
                       double sz)
{
  const OdGeVector3d z = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
  // Takes out of x its part along z, so that the two axes are perpendicular: x = (1, 0, 1) with z
  // = (0, 0, 1) leaves (1, 0, 0).
  OdGeVector3d u = x - z * x.dotProduct(z);
  if (u.isZeroLength())
    u = OdGeVector3d::kXAxis.perpVector();
  u.normalize();
  OdGeMatrix3d m;
  // The second axis is z cross u, which keeps the frame right-handed. The scale factors go into
  // the axis lengths, so a negative one mirrors the part.
  m.setCoordSystem(at, u * sx, z.crossProduct(u) * sy, z * sz);
  return m;
}

// A multileader as its items give it (the context's leaders, their lines,
// last points and doglegs, the text or block), ezdxf's and other programs'
// form: the lines from the first vertex through the last leader point, the
// dogleg along its vector, an arrowhead at each line's start.
void drawKeptMLeader(OdGiWorldDraw* pWd, const KeptItems& k)
{
  // One leader can have several lines, which all end at the same last point and share one dogleg.
  // hasLast tells a given point from the default one.
  struct Leader
  {
    std::vector<OdGePoint3dArray> lines;
    OdGePoint3d last;
    bool hasLast = false;
    OdGeVector3d dogleg;
    double doglegLength = 0.0;
  };
  std::vector<Leader> leaders;
  OdString text;
  bool hasText = false, hasBlock = false;
  OdGePoint3d textAt, blockAt;
  OdGeVector3d textX = OdGeVector3d::kXAxis, normal = OdGeVector3d::kZAxis, blockScale(1, 1, 1);
  // An arrowSize of -1 means that the context has given none; the entity's own size is then used
  // after the loop.
  double textHeight = 0.0, textWidth = 0.0, blockRotation = 0.0, arrowSize = -1.0, entityArrowSize = 0.0;
  OdInt16 attachment = 1;
  OdDbObjectId textStyle, blockId, arrowBlock;
  long leaderType = 1;
  bool dogleg = true;
  // 0 the entity's own items, 1 the context, 2 a leader, 3 a leader line.
  int depth = 0;
  // The entity's own items count only once the context has closed; those ahead of it are skipped.
  bool afterContext = false;
  for (size_t i = 0; i < k.size(); ++i)
  {
    // The nesting tests come before the value reads because codes are reused by level: 304 opens a
    // leader line at depth 2 but is the text at depth 1, and 10 is a line vertex at depth 3 but
    // the last point at depth 2.
    const int c = k.code(i);
    if (c == 300 && k.value(i) == "CONTEXT_DATA{")
      depth = 1;
    else if (c == 302 && depth == 1)
    {
      // Depth 2 is entered only with a leader appended and depth 3 only with a line appended,
      // which is why the back() calls further down always find an element.
      depth = 2;
      leaders.emplace_back();
    }
    else if (c == 304 && depth == 2 && k.value(i) == "LEADER_LINE{")
    {
      depth = 3;
      leaders.back().lines.emplace_back();
    }
    else if (c == 305 && depth == 3)
      depth = 2;
    else if (c == 303 && depth == 2)
      depth = 1;
    else if (c == 301 && depth == 1)
    {
      depth = 0;
      afterContext = true;
    }
    else if (depth == 3 && c == 10)
      leaders.back().lines.back().append(k.point(i));
    else if (depth == 2)
    {
      Leader& l = leaders.back();
      if (c == 10)
      {
        l.last = k.point(i);
        l.hasLast = true;
      }
      else if (c == 11)
        l.dogleg = k.vector(i);
      else if (c == 40)
        l.doglegLength = k.real(i);
    }
    else if (depth == 1)
    {
      switch (c)
      {
      case 41: textHeight = k.real(i); break;
      case 140: arrowSize = k.real(i); break;
      case 290: hasText = k.integer(i) != 0; break;
      case 296: hasBlock = k.integer(i) != 0; break;
      case 304: text = OdString(k.value(i).c_str(), CP_UTF_8); break;
      case 340: textStyle = k.reference(i); break;
      case 11: normal = k.vector(i); break;
      case 12: textAt = k.point(i); break;
      case 13: textX = k.vector(i); break;
      case 43: textWidth = k.real(i); break;
      case 171: attachment = OdInt16(k.integer(i)); break;
      case 341: blockId = k.reference(i); break;
      case 15: blockAt = k.point(i); break;
      case 16: blockScale = k.vector(i); break;
      case 46: blockRotation = k.real(i); break;
      default: break;
      }
    }
    else if (afterContext)
    {
      switch (c)
      {
      case 170: leaderType = k.integer(i); break;
      case 291: dogleg = k.integer(i) != 0; break;
      case 342: arrowBlock = k.reference(i); break;
      case 42: entityArrowSize = k.real(i); break;
      default: break;
      }
    }
  }
  // Only a missing size falls back. A context size of 0 is kept as it is.
  if (arrowSize < 0.0)
    arrowSize = entityArrowSize;
  const OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  if (hasText && !text.isEmpty() && textHeight > 0.0 && OdDbMText::desc())
  {
    // A temporary text object, set up from the items, does the drawing itself through the same
    // world draw.
    OdDbMTextPtr pText = OdDbMText::createObject();
    pText->setContents(text);
    pText->setLocation(textAt);
    pText->setNormal(n);
    pText->setDirection(textX.isZeroLength() ? OdGeVector3d::kXAxis : textX);
    pText->setTextHeight(textHeight);
    if (textWidth > 0.0)
      pText->setWidth(textWidth);
    if (!textStyle.isNull())
      pText->setTextStyle(textStyle);
    // An attachment outside the enum's range is dropped, and the text object keeps the one it was
    // created with.
    if (attachment >= OdDbMText::kTopLeft && attachment <= OdDbMText::kBottomRight)
      pText->setAttachment(static_cast<OdDbMText::AttachmentPoint>(attachment));
    pText->worldDraw(pWd);
  }
  if (hasBlock && blockExists(blockId))
  {
    // The rotation turns the block's x axis about the normal, starting from the normal's
    // perpendicular vector.
    const OdGeVector3d x = OdGeMatrix3d::rotation(blockRotation, n) * n.perpVector();
    drawBlockContents(pWd, blockId, placement(blockAt, x, n, blockScale.x, blockScale.y, blockScale.z));
  }
  // Type 0 has no leader lines. The text or block is already drawn at this point; lines,
  // arrowheads and doglegs are left out.
  if (leaderType == 0)
    return;
  for (const Leader& l : leaders)
  {
    for (const OdGePoint3dArray& vertices : l.lines)
    {
      OdGePoint3dArray pts = vertices;
      if (l.hasLast)
        pts.append(l.last);
      // A line needs two points, and the arrowhead below reads pts[1].
      if (pts.size() < 2)
        continue;
      // Type 2 is drawn as a spline with the points as control points. The degree drops for short
      // lines: three points give degree 2 and 6 knots, five points give degree 3 and 9 knots. Two
      // points are drawn straight.
      if (leaderType == 2 && pts.size() >= 3)
      {
        const int degree = std::min(3, int(pts.size()) - 1);
        pWd->geometry().nurbs(OdGeNurbCurve3d(degree, OdGeKnotVector(int(pts.size()) + degree + 1, degree), pts));
      }
      else
        pWd->geometry().polyline(OdInt32(pts.size()), pts.getPtr(), &n);
      drawArrowhead(pWd, pts[0], pts[1] - pts[0], n, arrowSize, arrowBlock);
    }
    // The dogleg vector gives only the direction, the length comes apart from it: (2, 0, 0) with
    // length 0.5 runs 0.5 along x.
    if (dogleg && l.hasLast && l.doglegLength > 0.0 && !l.dogleg.isZeroLength())
      drawLine(pWd, l.last, l.last + l.dogleg.normal() * l.doglegLength, &n);
  }
}

// A helix as its curve: the spline its items hold (degree, knots, control
// points and weights), else its axis, start point, turns and turn height.
void drawKeptHelix(OdGiWorldDraw* pWd, const KeptItems& k)
{
  int degree = 0;
  OdGeDoubleArray knots, weights;
  OdGePoint3dArray ctrl;
  OdGePoint3d base, start;
  OdGeVector3d axis = OdGeVector3d::kZAxis;
  double turns = 0.0, turnHeight = 0.0;
  // The flag tells the two sections apart, since they share codes: 10 is a control point before
  // the AcDbHelix marker and the axis base after it, 41 a weight before and the number of turns
  // after.
  bool ccw = true, helix = false;
  for (size_t i = 0; i < k.size(); ++i)
  {
    const int c = k.code(i);
    if (c == 100)
      helix = k.value(i) == "AcDbHelix";
    else if (!helix)
    {
      if (c == 71)
        degree = int(k.integer(i));
      else if (c == 40)
        knots.append(k.real(i));
      else if (c == 41)
        weights.append(k.real(i));
      else if (c == 10)
        ctrl.append(k.point(i));
    }
    else if (c == 10)
      base = k.point(i);
    else if (c == 11)
      start = k.point(i);
    else if (c == 12)
      axis = k.vector(i);
    else if (c == 41)
      turns = k.real(i);
    else if (c == 42)
      turnHeight = k.real(i);
    else if (c == 290)
      ccw = k.integer(i) != 0;
  }
  // The spline is used only when its counts agree: degree 3 with 10 control points needs exactly
  // 14 knots. Otherwise the curve is built from the helix values.
  if (degree >= 1 && ctrl.size() > unsigned(degree) && knots.size() == ctrl.size() + unsigned(degree) + 1)
  {
    OdGeNurbCurve3d curve(degree, OdGeKnotVector(knots), ctrl);
    // Weights apply only when there is one for each control point; otherwise the curve stays
    // unweighted.
    if (weights.size() == ctrl.size())
      for (unsigned i = 0; i < ctrl.size(); ++i)
        curve.setWeightAt(int(i), weights[i]);
    pWd->geometry().nurbs(curve);
    return;
  }
  // The upper limit on turns also bounds the point count below, to 640001 at most.
  if (axis.isZeroLength() || !(turns > 0.0) || turns > 1e4)
    return;
  const OdGeVector3d a = axis.normal();
  // The radius vector is the part of start - base across the axis. With base at the origin, axis z
  // and start (5, 0, 2) it is (5, 0, 0), so the curve begins level with the base.
  const OdGeVector3d r = (start - base) - a * (start - base).dotProduct(a);
  // 64 chords a turn and at least 8 in all: 2.5 turns give 160, 0.1 turn gives 8.
  const int n = std::max(8, int(std::ceil(turns * 64.0)));
  OdGePoint3dArray pts;
  pts.reserve(unsigned(n) + 1);
  for (int i = 0; i <= n; ++i)
  {
    // t counts turns, not radians. At t = 0.25 with a turn height of 4, the point has risen by 1
    // and gone a quarter round.
    const double t = turns * i / n;
    pts.append(base + a * (turnHeight * t) + OdGeMatrix3d::rotation((ccw ? 1.0 : -1.0) * kTwoPi * t, a) * r);
  }
  pWd->geometry().polyline(OdInt32(pts.size()), pts.getPtr());
}

// A table as its block shows it, placed as a reference places its block.
void drawKeptTable(OdGiWorldDraw* pWd, const KeptItems& k, OdDbDatabase* pDb)
{
  OdDbObjectId blockId;
  OdString name;
  OdGePoint3d at;
  // Codes 41 to 43 fill scale[0] to scale[2]. An item of 0 is ignored and the factor stays 1, as 0
  // would flatten the block.
  OdGeVector3d x = OdGeVector3d::kXAxis, n = OdGeVector3d::kZAxis, scale(1, 1, 1);
  // Items ahead of the AcDbTable marker describe the block reference (name, position, scale,
  // normal); those after it give the table's block and x direction.
  bool table = false;
  for (size_t i = 0; i < k.size(); ++i)
  {
    const int c = k.code(i);
    if (c == 100)
      table = k.value(i) == "AcDbTable";
    else if (!table && c == 2)
      name = OdString(k.value(i).c_str(), CP_UTF_8);
    else if (!table && c == 10)
      at = k.point(i);
    else if (!table && c >= 41 && c <= 43 && k.real(i) != 0.0)
      scale[unsigned(c - 41)] = k.real(i);
    else if (!table && c == 210)
      n = k.vector(i);
    else if (table && c == 343)
      blockId = k.reference(i);
    else if (table && c == 11)
      x = k.vector(i);
  }
  // The block's name is the second choice, tried only when the reference item leads to no existing
  // block.
  if (!blockExists(blockId) && !name.isEmpty() && pDb)
  {
    OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject().get());
    if (!pBlocks.isNull())
      blockId = pBlocks->getAt(name);
  }
  if (blockExists(blockId))
    drawBlockContents(pWd, blockId, placement(at, x, n, scale.x, scale.y, scale.z));
}
} // namespace

// Picks the drawing routine by the exact original DXF name. Proxies that did not come from DXF,
// and other names, draw nothing; the result is true in each case.
bool OdDbProxyEntity::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdDbProxyData& d = proxyData();
  if (!d.fromDxf)
    return true;
  const KeptItems items(d, database());
  const OdString& kind = d.originalDxfName;
  if (kind == OD_T("MULTILEADER"))
    drawKeptMLeader(pWd, items);
  else if (kind == OD_T("HELIX"))
    drawKeptHelix(pWd, items);
  else if (kind == OD_T("ACAD_TABLE"))
    drawKeptTable(pWd, items, database());
  return true;
}
