/*
 * Presents a combined zone, its offset rings, its spawner and its central grid or radial zone as
 * property pages, and routes each edit to the part that owns it. An edit is offered to the spawner
 * first, then matched against the spawner switch, the bill switch and the "xZone" keys; what
 * remains goes to the materials and last to the centre's own source. Ring edits work on copies of
 * the levels and rings, which are handed back whole through setParams. Names written by
 * writeOwnPage are parsed again by setEntityValue, so the two must change together.
 */
#include "OdDbXmlPropXZone.h"
#include "kvnSpawnerLink.h"

#include "OdDbDatabase.h"
#include "OdDbXmlPropGridTerrainZone.h"
#include "OdDbXmlPropRadialTerrainZone.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnDbXZone.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIndexedPropKeys.h"
#include "kvnMaterialUICollector.h"

#include <QObject>

#include <cfloat>
#include <cmath>

namespace {

const OdChar* const kCategory = OD_T("xZone");
const OdChar* const kBomPrefix = OD_T("XZONE");

// The outline points' common elevation, 0 when they differ or there are none.
double commonElevation(const OdArray<double>& levels)
{
  if (levels.isEmpty())
    return 0.0;
  // Each level is compared with the first: 2, 2, 2 gives 2, while 2, 2, 3 gives 0.
  for (double z : levels)
    if (std::fabs(z - levels[0]) > 1e-10)
      return 0.0;
  return levels[0];
}

bool isTrue(const OdString& value)
{
  // Text other than "true" in any letter case switches a flag off.
  return value.toQString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Reads a linear value with the drawing's formatter, or with the static parser when there is none.
// It may throw OdError, which setEntityValue catches.
double OdDbXmlPropXZone::parseNumber(const OdString& value) const
{
  OdDbUnitsFormatter* units = formatter();
  return units ? units->unformatLinear(value) : OdUnitsFormatter::unformatL(value);
}

namespace {

// The edit of a key of the zone or of one of its rings, with the zone's line
// source, levels and rings as read, the ring the key names and the number
// its value reads as; false for a key of neither.
bool editZoneKey(kvnDbXZonePtr& zone, const QString& key, int ring, double number, const OdString& value,
                 OdInt32 lineSource, OdArray<double>& levels, kvnDbOffsetTerrainZone::Offsets& rings,
                 OdDbXmlPropXZone::Action_t& action)
{
  if (key == QLatin1String("OffsetDistance") || key == QLatin1String("OffsetLevel"))
  {
    // A ring that does not exist makes the edit fail, whereas RemoveOffset below treats the same
    // case as done.
    if (ring < 0 || ring >= int(rings.size()))
      return false;
    if (key == QLatin1String("OffsetDistance"))
    {
      // An unchanged distance returns before the zone is opened for writing; a level is set
      // without this test.
      if (std::fabs(rings[ring].offsetDistance - number) <= 1e-10)
        return true;
      rings[ring].offsetDistance = number;
    }
    else
      rings[ring].offsetLevel = number;
    zone->upgradeOpen();
    zone->setParams(lineSource, levels, rings, true);
    return true;
  }
  if (key == QLatin1String("Constraint"))
  {
    const bool flag = isTrue(value);
    // Setting the flag to its present value must not open the zone for writing or rebuild it.
    if (flag != zone->isConstraint())
    {
      zone->upgradeOpen();
      zone->setIsConstraint(flag, true);
    }
    return true;
  }
  if (key == QLatin1String("CentralShape"))
  {
    // The switch and the rebuild it calls for are one change of the drawing: a failed rebuild takes the switch back.
    OdDbDatabase* db = zone->database();
    // A zone outside a drawing has no transaction to start, so the change is made without one and
    // each later step tests db again.
    if (db)
      db->startTransaction();
    try
    {
      zone->upgradeOpen();
      // The false leaves the rebuild to invalidateGrid on the next line, so both happen inside the
      // transaction.
      zone->setHatZoneType(kvnDbXZone::kvnZoneEntityType(kvnDbXZone::centralShapeFromName(value)), false);
      zone->invalidateGrid(true);
    }
    catch (...)
    {
      // The transaction has to be closed before the exception travels on, or it would stay open in
      // the drawing.
      if (db)
        db->abortTransaction();
      throw;
    }
    if (db)
      db->endTransaction();
    action = OdDbXmlPropXZone::Action_t(12);
    return true;
  }
  if (key == QLatin1String("SmoothingAngle"))
  {
    if (std::fabs(zone->getCreaseAngle() - number) > 1e-10)
    {
      zone->upgradeOpen();
      zone->setCreaseAngle(number, true);
    }
    return true;
  }
  if (key == QLatin1String("RemoveOffset"))
  {
    // A stale index, for example from a second press on a ring that is gone, changes nothing and
    // still counts as handled.
    if (ring >= 0 && ring < int(rings.size()))
    {
      // Later rings move down by one, so their indices in property names change as well.
      rings.removeAt(unsigned(ring));
      zone->upgradeOpen();
      zone->setParams(lineSource, levels, rings, true);
    }
    return true;
  }
  if (key == QLatin1String("AddOffset"))
  {
    kvnDbOffsetTerrainZone::TerrainZoneOffset added;
    if (rings.isEmpty())
    {
      // 1 m in and 0.2 m up, in the drawing's unit.
      added.offsetDistance = kvnFieldEntityUnitTransform::getDefaultDistance(zone->database(), 1.0);
      added.offsetLevel = kvnFieldEntityUnitTransform::getDefaultDistance(zone->database(), 0.2);
    }
    else
      added = rings.last();
    // The new ring goes to the end of the list; when rings exist it starts as a copy of the last
    // one, so only the first ring needs default sizes.
    rings.append(added);
    zone->upgradeOpen();
    zone->setParams(lineSource, levels, rings, true);
    return true;
  }
  if (key == QLatin1String("Elevation"))
  {
    // A zone without outline points has no level to set, and the edit is then accepted without
    // effect.
    if (!levels.isEmpty() && std::fabs(commonElevation(levels) - number) > 1e-10)
    {
      // Each outline point gets the same level, so any differences between them are lost.
      for (double& z : levels)
        z = number;
      zone->upgradeOpen();
      zone->setParams(lineSource, levels, rings, true);
    }
    return true;
  }
  return false;
}

} // namespace

bool OdDbXmlPropXZone::setEntityValue(kvnDbXZonePtr& zone, const OdString& name, const OdString& value,
                                      Action_t& action)
{
  // The spawner's source sees every edit first.
  if (kvnSpawnerLink::setValue(zone->spawnerId(), zone->objectId(), name, value, action))
    return true;
  setPropKeyPrefix(kBomPrefix);
  // This name has no "xZone/" in front because the spawner page writes the property straight into
  // the root.
  if (name == m_prefix + OD_T("XZone_Spawner"))
  {
    zone->upgradeOpen();
    if (isTrue(value))
      zone->createSpawner();
    else
      zone->deleteSpawner();
    action = 12;
    return true;
  }
  if (name == OdString(OD_T("BillOfMaterials/")) + makePropKey(OD_T("BOM_SHOW"), OD_T('0')))
  {
    const bool show = isTrue(value);
    // The write access is taken only for a real change of the switch.
    if (show != zone->getBOMForRead().isShown())
    {
      zone->upgradeOpen();
      zone->getBOMForWrite().setShown(show);
    }
    return true;
  }
  // "xZone/<property>" or "xZone/<ring>/<property>".
  const QString text = name.toQString();
  const QStringList parts = text.split(QLatin1Char('/'));
  // Names of another category, such as those written by the centre's page, belong to the materials
  // or the centre.
  if (parts.size() < 2 || parts[0] != QString::fromWCharArray(kCategory))
    return otherEdit(zone, name, value, action);
  const bool inRing = parts.size() >= 3;
  // "xZone/1/" followed by the prefix and "OffsetLevel" gives ring text "1" and a property whose
  // key, once the prefix is cut, is "OffsetLevel".
  const QString property = inRing ? parts.mid(2).join(QLatin1Char('/')) : parts.mid(1).join(QLatin1Char('/'));
  const QString prefix = m_prefix.toQString();
  if (!property.startsWith(prefix))
    return otherEdit(zone, name, value, action);
  const QString key = property.mid(prefix.size());
  OdInt32 lineSource = 0;
  OdArray<double> levels;
  kvnDbOffsetTerrainZone::Offsets rings;
  zone->getParams(lineSource, levels, rings);
  // A value the units formatter cannot read is refused and the zone left as it was.
  double number = 0.0;
  // A ring key named without a ring part therefore addresses the first ring.
  int ring = 0;
  try
  {
    // The index goes through the units parser and is cut to an integer. Text it cannot read
    // refuses the edit; the range is checked later, in editZoneKey.
    if (inRing)
      ring = int(parseNumber(OdString::fromQString(parts[1])));
    // Only these four keys carry numbers. Parsing the others would refuse them, since buttons and
    // switches send text such as "true".
    if (key == QLatin1String("OffsetDistance") || key == QLatin1String("OffsetLevel") ||
        key == QLatin1String("SmoothingAngle") || key == QLatin1String("Elevation"))
      number = parseNumber(value);
  }
  catch (const OdError&)
  {
    return false;
  }
  return editZoneKey(zone, key, ring, number, value, lineSource, levels, rings, action);
}

// Makes a property source bound to the zone's central grid or radial zone. The result is null for
// a plane centre or when the centre entity is missing, so callers must test it.
OdPropBasePtr OdDbXmlPropXZone::centreSource(const kvnDbXZone& zone)
{
  OdPropBasePtr source;
  OdDbObject* centre = nullptr;
  if (zone.hatZoneType() == kvnDbXZone::kGrid && !zone.getGridEntityPtr().isNull())
  {
    source = OdDbXmlPropGridTerrainZone::createObject();
    centre = zone.getGridEntityPtr().get();
  }
  else if (zone.hatZoneType() == kvnDbXZone::kRadial && !zone.getRadialEntityPtr().isNull())
  {
    source = OdDbXmlPropRadialTerrainZone::createObject();
    centre = zone.getRadialEntityPtr().get();
  }
  if (source.isNull())
    return source;
  // The centre is filed inside the zone and is no object of the drawing.
  if (centre->objectId().isNull())
    source->setHeldObject(centre);
  else
    source->setObjectStub(centre->objectId());
  // Both centre sources fall back to this drawing when the entity has none, which they need for
  // reading lengths in its units.
  source->setDatabase(zone.database());
  return source;
}

// Handles names that are not keys of the zone itself. Materials come first, because the centre's
// source also accepts material names and would apply them to the centre alone.
bool OdDbXmlPropXZone::otherEdit(kvnDbXZonePtr& zone, const OdString& name, const OdString& value, Action_t& action)
{
  if (materialEdit(zone, name, value))
    return true;
  OdPropBasePtr centre = centreSource(*zone);
  if (centre.isNull())
    return false;
  // The zone keeps its state for undo before its centre changes.
  zone->upgradeOpen();
  zone->assertWriteEnabled();
  // A refused value returns before the rebuild, though the zone is by then already open for
  // writing.
  if (!centre->setPropertyValue(name, value, action))
    return false;
  // The centre follows the zone's innermost ring and is drawn, built and filed with the zone.
  zone->invalidateGrid(true);
  return true;
}

bool OdDbXmlPropXZone::materialEdit(kvnDbXZonePtr& zone, const OdString& name, const OdString& value)
{
  // Names without this marker are left for the centre's source.
  if (!name.toQString().contains(QStringLiteral("MUIC")))
    return false;
  return applyMaterialEdit(*zone, zone->database(), name, value, [&](int slot) { zone->updateAllPolyMesh(slot); });
}

bool OdDbXmlPropXZone::getPropertyPossibleValues(const OdString& name, OdStringArray& values,
                                                 OdStringArray& icons) const
{
  const QString text = name.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  // Only the part up to the first slash is dropped, so both "xZone/" plus the prefixed name and
  // the prefixed name alone match. Any other name is put to the spawner.
  if ((slash < 0 ? text : text.mid(slash + 1)) != m_prefix.toQString() + QStringLiteral("CentralShape"))
  {
    kvnDbXZonePtr zone = kvnDbXZone::cast(openObject());
    // The object may be closed, gone or of another class; the cast is then null and no values are
    // offered.
    return !zone.isNull() && kvnSpawnerLink::possibleValues(zone->spawnerId(), zone->objectId(), name, values, icons);
  }
  // The names come from the same function that writes the current value on the page, and
  // centralShapeFromName turns the choice back into a type.
  for (int value : {kvnDbXZone::kPlane, kvnDbXZone::kGrid, kvnDbXZone::kRadial})
    values.append(OdString::fromQString(kvnDbXZone::centralShapeName(value)));
  return true;
}

// Writes pages 0, 2 and 4; for another page number it adds nothing and still returns true.
bool OdDbXmlPropXZone::writeOwnPage(kvnDbXZonePtr& zone, OdPropContext& root) const
{
  if (getPageId() == 2)
  {
    setPropKeyPrefix(kBomPrefix);
    kvnBomPageProperties(root, zone->getBOMForRead(), zone->database(), kBomPrefix);
  }
  else if (getPageId() == 4)
  {
    const bool has = !zone->getSpawnerPtr().isNull();
    root.addProperty(m_prefix + OD_T("XZone_Spawner"), has ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Spawner")));
    // The spawner's rows follow only when there is one, so switching it on or off changes the
    // contents of the page.
    if (has)
      kvnSpawnerLink::writeRows(zone->spawnerId(), zone->objectId(), root);
  }
  else if (getPageId() == 0)
  {
    OdInt32 lineSource = 0;
    OdArray<double> levels;
    kvnDbOffsetTerrainZone::Offsets rings;
    zone->getParams(lineSource, levels, rings);
    auto distance = [this](double v) { return OdPropContext::valueToString(this, OdVariant(v), OD_T("distance")); };
    OdPropContext main = root.addCategory(kCategory);
    main.setVisibleName(kvnTerrainTr(QObject::tr("xZone")));
    main.addProperty(m_prefix + OD_T("Constraint"), zone->isConstraint() ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Constraint")));
    main.addProperty(m_prefix + OD_T("Elevation"), distance(commonElevation(levels)), OD_T("distance"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Elevation")));
    main.addProperty(m_prefix + OD_T("CentralShape"),
          OdString::fromQString(kvnDbXZone::centralShapeName(zone->hatZoneType())), OD_T("combo"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Central Zone Type")));
    main.addProperty(m_prefix + OD_T("AddOffset"), OD_T("true"), OD_T("button"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Add New Offset")))
      .attr(OD_T("ButtonText"), OdString())
      .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/add-element.png"));
    // The stored angle is in degrees and the "angle" format is given radians: 30 becomes about
    // 0.5236.
    main.addProperty(m_prefix + OD_T("SmoothingAngle"),
          OdPropContext::valueToString(this, OdVariant(zone->getCreaseAngle() * M_PI / 180.0), OD_T("angle")),
          OD_T("angle"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Smoothing Angle")))
      .attr(OD_T("Min"), OD_T("0"))
      .attr(OD_T("Max"), OD_T("180"))
      .attr(OD_T("step"), OD_T("1"));
    for (unsigned i = 0; i < rings.size(); ++i)
    {
      const OdGeNurbCurve3d* curve = nullptr;
      // Only the result matters here: a ring whose curve cannot be obtained gets " !" after its
      // label, as in "Offset 2 !".
      const bool built = zone->getSplineAtOffset(int(i), curve);
      // The category carries the zero-based index that setEntityValue parses, while the label
      // counts from 1.
      OdPropContext ring = main.addCategory(OdString().format(OD_T("%d"), int(i)));
      ring.setVisibleName(
        kvnTerrainTr(QObject::tr("Offset %1%2").arg(i + 1).arg(built ? QString() : QStringLiteral(" !"))));
      ring.addProperty(m_prefix + OD_T("RemoveOffset"), OD_T("true"), OD_T("button"))
        .setVisibleName(kvnTerrainTr(QObject::tr("Remove Offset")))
        .attr(OD_T("ButtonText"), OdString())
        .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/remove-element.png"));
      ring.addProperty(m_prefix + OD_T("OffsetDistance"), distance(rings[i].offsetDistance), OD_T("distance"))
        .setVisibleName(kvnTerrainTr(QObject::tr("Offset Distance")))
        .attr(OD_T("Min"), OD_T("0.1"))
        .attr(OD_T("Max"), OdString().format(OD_T("%.17g"), DBL_MAX))
        .attr(OD_T("step"), OD_T("0.001"));
      ring.addProperty(m_prefix + OD_T("OffsetLevel"), distance(rings[i].offsetLevel), OD_T("distance"))
        .setVisibleName(kvnTerrainTr(QObject::tr("Offset Level")));
    }
    // The central grid or radial zone's own page, beside "xZone".
    const OdPropBasePtr centre = centreSource(*zone);
    // The centre writes its own category into the same root. Edits of it come back under that
    // category's name and reach the centre through otherEdit.
    if (!centre.isNull())
      centre->getPropertyValues(root);
  }
  return true;
}
