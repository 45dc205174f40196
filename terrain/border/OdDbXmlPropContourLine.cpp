/*
 * Writes the property page of a contour line and applies the edits made on it. Both directions
 * work on a LineParams copy: writing turns it into rows, while an edit changes the copy and hands
 * the whole set back through setParams at one common end. A row is found again by its path, made
 * of the translated category name, a slash and the row's name, so the strings of the writer and of
 * the edit branches have to match. An edit that changes no parameter is offered to the materials
 * of the carried wall.
 */
#include "OdDbXmlPropContourLine.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "OdPropBase.h"
#include "kvnTerrainCommandSupport.h"
#include "kvnTerrainLinePages.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <climits>
#include <cmath>

namespace {

constexpr double kTolerance = 1e-10;

OdString tr(const char* text)
{
  return OdString::fromQString(QObject::tr(text));
}

// The translated caption is also the first part of each row's path, so a row is recognised only
// while tr gives the same text as when the page was written.
OdString categoryName()
{
  return tr("Contour Line");
}

// A snapshot of the line's parameters. Edits go into the copy, so a length that cannot be read can
// end an edit halfway without leaving the line partly changed. The enum members have no initial
// value and rely on getParams to fill them.
struct LineParams
{
  kvnLineSource source;
  kvnDbContourLine::ContourLineType type;
  kvnDbContourLine::ContourLineSide side;
  double elevation = 0.0, offset = 0.0;
  kvnDbContourLine::WallType wallType;
  OdArray<double> wallHeights;
  double wallWidth = 0.0, wallHeight = 0.0, wallTopHeight = 0.0;

  explicit LineParams(const kvnDbContourLine* line)
  {
    line->getParams(source, type, side, elevation, offset, wallType, wallHeights, wallWidth, wallHeight,
                    wallTopHeight);
  }
};

bool differs(double a, double b)
{
  return std::fabs(a - b) > kTolerance;
}

} // namespace

bool OdDbXmlPropContourLine::writeEntityPage(kvnDbContourLinePtr& line, OdPropContext& root) const
{
  const LineParams p(line.get());
  OdDbDatabase* pDb = line->database();
  const auto distance = [pDb](double v) { return kvnTerrainLineDistanceText(pDb, v); };
  const auto bounded = [](OdPropContext c) {
    c.attr(OD_T("min"), OD_T("-1000000"));
    c.attr(OD_T("max"), OD_T("1000000"));
  };
  OdPropContext category = root.addCategory(categoryName());
  category.addProperty(OD_T("Type"), p.type == 0 ? tr("Single") : tr("Double"), OD_T("combo"))
    .setVisibleName(tr("Type"))
    .setEnabled(true);
  OdPropContext elevation = category.addProperty(OD_T("Elevation"), distance(p.elevation), OD_T("distance"));
  elevation.setVisibleName(tr("Elevation")).setEnabled(true);
  bounded(elevation);
  // Offset and Side exist only for a double line, so an edit of Type changes which rows the next
  // page has.
  if (p.type == 1) {
    OdPropContext offset = category.addProperty(OD_T("Offset"), distance(p.offset), OD_T("distance"));
    offset.setVisibleName(tr("Offset")).setEnabled(true);
    bounded(offset);
    category.addProperty(OD_T("Side"), p.side == 0 ? tr("Left") : tr("Right"), OD_T("combo")).setVisibleName(tr("Side"));
  }
  // Without an offset beyond the tolerance the row is shown but disabled. The edit of Offset keeps
  // to the same rule and sets the wall to none there.
  category.addProperty(OD_T("WallType"), WallType2String(p.wallType), OD_T("combo"))
    .setVisibleName(tr("Wall"))
    .setEnabled(std::fabs(p.offset) > kTolerance);
  if (p.wallType != 0) {
    category.addProperty(OD_T("WallWidth"), distance(p.wallWidth), OD_T("distance")).setVisibleName(tr("Wall width"));
    category.addProperty(OD_T("WallHeight"), distance(p.wallHeight), OD_T("distance")).setVisibleName(tr("Wall height"));
    category.addProperty(OD_T("WallTopHeight"), distance(p.wallTopHeight), OD_T("distance"))
      .setVisibleName(tr("Top wall height"));
    // Rows count from 1 and the array from 0: "Wall Pt.3" shows wallHeights[2], and setEntityValue
    // undoes the shift.
    for (int i = 0; i < int(p.wallHeights.size()); ++i)
      category.addProperty(OdString::fromQString(QStringLiteral("Wall Pt.%1").arg(i + 1)), distance(p.wallHeights[i]),
                           OD_T("distance"));
  }
  kvnWriteCarriedWallMaterials(line.get(), root);
  return true;
}

// Each branch edits the copy and the end writes it back. True can also mean that a known row was
// given a value that changes nothing; a length that cannot be read gives false.
bool OdDbXmlPropContourLine::setEntityValue(kvnDbContourLinePtr& line, const OdString& path, const OdString& value,
                                            Action_t&)
{
  OdString head, rest;
  OdPropBase::splitAtFirstSlash(path, head, rest);
  line->upgradeOpen();
  OdDbDatabase* pDb = line->database();
  const OdString prefix = categoryName() + OD_T("/");
  LineParams p(line.get());
  bool changed = false, handled = false;
  double v = 0.0;
  if (path == prefix + OD_T("Side")) {
    if (value == tr("Left") || value == tr("Right")) {
      const auto side = value == tr("Left") ? kvnDbContourLine::kLeft : kvnDbContourLine::kRight;
      changed = side != p.side;
      p.side = side;
      handled = true;
    }
  } else if (path == prefix + OD_T("Type")) {
    handled = true;
    if (value == tr("Single") || value == tr("Double")) {
      const auto type = value == tr("Single") ? kvnDbContourLine::kSingle : kvnDbContourLine::kDouble;
      changed = type != p.type;
      p.type = type;
    }
  } else if (path == prefix + OD_T("Elevation")) {
    handled = true;
    if (!kvnReadDrawingLength(pDb, value, v))
      return false;
    if (differs(v, p.elevation)) {
      p.elevation = v;
      changed = true;
    }
  } else if (path == prefix + OD_T("Offset")) {
    handled = true;
    if (!kvnReadDrawingLength(pDb, value, v))
      return false;
    if (differs(v, p.offset)) {
      // The wall reaches the other level; without an offset there is no wall.
      for (double& h : p.wallHeights)
        h = std::fabs(v);
      p.offset = v;
      p.wallHeight = v;
      if (std::fabs(v) <= kTolerance)
        p.wallType = kvnDbContourLine::kWallNone;
      changed = true;
    }
  } else if (path == prefix + OD_T("WallType")) {
    handled = true;
    const kvnDbContourLine::WallType w = String2WallType(value);
    if (w != p.wallType) {
      // A wall that is switched on has to reach the other level: with an offset of 3 and a kept
      // height of 2, the height becomes 3. A change from one wall kind to another leaves the
      // height alone.
      if (p.wallType == kvnDbContourLine::kWallNone && p.wallHeight < p.offset - kTolerance)
        p.wallHeight = p.offset;
      p.wallType = w;
      changed = true;
    }
  } else if (path == prefix + OD_T("WallWidth")) {
    handled = true;
    if (!kvnReadDrawingLength(pDb, value, v))
      return false;
    const double minimum = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.1);
    if (differs(v, p.wallWidth)) {
      // A width below the minimum is raised to it and not refused. With a minimum of 0.1, typing
      // 0.02 turns a width of 0.5 into 0.1 and leaves a width of 0.1 unchanged.
      if (v >= minimum - kTolerance) {
        p.wallWidth = v;
        changed = true;
      } else if (differs(p.wallWidth, minimum)) {
        p.wallWidth = minimum;
        changed = true;
      }
    }
  } else if (path == prefix + OD_T("WallHeight")) {
    handled = true;
    if (!kvnReadDrawingLength(pDb, value, v))
      return false;
    if (differs(v, p.wallHeight)) {
      // The height does not go below the offset. With an offset of 2 and a height of 3, typing 1
      // gives 2. With a height of 2 already, typing 1 gives 2 again, which is neither a new height
      // nor the typed one, so nothing is written.
      const double height = v >= p.offset - kTolerance ? v : p.offset;
      if (differs(height, p.wallHeight) || height == v) {
        p.wallHeight = height;
        for (double& h : p.wallHeights)
          h = height;
        changed = true;
      }
    }
  } else if (path == prefix + OD_T("WallTopHeight")) {
    handled = true;
    if (!kvnReadDrawingLength(pDb, value, v))
      return false;
    if (differs(v, p.wallTopHeight)) {
      p.wallTopHeight = v;
      changed = true;
    }
  } else if (head == categoryName()) {
    handled = true;
    if (rest.find(OD_T("Wall Pt.")) >= 0) {
      // "Wall Pt." has eight characters, so the rest of the name is the row number: "Wall Pt.3"
      // gives 3 and index 2. An index outside the array changes nothing, though the path still
      // counts as handled.
      const int number = OdUnitsFormatterTool::toInt(rest.mid(8), INT_MIN, INT_MAX);
      const int n = number - 1;
      if (n >= 0 && n < int(p.wallHeights.size())) {
        if (!kvnReadDrawingLength(pDb, value, p.wallHeights[n]))
          return false;
        changed = true;
      }
    }
  }
  if (changed) {
    if (!line->isWriteEnabled())
      line->upgradeOpen();
    line->setParams(p.source, p.type, p.side, p.elevation, p.offset, p.wallType, p.wallHeights, p.wallWidth,
                    p.wallHeight, p.wallTopHeight);
    line->downgradeOpen();
    return true;
  }
  // Reached only when no parameter changed. The materials get the path first; handled then keeps a
  // known row with an unchanged value from being reported as refused.
  return kvnSetCarriedWallMaterial(line.get(), pDb, path, value) || handled;
}

bool OdDbXmlPropContourLine::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                       OdStringArray&) const
{
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (object.isNull())
    return false;
  // Only the row's name is looked up: "Contour Line/Side" passes on "Side". A path that ends at
  // the slash or belongs to another category has no choices.
  const OdString prefix = categoryName() + OD_T("/");
  if (path.getLength() <= prefix.getLength() || path.left(prefix.getLength()) != prefix)
    return false;
  return kvnTerrainLineChoices(path.mid(prefix.getLength()), values);
}
