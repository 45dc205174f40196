/*
 * Holds the parameter tables of the seven primitive solids and finds one by the kind's name. A
 * solid's constructor takes its table from here through kvnSolidKindParameters, and the property
 * page builds its rows from the same entries, so a change here alters both the numbers a solid
 * starts with and what the user sees.
 */
#include "kvnDbBox.h"
#include "kvnDbCone.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"

#include <QObject>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Row, display text, initial value, limited, minimum (a count: its kind and maximum).
const std::vector<kvnSolidKindTable>& kindTables()
{
  // The order of the rows is the filing order: unpackParameters hands the stored numbers out by
  // position, so moving a row would make stored numbers land in the wrong parameter. The display
  // texts are only marked for translation here and are translated when a row is shown. The cone's
  // radii are the rows without a limit, so their 0.0 is not enforced as a minimum.
  static const std::vector<kvnSolidKindTable> tables = {
    {kvnDbBox::kKindName,
     {{OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbBox::kMinLength},
      {OD_T("Length"), QT_TRANSLATE_NOOP("QObject", "Length"), 2.0, true, kvnDbBox::kMinLength},
      {OD_T("Width"), QT_TRANSLATE_NOOP("QObject", "Width"), 2.0, true, kvnDbBox::kMinLength}}},
    {kvnDbCone::kKindName,
     {{OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbCone::kMinHeight},
      {OD_T("RadiusTop"), QT_TRANSLATE_NOOP("QObject", "Radius Top"), 1.0, false, 0.0},
      {OD_T("RadiusBottom"), QT_TRANSLATE_NOOP("QObject", "Radius Bottom"), 4.0, false, 0.0}}},
    {kvnDbCylinder::kKindName,
     {{OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbCylinder::kMinLength},
      {OD_T("Radius"), QT_TRANSLATE_NOOP("QObject", "Radius"), 2.0, true, kvnDbCylinder::kMinLength}}},
    {kvnDbPrism::kKindName,
     {{OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), 3.0, true, kvnDbPrism::kMinLength},
      {OD_T("SideLength"), QT_TRANSLATE_NOOP("QObject", "Side Length"), 1.0, true, kvnDbPrism::kMinLength},
      {OD_T("SidesNumber"), QT_TRANSLATE_NOOP("QObject", "Sides Number"), 4, true, double(kvnDbPrism::kMinSides),
       kvnSolidParameter::Count, double(kvnDbPrism::kMaxSides)}}},
    {kvnDbRamp::kKindName,
     {{OD_T("Width"), QT_TRANSLATE_NOOP("QObject", "Width"), 2.0, true, kvnDbRamp::kMinLength},
      {OD_T("Length"), QT_TRANSLATE_NOOP("QObject", "Length"), 4.0, true, kvnDbRamp::kMinLength},
      {OD_T("Height_1"), QT_TRANSLATE_NOOP("QObject", "Height 1"), 1.0, true, kvnDbRamp::kMinLength},
      {OD_T("Height_2"), QT_TRANSLATE_NOOP("QObject", "Height 2"), 3.0, true, kvnDbRamp::kMinLength}}},
    {kvnDbSphere::kKindName,
     {{OD_T("Radius"), QT_TRANSLATE_NOOP("QObject", "Radius"), 2.0, true, kvnDbSphere::kMinLength}}},
    {kvnDbTorus::kKindName,
     {{OD_T("Radius_1"), QT_TRANSLATE_NOOP("QObject", "Radius 1"), 6.0, true, kvnDbTorus::kMinLength},
      {OD_T("Radius_2"), QT_TRANSLATE_NOOP("QObject", "Radius 2"), 1.0, true, kvnDbTorus::kMinLength}}},
  };
  return tables;
}

} // namespace

// Compares the text of the names, not their pointers, and returns the first match. The result
// refers into the tables passed in, so those must outlive it. An unknown name is a programming
// error and throws, as there is no empty table to fall back on.
const std::vector<kvnSolidParameter>& kvnFindSolidKindTable(const std::vector<kvnSolidKindTable>& tables,
                                                            const char* name)
{
  for (const kvnSolidKindTable& table : tables)
    if (std::strcmp(table.kind, name) == 0)
      return table.parameters;
  throw std::logic_error(std::string("no parameter table for the solid kind ") + name);
}

// The tables are built at the first call and live until the program ends, so callers may keep the
// reference.
const std::vector<kvnSolidParameter>& kvnSolidKindParameters(const char* name)
{
  return kvnFindSolidKindTable(kindTables(), name);
}
