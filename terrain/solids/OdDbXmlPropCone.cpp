#include "OdDbXmlPropCone.h"

#include "kvnDbCone.h"

#include "OdDbObject.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

namespace {

kvnDbConePtr coneOf(const OdDbObjectPtr& object)
{
  if (object.isNull())
    return kvnDbConePtr();
  kvnDbConePtr cone = kvnDbCone::cast(object);
  if (cone.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbCone::desc());
  return cone;
}

OdString tr(const char* text)
{
  return kvnTerrainTr(QObject::tr(text));
}

// The parameter rows: name, display text.
struct Row
{
  const OdChar* name;
  const char* display;
};

const Row kSizeRows[] = {{OD_T("Height"), "Height"}, {OD_T("RadiusTop"), "Radius Top"},
                         {OD_T("RadiusBottom"), "Radius Bottom"}};
const Row kAngleRows[] = {{OD_T("RotateXAngle"), "Rotate X Angle"}, {OD_T("RotateYAngle"), "Rotate Y Angle"},
                          {OD_T("RotateZAngle"), "Rotate Z Angle"}};

// What both the writer and the setter read of the cone.
struct ConeRows
{
  explicit ConeRows(const kvnDbCone* cone)
  {
    cone->getParams(sizes[0], sizes[1], sizes[2]);
    cone->getPlacement(angles, scale, origin);
  }
  double sizes[3];
  OdGeVector3d angles;
  double scale = 1.0;
  OdGePoint3d origin;
};

} // namespace

OdPropBasePtr OdDbXmlPropCone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCone>::createObject());
}

int OdDbXmlPropCone::getPageId() const
{
  return 0;
}

int OdDbXmlPropCone::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropCone::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Cone")), m_displayName, getPageId());
}

bool OdDbXmlPropCone::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  // The pages offer no value lists.
  return false;
}

bool OdDbXmlPropCone::getPropertyValues(OdPropContext& root) const
{
  kvnDbConePtr cone = coneOf(openObject());
  if (cone.isNull())
    return false;
  return getPageId() == 1 ? writeMaterials(root, cone) : writeParameters(root, cone);
}

bool OdDbXmlPropCone::writeParameters(OdPropContext& root, const kvnDbCone* cone) const
{
  const ConeRows rows(cone);
  OdPropContext params = root.addCategory(category());
  params.setVisibleName(tr("Cone Params"));
  const auto row = [this, &params](const OdChar* name, double value, const OdChar* type, const char* display) {
    params.addProperty(name, OdPropContext::valueToString(this, OdVariant(value), type), type).setVisibleName(tr(display));
  };
  row(OD_T("X"), rows.origin.x, OD_T("distance"), "X");
  row(OD_T("Y"), rows.origin.y, OD_T("distance"), "Y");
  row(OD_T("Elevation"), cone->getElevation(), OD_T("distance"), "Elevation");
  for (int i = 0; i < 3; ++i)
    row(kSizeRows[i].name, rows.sizes[i], OD_T("distance"), kSizeRows[i].display);
  for (int i = 0; i < 3; ++i)
    row(kAngleRows[i].name, rows.angles[i], OD_T("angle"), kAngleRows[i].display);
  return true;
}

bool OdDbXmlPropCone::writeMaterials(OdPropContext&, const kvnDbCone*) const
{
  // The slot blocks come with the material slot list; a cone without one
  // shows an empty page.
  return true;
}

bool OdDbXmlPropCone::setParameter(kvnDbCone* cone, const OdString& row, const OdString& value)
{
  OdDbUnitsFormatter* units = formatter();
  // Text the formatter cannot read throws eInvalidInput: the caller keeps the value.
  const auto linear = [units, &value]() { return units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value); };
  const auto angle = [units, &value]() { return units ? units->unformatAngle(value) : OdUnitsFormatterTool::toDouble(value); };

  ConeRows rows(cone);
  double* values = rows.sizes;
  OdGeVector3d& angles = rows.angles;
  OdGePoint3d& origin = rows.origin;
  const double scale = rows.scale;

  if (row == OD_T("X") || row == OD_T("Y"))
  {
    origin[row == OD_T("X") ? 0 : 1] = linear();
    cone->setPlacement(angles, scale, origin);
    return true;
  }
  if (row == OD_T("Elevation"))
  {
    cone->setElevation(linear());
    return true;
  }
  for (int i = 0; i < 3; ++i)
    if (row == kSizeRows[i].name)
    {
      values[i] = linear();
      cone->setParams(values[0], values[1], values[2], true);
      return true;
    }
  for (int i = 0; i < 3; ++i)
    if (row == kAngleRows[i].name)
    {
      angles[i] = angle();
      cone->setPlacement(angles, scale, origin);
      return true;
    }
  return false;
}

bool OdDbXmlPropCone::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  kvnDbConePtr cone = coneOf(openObject(OdDb::kForWrite));
  if (cone.isNull())
    return false;
  const OdString head = OdString(category()) + OD_T("/");
  if (path.getLength() > head.getLength() && path.left(head.getLength()) == head)
  {
    const OdString row = path.mid(head.getLength());
    try
    {
      return setParameter(cone, row, value);
    }
    catch (const OdError& e)
    {
      if (e.code() == eInvalidInput)
        return false;
      throw;
    }
  }
  // Material slot rows come with the material slot list.
  return false;
}

OdPropBasePtr OdDbXmlPropConeMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropConeMaterial>::createObject());
}
