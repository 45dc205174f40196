/*
 * Shows a constrain curve as one category of rows with a grid of vertices, and applies edits of
 * them. Except for the hole flag and the wall materials, both directions go through
 * kvnConstrainCurveParams: it is built from the curve, changed by one edit and written back with
 * applyTo. The letter in a key tells its kind: '0' for a value of the whole curve, 'R' for a grid
 * row and 'C' for a cell. Combo values travel as translated text, so the texts written, offered
 * and compared must stay equal.
 */
#include "OdDbXmlPropConstrainCurve.h"

#include "kvnConstrainCurveParams.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIndexedPropKeys.h"
#include "kvnTerrainCommandSupport.h"
#include "kvnTerrainLinePages.h"

#include "OdDbDatabase.h"
#include "OdDbSubentPath.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <cmath>

namespace {

const OdString kPrefix = OD_T("CONSTRAINCURVE");

OdString tr(const char* text)
{
  return OdString::fromQString(QObject::tr(text));
}

// Only source 0 has a text; another value shows as an empty combo.
OdString lineSource2String(int source)
{
  return source == 0 ? tr("Manual Input") : OdString();
}

OdString lineSmoothing2String(int smoothing)
{
  switch (smoothing) {
  case 0:
    return tr("Smoothed");
  case 1:
    return tr("Discontinuous");
  default:
    return OdString();
  }
}

OdString pointMode2String(int mode)
{
  switch (mode) {
  case 0:
    return tr("Sharp");
  case 1:
    return tr("Spline");
  case 2:
    return tr("Bezier");
  case 3:
    return tr("Bezier Corner");
  default:
    return OdString();
  }
}

// Compares with the texts pointMode2String writes, so both directions share one table: "Bezier
// Corner" gives mode 3. The order of the tries matters only if a translation gives two modes the
// same text. Text that matches none returns the fallback.
kvnOdDbSplineStaticEx::PointTangentsMode string2PointMode(const OdString& text,
                                                          kvnOdDbSplineStaticEx::PointTangentsMode fallback)
{
  for (int m : {2, 3, 0, 1})
    if (text == pointMode2String(m))
      return kvnOdDbSplineStaticEx::PointTangentsMode(m);
  return fallback;
}

// Builds a path of one id with the vertex index as its graphics marker, so the fourth vertex of a
// curve carries marker 3.
OdDbFullSubentPath pointPath(const OdDbObjectId& id, int index)
{
  OdDbObjectIdArray ids;
  ids.append(id);
  return OdDbFullSubentPath(ids, OdDbSubentId(OdDb::SubentType(0), OdGsMarker(index)));
}

} // namespace

// Tries types 1 to 3 against the texts of WallType2String. "None" is not tried, as it ends at
// kWallNone like text that matches nothing. A new wall type needs both a case there and a higher
// loop limit here.
kvnDbConstrainCurve::CCWallType OdDbXmlPropConstrainCurve::String2WallType(const OdString& text)
{
  for (int t = 1; t < 4; ++t)
    if (text == WallType2String(kvnDbConstrainCurve::CCWallType(t)))
      return kvnDbConstrainCurve::CCWallType(t);
  return kvnDbConstrainCurve::kWallNone;
}

OdString OdDbXmlPropConstrainCurve::WallType2String(kvnDbConstrainCurve::CCWallType type)
{
  switch (type) {
  case kvnDbConstrainCurve::kWallLinear:
    return tr("Linear");
  case kvnDbConstrainCurve::kWallSteppedBefore:
    return tr("Stepped Before");
  case kvnDbConstrainCurve::kWallSteppedAfter:
    return tr("Stepped After");
  default:
    return tr("None");
  }
}

// The returned pointer stays valid because kPrefix lives as long as the program.
const OdChar* OdDbXmlPropConstrainCurve::keyPrefix() const
{
  return kPrefix;
}

bool OdDbXmlPropConstrainCurve::writeEntityPage(kvnDbConstrainCurvePtr& curve, OdPropContext& root) const
{
  const kvnConstrainCurveParams p(curve.get());
  OdDbDatabase* pDb = curve->database();
  const auto distance = [pDb](double v) { return kvnTerrainLineDistanceText(pDb, v); };
  const bool hole = curve->getHoleFlag();
  OdPropContext category = root.addCategory(OD_T("Constrain_Curve"));
  category.setVisibleName(tr("Constrain Curve"));
  // setEntityValue parses with the same prefix and the same '0'; changing either on one side only
  // would leave the edits of these rows unrecognised.
  const auto key = [](const wchar_t* name) { return makePropKey(kPrefix, OdString(name), L'0'); };
  category.addProperty(key(L"Source"), lineSource2String(p.source), OD_T("combo")).setVisibleName(tr("Source")).setEnabled(true);
  category.addProperty(key(L"Smoothing"), lineSmoothing2String(p.smoothing), OD_T("combo"))
    .setVisibleName(tr("Smoothing"))
    .setEnabled(true);
  category.addProperty(key(L"Type"), p.type == 0 ? tr("Single") : tr("Double"), OD_T("combo"))
    .setVisibleName(tr("Type"))
    .setEnabled(true);
  category.addProperty(key(L"Hole"), hole ? OD_T("true") : OD_T("false"), OD_T("bool")).setVisibleName(tr("Hole"));
  // Offset and side have a meaning only for a double curve, so a single one does not show them.
  // Changing the type therefore changes the set of rows on the next read.
  if (p.type == 1) {
    category.addProperty(key(L"Offset"), distance(p.offset), OD_T("distance")).setVisibleName(tr("Offset")).setEnabled(true);
    category.addProperty(key(L"Side"), p.side == 0 ? tr("Left") : tr("Right"), OD_T("combo")).setVisibleName(tr("Side"));
  }
  category.addProperty(key(L"WallType"), WallType2String(p.wallType), OD_T("combo")).setVisibleName(tr("Wall"));
  // The wall sizes are left out while there is no wall, though p still holds their values.
  if (p.wallType != 0) {
    category.addProperty(key(L"WallWidth"), distance(p.wallWidth), OD_T("distance")).setVisibleName(tr("Wall Width"));
    category.addProperty(key(L"WallHeight"), distance(p.wallHeight), OD_T("distance")).setVisibleName(tr("Wall Height"));
    category.addProperty(key(L"WallTopHeight"), distance(p.wallTopHeight), OD_T("distance"))
      .setVisibleName(tr("Top Wall Height"));
  }
  OdPropContext grid = category.addProperty(OD_T("PointsGrid"), OdString(), OD_T("grid"));
  grid.setVisibleName(tr("Points"));
  // The elevations decide the number of rows. The other lists may be shorter, so each is checked
  // before it is indexed: with 5 elevations and 3 offsets, the rows of a double curve at index 3
  // and 4 have no offset cell.
  for (int i = 0; i < int(p.elevations.size()); ++i) {
    const OdDbFullSubentPath path = pointPath(curve->objectId(), i);
    OdPropContext row = grid.addProperty(makeIndexedPropKey(kPrefix, OD_T("ConCurveRow"), L'R', i), OdString(), OD_T("row"));
    // Row and cells carry the same path, so each of them refers to the same vertex of the curve.
    row.setSubEntPath(path);
    const auto cell = [&](const wchar_t* name) { return makeIndexedPropKey(kPrefix, OdString(name), L'C', i); };
    row.addProperty(cell(L"Elevation"), distance(p.elevations[i]), OD_T("distance"))
      .setVisibleName(tr("Elevation"))
      .setEnabled(true)
      .setSubEntPath(path);
    if (p.type == 1 && i < int(p.offsets.size()))
      row.addProperty(cell(L"ZOffset"), distance(p.offsets[i]), OD_T("distance"))
        .setVisibleName(tr("Offset"))
        .setEnabled(true)
        .setSubEntPath(path);
    if (p.wallType != 0 && i < int(p.wallHeights.size()))
      row.addProperty(cell(L"VertexWallHeight"), distance(p.wallHeights[i]), OD_T("distance"))
        .setVisibleName(tr("Wall Height"))
        .setEnabled(true)
        .setSubEntPath(path);
    // A vertex without a stored mode still gets its cell, with an empty text, so this column is
    // present in each row.
    row.addProperty(cell(L"PointMode"), i < int(p.modes.size()) ? pointMode2String(p.modes[i]) : OdString(),
                    OD_T("combo"))
      .setVisibleName(tr("Point Mode"))
      .setSubEntPath(path);
  }
  // These rows are written to the root, outside the Constrain_Curve category. Their edits are
  // taken by kvnSetCarriedWallMaterial at the end of setEntityValue.
  kvnWriteCarriedWallMaterials(curve.get(), root);
  return true;
}

bool OdDbXmlPropConstrainCurve::setEntityValue(kvnDbConstrainCurvePtr& curve, const OdString& path, const OdString& value,
                                               Action_t& action)
{
  curve->upgradeOpen();
  OdDbDatabase* pDb = curve->database();
  int rowIndex = -1, cellIndex = -1;
  // The path is tried as a row, as a cell and as a key of the whole curve; the chain below then
  // picks the branch by whichever name fits.
  const OdString rowName = parseIndexedPropKey(kPrefix, path, L'R', rowIndex);
  const OdString cellName = parseIndexedPropKey(kPrefix, path, L'C', cellIndex);
  const OdString name = parsePropKey(kPrefix, path, L'0');
  kvnConstrainCurveParams p(curve.get());
  // Stays false when a value is not accepted, for example an unknown text for Source. The edit
  // then falls through to the wall materials, and their answer becomes the result.
  bool changed = false;
  if (name == OD_T("Source")) {
    if (value == lineSource2String(0)) {
      p.source = kvnLineSourceManualInput;
      changed = true;
    }
  } else if (name == OD_T("Smoothing")) {
    for (int s : {0, 1})
      if (value == lineSmoothing2String(s)) {
        p.smoothing = kvnLineSmoothing(s);
        changed = true;
      }
  } else if (name == OD_T("Side")) {
    if (value == tr("Left") || value == tr("Right")) {
      p.side = value == tr("Left") ? kvnDbConstrainCurve::kLeft : kvnDbConstrainCurve::kRight;
      changed = true;
    }
  } else if (name == OD_T("Type")) {
    if (value == tr("Single") || value == tr("Double")) {
      p.type = value == tr("Single") ? kvnDbConstrainCurve::kSingle : kvnDbConstrainCurve::kDouble;
      changed = true;
    }
  } else if (name == OD_T("Hole")) {
    // The hole flag is not part of p, so it is set on the curve directly and the branch returns
    // before applyTo.
    curve->setHoleFlag(value.toQString().compare(QObject::tr("True"), Qt::CaseInsensitive) == 0);
    return true;
  } else if (name == OD_T("Offset")) {
    if (kvnReadDrawingLength(pDb, value, p.offset)) {
      // A new offset for the whole curve replaces the offset of each vertex: with 1, 2 and 5
      // stored, entering 3 leaves 3, 3 and 3.
      for (double& z : p.offsets)
        z = p.offset;
      changed = true;
    }
  } else if (name == OD_T("WallType")) {
    p.wallType = String2WallType(value);
    changed = true;
  } else if (name == OD_T("WallWidth")) {
    changed = kvnReadDrawingLength(pDb, value, p.wallWidth);
  } else if (name == OD_T("WallHeight")) {
    if (kvnReadDrawingLength(pDb, value, p.wallHeight)) {
      // As with the offset, heights set for single vertices are overwritten by the common one.
      for (double& h : p.wallHeights)
        h = p.wallHeight;
      changed = true;
    }
  } else if (name == OD_T("WallTopHeight")) {
    changed = kvnReadDrawingLength(pDb, value, p.wallTopHeight);
  } else if (cellName == OD_T("Elevation")) {
    // A cell outside the list is refused, not raised out of the page.
    if (cellIndex < 0 || cellIndex >= int(p.elevations.size()))
      return false;
    double z = 0.0;
    try {
      z = OdUnitsFormatter::unformatL(value);
    } catch (const OdError&) {
      return false;
    }
    // A number that is not finite is refused while still in the local z, before it can reach the
    // elevations.
    if (!std::isfinite(z))
      return false;
    p.elevations[cellIndex] = z;
    changed = true;
  } else if (cellName == OD_T("VertexWallHeight")) {
    if (cellIndex >= 0 && cellIndex < int(p.wallHeights.size()))
      changed = kvnReadDrawingLength(pDb, value, p.wallHeights[cellIndex]);
  } else if (cellName == OD_T("PointMode")) {
    if (cellIndex < 0 || cellIndex >= int(p.modes.size()))
      return false;
    // A text that matches no mode makes the vertex a Spline point; only an index outside the list
    // is refused.
    p.modes[cellIndex] = string2PointMode(value, kvnOdDbSplineStaticEx::Spline);
    changed = true;
  } else if (cellName == OD_T("ZOffset")) {
    // The range is tested first, so the element is touched only when it exists. A value that
    // cannot be read answers false at once and skips applyTo.
    if (cellIndex < 0 || cellIndex >= int(p.offsets.size()) || !kvnReadDrawingLength(pDb, value, p.offsets[cellIndex]))
      return false;
    changed = true;
  } else if (rowName == OD_T("ConCurveRow")) {
    // A grid row has no value of its own, so an edit addressed to it is accepted and nothing is
    // written.
    action = Action_t(0);
    return true;
  }
  if (changed) {
    if (!curve->isWriteEnabled())
      curve->upgradeOpen();
    // Writes the whole set of parameters back, not just the edited one, so p must be built from
    // the curve in the same call or it would restore old values.
    p.applyTo(curve.get());
    return true;
  }
  return kvnSetCarriedWallMaterial(curve.get(), pDb, path, value);
}

bool OdDbXmlPropConstrainCurve::entityPossibleValues(kvnDbConstrainCurvePtr& curve, const OdString& path,
                                                     OdStringArray& values, OdStringArray&) const
{
  int index = -1;
  const OdString cellName = parseIndexedPropKey(kPrefix, path, L'C', index);
  const OdString name = parsePropKey(kPrefix, path, L'0');
  // Takes the untranslated texts and runs them through tr, which gives the same strings
  // setEntityValue compares with. It returns true so that a branch can add its choices and answer
  // in one statement.
  const auto add = [&values](std::initializer_list<const char*> texts) {
    for (const char* t : texts)
      values.append(tr(t));
    return true;
  };
  if (name == OD_T("Source"))
    return add({"Manual Input"});
  if (name == OD_T("Smoothing"))
    return add({"Smoothed", "Discontinuous"});
  // Here the order is just that of the list shown. Modes are found by text, so it need not follow
  // their numbers, where Sharp is 0 and Spline is 1.
  if (cellName == OD_T("PointMode"))
    return add({"Spline", "Sharp", "Bezier", "Bezier Corner"});
  // Other keys, such as Side, Type and WallType, are left to the shared choices. Their texts must
  // equal the ones written and compared above, or a picked entry would not be recognised.
  return kvnTerrainLineChoices(name, values);
}
