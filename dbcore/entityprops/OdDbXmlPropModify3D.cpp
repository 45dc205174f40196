#include "OdDbXmlPropModify3D.h"

#include "kvnPropEditRefusal.h"

#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <cmath>

int OdDbXmlPropModify3D::s_pivotType = 2;
bool OdDbXmlPropModify3D::s_uniformScaling = false;

namespace {

const OdChar* const kCategory = OD_T("BBox");
const double kPi = 3.14159265358979323846;

struct Pivot
{
  const char* name;
  const char* image;
  // -1 the box's minimum, 0 its middle, 1 its maximum, per axis.
  int x, y, z;
};

const Pivot kPivots[] = {
  {"Center", "pivot_center", 0, 0, 0},
  {"Top Center", "pivot_top_center", 0, 0, 1},
  {"Bottom Center", "pivot_bottom_center", 0, 0, -1},
  {"Left Center", "pivot_left_center", -1, 0, 0},
  {"Right Center", "pivot_right_center", 1, 0, 0},
  {"Front Center", "pivot_front_center", 0, -1, 0},
  {"Back Center", "pivot_back_center", 0, 1, 0},
  {"Front Left Top", "pivot_front_left_top", -1, -1, 1},
  {"Front Right Top", "pivot_front_right_top", 1, -1, 1},
  {"Front Left Bottom", "pivot_front_left_bottom", -1, -1, -1},
  {"Front Right Bottom", "pivot_front_right_bottom", 1, -1, -1},
  {"Back Left Top", "pivot_back_left_top", -1, 1, 1},
  {"Back Right Top", "pivot_back_right_top", 1, 1, 1},
  {"Back Left Bottom", "pivot_back_left_bottom", -1, 1, -1},
  {"Back Right Bottom", "pivot_back_right_bottom", 1, 1, -1},
};
const int kPivotCount = 15;

OdString pivotImage(int type)
{
  if (type < 0 || type >= kPivotCount)
    return OdString();
  return OdString::fromQString(QStringLiteral(":/data/images/pivots/%1.png").arg(QLatin1String(kPivots[type].image)));
}

OdString sizeText(double size) { return OdString::fromQString(QString::number(size, 'g', 6)); }

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// The object's box; false when it has none.
bool boxOf(const OdDbEntity* entity, OdGeExtents3d& box)
{
  box = OdGeExtents3d();
  return entity->getGeomExtents(box) == eOk && box.isValidExtents();
}

} // namespace

OdString OdDbXmlPropModify3D::pivotName(int type)
{
  return type >= 0 && type < kPivotCount ? tr(kPivots[type].name) : OdString();
}

OdGePoint3d OdDbXmlPropModify3D::pivotPoint(int type, const OdGeExtents3d& box)
{
  if (type < 0 || type >= kPivotCount)
    return OdGePoint3d();
  const OdGePoint3d& lo = box.minPoint();
  const OdGePoint3d& hi = box.maxPoint();
  auto pick = [](int side, double a, double b) { return side < 0 ? a : side > 0 ? b : (a + b) / 2.0; };
  const Pivot& p = kPivots[type];
  return OdGePoint3d(pick(p.x, lo.x, hi.x), pick(p.y, lo.y, hi.y), pick(p.z, lo.z, hi.z));
}

OdPropBasePtr OdDbXmlPropModify3D::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropModify3D>::createObject());
}

bool OdDbXmlPropModify3D::getPropertyValues(OdPropContext& root) const
{
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (object.isNull() || !object->isKindOf(OdDbEntity::desc()))
    return false;
  // An object without extents shows no size.
  OdGeExtents3d box;
  const OdGeVector3d size = boxOf(static_cast<const OdDbEntity*>(object.get()), box)
                              ? box.maxPoint() - box.minPoint()
                              : OdGeVector3d();

  OdPropContext page = root.addCategory(kCategory);
  page.setVisibleName(tr("Modify 3D"));
  page.addProperty(OD_T("Pivot"), pivotName(s_pivotType), OD_T("combo"))
    .attr(OD_T("Image"), pivotImage(s_pivotType))
    .setImageSize(48);
  page.addProperty(OD_T("UniformScale"),
                   OdPropContext::valueToString(this, OdVariant(s_uniformScaling), OD_T("bool")), OD_T("bool"))
    .setVisibleName(tr("Uniform Scaling"));
  page.addProperty(OD_T("X"), sizeText(size.x), OD_T("X")).setVisibleName(tr("Size X"));
  page.addProperty(OD_T("Y"), sizeText(size.y), OD_T("Y")).setVisibleName(tr("Size Y"));
  page.addProperty(OD_T("Z"), sizeText(size.z), OD_T("Z")).setVisibleName(tr("Size Z"));
  page.addProperty(OD_T("RotateX"), OD_T("0"), OD_T("angle")).attr(OD_T("ButtonText"), tr("Rotate Around X"));
  page.addProperty(OD_T("RotateY"), OD_T("0"), OD_T("angle")).attr(OD_T("ButtonText"), tr("Rotate Around Y"));
  page.addProperty(OD_T("RotateZ"), OD_T("0"), OD_T("angle")).attr(OD_T("ButtonText"), tr("Rotate Around Z"));
  return true;
}

bool OdDbXmlPropModify3D::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                    OdStringArray& images) const
{
  OdString category, name;
  splitAtFirstSlash(path, category, name);
  if (category != kCategory || name != OD_T("Pivot"))
    return false;
  for (int type : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
  {
    values.append(pivotName(type));
    images.append(pivotImage(type));
  }
  return true;
}

bool OdDbXmlPropModify3D::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdString category, name;
  splitAtFirstSlash(path, category, name);
  if (category != kCategory)
    return false;
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  if (object.isNull() || !object->isKindOf(OdDbEntity::desc()))
    return false;
  OdDbEntityPtr entity(static_cast<OdDbEntity*>(object.get()));
  action = 64;
  if (name == OD_T("Pivot"))
  {
    s_pivotType = 2;
    for (int type = 0; type < kPivotCount; ++type)
      if (value == pivotName(type))
      {
        s_pivotType = type;
        break;
      }
    action = 12;
    return true;
  }
  if (name == OD_T("UniformScale"))
  {
    s_uniformScaling = value == OD_T("true");
    action = 12;
    return true;
  }
  double number = 0.0;
  try
  {
    OdDbUnitsFormatter* units = formatter();
    number = units ? units->unformatLinear(value) : OdUnitsFormatter::unformatL(value);
  }
  catch (const OdError&)
  {
    return kvnRefusePropertyEdit(QObject::tr("\"%1\" is no value for %2.").arg(value.toQString(), name.toQString()));
  }
  const bool rotation = name == OD_T("RotateX") || name == OD_T("RotateY") || name == OD_T("RotateZ");
  if (rotation && number == 0.0)
    return true;
  OdGeExtents3d box;
  if (!boxOf(entity, box))
    return kvnRefusePropertyEdit(QObject::tr("The object has no extents to modify."));
  const OdGePoint3d pivot = pivotPoint(s_pivotType, box);
  OdGeMatrix3d transform;
  if (rotation)
  {
    const OdGeVector3d axis = name == OD_T("RotateX")   ? OdGeVector3d::kXAxis
                              : name == OD_T("RotateY") ? OdGeVector3d::kYAxis
                                                        : OdGeVector3d::kZAxis;
    transform = OdGeMatrix3d::rotation(number * kPi / 180.0, axis, pivot);
  }
  else
  {
    const OdGeVector3d size = box.maxPoint() - box.minPoint();
    const int axis = name == OD_T("X") ? 0 : name == OD_T("Y") ? 1 : name == OD_T("Z") ? 2 : -1;
    if (axis < 0)
      return true;
    if (size[axis] <= 0.0)
      return kvnRefusePropertyEdit(QObject::tr("The object has no size along %1 to scale.").arg(name.toQString()));
    if (number <= 0.0)
      return kvnRefusePropertyEdit(QObject::tr("A size must be above 0, not \"%1\".").arg(value.toQString()));
    const double factor = number / size[axis];
    double s[3] = {1.0, 1.0, 1.0};
    if (s_uniformScaling)
      s[0] = s[1] = s[2] = factor;
    else
      s[axis] = factor;
    if (std::fabs(s[0] - 1.0) <= 0.001 && std::fabs(s[1] - 1.0) <= 0.001 && std::fabs(s[2] - 1.0) <= 0.001)
      return true;
    transform = OdGeMatrix3d::scaling(OdGeScale3d(s[0], s[1], s[2]), pivot);
  }
  entity->upgradeOpen();
  const OdResult result = entity->transformBy(transform);
  if (result != eOk)
    return kvnRefusePropertyEdit(QObject::tr("The object cannot be transformed so: %1")
                                   .arg(OdError(result).description().toQString()));
  action = 12;
  return true;
}
