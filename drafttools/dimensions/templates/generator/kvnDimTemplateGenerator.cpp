// Writes the six built-in dimension style templates:
//   kvnDimTemplateGenerator <output folder>
// Default_Millimeters.dwt, Default_Centimeters.dwt, Default_Meters.dwt,
// Default_Inches.dwt, Default_Feet.dwt and Default_Yards.dwt: a small garden
// of 20 x 12 metres drawn in the file's unit (its outline, a path, a pond)
// with linear, aligned and radial dimensions in the Standard style. Nothing
// depends on the time or the machine: every build writes the same bytes.
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbPolyline.h"
#include "kvnGeneratorMain.h"
#include "IkvnDrawingUnits.h"

#include <QString>

namespace
{
// One output file: its name, the unit its drawing is set to, and the scale and database defaults
// that go with that unit.
struct Unit
{
  const char* file;
  OdDb::UnitsValue units;
  double metres;  // one drawing unit in metres
  bool metric;
};

// Each name is "Default_", a unit name and ".dwt", the same form builtInTemplate composes for its
// resource paths, so a name changed here has to change there too.
const Unit kUnits[] = {
  {"Default_Millimeters.dwt", OdDb::kUnitsMillimeters, 0.001, true},
  {"Default_Centimeters.dwt", OdDb::kUnitsCentimeters, 0.01, true},
  {"Default_Meters.dwt", OdDb::kUnitsMeters, 1.0, true},
  {"Default_Inches.dwt", OdDb::kUnitsInches, 0.0254, false},
  {"Default_Feet.dwt", OdDb::kUnitsFeet, 0.3048, false},
  {"Default_Yards.dwt", OdDb::kUnitsYards, 0.9144, false},
};

// The defaults are taken from db before the entity is appended, so it enters the block with that
// drawing's current settings.
OdDbObjectId add(OdDbBlockTableRecord* space, OdDbEntity* entity, OdDbDatabase* db)
{
  entity->setDatabaseDefaults(db);
  return space->appendOdDbEntity(entity);
}

// Every position below is in metres times k, so the six files show the same garden at the same
// real size. In millimetres k is 1 / 0.001 = 1000 and the 20 metre side is 20000 units long; in
// feet k is about 3.28 and that side about 65.6 units.
void writeTemplate(OdDbHostAppServices* services, const Unit& unit, const QString& path)
{
  OdDbDatabasePtr db = services->createDatabase(true, unit.metric ? OdDb::kMetric : OdDb::kEnglish);
  kvnChangeDrawingUnit(db, unit.units, false);
  const double k = 1.0 / unit.metres;  // drawing units per metre
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId standard = db->getDimStyleStandardId();

  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  const OdGePoint2d corners[] = {{0, 0}, {20, 0}, {20, 12}, {0, 12}};
  for (unsigned i = 0; i < 4; ++i)
    outline->addVertexAt(i, OdGePoint2d(corners[i].x * k, corners[i].y * k));
  // Closing the polyline draws the fourth side, so the first corner is not repeated as a fifth
  // vertex.
  outline->setClosed(true);
  add(space, outline, db);

  OdDbPolylinePtr walk = OdDbPolyline::createObject();
  walk->addVertexAt(0, OdGePoint2d(2 * k, 2 * k));
  walk->addVertexAt(1, OdGePoint2d(9 * k, 6 * k));
  walk->addVertexAt(2, OdGePoint2d(18 * k, 6 * k));
  walk->setConstantWidth(1.2 * k);
  add(space, walk, db);

  OdDbCirclePtr pond = OdDbCircle::createObject();
  pond->setCenter(OdGePoint3d(14 * k, 9.5 * k, 0));
  pond->setRadius(1.8 * k);
  add(space, pond, db);

  OdDbRotatedDimensionPtr width = OdDbRotatedDimension::createObject();
  width->setXLine1Point(OdGePoint3d(0, 0, 0));
  width->setXLine2Point(OdGePoint3d(20 * k, 0, 0));
  width->setDimLinePoint(OdGePoint3d(10 * k, -2 * k, 0));
  width->setRotation(0.0);
  add(space, width, db);
  width->setDimensionStyle(standard);

  OdDbRotatedDimensionPtr depth = OdDbRotatedDimension::createObject();
  depth->setXLine1Point(OdGePoint3d(20 * k, 0, 0));
  depth->setXLine2Point(OdGePoint3d(20 * k, 12 * k, 0));
  depth->setDimLinePoint(OdGePoint3d(22 * k, 6 * k, 0));
  // A quarter turn in radians, so this one measures along Y and gives 12 * k for the right side.
  depth->setRotation(1.5707963267948966);
  add(space, depth, db);
  depth->setDimensionStyle(standard);

  // Repeats the ends of the path's slanted first leg, 7 by 4 metres and so about 8.06 * k long. A
  // moved path vertex has to be moved here too.
  OdDbAlignedDimensionPtr along = OdDbAlignedDimension::createObject();
  along->setXLine1Point(OdGePoint3d(2 * k, 2 * k, 0));
  along->setXLine2Point(OdGePoint3d(9 * k, 6 * k, 0));
  along->setDimLinePoint(OdGePoint3d(4.5 * k, 5 * k, 0));
  add(space, along, db);
  along->setDimensionStyle(standard);

  OdDbRadialDimensionPtr radius = OdDbRadialDimension::createObject();
  radius->setCenter(OdGePoint3d(14 * k, 9.5 * k, 0));
  // The chord point lies on the pond's edge, 14 + 1.8 = 15.8, so it depends on both the centre and
  // the radius given to the circle.
  radius->setChordPoint(OdGePoint3d(15.8 * k, 9.5 * k, 0));
  radius->setLeaderLength(1.0 * k);
  add(space, radius, db);
  radius->setDimensionStyle(standard);

  // Model space was opened for writing and is let go before the database is written out.
  space.release();
  db->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT, false);
}
} // namespace

int main(int argc, char** argv)
{
  return kvnGeneratorMain(argc, argv, "kvnDimTemplateGenerator", [](OdDbHostAppServices* services, const QString& out) {
    for (const Unit& unit : kUnits)
      writeTemplate(services, unit, out + QLatin1Char('/') + QLatin1String(unit.file));
    return 0;
  });
}
