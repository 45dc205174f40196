/*
 * Shows a cutting shape's three parameters as properties and takes edits back one at a time.
 * Reading and editing each open the object anew and start from getParams. The setter finds its
 * parameter by the property names the getter publishes, so a name changed in one must be changed
 * in the other.
 */
#include "OdDbXmlPropCuttingShape.h"

#include "kvnDbCuttingShape.h"

#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropCuttingShape::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCuttingShape>::createObject());
}

bool OdDbXmlPropCuttingShape::getPropertyValues(OdPropContext& root) const
{
  const kvnDbCuttingShapePtr shape = kvnDbCuttingShape::cast(openObject());
  if (shape.isNull())
    return false;
  double deepness = 0.0, cutSize = 0.0;
  bool active = true;
  shape->getParams(deepness, cutSize, active);
  OdPropContext params = root.addCategory(category());
  params.addProperty(OD_T("Deepness"), OdPropContext::valueToString(this, deepness, OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Deepness")));
  params.addProperty(OD_T("CutSize"), OdPropContext::valueToString(this, cutSize, OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Cut Size")));
  // Lower-case text still reads back as true, because the setter compares without regard to case.
  params.addProperty(OD_T("Active"), active ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Active")));
  return true;
}

bool OdDbXmlPropCuttingShape::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  const kvnDbCuttingShapePtr shape = kvnDbCuttingShape::cast(openObject(OdDb::kForWrite));
  if (shape.isNull())
    return false;
  double deepness = 0.0, cutSize = 0.0;
  bool active = true;
  // setParams takes all three values together, so the two the path does not name must be loaded
  // here to go back unchanged.
  shape->getParams(deepness, cutSize, active);
  // The whole path must match, as in "CuttingShape Params/CutSize"; any other path returns false
  // before setParams.
  const OdString head = OdString(category()) + OD_T("/");
  OdDbUnitsFormatter* units = formatter();
  // Text that is no length is refused; the shape keeps its values.
  const auto linear = [units, &value](double& into) {
    try
    {
      into = units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value);
      return true;
    }
    catch (const OdError&)
    {
      return false;
    }
  };
  if (path == head + OD_T("Deepness"))
  {
    if (!linear(deepness))
      return false;
  }
  else if (path == head + OD_T("CutSize"))
  {
    if (!linear(cutSize))
      return false;
  }
  else if (path == head + OD_T("Active"))
    active = value.iCompare(OD_T("True")) == 0;
  else
    return false;
  // For Active no text is refused: "1" or "yes" arrives here as false.
  shape->setParams(deepness, cutSize, active);
  return true;
}

bool OdDbXmlPropCuttingShape::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}
