/*
 * Shows a rectangle on the property palette and takes edits back. Reading opens the object,
 * narrows it to the exact rectangle class and writes three categories: shape, position with one
 * child per vertex, and computed area and perimeter. Writing splits the path that those element
 * names form and applies the value through the rectangle's own setters or a translation. Names in
 * paths stay untranslated, so reading and writing must use the same literals.
 */
#include "OdDbXmlProp2dRect.h"
#include "kvnPropSourceRegistration.h"

#include "kvnDb2DShape.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropServices.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"

#include <QObject>
#include <QRegularExpression>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// Null for no object or a derived class; throws for another class.
kvnDb2DRect* rectOf(const OdDbObjectPtr& object)
{
  if (object.isNull())
    return nullptr;
  if (!object->isKindOf(kvnDb2DRect::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), kvnDb2DRect::desc());
  // isKindOf also accepts derived classes, so the exact name is compared as well; a derived shape
  // gets no page from here.
  if (object->isA()->name() != OD_T("kvnDb2DRect"))
    return nullptr;
  return static_cast<kvnDb2DRect*>(object.get());
}

// "Vertex n" with n from 1 to 4; 0 otherwise.
int vertexNumber(const OdString& text)
{
  // The sign belongs to the pattern, but the range check below still turns it away: "Vertex 3"
  // gives 3, while "Vertex -1" and "Vertex 7" give 0. A number too large for int converts to 0 and
  // is refused too.
  const QRegularExpression pattern(QStringLiteral("^Vertex (-?\\d+)$"));
  const QRegularExpressionMatch match = pattern.match(text.toQString());
  if (!match.hasMatch())
    return 0;
  const int n = match.captured(1).toInt();
  return n >= 1 && n <= 4 ? n : 0;
}

} // namespace

OdPropBasePtr OdDbXmlProp2dRect::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlProp2dRect>::createObject().get());
}

bool OdDbXmlProp2dRect::getPropertyValues(OdPropContext& root) const
{
  OdDbObjectPtr object = openObject();
  const kvnDb2DRect* rect = rectOf(object);
  if (!rect)
    return false;
  // Formats a number for the palette by its type name, so lengths and angles appear as texts and
  // setPropertyValue has to parse them back.
  auto text = [this](double value, const char* type) {
    return OdPropContext::valueToString(this, OdVariant(value), OdString(type));
  };
  // Elements carry the untranslated names the palette sends back; the
  // translations are only their visible names.
  OdPropContext shape = root.addCategory(OD_T("Shape"));
  shape.attr(OD_T("VisibleName"), tr("Shape"));
  shape.addProperty(OD_T("Name"), tr("Rectangle"), OD_T("string"))
    .attr(OD_T("VisibleName"), tr("Name"))
    .attr(OD_T("Enabled"), OD_T("false"));
  shape.addProperty(OD_T("Family"), tr("4 edges"), OD_T("string"))
    .attr(OD_T("VisibleName"), tr("Family"))
    .attr(OD_T("Enabled"), OD_T("false"));
  shape.addProperty(OD_T("Edge 1 size"), text(rect->getWidth(), "distance"), OD_T("distance"))
    .attr(OD_T("VisibleName"), tr("Edge 1 size"));
  shape.addProperty(OD_T("Edge 2 size"), text(rect->getHeight(), "distance"), OD_T("distance"))
    .attr(OD_T("VisibleName"), tr("Edge 2 size"));
  shape.addProperty(OD_T("Force all corners"), tr("true"), OD_T("bool"))
    .attr(OD_T("VisibleName"), tr("Force all corners"))
    .attr(OD_T("Enabled"), OD_T("false"));

  OdPropContext position = root.addCategory(OD_T("Position"));
  position.attr(OD_T("VisibleName"), tr("Position"));
  position.addProperty(OD_T("Elevation"), text(rect->getElevation(), "distance"), OD_T("distance"))
    .attr(OD_T("VisibleName"), tr("Elevation"));
  position.addProperty(OD_T("Planar Rotation"), text(rect->getRotation(), "angle"), OD_T("angle"))
    .attr(OD_T("VisibleName"), tr("Planar Rotation"));
  // Names count from 1 and getVertex2d from 0, so "Vertex 1" is corner 0. setPropertyValue makes
  // the same shift.
  for (int n = 1; n <= 4; ++n)
  {
    const OdGePoint2d corner = rect->getVertex2d(n - 1);
    OdPropContext vertex = position.addChild(OdString().format(OD_T("Vertex %d"), n));
    vertex.attr(OD_T("VisibleName"), tr("Vertex") + OdString().format(OD_T(" %d"), n));
    vertex.attr(OD_T("Type"), OD_T("category"));
    vertex.addProperty(OD_T("Coordinate X"), text(corner.x, "distance"), OD_T("distance"))
      .attr(OD_T("VisibleName"), tr("Coordinate X"));
    vertex.addProperty(OD_T("Coordinate Y"), text(corner.y, "distance"), OD_T("distance"))
      .attr(OD_T("VisibleName"), tr("Coordinate Y"));
  }

  OdDbDatabase* db = rect->database();
  double area = 0;
  rect->getArea(area);
  OdPropContext info = root.addCategory(OD_T("Shape Info"));
  info.attr(OD_T("VisibleName"), tr("Shape Info"));
  // The area is converted first and its unit travels apart as the suffix; the number itself is
  // formatted like a distance.
  info.addProperty(OD_T("Area"), text(kvnFieldEntityUnitTransform::fixArea(db, area), "distance"), OD_T("distance"))
    .attr(OD_T("VisibleName"), tr("Area"))
    .attr(OD_T("Enabled"), OD_T("false"))
    .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getAreaSuffix(db, true));
  // The same 36 goes to the conversion and to the suffix, so that number and unit agree; change
  // both together.
  info.addProperty(OD_T("Perimeter"),
                   text(kvnFieldEntityUnitTransform::fixDistance(db, rect->getPerimeter(), 36), "distance"),
                   OD_T("distance"))
    .attr(OD_T("VisibleName"), tr("Perimeter"))
    .attr(OD_T("Enabled"), OD_T("false"))
    .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getDistanceSuffix(db, 36));
  return true;
}

bool OdDbXmlProp2dRect::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbObjectPtr object = openObject(OdDb::kForWrite);
  kvnDb2DRect* rect = rectOf(object);
  if (!rect || rect->isErased())
    return false;
  OdDbUnitsFormatter* units = formatter();
  // Without a formatter the text is read as a plain number. With one, a text it cannot parse
  // throws, which the catch below turns into false.
  auto linear = [units](const OdString& text) { return units ? units->unformatLinear(text) : odStrToD(text); };
  auto angle = [units](const OdString& text) { return units ? units->unformatAngle(text) : odStrToD(text); };
  OdString head, rest;
  // "Position/Vertex 2/Coordinate X" gives the head "Position" and the rest "Vertex 2/Coordinate
  // X"; the vertex branch splits that rest once more.
  splitAtFirstSlash(path, head, rest);
  // A text that is no length or angle changes nothing.
  try
  {
    if (head == OD_T("Shape"))
    {
      // Only the two sizes can be edited; the other shape rows are shown disabled and are refused
      // here as well.
      if (rest != OD_T("Edge 1 size") && rest != OD_T("Edge 2 size"))
        return false;
      const double size = linear(value);
      // A zero edge would lose its direction.
      if (size == 0.0)
        return false;
      if (rest == OD_T("Edge 1 size"))
        rect->setWidth(size);
      else
        rect->setHeight(size);
      return true;
    }
    if (head == OD_T("Position"))
    {
      if (rest == OD_T("Elevation"))
      {
        rect->setElevation(linear(value));
        return true;
      }
      if (rest == OD_T("Planar Rotation"))
      {
        rect->setRotation(angle(value));
        return true;
      }
      OdString vertexPart, coordinate;
      splitAtFirstSlash(rest, vertexPart, coordinate);
      if (coordinate != OD_T("Coordinate X") && coordinate != OD_T("Coordinate Y"))
        return false;
      const int n = vertexNumber(vertexPart);
      // A vertex outside 1 to 4 counts as handled and leaves the shape as it is.
      if (n == 0)
        return true;
      const double v = linear(value);
      const OdGePoint2d corner = rect->getVertex2d(n - 1);
      // The whole rectangle moves, not the one corner, so sizes and rotation stay. With the corner
      // at (2, 3), a Coordinate X of 5 gives the vector (3, 0), and all four corners shift by it.
      const OdGeVector2d move =
          coordinate == OD_T("Coordinate X") ? OdGeVector2d(v - corner.x, 0) : OdGeVector2d(0, v - corner.y);
      rect->subTransformBy(OdGeMatrix2d::translation(move));
      return true;
    }
  }
  catch (const OdError&)
  {
    // Values are parsed before a setter is called, so nothing has been written when parsing
    // throws.
    return false;
  }
  return false;
}

void kvnDb2DRect::registerPropertiesSource()
{
  kvnRegisterSourceFactory({OD_T("kvnDb2DRect")}, &OdDbXmlProp2dRect::create, -1);
}

void kvnDb2DRect::unregisterPropertiesSource()
{
  // Must name the same class and factory as the registration to take it back.
  kvnUnregisterSourceFactory({OD_T("kvnDb2DRect")}, &OdDbXmlProp2dRect::create);
}
