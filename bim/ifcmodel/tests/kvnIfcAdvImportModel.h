/*
 * Builds the STEP text of a small IFC model whose coordinates are known in advance, so a test can
 * compare what an import yields with fixed numbers. The options are set on the struct first;
 * text() then writes the instances through one writer and returns the file. The instance numbers
 * handed back by the writer tie the parts together: units feed the context and the project,
 * placements chain from site to building to storey, and relations hang the products on their
 * spatial element. Lengths pass through one scale factor, so the same house can be written in
 * another unit. The product numbers are 0 until text() has run.
 */
#ifndef KVN_IFC_ADV_IMPORT_MODEL_H
#define KVN_IFC_ADV_IMPORT_MODEL_H

// The IFC file of the advanced import's tests: a site, a building and a
// storey (each named unless asked otherwise), two walls, a slab with an
// opening, a mapped column, a triangulated terrain on the site, a furnishing
// without geometry, and a wall standing in the building outside the storey.
// Lengths are given in metres and written in the file's unit.
#include "OdIfcGeometryFixtures.h"

#include <string>
#include <vector>

namespace kvntest
{
struct AdvImportModel
{
  // Must not be zero, since text() divides by it. 0.3048 is written as FOOT; any other converted
  // unit goes out under the name INCH.
  double unit = 1.0;              // metres per file unit (other than 1 and 0.001: a conversion-based unit)
  bool namedSite = true;
  bool namedStorey = true;
  // Without a project the site is aggregated under nothing, and the units and the context stand in
  // the file unreferenced by a project.
  bool withProject = true;
  // Pasted into the STEP text as it stands, so it brings its own quotes.
  std::string projectName = "'Villa'";

  // Product numbers, filled by text().
  int wallA = 0, wallB = 0, slab = 0, column = 0, terrain = 0, furniture = 0, hallWall = 0;

  // Each call starts a new writer and overwrites the product numbers.
  std::string text()
  {
    using ifcfix::ref;
    using ifcfix::refs;
    ifcfix::Writer w;
    // From metres to file units: with unit 0.001 the factor is 1000, and a wall 2.5 m high is
    // written as 2500.
    const double k = 1.0 / unit;
    int metre = w.add(std::string("IFCSIUNIT(*,.LENGTHUNIT.,") + (unit == 0.001 ? ".MILLI." : "$") + ",.METRE.)");
    if (unit != 1.0 && unit != 0.001)
    {
      // Feet, inches: a unit converted from the metre.
      const int dims = w.add("IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)");
      const int factor = w.add("IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(" + ifcfix::num(unit) + ")," + ref(metre) + ")");
      // From here on the variable names the converted unit, so the unit assignment lists the foot
      // or inch; the SI metre stays in the file as the unit of the conversion factor.
      metre = w.add(std::string("IFCCONVERSIONBASEDUNIT(") + ref(dims) + ",.LENGTHUNIT.,'" +
                    (unit == 0.3048 ? "FOOT" : "INCH") + "'," + ref(factor) + ")");
    }
    const int radian = w.add("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)");
    const int units = w.add("IFCUNITASSIGNMENT(" + refs({metre, radian}) + ")");
    const int context = w.add("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05," + ref(w.axis3()) + ",$)");
    const int project = withProject ? w.add("IFCPROJECT(" + w.guid() + ",$," + projectName + ",$,$,$,$," +
                                            refs({context}) + "," + ref(units) + ")")
                                    : 0;
    // An empty item list leaves the shape as $. The name is quoted here, but description and tail
    // are pasted raw, so a caller passes a quoted string or $.
    const auto product = [&](const char* entity, int place, const std::vector<int>& items, const char* name,
                             const char* description, const char* tail) {
      std::string shape = "$";
      if (!items.empty())
      {
        const int rep = w.add("IFCSHAPEREPRESENTATION(" + ref(context) + ",'Body','SweptSolid'," + refs(items) + ")");
        shape = ref(w.add("IFCPRODUCTDEFINITIONSHAPE($,$," + refs({rep}) + ")"));
      }
      return w.add(std::string(entity) + "(" + w.guid() + ",$,'" + name + "'," + description + ",$," + ref(place) +
                   "," + shape + "," + tail + ")");
    };
    const auto box = [&](double x, double y, double z, double dx, double dy, double dz) {
      return w.box(x * k, y * k, z * k, dx * k, dy * k, dz * k);
    };
    // Offsets count from the parent placement: 100 + 10 in x, 200 in y and 3 in z put the storey's
    // origin at (110, 200, 3).
    const auto at = [&](int relTo, double x, double y, double z) { return w.local(relTo, w.axis3(x * k, y * k, z * k)); };

    const int sitePlace = at(0, 100, 200, 0);
    const int site = w.add("IFCSITE(" + w.guid() + ",$," + (namedSite ? "'Plot 7'" : "$") + ",$,$," + ref(sitePlace) +
                           ",$,$,.ELEMENT.,$,$,$,$,$)");
    const int buildingPlace = at(sitePlace, 10, 0, 0);
    const int building = w.add("IFCBUILDING(" + w.guid() + ",$,'House',$,$," + ref(buildingPlace) +
                               ",$,$,.ELEMENT.,$,$,$)");
    const int storeyPlace = at(buildingPlace, 0, 0, 3);
    const int storey = w.add("IFCBUILDINGSTOREY(" + w.guid() + ",$," + (namedStorey ? "'Ground floor'" : "$") +
                             ",$,$," + ref(storeyPlace) + ",$,$,.ELEMENT.,0.)");
    if (project)
      w.aggregate(project, {site});
    w.aggregate(site, {building});
    w.aggregate(building, {storey});

    wallA = product("IFCWALL", at(storeyPlace, 0, 0, 0), {box(0, 0, 0, 4, 0.3, 2.5)}, "Wall A", "'Brick'",
                    "$,.SOLIDWALL.");
    wallB = product("IFCWALL", at(storeyPlace, 0, 5, 0), {box(0, 0, 0, 6, 0.3, 2.5)}, "Wall B", "$",
                    "$,.SOLIDWALL.");
    const int slabPlace = at(storeyPlace, 0, 0, -0.2);
    slab = product("IFCSLAB", slabPlace, {box(0, 0, 0, 6, 5, 0.2)}, "Floor", "'Concrete'", "$,.FLOOR.");
    // The opening is 0.4 high and starts 0.1 below the slab, so it passes through the 0.2
    // thickness and out on both sides.
    const int opening = product("IFCOPENINGELEMENT", at(slabPlace, 2, 2, -0.1), {box(0, 0, 0, 1, 1, 0.4)},
                                "Stair hole", "$", "$,.OPENING.");
    w.voids(slab, opening);
    // Centred on the column's axis; the column reaches this box through the representation map,
    // not directly.
    const int shaft = box(-0.15, -0.15, 0, 0.3, 0.3, 2.5);
    const int columnRep = w.add("IFCSHAPEREPRESENTATION(" + ref(context) + ",'Body','SweptSolid'," + refs({shaft}) + ")");
    const int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(columnRep) + ")");
    const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 0)) + ",1.,$)");
    const int mapped = w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(op) + ")");
    column = product("IFCCOLUMN", at(storeyPlace, 3, 3, 0), {mapped}, "Column", "$", "$,.COLUMN.");
    furniture = product("IFCFURNISHINGELEMENT", at(storeyPlace, 1, 1, 0), {}, "Bench", "'Oak'", "$,$");
    w.contain(storey, {wallA, wallB, slab, column, furniture});

    hallWall = product("IFCWALL", at(buildingPlace, 20, 0, 0), {box(0, 0, 0, 3, 0.2, 2)}, "Hall wall", "$",
                       "$,.SOLIDWALL.");
    w.contain(building, {hallWall});

    const auto p = [&](double x, double y, double z) {
      return "(" + ifcfix::num(x * k) + "," + ifcfix::num(y * k) + "," + ifcfix::num(z * k) + ")";
    };
    const int points = w.add("IFCCARTESIANPOINTLIST3D((" + p(0, 0, 0) + "," + p(30, 0, 0.5) + "," + p(30, 30, 1) + "," +
                             p(0, 30, 0.5) + "))");
    // Indices count from 1, and the two triangles share the edge 1-3. The .F. declares the surface
    // open.
    const int tin = w.add("IFCTRIANGULATEDFACESET(" + ref(points) + ",$,.F.,((1,2,3),(1,3,4)),$)");
    terrain = product("IFCGEOGRAPHICELEMENT", at(sitePlace, -5, -5, -1), {tin}, "Terrain", "$", "$,.TERRAIN.");
    w.contain(site, {terrain});
    return w.text();
  }
};
} // namespace kvntest

#endif
