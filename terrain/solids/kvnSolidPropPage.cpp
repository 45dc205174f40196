/*
 * Reads and writes the properties of a parametric solid for its two pages. For display,
 * getPropertyValues opens the object and fills either the Materials page or, through
 * writeParameters, the parameter rows. For an edit, setPropertyValue opens the object for writing
 * and uses the path to choose between setParameter and the material slots. Both directions rely on
 * the same category text, row names and elevation mode, so a row added to one side needs its match
 * on the other.
 */
#include "kvnSolidPropPage.h"

#include "kvnParametricSolid.h"

#include "OdDbEntity.h"
#include "OdDbObject.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <climits>

namespace {

OdString tr(const char* text)
{
  return kvnTerrainTr(QObject::tr(text));
}

// The entries stand in X, Y, Z order because their position is also the index into Placement's
// angles.
const struct
{
  const OdChar* name;
  const char* display;
} kAngleRows[] = {{OD_T("RotateXAngle"), "Rotate X Angle"},
                  {OD_T("RotateYAngle"), "Rotate Y Angle"},
                  {OD_T("RotateZAngle"), "Rotate Z Angle"}};

// The placement as the rows show it.
struct Placement
{
  // Takes a copy of the whole placement. setPlacement wants all three parts at once, so an edit
  // changes one field here and writes the others back as they were.
  explicit Placement(const kvnIOcSolid& solid) { solid.getPlacement(angles, scale, origin); }
  OdGeVector3d angles;
  double scale = 1.0;
  OdGePoint3d origin;
};

} // namespace

const OdString& kvnSolidPropPage::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr(solidName())), m_displayName, getPageId());
}

// The text stays untranslated since it is also the first part of the property path, which
// setPropertyValue compares; only the visible name follows the language.
OdString kvnSolidPropPage::categoryOf(const char* name)
{
  return OdString::fromQString(QString::fromLatin1(name) + QStringLiteral(" Params"));
}

// The class check comes first so that a wrong object throws, while an object of the right class
// without the kvnISolidParameters interface gives null.
kvnISolidParameters* kvnSolidPropPage::solidOf(const OdDbObjectPtr& object) const
{
  if (object.isNull())
    return nullptr;
  if (!object->isKindOf(solidClass()))
    throw OdError_NotThatKindOfClass(object->isA(), solidClass());
  return dynamic_cast<kvnISolidParameters*>(object.get());
}

bool kvnSolidPropPage::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  // The pages offer no value lists.
  return false;
}

bool kvnSolidPropPage::getPropertyValues(OdPropContext& root) const
{
  OdDbObjectPtr object = openObject();
  kvnISolidParameters* solid = solidOf(object);
  if (!solid)
    return false;
  if (getPageId() == 1)
  {
    // A solid never built has no slots: an empty page.
    kvnMaterialTabProperties(solid->solidPart().getMaterialManager(), root, true, true);
    return true;
  }
  return writeParameters(root, *solid);
}

bool kvnSolidPropPage::writeParameters(OdPropContext& root, kvnISolidParameters& solid) const
{
  const kvnIOcSolid& placed = solid.solidPart();
  const Placement p(placed);
  const OdString category = categoryOf(solidName());
  OdPropContext params = root.addCategory(category);
  // The category is translated as one phrase, so the translation needs an entry for "Cone Params"
  // and not just for "Cone".
  params.setVisibleName(kvnTerrainTr(QObject::tr(category.toQString().toLatin1().constData())));
  if (merged())
    params.setMerge(true);
  // The name becomes the path that setParameter later matches, and only the display text is
  // translated.
  const auto row = [this, &params](const OdChar* name, const OdVariant& value, const OdChar* type,
                                   const char* display, bool merge = false) {
    OdPropContext property = params.addProperty(name, OdPropContext::valueToString(this, value, type), type);
    property.setVisibleName(tr(display));
    if (merge)
      property.setMerge(true);
  };
  const OdChar* length = lengthType();
  row(OD_T("X"), p.origin.x, length, "X");
  row(OD_T("Y"), p.origin.y, length, "Y");
  const std::vector<kvnSolidParameter>& table = solid.parameterTable();
  const std::vector<double> values = solid.parameterValues();
  const ElevationRow elevation = elevationRow();
  const double shownElevation = elevation == PlacementZ       ? p.origin.z
                                : elevation == FirstParameter ? values[0]
                                                              : placed.getElevation();
  row(OD_T("Elevation"), shownElevation, length, "Elevation", merged());
  // The first number gets a row of its own only with SolidElevation. In the other modes a table of
  // three numbers shows entries 1 and 2. setParameter starts at the same index, so it accepts just
  // the rows shown here.
  for (size_t i = elevation == SolidElevation ? 0 : 1; i < table.size(); ++i)
  {
    const char* display = parameterDisplay(i, table[i].display);
    // Counts are stored as doubles; 4.0 passes through a 16-bit unsigned value and is shown as the
    // integer 4.
    if (table[i].kind == kvnSolidParameter::Count)
      row(table[i].row, OdInt32(OdUInt16(values[i])), OD_T("int"), display);
    else if (table[i].kind == kvnSolidParameter::Angle)
      row(table[i].row, values[i], OD_T("angle"), display);
    else
      row(table[i].row, values[i], length, display);
  }
  // The distance from the start of the array gives the index: RotateYAngle is entry 1 and shows
  // p.angles[1].
  for (const auto& angle : kAngleRows)
    row(angle.name, p.angles[int(&angle - kAngleRows)], OD_T("angle"), angle.display);
  return true;
}

bool kvnSolidPropPage::setParameter(kvnISolidParameters& solid, const OdString& row, const OdString& value)
{
  // Without a formatter the text is read as a plain number, with no units.
  OdDbUnitsFormatter* units = formatter();
  // Text the formatter cannot read throws eInvalidInput: the caller keeps the value.
  const auto linear = [units, &value]() {
    return units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value);
  };
  const auto angle = [units, &value]() {
    return units ? units->unformatAngle(value) : OdUnitsFormatterTool::toDouble(value);
  };
  kvnIOcSolid& placed = solid.solidPart();
  Placement p(placed);
  if (row == OD_T("X") || row == OD_T("Y"))
  {
    // Only one coordinate changes: typing 9 for X at (5, 7, 2) writes back (9, 7, 2).
    p.origin[row == OD_T("X") ? 0 : 1] = linear();
    placed.setPlacement(p.angles, p.scale, p.origin);
    return true;
  }
  const std::vector<kvnSolidParameter>& table = solid.parameterTable();
  const ElevationRow elevation = elevationRow();
  if (row == OD_T("Elevation"))
  {
    if (elevation == PlacementZ)
    {
      p.origin.z = linear();
      placed.setPlacement(p.angles, p.scale, p.origin);
      placed.solidGraphicsModified();
    }
    else if (elevation == FirstParameter)
    {
      // The numbers are set as a whole vector, so the current ones are read first and one is
      // replaced. Passing true rebuilds the meshes.
      std::vector<double> values = solid.parameterValues();
      values[0] = linear();
      solid.setParameterValues(values, true);
    }
    else
      placed.setElevation(linear());
    return true;
  }
  for (size_t i = elevation == SolidElevation ? 0 : 1; i < table.size(); ++i)
    if (row == table[i].row)
    {
      std::vector<double> values = solid.parameterValues();
      // Parsing allows the full int range; the table's own limits are applied by
      // setParameterValues.
      if (table[i].kind == kvnSolidParameter::Count)
        values[i] = double(OdUnitsFormatterTool::toInt(value, INT_MIN, INT_MAX));
      else if (table[i].kind == kvnSolidParameter::Angle)
        values[i] = angle();
      else
        values[i] = linear();
      solid.setParameterValues(values, true);
      return true;
    }
  for (int i = 0; i < 3; ++i)
    if (row == kAngleRows[i].name)
    {
      p.angles[i] = angle();
      placed.setPlacement(p.angles, p.scale, p.origin);
      return true;
    }
  return false;
}

bool kvnSolidPropPage::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbObjectPtr object = openObject(OdDb::kForWrite);
  kvnISolidParameters* solid = solidOf(object);
  if (!solid)
    return false;
  // For a box the head is "Box Params/", 11 characters, so "Box Params/Height" leaves the row
  // "Height". The strict length test turns away a path with no row name.
  const OdString head = categoryOf(solidName()) + OD_T("/");
  if (path.getLength() > head.getLength() && path.left(head.getLength()) == head)
  {
    const OdString row = path.mid(head.getLength());
    try
    {
      // An unknown row in this category returns false straight away and is not tried as a
      // material.
      return setParameter(*solid, row, value);
    }
    catch (const OdError& e)
    {
      // Only unreadable input is turned into a refused edit; other errors go on to the caller.
      if (e.code() == eInvalidInput)
        return false;
      throw;
    }
  }
  kvnIOcSolid& placed = solid->solidPart();
  // Stays -1 unless the call reports a slot. Slot 0 is valid, hence the >= 0 test below.
  int slot = -1;
  if (kvnSetMaterialTabProperty(placed.getMaterialManager(), object->database(), path, value, slot))
  {
    if (slot >= 0)
    {
      placed.updateMeshMaterials(slot);
      // The materials changed but the object's numbers did not, so the entity is told explicitly
      // that its graphics need redrawing.
      if (OdDbEntity* entity = OdDbEntity::cast(object).get())
        entity->recordGraphicsModified(true);
    }
    return true;
  }
  return false;
}
