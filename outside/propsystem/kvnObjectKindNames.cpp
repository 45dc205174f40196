/*
 * Turns the run-time class name of a drawing object into a name fit for display. A fixed array
 * pairs class names, stripped of their prefix, with English texts; table() turns it into a hash on
 * first use, and both displayName overloads end up looking there. The string overload strips the
 * prefix and answers an empty string for a name it can't place. The class overload calls it and
 * puts the raw class name in place of that empty answer.
 */
#include "kvnObjectKindNames.h"

#include "OdRxClass.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// One entry of the array below. Both pointers refer to string literals, which live as long as the
// program, so the hash can keep displayName as a bare pointer without copying the text.
struct KindName
{
  // The part left after the four-character prefix is cut off, spelled with the exact case, because
  // the lookup is case-sensitive.
  const char* className;
  // English source text. QT_TRANSLATE_NOOP only marks it for the translation tools and leaves the
  // literal unchanged; the translation itself happens in displayName, under the same
  // "kvnPropSystem" context. A different context in either place would leave the name
  // untranslated.
  const char* displayName;
};

// Class names without their "OdDb"/"AcDb" prefix.
const KindName kKindNames[] = {
  {"Line", QT_TRANSLATE_NOOP("kvnPropSystem", "Line")},
  {"Circle", QT_TRANSLATE_NOOP("kvnPropSystem", "Circle")},
  {"Arc", QT_TRANSLATE_NOOP("kvnPropSystem", "Arc")},
  {"Ellipse", QT_TRANSLATE_NOOP("kvnPropSystem", "Ellipse")},
  {"Spline", QT_TRANSLATE_NOOP("kvnPropSystem", "Spline")},
  {"Polyline", QT_TRANSLATE_NOOP("kvnPropSystem", "Polyline")},
  {"2dPolyline", QT_TRANSLATE_NOOP("kvnPropSystem", "2D Polyline")},
  {"3dPolyline", QT_TRANSLATE_NOOP("kvnPropSystem", "3D Polyline")},
  {"Ray", QT_TRANSLATE_NOOP("kvnPropSystem", "Ray")},
  {"Xline", QT_TRANSLATE_NOOP("kvnPropSystem", "Construction Line")},
  {"Point", QT_TRANSLATE_NOOP("kvnPropSystem", "Point")},
  {"Text", QT_TRANSLATE_NOOP("kvnPropSystem", "Text")},
  {"MText", QT_TRANSLATE_NOOP("kvnPropSystem", "MText")},
  {"ArcAlignedText", QT_TRANSLATE_NOOP("kvnPropSystem", "Arc Aligned Text")},
  {"Attribute", QT_TRANSLATE_NOOP("kvnPropSystem", "Attribute")},
  {"AttributeDefinition", QT_TRANSLATE_NOOP("kvnPropSystem", "Attribute Definition")},
  {"BlockReference", QT_TRANSLATE_NOOP("kvnPropSystem", "Block Reference")},
  {"MInsertBlock", QT_TRANSLATE_NOOP("kvnPropSystem", "Multiple Block Reference")},
  {"Hatch", QT_TRANSLATE_NOOP("kvnPropSystem", "Hatch")},
  {"Solid", QT_TRANSLATE_NOOP("kvnPropSystem", "2D Solid")},
  {"Face", QT_TRANSLATE_NOOP("kvnPropSystem", "3D Face")},
  {"3dSolid", QT_TRANSLATE_NOOP("kvnPropSystem", "3D Solid")},
  {"Region", QT_TRANSLATE_NOOP("kvnPropSystem", "Region")},
  {"Body", QT_TRANSLATE_NOOP("kvnPropSystem", "Body")},
  {"Surface", QT_TRANSLATE_NOOP("kvnPropSystem", "Surface")},
  {"NurbSurface", QT_TRANSLATE_NOOP("kvnPropSystem", "NURBS Surface")},
  {"SweptSurface", QT_TRANSLATE_NOOP("kvnPropSystem", "Swept Surface")},
  {"PolyFaceMesh", QT_TRANSLATE_NOOP("kvnPropSystem", "Polyface Mesh")},
  {"PolygonMesh", QT_TRANSLATE_NOOP("kvnPropSystem", "Polygon Mesh")},
  {"SubDMesh", QT_TRANSLATE_NOOP("kvnPropSystem", "Mesh")},
  {"RasterImage", QT_TRANSLATE_NOOP("kvnPropSystem", "Raster Image")},
  {"Viewport", QT_TRANSLATE_NOOP("kvnPropSystem", "Viewport")},
  {"MLeader", QT_TRANSLATE_NOOP("kvnPropSystem", "Multileader")},
  {"Table", QT_TRANSLATE_NOOP("kvnPropSystem", "Table")},
  {"Light", QT_TRANSLATE_NOOP("kvnPropSystem", "Light")},
  {"Section", QT_TRANSLATE_NOOP("kvnPropSystem", "Section Plane")},
  {"AlignedDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Aligned Dimension")},
  {"RotatedDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Rotated Dimension")},
  {"3PointAngularDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Angular Dimension")},
  {"2LineAngularDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Angular Dimension")},
  {"ArcDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Arc Dimension")},
  {"DiametricDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Diametric Dimension")},
  {"RadialDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Radial Dimension")},
  {"RadialDimensionLarge", QT_TRANSLATE_NOOP("kvnPropSystem", "Jogged Radius Dimension")},
  {"OrdinateDimension", QT_TRANSLATE_NOOP("kvnPropSystem", "Ordinate Dimension")},
  {"ProxyEntity", QT_TRANSLATE_NOOP("kvnPropSystem", "Proxy Entity")},
  {"ProxyObject", QT_TRANSLATE_NOOP("kvnPropSystem", "Proxy Object")},
  {"LayerTableRecord", QT_TRANSLATE_NOOP("kvnPropSystem", "Layer")},
  {"LinetypeTableRecord", QT_TRANSLATE_NOOP("kvnPropSystem", "Linetype")},
  {"TextStyleTableRecord", QT_TRANSLATE_NOOP("kvnPropSystem", "Text Style")},
  {"DimStyleTableRecord", QT_TRANSLATE_NOOP("kvnPropSystem", "Dimension Style")},
  {"BlockTableRecord", QT_TRANSLATE_NOOP("kvnPropSystem", "Block Definition")},
  {"Material", QT_TRANSLATE_NOOP("kvnPropSystem", "Material")},
  {"VisualStyle", QT_TRANSLATE_NOOP("kvnPropSystem", "Visual Style")},
  {"Group", QT_TRANSLATE_NOOP("kvnPropSystem", "Group")},
  {"Dictionary", QT_TRANSLATE_NOOP("kvnPropSystem", "Dictionary")},
  {"Xrecord", QT_TRANSLATE_NOOP("kvnPropSystem", "Xrecord")},
  {"Layout", QT_TRANSLATE_NOOP("kvnPropSystem", "Layout")},
  {"TableStyle", QT_TRANSLATE_NOOP("kvnPropSystem", "Table Style")},
  {"MLeaderStyle", QT_TRANSLATE_NOOP("kvnPropSystem", "Multileader Style")},
};

// Gives the lookup from stripped class name to English text. It stores untranslated text, so a
// change of language at run time needs no rebuild.
const QHash<QString, const char*>& table()
{
  // The lambda runs once, at the first call, and C++ guards that initialisation against concurrent
  // callers. Later calls get the same constant hash.
  static const QHash<QString, const char*> names = [] {
    QHash<QString, const char*> h;
    // Inserting an existing key replaces its value, so if a class name were listed twice the later
    // entry would win.
    for (const KindName& k : kKindNames)
      h.insert(QString::fromLatin1(k.className), k.displayName);
    return h;
  }();
  return names;
}

} // namespace

namespace kvnObjectKindNames {

// "OdDbBlockReference" and "AcDbBlockReference" both become "BlockReference" and give "Block
// Reference". A name with neither prefix is refused before the lookup, except kvnDbTable, which
// shares the entry of the standard table class.
QString displayName(const QString& className, bool localized)
{
  QString key = className;
  if (key.startsWith(QLatin1String("OdDb")) || key.startsWith(QLatin1String("AcDb")))
    key = key.mid(4);
  else if (className == QLatin1String("kvnDbTable"))
    key = QStringLiteral("Table");
  else
    return QString();
  // The null default tells an unknown class apart from a known one.
  const char* name = table().value(key, nullptr);
  if (!name)
    return QString();
  // Without localized the English source text comes back, which stays the same whatever the user's
  // language.
  return localized ? QCoreApplication::translate("kvnPropSystem", name) : QString::fromLatin1(name);
}

// A null class gives an empty string. A class the array lacks gives its full name with the prefix
// kept, so the user still sees something for it.
QString displayName(const OdRxClass* pClass, bool localized)
{
  if (!pClass)
    return QString();
  const QString className = pClass->name().toQString();
  const QString name = displayName(className, localized);
  return name.isEmpty() ? className : name;
}

} // namespace kvnObjectKindNames
