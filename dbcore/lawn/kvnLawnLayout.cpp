// The lawn's layout: the contour as an Open CASCADE face, cut into pieces
// that fit on a roll, packed into rolls and drawn on the roll sheet.
#include "kvnDbLawn.h"

#include "IkvnConsole.h"
#include "kvnEntityMeasures.h"
#include "kvnLawnReport.h"
#include "kvnLawnPlacement.h"
#include "kvnLawnRollSheet.h"
#include "kvnOCTools.h"
#include "kvnOcLayouts.h"
#include "kvnRollPacker.h"
#include "kvnShapeBoundaryCurves.h"

#include "OdDbBlockTableRecord.h"
#include "OdError.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <TopoDS.hxx>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
const double kPi = 3.14159265358979323846;

// A face Open CASCADE accepts: planar, with a wire that does not cross itself.
bool usableLawnFace(const TopoDS_Face& face)
{
  if (face.IsNull())
    return false;
  opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(face);
  if (surface.IsNull() || !GeomLib_IsPlanarSurface(surface, 1e-6).IsPlanar())
    return false;
  BRepCheck_Analyzer check(face);
  return check.IsValid() == Standard_True;
}
// What a contour's layout is made from, compared exactly: the face's bytes
// (geometry and topology) and the numbers the layout takes.
std::string layoutKey(const TopoDS_Face& face, const std::vector<double>& numbers)
{
  std::string key = ocShapeBytes(face);
  const size_t at = key.size();
  key.resize(at + numbers.size() * sizeof(double));
  if (!numbers.empty())
    std::memcpy(&key[at], numbers.data(), numbers.size() * sizeof(double));
  return key;
}
} // namespace

// One contour's pieces (and for the bands their rolls) as the layout last
// made them: a layout asked again for the same face and settings (a refresh,
// an undo, a change of the labels' look) takes them without cutting again.
struct kvnDbLawn::KeptLayouts
{
  struct Kept
  {
    std::string key;
    std::vector<kvnOcFaceItem> items;
    std::vector<std::vector<int64_t>> bands;
  };
  std::vector<Kept> contours;

  // The kept pieces of the contour for that key; false when there are none.
  bool take(size_t contour, const std::string& key, std::vector<kvnOcFaceItem>& items,
            std::vector<std::vector<int64_t>>* bands = nullptr) const
  {
    if (contour >= contours.size() || contours[contour].key.empty() || contours[contour].key != key)
      return false;
    items = ownFaces(contours[contour].items);
    if (bands)
      *bands = contours[contour].bands;
    return true;
  }
  void keep(size_t contour, std::string key, const std::vector<kvnOcFaceItem>& items,
            const std::vector<std::vector<int64_t>>& bands = {})
  {
    if (contour >= contours.size())
      contours.resize(contour + 1);
    contours[contour].key = std::move(key);
    contours[contour].items = ownFaces(items);
    contours[contour].bands = bands;
  }
  // The items on faces of their own, as the cut makes them: the results share
  // their faces, and a mesh made on one (the hatch's, the view's) would move
  // its bounds. The wires go; every use of a piece transforms it first.
  static std::vector<kvnOcFaceItem> ownFaces(const std::vector<kvnOcFaceItem>& items)
  {
    std::vector<kvnOcFaceItem> copies = items;
    for (kvnOcFaceItem& item : copies)
    {
      if (!item.face.IsNull())
        item.face = BRepBuilderAPI_Copy(item.face, Standard_False, Standard_False).Shape();
      item.wires.clear();
    }
    return copies;
  }
  void forget(size_t contour)
  {
    if (contour < contours.size())
      contours[contour] = Kept();
  }
};

kvnDbLawn::KeptLayouts& kvnDbLawn::keptLayouts()
{
  if (!m_keptLayouts)
    m_keptLayouts = std::make_shared<KeptLayouts>();
  return *m_keptLayouts;
}

namespace
{
// The scale and origin of a contour's roll sheet of that many rolls: no
// larger than the contour, beside it where it meets nothing of the space
// (sheets placed before count) and lies inside the ground. Answers the
// contour's surroundings with the sheet, where the tables go next.
kvnLawnPlacement placeSheet(const kvnDbLawn* lawn, const OdGeExtents3d& contourBox, OdInt32 rolls,
                            const std::shared_ptr<const kvnLawnPlacement::Space>& space,
                            std::vector<OdGeExtents3d>& sheetsPlaced,
                            kvnLawnRollSheet::Settings& sheet, double& gap, OdGeExtents3d& chosen)
{
  const double length = lawn->getLength(), width = lawn->getWidth(), spacing = lawn->getDistanceBetweenRoll();
  const OdGePoint2d offset = lawn->getOffset();
  // Drawn no longer and no taller than the contour: the texts keep their size and tell true lengths,
  // a roll wide enough for the three rows of texts a piece has in it.
  double k = 1.0;
  if (rolls > 0 && contourBox.isValidExtents())
  {
    const OdInt32 perColumn = std::max<OdInt32>(1, lawn->getCountRollsInColumn());
    const OdInt32 columns = (rolls - 1) / perColumn + 1, rows = std::min(rolls, perColumn);
    const double across = contourBox.maxPoint().x - contourBox.minPoint().x;
    const double down = contourBox.maxPoint().y - contourBox.minPoint().y;
    const double sheetAcross = columns * (length + width), sheetDown = rows * (width + spacing);
    if (sheetAcross > 0.0 && across > 0.0)
      k = std::min(k, across / sheetAcross);
    if (sheetDown > 0.0 && down > 0.0)
      k = std::min(k, down / sheetDown);
    if (width > 0.0)
      k = std::max(k, std::min(1.0, 3.5 * sheet.textSize / width));
  }
  sheet.scale = k;
  // The offset from the contour's upper right corner, scaled with the sheet; the other sides the same gap away.
  sheet.origin = OdGePoint3d(contourBox.maxPoint().x + k * offset.x, contourBox.maxPoint().y + k * offset.y, 0.0);
  gap = k * std::max(std::fabs(offset.x), std::fabs(offset.y));
  const OdGeExtents3d drawn = kvnLawnRollSheet({}, nullptr, sheet).sheetExtents(rolls);
  kvnLawnPlacement surroundings = kvnLawnPlacement::around(space, contourBox);
  for (const OdGeExtents3d& placed : sheetsPlaced)
    surroundings.addObstacle(placed);
  chosen = surroundings.choose(
    {drawn, surroundings.beside(drawn, kvnLawnPlacement::kLeft, gap),
     surroundings.beside(drawn, kvnLawnPlacement::kAbove, gap),
     surroundings.beside(drawn, kvnLawnPlacement::kBelow, gap)});
  sheet.origin += chosen.minPoint() - drawn.minPoint();
  sheetsPlaced.push_back(chosen);
  surroundings.addObstacle(chosen);
  return surroundings;
}

} // namespace

QString kvnDbLawn::invalidContourText()
{
  return QCoreApplication::translate("kvnDbLawn",
                                     "The selected shape is not valid.\nPlease check the Z values: they must be equal.\n"
                                     "Please check that the shape is closed.\nThe shape must not have intersecting edges.");
}

bool kvnDbLawn::updateResultsCL()
{
  assertReadEnabled();
  return true;
}

bool kvnDbLawn::updateResultsOC()
{
  assertWriteEnabled();
  m_layoutDatabase = database();
  getTextStyle();
  ensureLoadLinetypes();
  m_labels.clear();
  resultFaces().clear();
  TablePlace tables;
  if (!layOut(m_algId == 0, tables))
    return false;
  updateTables(&tables);
  return true;
}

void kvnDbLawn::reportInvalidContour()
{
  // The layout also runs while reading, undoing and from scripts: the
  // warning goes to the status text and the console, never into a box.
  const QString text = invalidContourText();
  setLastReport(OdString::fromQString(text));
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(QCoreApplication::translate("kvnDbLawn", "Warning") + QStringLiteral(": ")
                                             + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))),
                       0);
}

bool kvnDbLawn::lawnFaceOf(OdUInt64 index, const OdGeMatrix3d& rotation, TopoDS_Face& face, OdGeExtents3d& contourBox,
                           OdGeExtents3d& rotatedBox, OdGePoint3dArray& candidates)
{
  OdDbEntityPtr source = sourceEntityAt(index);
  if (source.isNull())
    return false;
  OdDbEntityPtr clone = OdDbEntity::cast(source->clone());
  if (clone.isNull())
    throw OdError(eNotThatKindOfClass);
  face.Nullify();
  OdGeExtents3d shapeBox;
  if (source->isKindOf(kvnDbPolyShapeBase::desc()))
  {
    kvnDbPolyShapeBase* shape = static_cast<kvnDbPolyShapeBase*>(source.get());
    // A source whose results are not made yet makes them first. It is not
    // invalidated here: that would climb back to this lawn.
    if (!shape->hasResult() && shape->database())
    {
      if (!shape->isWriteEnabled())
        shape->upgradeOpen();
      shape->updateResults();
    }
    if (!static_cast<const kvnDbPolyShapeBase*>(shape)->resultFaces().empty())
    {
      kvnOcFaceItem item(static_cast<const kvnDbPolyShapeBase*>(shape)->resultFaces().back());
      shapeBox = OdGeExtents3d(item.boundsMin, item.boundsMax);
      item.transform(rotation);
      if (!item.face.IsNull() && item.face.ShapeType() == TopAbs_FACE)
        face = TopoDS::Face(item.face);
    }
  }
  OdGeExtents3d box;
  if (source->getGeomExtents(box) != eOk || !box.isValidExtents())
    box = shapeBox;
  if (!box.isValidExtents())
    return false;
  contourBox = box;
  clone->transformBy(rotation);
  rotatedBox = box;
  rotatedBox.transformBy(rotation);
  if (face.IsNull())
  {
    opencascade::handle<Geom_Curve> curve = entityToGeomCurve(clone);
    if (curve.IsNull() || !kvnOCTools::ocMakeFaceFromCurve(curve, face))
      face.Nullify();
  }
  if (!usableLawnFace(face))
    return false;
  face = kvnOCTools::simplifyFace(face, 0.004363323129985824, 0.001);
  if (!usableLawnFace(face))
    return false;
  // The layouts run against the face's own box: the rotated box of the
  // contour's box reaches past the face, and a strip or band beyond the
  // face would come back from the plane cut as the whole face again.
  OdGePoint3d low, high;
  ocShapeBounds2d(face, low, high);
  if (high.x > low.x && high.y > low.y)
    rotatedBox = OdGeExtents3d(OdGePoint3d(low.x, low.y, 0.0), OdGePoint3d(high.x, high.y, 0.0));
  entitySnapPoints(clone, candidates);
  return true;
}

void kvnDbLawn::nameItems(std::vector<kvnOcFaceItem>& items)
{
  PartIdGenerator ids;
  for (kvnOcFaceItem& item : items)
  {
    item.name = ids.partId(unsigned(std::max(0, item.groupIndex)));
    item.number = item.serialIndex + 1;
  }
}

void kvnDbLawn::returnItemsToDrawing(const std::vector<kvnOcFaceItem>& items, const OdGeMatrix3d& inverse)
{
  OdDbDatabase* db = database();
  for (const kvnOcFaceItem& original : items)
  {
    kvnOcFaceItem item = original;
    item.transform(inverse);
    item.wires.clear();
    item.buildEdgeWires();
    if (!item.face.IsNull() && item.face.ShapeType() == TopAbs_FACE)
      resultFaces().push_back(TopoDS::Face(item.face));
    for (size_t w = 0; w < item.wires.size(); ++w)
    {
      OdSmartPtr<OdDbCurve> curve = OdDbCurve::cast(faceItemWireCurve(item, w, db));
      if (!curve.isNull())
        resultCurves().append(curve);
    }
  }
}

bool kvnDbLawn::layOutStrips(OdUInt64 index, const TopoDS_Face& face, const OdGeExtents3d& box,
                             const OdGePoint3dArray& snaps, std::vector<kvnOcFaceItem>& items,
                             std::vector<kvnOcFaceItem>& sheetItems, std::vector<std::vector<uint64_t>>& rolls)
{
  const double w = m_width;
  std::vector<double> xs;
  for (const OdGePoint3d& p : snaps)
    xs.push_back(p.x);
  xs.push_back(box.minPoint().x);
  xs.push_back(box.maxPoint().x);
  const double maxPiece = m_length - 2.0 * m_extraLength;
  const std::vector<double> starts = stripStarts(xs, box.minPoint().x, w);
  std::vector<double> numbers = {1.0, w, maxPiece, box.minPoint().x, box.minPoint().y, box.minPoint().z,
                                 box.maxPoint().x, box.maxPoint().y, box.maxPoint().z};
  numbers.insert(numbers.end(), starts.begin(), starts.end());
  std::string key = layoutKey(face, numbers);
  if (!keptLayouts().take(size_t(index), key, items))
  {
    const auto bestLayout = [&](double limit) { bestStripLayout(face, starts, w, limit, box, items); };
    // Splitting a strip at the roll length keeps the length it covers, so
    // the best start is found on whole strips and only its strips are
    // split. A split that fails counts against its start: then every start
    // is tried with the splits.
    bestLayout(std::numeric_limits<double>::max());
    if (splitStripPiecesByLength(items, maxPiece) > 0)
      bestLayout(maxPiece);
    keptLayouts().keep(size_t(index), std::move(key), items);
  }
  nameItems(items);
  sheetItems = items;
  const OdGeMatrix3d down = OdGeMatrix3d::rotation(-kPi / 2.0, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
  for (kvnOcFaceItem& item : sheetItems)
    item.transform(down);
  std::stable_sort(sheetItems.begin(), sheetItems.end(),
                   [](const kvnOcFaceItem& l, const kvnOcFaceItem& r) { return l.width() > r.width(); });
  std::vector<double> lengths;
  for (const kvnOcFaceItem& item : sheetItems)
    lengths.push_back(item.width() + 2.0 * m_extraLength);
  packLengthsIntoRolls(lengths, m_length, rolls);
  if (!sheetItems.empty() && rolls.empty())
  {
    setLastReport(OD_T("The pieces do not fit on the rolls"));
    return false;
  }
  return true;
}

bool kvnDbLawn::layOutBands(OdUInt64 index, const TopoDS_Face& face, const OdGeExtents3d& box,
                            std::vector<kvnOcFaceItem>& items, std::vector<std::vector<uint64_t>>& rolls)
{
  std::vector<std::vector<int64_t>> bands;
  std::string key = layoutKey(face, {0.0, m_width, m_length, 2.0 * m_extraLength, m_minLength, box.minPoint().x,
                                     box.minPoint().y, box.minPoint().z, box.maxPoint().x, box.maxPoint().y,
                                     box.maxPoint().z});
  bool placed = keptLayouts().take(size_t(index), key, items, &bands);
  if (!placed)
  {
    placed = layoutBandsIntoRolls(face, m_width, m_length, box, items, bands, 2.0 * m_extraLength, m_minLength,
                                  true);
    if (placed)
      keptLayouts().keep(size_t(index), std::move(key), items, bands);
    else
      keptLayouts().forget(size_t(index));
  }
  if (!placed)
  {
    // A roll that cannot take a cut, or a failed cut: no half layout.
    setLastReport(OD_T("The lawn cannot be cut into rolls of this size"));
    if (IkvnConsole* console = getConsole())
      console->printLine(OD_T("The lawn cannot be cut into rolls of this size"), 0);
    return false;
  }
  for (const std::vector<int64_t>& band : bands)
  {
    rolls.emplace_back();
    for (int64_t i : band)
      if (i >= 0)
        rolls.back().push_back(uint64_t(i));
  }
  nameItems(items);
  return true;
}

bool kvnDbLawn::layOut(bool optimized, TablePlace& tables)
{
  assertWriteEnabled();
  ValidateInputData();
  m_layoutDatabase = database();
  OdDbDatabase* db = database();
  const double turn = optimized ? m_angle : kPi / 2.0 - m_angle;
  // Laid out from the kilometre grid's point nearest the first contour,
  // turned: the layout of the lawn near the origin, whatever survey
  // coordinates it lies at.
  OdGeVector3d anchor;
  const double square = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1000.0);
  if (sourceEntitySize() > 0 && square > 0.0)
    if (OdDbEntityPtr first = sourceEntityAt(0))
    {
      OdGeExtents3d box;
      if (first->getGeomExtents(box) == eOk && box.isValidExtents())
        anchor = OdGeVector3d(std::round(box.center().x / square) * square,
                              std::round(box.center().y / square) * square, 0.0);
    }
  const OdGeMatrix3d R =
    OdGeMatrix3d::rotation(turn, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin) * OdGeMatrix3d::translation(-anchor);
  const OdGeMatrix3d Rinv = R.inverse();
  m_lawnArea = 0.0;
  m_lawnPerimeter = 0.0;
  OdArray<OdDbEntityPtr> sheetEntities;
  std::vector<TopoDS_Face> sheetFaces;
  tables = TablePlace();
  // What else the space the lawn lies in holds, asked around each contour: the lawn and its
  // contours are no obstacles to its sheets.
  std::vector<OdDbObjectId> ownParts{objectId()};
  for (OdUInt64 index = 0; index < sourceEntitySize(); ++index)
    if (OdDbEntityPtr source = sourceEntityAt(index))
      ownParts.push_back(source->objectId());
  const auto space = std::make_shared<const kvnLawnPlacement::Space>(ownerId(), std::move(ownParts));
  std::vector<OdGeExtents3d> sheetsPlaced;
  for (OdUInt64 index = 0; index < sourceEntitySize(); ++index)
  {
    TopoDS_Face face;
    OdGeExtents3d contourBox;
    OdGeExtents3d box;
    OdGePoint3dArray snaps;
    if (!lawnFaceOf(index, R, face, contourBox, box, snaps))
    {
      reportInvalidContour();
      return false;
    }
    m_lawnArea += ocShapeArea(face);
    m_lawnPerimeter += ocShapeLength(face);

    std::vector<kvnOcFaceItem> items;
    std::vector<std::vector<uint64_t>> rolls;
    kvnLawnRollSheet::Settings sheet;
    sheet.rollLength = m_length;
    sheet.rollWidth = m_width;
    sheet.extraLength = m_extraLength;
    sheet.rowSpacing = m_distanceBetweenRoll;
    sheet.rowsPerColumn = m_countRollsInColumn;
    sheet.unit = m_unit;
    sheet.textSize = m_textSize;
    // The smallest gap that gets a label: 0.1 m in drawing units.
    sheet.gapLabelMinimum = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.1);
    std::vector<kvnOcFaceItem> sheetItems;
    if (optimized)
    {
      if (!layOutStrips(index, face, box, snaps, items, sheetItems, rolls))
        return false;
      sheet.drawingMatrix = Rinv * OdGeMatrix3d::rotation(kPi / 2.0, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
      sheet.flag = 1;
    }
    else
    {
      if (!layOutBands(index, face, box, items, rolls))
        return false;
      sheetItems = items;
      sheet.drawingMatrix = Rinv;
      sheet.flag = 0;
    }
    double gap = 0.0;
    OdGeExtents3d sheetBox;
    kvnLawnPlacement surroundings =
      placeSheet(this, contourBox, OdInt32(rolls.size()), space, sheetsPlaced, sheet, gap, sheetBox);
    if (index == 0)
    {
      tables.surroundings = std::make_shared<kvnLawnPlacement>(std::move(surroundings));
      tables.gap = gap;
      tables.sheetBox = sheetBox;
    }
    kvnLawnRollSheet builder(std::move(sheetItems), db, sheet);
    kvnLawnRollSheet::Results results;
    results.rolls = m_rolls;
    builder.build(rolls, sheetEntities, sheetFaces, m_labels, m_rollSegments, results);
    m_countRolls = results.countRolls;
    m_piecesPerimeter = results.piecesPerimeter;
    m_rolls = std::move(results.rolls);
    returnItemsToDrawing(items, Rinv);
    if (index == 0)
      m_reportPosition = OdGePoint3d(sheet.origin.x,
                                     sheet.origin.y - builder.rowPitch() * std::min(m_countRollsInColumn, m_countRolls),
                                     0.0);
  }
  for (const OdDbEntityPtr& entity : sheetEntities)
  {
    OdSmartPtr<OdDbCurve> curve = OdDbCurve::cast(entity);
    if (!curve.isNull())
      resultCurves().append(curve);
  }
  for (const TopoDS_Face& f : sheetFaces)
    resultFaces().push_back(f);
  return true;
}

std::vector<double> kvnDbLawn::stripStarts(std::vector<double> xs, double boxMinX, double w)
{
  const double o = boxMinX - w;
  for (double& x : xs)
  {
    if (x <= o)
      x += std::ceil((o - x) / w) * w;
    else if (x > o + w)
      x -= std::floor((x - o) / w) * w;
  }
  std::sort(xs.begin(), xs.end());
  std::vector<double> starts;
  for (double x : xs)
    if (starts.empty() ? x > -1e37 : x > starts.back())
      starts.push_back(x);
  return starts;
}

bool kvnDbLawn::updateResultsOC1()
{
  TablePlace tables;
  return layOut(true, tables);
}
bool kvnDbLawn::updateResultsOC2()
{
  TablePlace tables;
  return layOut(false, tables);
}
