#include "kvnLawnRollSheet.h"

#include "kvnEntityMeasures.h"
#include "kvnLawnReport.h"
#include "kvnShapeBoundaryCurves.h"

#include "OdDbPolyline.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace
{
const OdInt32 kAbove = 1, kMiddle = 17, kBelow = 33;

OdCmColor red()
{
  OdCmColor color;
  color.setRGB(255, 0, 0);
  return color;
}
} // namespace

kvnLawnRollSheet::kvnLawnRollSheet(std::vector<kvnOcFaceItem> items, OdDbDatabase* database, const Settings& settings)
  : m_items(std::move(items)), m_database(database), m_settings(settings)
{
  if (m_settings.rowsPerColumn < 1)
    m_settings.rowsPerColumn = 1;
  if (!(m_settings.scale > 0.0) || m_settings.scale > 1.0)
    m_settings.scale = 1.0;
}

OdString kvnLawnRollSheet::pieceLabel(const kvnOcFaceItem& item) const
{
  OdString text;
  text.format(OD_T("%ls%u"), item.name.c_str(), unsigned(item.number));
  return text;
}

void kvnLawnRollSheet::addLabel(const OdString& text, const OdGePoint3d& position, const OdGeVector3d& direction,
                                OdInt32 flag, OdInt32 alignment)
{
  kvnDbLawn::Label label;
  label.text = text;
  label.position = position;
  label.direction = direction;
  label.normal = OdGeVector3d::kZAxis;
  label.flag = flag;
  label.alignment = alignment;
  m_labels.append(label);
}

void kvnLawnRollSheet::labelPieces()
{
  for (const kvnOcFaceItem& item : m_items)
  {
    OdGePoint3d centre = item.centre();
    centre.transformBy(m_settings.drawingMatrix);
    addLabel(pieceLabel(item), centre, OdGeVector3d::kXAxis, 0, kMiddle);
  }
}

double kvnLawnRollSheet::rowPitch() const
{
  const double k = m_settings.scale, width = k * m_settings.rollWidth, ts = m_settings.textSize;
  if (k >= 1.0)
    return width + m_settings.rowSpacing;
  // A smaller sheet keeps room for the texts under one roll and above the next.
  return width + std::max(k * m_settings.rowSpacing, 3.5 * ts + 0.2 * width);
}

OdGeExtents3d kvnLawnRollSheet::rollRect() const
{
  const OdInt32 column = m_rollCount / m_settings.rowsPerColumn, row = m_rollCount % m_settings.rowsPerColumn;
  const OdGePoint3d& o = m_settings.origin;
  const double k = m_settings.scale;
  const double minX = o.x + column * k * (m_settings.rollLength + m_settings.rollWidth);
  const double minY = o.y - k * m_settings.rollWidth - row * rowPitch();
  return OdGeExtents3d(OdGePoint3d(minX, minY, o.z),
                       OdGePoint3d(minX + k * m_settings.rollLength, minY + k * m_settings.rollWidth, o.z));
}

OdGeExtents3d kvnLawnRollSheet::sheetExtents(OdInt32 rolls) const
{
  const OdGePoint3d& o = m_settings.origin;
  if (rolls < 1)
    return OdGeExtents3d(o, o);
  const double k = m_settings.scale, length = k * m_settings.rollLength, width = k * m_settings.rollWidth;
  const double ts = m_settings.textSize;
  const OdInt32 columns = (rolls - 1) / m_settings.rowsPerColumn + 1, rows = std::min(rolls, m_settings.rowsPerColumn);
  // The used length above the first roll, the roll numbers to the right, the measures under the last.
  const double right = o.x + (columns - 1) * k * (m_settings.rollLength + m_settings.rollWidth) + length + width / 3.0 + ts;
  const double top = o.y + 0.2 * width + 1.2 * ts;
  const double bottom = o.y - width - (rows - 1) * rowPitch() - 2.3 * ts;
  return OdGeExtents3d(OdGePoint3d(o.x, bottom, o.z), OdGePoint3d(right, top, o.z));
}

OdSmartPtr<OdDbCurve> kvnLawnRollSheet::rollOutline(const OdGeExtents3d& rect) const
{
  OdRxObjectPtr object = OdDbPolyline::desc() ? OdDbPolyline::desc()->create() : OdRxObjectPtr();
  if (object.isNull())
    throw OdError(OD_T("OdDbOdDbPolylineis not loaded"));
  OdDbPolylinePtr polyline = OdDbPolyline::cast(object);
  if (polyline.isNull())
    throw OdError(eNotThatKindOfClass);
  if (m_database)
    polyline->setDatabaseDefaults(m_database);
  const double a = rect.minPoint().x, c = rect.minPoint().y, b = rect.maxPoint().x, d = rect.maxPoint().y;
  const OdGePoint2d corners[] = {{a, c}, {a, d}, {b, d}, {b, c}, {a, c}};
  for (unsigned i = 0; i < 5; ++i)
    polyline->addVertexAt(i, corners[i]);
  polyline->setElevation(rect.minPoint().z);
  return OdSmartPtr<OdDbCurve>(polyline.get());
}

void kvnLawnRollSheet::mergeInterval(Intervals& list, double from, double to)
{
  if (from > to)
    std::swap(from, to);
  Intervals merged;
  merged.reserve(list.size() + 1);
  bool placed = false;
  for (const std::pair<double, double>& interval : list)
  {
    if (interval.second < from)
      merged.push_back(interval);
    else if (interval.first > to)
    {
      if (!placed)
      {
        merged.emplace_back(from, to);
        placed = true;
      }
      merged.push_back(interval);
    }
    else
    {
      from = std::min(from, interval.first);
      to = std::max(to, interval.second);
    }
  }
  if (!placed)
    merged.emplace_back(from, to);
  list.swap(merged);
}

kvnLawnRollSheet::Intervals kvnLawnRollSheet::uncoveredGaps(const Intervals& covered, double a, double b,
                                                           const std::vector<double>& cuts)
{
  Intervals gaps;
  auto emitGap = [&](double from, double to) {
    for (double cut : cuts)
      if (cut > from && cut < to)
      {
        gaps.emplace_back(from, cut);
        from = cut;
      }
    if (to > from)
      gaps.emplace_back(from, to);
  };
  double x = a;
  for (const std::pair<double, double>& interval : covered)
  {
    if (x >= b)
      break;
    if (interval.second < x)
      continue;
    if (interval.first > x)
      emitGap(x, std::min(interval.first, b));
    x = interval.second;
  }
  if (x < b)
    emitGap(x, b);
  return gaps;
}

void kvnLawnRollSheet::drawRoll(const std::vector<uint64_t>& indices)
{
  const OdGeExtents3d rect = rollRect();
  const double a = rect.minPoint().x, c = rect.minPoint().y, b = rect.maxPoint().x, d = rect.maxPoint().y;
  const double h = rect.minPoint().z;
  const double extra = m_settings.extraLength, textSize = m_settings.textSize, k = m_settings.scale;
  m_rollRecords.emplace_back();
  kvnDbLawn::Roll& record = m_rollRecords.back();
  double used = 0.0, lastCut = 0.0;
  std::vector<double> cuts;
  Intervals lower, upper;
  for (size_t n = 0; n < indices.size(); ++n)
  {
    if (indices[n] >= m_items.size())
      continue;
    kvnOcFaceItem& p = m_items[indices[n]];
    const double need = p.width() + 2.0 * extra;
    m_piecesPerimeter += ocShapeLength(p.face);
    const OdGePoint3d place(a + k * (used + extra), c, h);
    OdGeMatrix3d move = OdGeMatrix3d::translation(
      OdGeVector3d(place.x - p.boundsMin.x, place.y - p.boundsMin.y, place.z - p.boundsMin.z));
    if (k != 1.0)
      move = OdGeMatrix3d::scaling(k, place) * move;
    p.transform(move);
    if (!p.face.IsNull() && p.face.ShapeType() == TopAbs_FACE)
      m_faces.push_back(TopoDS::Face(p.face));
    const double newUsed = used + need;
    const double cutX = a + k * newUsed;
    kvnDbLawn::Segment cut;
    cut.start = OdGePoint3d(cutX, c, h);
    cut.end = OdGePoint3d(cutX, d, h);
    cut.color = red();
    cut.linetype = 1;
    m_cutLines.push_back(cut);
    const OdString label = pieceLabel(p);
    addLabel(label + OD_T(": ") + formatDistance(m_database, newUsed - lastCut),
             OdGePoint3d(k * ((newUsed - lastCut) / 2.0 + lastCut) + a, c - 1.15 * textSize, h), OdGeVector3d::kXAxis,
             1, kBelow);
    cuts.insert(std::upper_bound(cuts.begin(), cuts.end(), cutX), cutX);
    if (n + 1 == indices.size())
    {
      const double rest = m_settings.rollLength - newUsed;
      addLabel(formatDistance(m_database, rest), OdGePoint3d(k * (rest / 2.0 + newUsed) + a, c - 1.15 * textSize, h),
               OdGeVector3d::kXAxis, 1, kBelow);
    }
    lastCut = newUsed;
    addLabel(label, p.centre(), OdGeVector3d::kXAxis, 0, kMiddle);
    record.pieces.emplace_back(label, need);
    p.wires.clear();
    p.buildEdgeWires();
    for (size_t w = 0; w < p.wires.size(); ++w)
    {
      OdDbEntityPtr entity = faceItemWireCurve(p, w, m_database);
      if (entity.isNull())
        continue;
      std::vector<kvnMeasureSegment> segments;
      entityMeasureSegments(entity, segments);
      m_entities.append(entity);
      for (const kvnMeasureSegment& s : segments)
      {
        OdGeVector3d direction = s.end - s.start;
        if (s.start.isEqualTo(s.end) && !s.middle.isEqualTo(s.start))
          direction = 2.0 * (s.middle - s.start);
        direction.z = 0.0;
        if (direction.length() <= 1e-12)
          continue;
        const OdGeVector3d unit = direction.normal();
        const OdGeVector3d chord = s.end - s.start;
        const double off = chord.length() > 1e-12
                             ? std::fabs((s.middle - s.start).crossProduct(chord.normal()).length())
                             : (s.middle - s.start).length();
        if (std::fabs(unit.y) <= 0.001 && off <= 0.001)
        {
          if (std::fabs(s.start.y - c) < 0.1)
            mergeInterval(lower, std::min(s.start.x, s.end.x), std::max(s.start.x, s.end.x));
          else if (std::fabs(s.start.y - d) < 0.1)
            mergeInterval(upper, std::min(s.start.x, s.end.x), std::max(s.start.x, s.end.x));
        }
        addLabel(formatDistance(m_database, s.length / k), s.middle, direction, 1, s.clockwise ? kBelow : kAbove);
      }
    }
    used = newUsed;
  }
  record.usedLength = used;
  const double minimum = std::fabs(m_settings.gapLabelMinimum);
  for (const std::pair<double, double>& gap : uncoveredGaps(upper, a, b, cuts))
    if (std::fabs(gap.second - gap.first) / k > minimum)
      addLabel(formatDistance(m_database, (gap.second - gap.first) / k),
               OdGePoint3d((gap.first + gap.second) / 2.0, d, 0.0), OdGeVector3d::kXAxis, 1, kBelow);
  for (const std::pair<double, double>& gap : uncoveredGaps(lower, a, b, cuts))
    if (std::fabs(gap.second - gap.first) / k > minimum)
      addLabel(formatDistance(m_database, (gap.second - gap.first) / k),
               OdGePoint3d((gap.first + gap.second) / 2.0, c, 0.0), OdGeVector3d::kXAxis, 1, kAbove);
  m_entities.append(OdDbEntityPtr(rollOutline(rect).get()));
  addLabel(OdString(OD_T("Used length = ")) + formatDistance(m_database, used),
           OdGePoint3d(a + (b - a) / 2.0, d + 0.2 * (d - c), 0.0), OdGeVector3d::kXAxis, 1, kAbove);
  OdString number;
  number.format(OD_T("%u"), unsigned(m_rollCount + 1));
  addLabel(number, OdGePoint3d(b + (d - c) / 3.0, (c + d) / 2.0, h), OdGeVector3d::kXAxis, 0, kMiddle);
  ++m_rollCount;
}

bool kvnLawnRollSheet::build(const std::vector<std::vector<uint64_t>>& rollAssignment,
                             OdArray<OdDbEntityPtr>& entities, std::vector<TopoDS_Face>& faces,
                             OdArray<kvnDbLawn::Label>& labels, std::list<kvnDbLawn::Segment>& cutLines,
                             Results& results)
{
  m_labels = labels;
  m_cutLines.clear();
  labelPieces();
  for (const std::vector<uint64_t>& roll : rollAssignment)
    drawRoll(roll);
  entities = std::move(m_entities);
  faces = std::move(m_faces);
  labels = std::move(m_labels);
  cutLines = std::move(m_cutLines);
  results.countRolls = m_rollCount;
  results.piecesPerimeter = m_piecesPerimeter;
  results.rolls = std::move(m_rollRecords);
  return true;
}
