/*
 * Turns a building parameter record into property rows and applies an edited row back to the
 * record. The writer chooses which rows to show from the wall and roof types; the setter takes a
 * key and a text, finds the field, and reports separately whether the key was handled and whether
 * the record changed. A third function lists the choices of the two type combos. Each of the three
 * sets the key prefix before it builds or parses a key, so they agree on the key form.
 */
#include "kvnBuildingParamsPage.h"

#include "kvnDbBuilding.h"
#include "kvnIndexedPropKeys.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QObject>

namespace {

const OdChar* const kPrefix = OD_T("Building");

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }
OdString key(const char* name) { return makePropKey(OdString(name), L'0'); }

// Ignores case, so the lower-case "true" that the writer puts in a row reads back as true. Other
// text, an empty one included, counts as false.
bool isTrue(const OdString& value)
{
  return value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// With a drawing, its own formatter reads the text; without one, the static reader does. Text that
// is not a length can raise OdError, so a caller that wants to keep the old value has to catch it.
double readLength(OdDbDatabase* db, const OdString& value)
{
  return db ? db->formatter().unformatLinear(value) : OdUnitsFormatter::unformatL(value);
}

double readAngle(OdDbDatabase* db, const OdString& value)
{
  return db ? db->formatter().unformatAngle(value) : OdUnitsFormatter::unformatA(value);
}

// Returns true for an equal value too, since the result means that the key was handled. The
// changed flag is raised but never cleared here, so the caller must start it at false.
template <class T>
bool store(T& field, const T& value, bool& changed)
{
  if (field == value)
    return true;
  field = value;
  changed = true;
  return true;
}

void writePillarList(const SBuildingParameters& p, OdPropContext& root, const kvnDbBuilding& building)
{
  OdPropContext list = root.addCategory(OD_T("List of Pillars"));
  list.setVisibleName(tr("Wall Points Height"));
  OdPropContext grid = list.addProperty(OD_T("Pillars"), OdString(), OD_T("grid"));
  // A closed outline gets one row fewer than it has flags: with 5 flags the rows show points 1 to
  // 4, and the flag with index 4 has no row. An empty list gives 0 or -1, and the loop adds
  // nothing.
  int rows = int(p.PillarFlags.size());
  if (building.isClosed())
    --rows;
  for (int i = 0; i < rows; ++i)
  {
    const OdDbFullSubentPath path(building.objectId(), OdDb::SubentType(0), OdGsMarker(i));
    // The row key counts from 1, like the point number shown, but the flag key below counts from
    // 0, because the setter uses that index directly in PillarFlags. Row 3 therefore holds the
    // flag with index 2.
    OdPropContext row = grid.addProperty(makeIndexedPropKey(OD_T("PillarFlagsRow"), L'R', i + 1), OdString(),
                                         OD_T("row"));
    row.setSubEntPath(path);
    OdPropContext num = row.addProperty(OD_T("PlNum"), OdString().format(OD_T("%d"), i + 1), OD_T("string"));
    num.setVisibleName(tr("Point"));
    // Shown disabled because the number comes from the place in the list and is not stored in the
    // record.
    num.attr(OD_T("Enabled"), OD_T("false"));
    num.setSubEntPath(path);
    row.addProperty(makeIndexedPropKey(OD_T("PTPL"), L'P', i), p.PillarFlags[unsigned(i)] ? OD_T("true") : OD_T("false"),
                    OD_T("bool"))
      .setVisibleName(tr("Create pillar"))
      .setSubEntPath(path);
  }
}

} // namespace

bool writeBuildingParamsPage(const SBuildingParameters& p, OdDbDatabase* db, OdPropContext& ctx,
                             const kvnDbBuilding* building)
{
  (void)db;
  setPropKeyPrefix(kPrefix);
  OdPropContext c = ctx.addCategory(OD_T("Building Params"));
  c.setVisibleName(tr("Building Params"));
  // The type string serves twice: it decides how the number becomes text, and it is the type of
  // the row.
  auto value = [&](const char* name, const char* label, double v, const OdChar* type) {
    c.addProperty(key(name), OdPropContext::valueToString(ctx.source(), OdVariant(v), type), type)
      .setVisibleName(tr(label));
  };
  auto flag = [&](const char* name, const char* label, bool v) {
    c.addProperty(key(name), v ? OD_T("true") : OD_T("false"), OD_T("bool")).setVisibleName(tr(label));
  };
  auto combo = [&](const char* name, const char* label, const QString& v) {
    c.addProperty(key(name), OdString::fromQString(v), OD_T("combo")).setVisibleName(tr(label));
  };
  value("Elevation", "Elevation", p.Elevation, OD_T("distance"));
  // The key says AboveGround while the field is UnderGround. The setter's table pairs the same
  // two, so a key renamed on one side alone would no longer be handled.
  value("AboveGround", "Under Ground", p.UnderGround, OD_T("distance"));
  value("HorizontalOffset", "Hor Offset", p.HorizontalOffset, OD_T("distance"));
  combo("WallType", "Wall Type", wallTypeToString(p.WallType));
  // Both wall kinds edit the same field under the same key, and only the label differs. For
  // WALL_TYPE_NONE the row is left out, but the field keeps its value.
  if (p.WallType == WALL_TYPE_WALL)
    value("WallTickness", "Wall thickness", p.WallTickness, OD_T("distance"));
  else if (p.WallType == WALL_TYPE_PILLAR)
    value("WallTickness", "Pillar side", p.WallTickness, OD_T("distance"));
  flag("IsConstraint", "Constraint", p.IsConstraint);
  flag("CreateFloor", "Create floor", p.CreateFloor);
  value("RoofHeight", "Roof Height", p.RoofHeight, OD_T("distance"));
  value("RoofTickness", "Roof Thickness", p.RoofTickness, OD_T("distance"));
  combo("RoofType", "Roof Type", roofTypeToString(p.RoofType));
  // Only the pair of rows that fits the roof type is shown; the hidden pair keeps its values in
  // the record.
  if (p.RoofType != Pitches)
  {
    value("PlaneHeightBorder", "Plane Height Border", p.PlaneHeightBorder, OD_T("distance"));
    value("PlaneBordertickness", "Plane Border Thickness", p.PlaneBordertickness, OD_T("distance"));
  }
  else
  {
    value("RoofOverhang", "Roof Overhang", p.RoofOverhang, OD_T("distance"));
    value("RoofSlopes", "Roof Slopes", p.RoofSlopes, OD_T("angle"));
  }
  if (building && p.WallType == WALL_TYPE_PILLAR)
    writePillarList(p, ctx, *building);
  return true;
}

bool setBuildingParamsProperty(SBuildingParameters& p, OdDbDatabase* db, const OdString& name, const OdString& value,
                               bool& changed, OdDbObject* entity)
{
  changed = false;
  setPropKeyPrefix(kPrefix);
  const OdString plain = parsePropKey(name, L'0');
  int rowIndex = -1, pillarIndex = -1;
  const OdString row = parseIndexedPropKey(name, L'R', rowIndex);
  const OdString pillar = parseIndexedPropKey(name, L'P', pillarIndex);
  if (!plain.isEmpty())
  {
    if (plain == OD_T("RoofType"))
      return store(p.RoofType, roofTypeFromString(value.toQString()), changed);
    if (plain == OD_T("WallType"))
      return store(p.WallType, wallTypeFromString(value.toQString()), changed);
    if (plain == OD_T("IsConstraint"))
      return store(p.IsConstraint, isTrue(value), changed);
    if (plain == OD_T("CreateFloor"))
      return store(p.CreateFloor, isTrue(value), changed);
    if (plain == OD_T("Elevation"))
    {
      try
      {
        return store(p.Elevation, readLength(db, value), changed);
      }
      catch (const OdError&)
      {
        return true;  // not a length: the elevation stays
      }
    }
    if (plain == OD_T("RoofSlopes"))
      return store(p.RoofSlopes, readAngle(db, value), changed);
    if (plain == OD_T("RoofHeight"))
    {
      const double height = readLength(db, value);
      if (height == p.RoofHeight)
        return true;
      // A height of 1e-10 or less is raised to 0.01, so both 0 and -3 are stored as 0.01.
      p.RoofHeight = height <= 1e-10 ? 0.01 : height;
      changed = true;
      // The height also lives in the roof's edges, which do not read the record again by
      // themselves. With no building, as when the command calls, only the record is set.
      kvnDbBuilding* building = kvnDbBuilding::cast(entity).get();
      if (building)
      {
        // The entity may be open for reading only, and SetPitchedRoofGutterHeight asserts write
        // access.
        if (!building->isWriteEnabled())
          building->upgradeOpen();
        building->SetPitchedRoofGutterHeight(p.RoofHeight);
      }
      return true;
    }
    struct Length
    {
      const OdChar* name;
      double SBuildingParameters::*field;
    };
    // Lengths that need no extra step are pairs of key and member pointer, so another plain length
    // takes one entry here and one row in the writer.
    static const Length lengths[] = {{OD_T("AboveGround"), &SBuildingParameters::UnderGround},
                                     {OD_T("HorizontalOffset"), &SBuildingParameters::HorizontalOffset},
                                     {OD_T("RoofOverhang"), &SBuildingParameters::RoofOverhang},
                                     {OD_T("RoofTickness"), &SBuildingParameters::RoofTickness},
                                     {OD_T("PlaneHeightBorder"), &SBuildingParameters::PlaneHeightBorder},
                                     {OD_T("PlaneBordertickness"), &SBuildingParameters::PlaneBordertickness},
                                     {OD_T("WallTickness"), &SBuildingParameters::WallTickness}};
    for (const Length& l : lengths)
      if (plain == l.name)
        return store(p.*l.field, readLength(db, value), changed);
  }
  if (pillar == OD_T("PTPL"))
  {
    // The index comes from the key, so it is checked against the list as it is now. With 5 flags,
    // 0 to 4 are accepted and 5 is not handled.
    if (pillarIndex < 0 || pillarIndex >= int(p.PillarFlags.size()))
      return false;
    bool& flag = p.PillarFlags[unsigned(pillarIndex)];
    return store(flag, isTrue(value), changed);
  }
  // The key of a whole row is accepted without a change, as the row only groups its cells. Other
  // keys give false, which lets a caller offer them elsewhere, as the command does with its
  // materials.
  return row == OD_T("PillarFlagsRow");
}

bool getBuildingParamsPossibleValues(const OdString& name, OdArray<OdString>& values, const kvnDbBuilding*)
{
  setPropKeyPrefix(kPrefix);
  const OdString plain = parsePropKey(name, L'0');
  if (plain == OD_T("RoofType"))
  {
    values.append(OdString::fromQString(roofTypeToString(Pitches)));
    values.append(OdString::fromQString(roofTypeToString(Plane)));
    return true;
  }
  if (plain == OD_T("WallType"))
  {
    // The labels come from the same function that writes the current text of the combo, so a
    // chosen label is one that wallTypeFromString can match.
    for (BUILDING_WALL_TYPE t : {WALL_TYPE_NONE, WALL_TYPE_WALL, WALL_TYPE_PILLAR})
      values.append(OdString::fromQString(wallTypeToString(t)));
    return true;
  }
  return false;
}
