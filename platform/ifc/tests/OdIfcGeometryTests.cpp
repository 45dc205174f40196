// Composing IFC representation items into shells and drawing the instances:
// planar items, mapped items, swept solids, booleans and openings, placements,
// the drawing order through the layout view, skips and result codes.
#include "OdIfcGeometryFixtures.h"
#include "OdIfcGsManager.h"

#include "kvnIfcCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ifcfix;

namespace
{
// Serves twice: written into the files as the end of a trim or an angle of revolution, and used in
// the expected volumes. The angles in these files are radians, so a full turn is written as 2 *
// kPi.
const double kPi = 3.14159265358979323846;

// A file of one product (a proxy at the origin) with the items made by the function.
struct One
{
  Writer w;
  int product = 0;
  // Null when the text could not be read. Nothing is composed or drawn then, yet composed still
  // says eOk and mesh is empty, so a test asserts on file before it trusts the other two.
  OdIfcFilePtr file;
  OdResult composed = eOk;
  Mesh mesh;

  // Does the whole run at once: writes the project and the product, reads the text back, composes
  // it and draws the product alone. The items function runs inside the constructor, so it may hold
  // references to the caller's locals. The schema goes to the writer, which lets one case be
  // written in an older one.
  explicit One(const std::function<std::vector<int>(Writer&)>& items, const char* schema = "IFC4") : w(schema)
  {
    w.project();
    product = w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()), items(w));
    file = readText(w.text());
    if (file.isNull())
      return;
    // Composing comes before drawing, and its result is only stored: tests of items that fail
    // still want to look at the skips and at what is left of the product.
    composed = file->composeEntities();
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(product)).openObject().get()), s);
    // The simplifier ends with the constructor, so the mesh is copied out of it. Indexing by the
    // product's number makes an empty mesh when nothing was drawn, so a product without shells
    // shows up as zero faces and zero volume, not as a missing key.
    mesh = s.byInstance[std::uint64_t(product)];
  }
};

// Compares the six sides of the box one by one, so a failure names the side that is off; what
// tells which case of a table it was.
void expectBox(const Mesh& m, const OdGePoint3d& lo, const OdGePoint3d& hi, double tol, const std::string& what)
{
  const OdGePoint3d a = m.min(), b = m.max();
  EXPECT_NEAR(a.x, lo.x, tol) << what;
  EXPECT_NEAR(a.y, lo.y, tol) << what;
  EXPECT_NEAR(a.z, lo.z, tol) << what;
  EXPECT_NEAR(b.x, hi.x, tol) << what;
  EXPECT_NEAR(b.y, hi.y, tol) << what;
  EXPECT_NEAR(b.z, hi.z, tol) << what;
}
// One solid item composed alone: its volume (within tol of it) and its box, no skips.
struct SolidCase
{
  const char* name;
  std::function<int(Writer&)> item;
  // The tolerance is a share of the volume, not a length. Planar solids are met within 1e-9; round
  // ones are drawn as flat facets and need more: 0.01 on a cylinder of volume 2 pi allows about
  // 0.063 either way.
  double volume, tol;
  OdGePoint3d lo, hi;
};

template <std::size_t N>
void expectSolids(const SolidCase (&cases)[N])
{
  // Each case is a file of its own, so the skips checked below belong to that one item. The
  // array's size is deduced, so a case is added without counting.
  for (const SolidCase& c : cases)
  {
    One one([&](Writer& w) { return std::vector<int>{c.item(w)}; });
    // A failed ASSERT returns from this helper only: the cases after it are not run, while the
    // test that called it goes on.
    ASSERT_FALSE(one.file.isNull()) << c.name;
    EXPECT_EQ(one.composed, eOk) << c.name;
    EXPECT_NEAR(one.mesh.volume(), c.volume, c.tol * c.volume) << c.name;
    // The comparison counts as 0 or 1, so the part that grows with the size applies to round
    // solids alone. A cylinder of radius 1 and height 2 has a diagonal of about 3.46 and gets
    // 0.001 + 0.035; a planar solid keeps 0.001, however large it is.
    expectBox(one.mesh, c.lo, c.hi, 1e-3 + 0.01 * (c.hi - c.lo).length() * (c.tol > 1e-6), c.name);
    // The message is built only when the expectation fails, that is when there is a first skip to
    // name; on an empty map begin() could not be read.
    EXPECT_TRUE(one.file->composeSkips().empty()) << c.name << ": " << one.file->composeSkips().begin()->first;
  }
}
} // namespace

TEST(IfcGeometry, PlanarItemsComposeAsFacesWithHoles)
{
  struct Case
  {
    const char* name;
    std::function<std::vector<int>(Writer&)> items;
    // Holes are counted apart from faces: a square with a hole must arrive as one face with one
    // hole, not be cut up into several faces without any.
    int faces, holes;
    // A volume of 0 means that the case is an open surface and its volume is not checked.
    double area, volume;
    OdGePoint3d lo, hi;
    // Has a default so that only the case in the older schema has to name one.
    const char* schema = "IFC4";
  };
  // The box holds 27 and the cavity takes 1, which leaves 26; the cavity's six faces bring the
  // count to 12 and the area to 54 + 6 = 60. These numbers are the same whether the file writes
  // the void's faces pointing in or out, so the composer may not rely on the direction it finds.
  auto voided = [](bool inward) { return [inward](Writer& w) { return std::vector<int>{voidedBox(w, inward)}; }; };
  // A 4 x 4 square with a 2 x 2 hole, area 16 - 4 = 12. The hole's loop runs the other way round
  // from the outer one.
  auto squareWithHole = [](Writer& w) {
    auto loop = [&](std::vector<std::pair<double, double>> pts) {
      std::vector<int> ids;
      for (auto& p : pts)
        ids.push_back(w.point(p.first, p.second, 0));
      return w.add("IFCPOLYLOOP(" + refs(ids) + ")");
    };
    const int outer = w.add("IFCFACEOUTERBOUND(" + ref(loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}})) + ",.T.)");
    const int hole = w.add("IFCFACEBOUND(" + ref(loop({{1, 1}, {1, 3}, {3, 3}, {3, 1}})) + ",.T.)");
    // The hole is listed before the outer bound on purpose of the case: the outline has to be
    // found by its record type, and taking the first bound would make the hole the face.
    return w.add("IFCFACE(" + refs({hole, outer}) + ")");
  };
  const Case cases[] = {
      {"faceted brep", [](Writer& w) { return std::vector<int>{w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 1, 2, 3)) + ")")}; },
       6, 0, 22, 6, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3)},
      {"faceted brep with a void", voided(true), 12, 0, 60, 26, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 3, 3)},
      {"faceted brep with a void facing out", voided(false), 12, 0, 60, 26, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 3, 3)},
      {"faceted brep with a void, older schema", voided(false), 12, 0, 60, 26, OdGePoint3d(0, 0, 0),
       OdGePoint3d(3, 3, 3), "IFC2X3"},
      {"face based surface model with a hole",
       [&](Writer& w) {
         const int set = w.add("IFCCONNECTEDFACESET(" + refs({squareWithHole(w)}) + ")");
         return std::vector<int>{w.add("IFCFACEBASEDSURFACEMODEL(" + refs({set}) + ")")};
       },
       1, 1, 12, 0, OdGePoint3d(0, 0, 0), OdGePoint3d(4, 4, 0)},
      {"shell based surface model",
       [&](Writer& w) {
         const int shell = w.add("IFCOPENSHELL(" + refs({squareWithHole(w)}) + ")");
         return std::vector<int>{w.add("IFCSHELLBASEDSURFACEMODEL(" + refs({shell}) + ")")};
       },
       1, 1, 12, 0, OdGePoint3d(0, 0, 0), OdGePoint3d(4, 4, 0)},
      {"polygonal face set with a void",
       [](Writer& w) {
         const int pts = w.add("IFCCARTESIANPOINTLIST3D(((0.,0.,1.),(4.,0.,1.),(4.,4.,1.),(0.,4.,1.),(1.,1.,1.),(1.,3.,1.),(3.,3.,1.),(3.,1.,1.)))");
         // The indices count from 1: points 1 to 4 are the square and 5 to 8 the hole. All lie at
         // z = 1, so a face drawn in the wrong plane fails on its box.
         const int face = w.add("IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3,4),((5,6,7,8)))");
         return std::vector<int>{w.add("IFCPOLYGONALFACESET(" + ref(pts) + ",.F.," + refs({face}) + ",$)")};
       },
       1, 1, 12, 0, OdGePoint3d(0, 0, 1), OdGePoint3d(4, 4, 1)},
      {"polygonal face set through its index map",
       [](Writer& w) {
         const int pts = w.add("IFCCARTESIANPOINTLIST3D(((9.,9.,9.),(0.,0.,0.),(2.,0.,0.),(2.,2.,0.)))");
         const int face = w.add("IFCINDEXEDPOLYGONALFACE((1,2,3))");
         // The last list maps the face's indices to points: 1, 2, 3 become points 2, 3, 4, a
         // triangle of area 2. Used directly, the indices would reach the point (9, 9, 9), and the
         // box would show it.
         return std::vector<int>{w.add("IFCPOLYGONALFACESET(" + ref(pts) + ",.F.," + refs({face}) + ",(2,3,4))")};
       },
       1, 0, 2, 0, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0)},
      {"triangulated face set",
       [](Writer& w) {
         const int pts = w.add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(2.,0.,0.),(2.,2.,0.),(0.,2.,0.)))");
         // Four normals are given, one for each point, followed by two triangles that share the
         // diagonal from point 1 to point 3. They stay two faces of area 2 each and are not merged
         // into the square.
         return std::vector<int>{w.add("IFCTRIANGULATEDFACESET(" + ref(pts) +
                                       ",((0.,0.,1.),(0.,0.,1.),(0.,0.,1.),(0.,0.,1.)),.F.,((1,2,3),(1,3,4)),$)")};
       },
       2, 0, 4, 0, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0)},
  };
  for (const Case& c : cases)
  {
    One one(c.items, c.schema);
    ASSERT_FALSE(one.file.isNull()) << c.name;
    EXPECT_EQ(one.composed, eOk) << c.name;
    EXPECT_EQ(one.mesh.faces, c.faces) << c.name;
    EXPECT_EQ(one.mesh.holes, c.holes) << c.name;
    // Every kind of planar item must bring normals for its vertices, also those whose records hold
    // none, such as the faceted breps.
    EXPECT_TRUE(one.mesh.normalsPerVertex) << c.name;
    EXPECT_NEAR(one.mesh.area(), c.area, 1e-9) << c.name;
    if (c.volume > 0)
    {
      EXPECT_NEAR(one.mesh.volume(), c.volume, 1e-9) << c.name;
    }
    expectBox(one.mesh, c.lo, c.hi, 1e-12, c.name);
  }
}

TEST(IfcGeometry, MappedItemsPlaceTheirMapOnceComposed)
{
  // A 1 x 1 x 1 box mapped with an origin moved by (1, 0, 0): once as it is at (10, 0, 0),
  // once scaled by two, once non-uniformly (1, 2, 3).
  Writer w;
  w.project();
  const int body = w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 1, 1, 1)) + ")");
  const int rep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','Brep'," + refs({body}) + ")");
  // The map's origin carries the offset of (1, 0, 0). It is applied before the operator of the
  // mapped item, so an operator that scales also scales this offset.
  const int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3(1, 0, 0)) + "," + ref(rep) + ")");
  const int plain = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(10, 0, 0)) + ",$,$)");
  const int twice = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 0)) + ",2.,$)");
  // The non-uniform operator adds a third axis and two more scales after the first: here x keeps
  // 1, the axis is left out, and y and z get 2 and 3.
  const int stretched =
      w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$," + ref(w.point(0, 0, 0)) + ",1.,$,2.,3.)");
  const int a = w.product("IFCCOLUMN", w.local(0, w.axis3()), {w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(plain) + ")")});
  const int b = w.product("IFCCOLUMN", w.local(0, w.axis3()), {w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(twice) + ")")});
  const int c =
      w.product("IFCCOLUMN", w.local(0, w.axis3()), {w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(stretched) + ")")});
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  // Three columns place the map, each in its own way, and the map is still composed once: placing
  // works on the finished shells.
  EXPECT_EQ(file->composedMapCount(), 1);
  struct Expect
  {
    int product;
    OdGePoint3d lo, hi;
    double volume;
  };
  // The box lies at x from 1 to 2 once the origin has moved it. Plain adds 10, giving 11 to 12.
  // Twice doubles everything, giving x from 2 to 4 and a volume of 8. Stretched leaves x and takes
  // y to 2 and z to 3, a volume of 6. An operator applied before the origin would put the doubled
  // box at 1 to 3.
  const Expect expects[] = {{a, OdGePoint3d(11, 0, 0), OdGePoint3d(12, 1, 1), 1},
                            {b, OdGePoint3d(2, 0, 0), OdGePoint3d(4, 2, 2), 8},
                            {c, OdGePoint3d(1, 0, 0), OdGePoint3d(2, 2, 3), 6}};
  for (const Expect& e : expects)
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(e.product)).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(e.product)];
    EXPECT_EQ(m.faces, 6);
    EXPECT_NEAR(m.volume(), e.volume, 1e-9);
    expectBox(m, e.lo, e.hi, 1e-12, "column " + std::to_string(e.product));
  }
}

// A file drawn once for an import lets go of each product's shells as it
// draws them: two columns placing one map draw as before, each only once; a
// representation drawn alone is composed again.
TEST(IfcGeometry, ShellsReleasedAsDrawnDrawOnceAsBefore)
{
  Writer w;
  w.project();
  const int body = w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 1, 1, 1)) + ")");
  const int rep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','Brep'," + refs({body}) + ")");
  const int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(rep) + ")");
  std::vector<int> columns;
  for (int i = 0; i < 2; ++i)
  {
    const int place = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(10.0 * i, 0, 0)) + ",$,$)");
    columns.push_back(
        w.product("IFCCOLUMN", w.local(0, w.axis3()), {w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(place) + ")")}));
  }
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  // Asked for after composing and before the first drawing: from here on, drawing a product also
  // gives up its shells.
  file->releaseGeometryAsDrawn();
  OdDAI::ModelPtr model = file->getModelInMode();
  for (int i = 0; i < 2; ++i)
  {
    const std::uint64_t column = std::uint64_t(columns[std::size_t(i)]);
    // Two captures, so that the second drawing is counted from nothing and cannot pass on what the
    // first one collected.
    CaptureSimplifier first, again;
    // The first column's shells are gone by the time the second is drawn, though both come from
    // one map. The second must still show all six faces, so the release may not take the shared
    // box away from a product still to be drawn.
    drawAlone(OdIfc::drawableOf(model->getInstance(column).openObject().get()), first);
    EXPECT_EQ(first.byInstance[column].faces, 6) << i;
    expectBox(first.byInstance[column], OdGePoint3d(10.0 * i, 0, 0), OdGePoint3d(10.0 * i + 1, 1, 1), 1e-12,
              "column " + std::to_string(i));
    drawAlone(OdIfc::drawableOf(model->getInstance(column).openObject().get()), again);
    // Nothing comes the second time: a released product is not composed again by drawing it,
    // unlike the representation below.
    EXPECT_EQ(again.byInstance[column].shells, 0) << i;
  }
  CaptureSimplifier alone;
  // Both columns have let go of the box by now, so this drawing has to make it anew. It comes in
  // the map's own coordinates, without either column's shift.
  drawAlone(OdIfc::drawableOf(model->getInstance(std::uint64_t(rep)).openObject().get()), alone);
  expectBox(alone.byInstance[std::uint64_t(rep)], OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), 1e-12, "map");
}

// The values parsed for composing go once the file is composed: each
// instance's are parsed again when read, alike and without repeating their
// warnings, and the file draws as before; a model whose values were changed
// keeps them.
TEST(IfcGeometry, ValuesReleasedAfterComposingAreReadAgainAlike)
{
  Writer w;
  w.project();
  const int body = w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 1, 1, 1)) + ")");
  const int column = w.product("IFCCOLUMN", w.local(0, w.axis3()), {body});
  // A reference to an instance the file does not hold: one warning when parsed.
  const int dangling = w.add("IFCPROPERTYSET(" + w.guid() + ",$,'Set',$,(#99999))");
  // Reads the name through the model, as a user of it would, which parses the instance's values
  // again when they have been released.
  auto nameOf = [](const OdDAI::ModelPtr& model, int id) {
    OdString text;
    model->getInstance(std::uint64_t(id)).openObject()->getAttr("name") >> text;
    return text;
  };
  // Counts only the warnings about references that lead nowhere, so that other warnings would not
  // disturb the expected 1.
  auto dangles = [](const std::vector<std::string>& warnings) {
    return std::count_if(warnings.begin(), warnings.end(),
                         [](const std::string& t) { return t.find("does not hold") != std::string::npos; });
  };
  // Once with the values as read, once with a name changed before composing. The first run may
  // drop everything, as the text still has it; in the second the text no longer has the right
  // name.
  for (const bool changed : {false, true})
  {
    OdIfcFilePtr file = readText(w.text());
    ASSERT_FALSE(file.isNull());
    // Changing a value needs the model open for writing; the other run opens it for reading only.
    OdDAI::ModelPtr model = file->getModel(changed ? OdDAI::Model::kReadWrite : OdDAI::Model::kReadOnly);
    if (changed)
    {
      EXPECT_TRUE(model->getInstance(std::uint64_t(column)).openObject()->putAttr("name", OdRxValue(OdString("Changed"))));
    }
    ASSERT_EQ(file->composeEntities(), eOk);
    // The one warning is there already after composing, before anything is released, so the same
    // count further down means that the second parse added none.
    EXPECT_EQ(dangles(file->warnings()), 1) << changed;
    file->releaseParsedValues();
    // The writer gives a product its type as its name, so the unchanged run reads IFCCOLUMN. Had
    // the changed values been dropped too, the second run would read that instead of Changed.
    EXPECT_EQ(nameOf(model, column), OdString(changed ? "Changed" : "IFCCOLUMN")) << changed;
    // Reading this instance parses the dangling reference a second time, which is the moment its
    // warning could be repeated.
    EXPECT_EQ(nameOf(model, dangling), OdString("Set")) << changed;
    EXPECT_EQ(dangles(file->warnings()), 1) << changed;
    CaptureSimplifier drawn;
    // The shells composed earlier must not depend on the parsed values: the column is drawn after
    // they were released.
    drawAlone(OdIfc::drawableOf(model->getInstance(std::uint64_t(column)).openObject().get()), drawn);
    expectBox(drawn.byInstance[std::uint64_t(column)], OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), 1e-12, "column");
  }
}

TEST(IfcGeometry, ItemsListedByManyProductsComposeOnceAndCountForEach)
{
  // Twelve columns, each listing a shared box, a shared item of zero depth and a box of its own.
  Writer w;
  w.project();
  const int shared = w.box(0, 0, 0, 1, 1, 1);
  // Reading the item succeeds and only building it fails, for its depth is 0. Being shared, it
  // shows whether a failure is remembered as a finished item is.
  const int flat = w.extrude(w.rectangle(1, 1), 0);
  std::vector<int> columns;
  for (int i = 0; i < 12; ++i)
    columns.push_back(w.product("IFCCOLUMN", w.local(0, w.axis3(10.0 * i, 0, 0)), {shared, flat, w.box(0, 0, 1, 1, 1, 2)}));
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  // The shared box and the flat item count once each, then the twelve boxes of their own. The flat
  // one is counted although it gives no shell, so the number is that of the items tried.
  EXPECT_EQ(file->composedItemCount(), 2 + 12);
  // The item that cannot be built is counted for every representation that lists it.
  const std::map<std::string, int> skips = file->composeSkips();
  ASSERT_EQ(skips.size(), 1u);
  EXPECT_NE(skips.begin()->first.find("zero depth"), std::string::npos) << skips.begin()->first;
  // The item was tried once but is missing from twelve products, and the count tells the second.
  EXPECT_EQ(skips.begin()->second, 12);
  for (int i = 0; i < 12; ++i)
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(columns[std::size_t(i)])).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(columns[std::size_t(i)])];
    // The shared box of 1 and the column's own, 2 high and standing on it, make 3, from z = 0 to
    // 3. A shared shell placed for the wrong column would fail on the box that follows.
    EXPECT_NEAR(m.volume(), 3, 1e-9) << i;
    expectBox(m, OdGePoint3d(10.0 * i, 0, 0), OdGePoint3d(10.0 * i + 1, 1, 3), 1e-12, "column " + std::to_string(i));
  }
}

// Boolean items written again and again with the same values (each product its
// own records) compose once; an item that differs in one number composes apart.
TEST(IfcGeometry, BooleansEqualValueForValueComposeOnce)
{
  Writer w;
  w.project();
  std::vector<int> columns;
  for (int i = 0; i < 7; ++i)
  {
    // Six columns cut away 0.25 and the last one 0.5, the only number in which the items differ.
    const double cut = i == 6 ? 0.5 : 0.25;
    // Every turn writes new records for the boolean and for both boxes, so equal items are equal
    // in their values only and never in their numbers.
    const int item = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 1, 1, 2)) + "," +
                           ref(w.box(0, 0, 0, 1, cut, 2)) + ")");
    columns.push_back(w.product("IFCCOLUMN", w.local(0, w.axis3(10.0 * i, 0, 0)), {item}));
  }
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  // One for the six alike and one for the seventh. The boxes are operands of a boolean, not items
  // of a product, and do not add to the count.
  EXPECT_EQ(file->composedItemCount(), 2);
  EXPECT_TRUE(file->composeSkips().empty());
  for (int i = 0; i < 7; ++i)
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(columns[std::size_t(i)])).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(columns[std::size_t(i)])];
    // The box holds 2. A slice of 1 x 0.25 x 2 leaves 1.5 and one of 1 x 0.5 x 2 leaves 1. Were
    // the seventh taken for equal to the others, its volume would be 1.5 and its box would begin
    // at y = 0.25.
    EXPECT_NEAR(m.volume(), i == 6 ? 1.0 : 1.5, 1e-9) << i;
    expectBox(m, OdGePoint3d(10.0 * i, i == 6 ? 0.5 : 0.25, 0), OdGePoint3d(10.0 * i + 1, 1, 2), 1e-9,
              "column " + std::to_string(i));
  }
}

// The values are parsed in parts on the composition's threads before it
// composes: a file parsed in parts composes as one parsed on one thread,
// with the same warnings in the same order.
TEST(IfcGeometry, AFileParsedInPartsComposesAsOnOneThread)
{
  Writer w;
  w.project();
  std::vector<int> columns;
  for (int i = 0; i < 40; ++i)
    columns.push_back(w.product("IFCCOLUMN", w.local(0, w.axis3(10.0 * i, 0, 0)), {w.box(0, 0, 0, 1, 1, 1.0 + i)}));
  // Two records with references that lead nowhere, each to a different number. They give the two
  // warnings whose order is compared between the runs.
  w.add("IFCPOLYLINE((#99999," + ref(w.point(0, 0, 0)) + "))");
  w.add("IFCPOLYLINE((#99998," + ref(w.point(1, 0, 0)) + "))");
  const std::string text = w.text();
  // Static, so that the services outlive each file created through them, including those the
  // lambda returns.
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  // The way of parsing is set on the empty file, before the text is read. The checks inside are
  // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT.
  const auto composed = [&](std::size_t records) {
    OdIfcFilePtr file = services.createDatabase(0);
    file->setParseParts(records, 4);
    EXPECT_EQ(file->readBuffer(text.data(), text.size()), eOk);
    EXPECT_EQ(file->composeEntities(), eOk);
    return file;
  };
  // The file to compare with: zero records a part means that the parsing is not split. The other
  // runs must give the same warnings and skips.
  const OdIfcFilePtr one = composed(0);
  ASSERT_EQ(one->warnings().size(), 2u);
  // One record a part splits the file as finely as possible; the larger parts put the borders
  // elsewhere among the records.
  for (std::size_t records : {1, 7, 100})
  {
    SCOPED_TRACE(records);
    const OdIfcFilePtr split = composed(records);
    // Compares the whole lists, so two warnings that changed places fail as well as a missing one.
    EXPECT_EQ(split->warnings(), one->warnings());
    EXPECT_EQ(split->composeSkips(), one->composeSkips());
    for (int i = 0; i < 40; ++i)
    {
      const std::uint64_t column = std::uint64_t(columns[std::size_t(i)]);
      CaptureSimplifier s;
      drawAlone(OdIfc::drawableOf(split->getModelInMode()->getInstance(column).openObject().get()), s);
      // Every box has its own height, 1 to 40, so values that ended up with the wrong instance
      // change a volume.
      EXPECT_NEAR(s.byInstance[column].volume(), 1.0 + i, 1e-9) << i;
    }
    // Values released and parsed in parts again by a second composition warn no more.
    split->releaseParsedValues();
    EXPECT_EQ(split->composeEntities(), eOk);
    EXPECT_EQ(split->warnings(), one->warnings());
  }
}

TEST(IfcGeometry, SweptSolidsHaveTheirVolumes)
{
  // An arc of a circle about the origin, from one angle to the other. It runs with the circle's
  // own direction, so from 0 to pi it goes from (r, 0) over the top to (-r, 0).
  auto circleTrim = [](Writer& w, double r, double from, double to) {
    const int circle = w.add("IFCCIRCLE(" + ref(w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(0, 0)) + ",$)")) + "," + num(r) + ")");
    return w.add("IFCTRIMMEDCURVE(" + ref(circle) + ",(IFCPARAMETERVALUE(" + num(from) + ")),(IFCPARAMETERVALUE(" +
                 num(to) + ")),.T.,.PARAMETER.)");
  };
  // Some of the volumes worked out: the oblique extrusion goes 2 along a slanted direction and
  // rises only sqrt(2), which is its height over the unit square. The rounded rectangle of 8 loses
  // four corner squares of 0.25 and gains a circle of radius 0.5: 7 + pi / 4. The hollow one with
  // fillets is 12 + pi outside less 3 + pi / 4 inside, or 9 + 3 pi / 4.
  const SolidCase cases[] = {
      {"rectangle", [](Writer& w) { return w.extrude(w.rectangle(2, 1), 3); }, 6, 1e-9, OdGePoint3d(-1, -0.5, 0), OdGePoint3d(1, 0.5, 3)},
      {"hollow rectangle",
       [](Writer& w) {
         // A 4 x 4 square with a wall of 1 leaves a 2 x 2 hole: 16 - 4 = 12 for a depth of 1.
         return w.extrude(w.add("IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,4.,4.,1.,$,$)"), 1);
       },
       12, 1e-9, OdGePoint3d(-2, -2, 0), OdGePoint3d(2, 2, 1)},
      {"circle", [](Writer& w) { return w.extrude(w.add("IFCCIRCLEPROFILEDEF(.AREA.,$,$,1.)"), 2); }, 2 * kPi, 0.01,
       OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 2)},
      {"hollow circle", [](Writer& w) { return w.extrude(w.add("IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,2.,1.)"), 1); },
       3 * kPi, 0.03, OdGePoint3d(-2, -2, 0), OdGePoint3d(2, 2, 1)},
      {"arbitrary L",
       [](Writer& w) {
         const int outline = w.polyline({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}});
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")"), 2);
       },
       8, 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 2, 2)},
      {"arbitrary with a void",
       [](Writer& w) {
         const int outline = w.polyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
         const int hole = w.polyline({{1, 1}, {1, 3}, {3, 3}, {3, 1}});
         return w.extrude(w.add("IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + ref(outline) + "," + refs({hole}) + ")"), 1);
       },
       12, 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(4, 4, 1)},
      {"indexed poly curve with an arc",
       [](Writer& w) {
         // A half disc of radius 1: the diameter, then the arc back through (0, 1).
         const int pts = w.add("IFCCARTESIANPOINTLIST2D(((-1.,0.),(1.,0.),(0.,1.)))");
         // The line takes points 1 and 2. The arc takes 2, 3 and 1, its middle index being a point
         // it passes through, not its centre, and it closes the outline at point 1.
         const int curve = w.add("IFCINDEXEDPOLYCURVE(" + ref(pts) + ",(IFCLINEINDEX((1,2)),IFCARCINDEX((2,3,1))),$)");
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(curve) + ")"), 1);
       },
       kPi / 2, 0.01, OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 1, 1)},
      {"composite curve of a polyline and a trimmed circle",
       [&](Writer& w) {
         const int line = w.add("IFCPOLYLINE(" + refs({w.point2(-2, 0), w.point2(2, 0)}) + ")");
         const int arc = circleTrim(w, 2, 0, kPi);
         const int s1 = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(line) + ")");
         const int s2 = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(arc) + ")");
         // The line runs from -2 to 2 and the arc back from 2 to -2, so the segments join end to
         // start in the order listed and close the outline.
         const int curve = w.add("IFCCOMPOSITECURVE(" + refs({s1, s2}) + ",.F.)");
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(curve) + ")"), 1);
       },
       2 * kPi, 0.02, OdGePoint3d(-2, 0, 0), OdGePoint3d(2, 2, 1)},
      {"oblique direction",
       [](Writer& w) { return w.extrude(w.rectangle(1, 1, 0.5, 0.5), 2, w.dir(0, 1, 1)); },
       std::sqrt(2.0), 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1 + std::sqrt(2.0), std::sqrt(2.0))},
      {"revolved half disc (a sphere)",
       [&](Writer& w) {
         const int line = w.add("IFCPOLYLINE(" + refs({w.point2(0, 1), w.point2(0, -1)}) + ")");
         // The half circle on the side of positive x, from (0, -1) to (0, 1); the line closes it
         // along the y axis.
         const int arc = circleTrim(w, 1, -kPi / 2, kPi / 2);
         const int s1 = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(arc) + ")");
         const int s2 = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(line) + ")");
         const int profile = w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(w.add("IFCCOMPOSITECURVE(" + refs({s1, s2}) + ",.F.)")) + ")");
         const int axis = w.add("IFCAXIS1PLACEMENT(" + ref(w.point(0, 0, 0)) + "," + ref(w.dir(0, 1, 0)) + ")");
         // The flat side of the half disc lies on the axis of revolution itself. Points there do
         // not move as the profile turns, so the solid has to close at them without a bore, giving
         // the volume of a full sphere.
         return w.add("IFCREVOLVEDAREASOLID(" + ref(profile) + "," + ref(w.axis3()) + "," + ref(axis) + "," + num(2 * kPi) + ")");
       },
       4.0 / 3.0 * kPi, 0.02, OdGePoint3d(-1, -1, -1), OdGePoint3d(1, 1, 1)},
      {"swept disk along a polyline",
       [](Writer& w) {
         const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(4, 0, 0)}) + ")");
         return w.add("IFCSWEPTDISKSOLID(" + ref(path) + ",0.1,$,$,$)");
       },
       kPi * 0.01 * 4, 0.02, OdGePoint3d(0, -0.1, -0.1), OdGePoint3d(4, 0.1, 0.1)},
      {"swept disk along part of a polyline",
       [](Writer& w) {
         // One unit a segment: from a quarter into the first to half into the second.
         const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(4, 0, 0), w.point(8, 0, 0)}) + ")");
         // A quarter of the first segment is x = 1 and half of the second is x = 6, so five units
         // are swept. Parameters read as lengths would give a pipe from 0.25 to 1.5.
         return w.add("IFCSWEPTDISKSOLID(" + ref(path) + ",0.1,$,0.25,1.5)");
       },
       kPi * 0.01 * 5, 0.02, OdGePoint3d(1, -0.1, -0.1), OdGePoint3d(6, 0.1, 0.1)},
      {"swept disk along a quarter of a circle, from its x axis",
       [](Writer& w) {
         // The circle's x axis along y: a quarter from (0, 2) to (-2, 0).
         const int circle = w.add("IFCCIRCLE(" + ref(w.axis3(0, 0, 0, w.dir(0, 0, 1), w.dir(0, 1, 0))) + ",2.)");
         // The quarter is pi long at radius 2, so the volume is 0.01 pi times pi. Angles count
         // from the circle's own x axis, which points along y here; counted from the world's x
         // axis, the arc would lie in the quadrant of positive x and y.
         return w.add("IFCSWEPTDISKSOLID(" + ref(circle) + ",0.1,$,0.," + num(kPi / 2) + ")");
       },
       kPi * 0.01 * kPi, 0.02, OdGePoint3d(-2.1, 0, -0.1), OdGePoint3d(0, 2.1, 0.1)},
      {"ellipse", [](Writer& w) { return w.extrude(w.add("IFCELLIPSEPROFILEDEF(.AREA.,$,$,2.,1.)"), 1); }, 2 * kPi, 0.01,
       OdGePoint3d(-2, -1, 0), OdGePoint3d(2, 1, 1)},
      {"ellipse longer on its second axis, turned",
       [](Writer& w) {
         // The profile's first axis points along y, so the half axis of 3, the second, lies along
         // x: the box is 6 wide and 2 high. Unturned it would be the other way round.
         const int pos = w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(0, 0)) + "," + ref(w.add("IFCDIRECTION((0.,1.))")) + ")");
         return w.extrude(w.add("IFCELLIPSEPROFILEDEF(.AREA.,$," + ref(pos) + ",1.,3.)"), 1);
       },
       3 * kPi, 0.01, OdGePoint3d(-3, -1, 0), OdGePoint3d(3, 1, 1)},
      {"half ellipse of a trimmed ellipse (the longer second axis)",
       [](Writer& w) {
         const int ellipse =
             w.add("IFCELLIPSE(" + ref(w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(0, 0)) + ",$)")) + ",1.,2.)");
         // From 0 to pi the arc goes from (1, 0) through (0, 2) to (-1, 0). The parameter starts
         // on the first axis although the second is longer; started on the longer one, the arc
         // would not meet the ends of the line.
         const int arc = w.add("IFCTRIMMEDCURVE(" + ref(ellipse) + ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(" +
                               num(kPi) + ")),.T.,.PARAMETER.)");
         const int line = w.add("IFCPOLYLINE(" + refs({w.point2(-1, 0), w.point2(1, 0)}) + ")");
         const int s1 = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(line) + ")");
         const int s2 = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(arc) + ")");
         const int curve = w.add("IFCCOMPOSITECURVE(" + refs({s1, s2}) + ",.F.)");
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(curve) + ")"), 1);
       },
       kPi, 0.01, OdGePoint3d(-1, 0, 0), OdGePoint3d(1, 2, 1)},
      {"rounded rectangle",
       [](Writer& w) { return w.extrude(w.add("IFCROUNDEDRECTANGLEPROFILEDEF(.AREA.,$,$,4.,2.,0.5)"), 1); },
       7 + kPi / 4, 0.005, OdGePoint3d(-2, -1, 0), OdGePoint3d(2, 1, 1)},
      {"hollow rectangle with fillets",
       [](Writer& w) { return w.extrude(w.add("IFCRECTANGLEHOLLOWPROFILEDEF(.AREA.,$,$,4.,4.,1.,0.5,1.)"), 1); },
       9 + 3 * kPi / 4, 0.005, OdGePoint3d(-2, -2, 0), OdGePoint3d(2, 2, 1)},
      {"tapered rectangle (a frustum)",
       [](Writer& w) {
         // Squares of area 4 and 1 at a distance of 3: 3 / 3 * (4 + 1 + sqrt(4 * 1)) = 7.
         return w.add("IFCEXTRUDEDAREASOLIDTAPERED(" + ref(w.rectangle(2, 2)) + "," + ref(w.axis3()) + "," +
                      ref(w.dir(0, 0, 1)) + ",3.," + ref(w.rectangle(1, 1)) + ")");
       },
       7, 1e-9, OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 3)},
      {"tapered to a derived profile, halved and moved",
       [](Writer& w) {
         const int start = w.rectangle(2, 2);
         // Halves the square and moves its centre to x = 1, so the upper end spans x from 0.5 to
         // 1.5 and the solid leans. The volume stays 7, as at every height the section is as large
         // as in the upright frustum.
         const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$," + ref(w.point2(1, 0)) + ",0.5)");
         const int end = w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + ref(start) + "," + ref(op) + ",$)");
         return w.add("IFCEXTRUDEDAREASOLIDTAPERED(" + ref(start) + "," + ref(w.axis3()) + "," + ref(w.dir(0, 0, 1)) +
                      ",3.," + ref(end) + ")");
       },
       7, 1e-9, OdGePoint3d(-1, -1, 0), OdGePoint3d(1.5, 1, 3)},
      {"derived profile stretched on its first axis",
       [](Writer& w) {
         // Stretches x by 2 and leaves y, which turns the unit circle into an ellipse of half axes
         // 2 and 1 and area 2 pi.
         const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM($,$," + ref(w.point2(0, 0)) + ",2.,1.)");
         return w.extrude(w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + ref(w.add("IFCCIRCLEPROFILEDEF(.AREA.,$,$,1.)")) + "," +
                                ref(op) + ",$)"),
                          1);
       },
       2 * kPi, 0.01, OdGePoint3d(-2, -1, 0), OdGePoint3d(2, 1, 1)},
      {"mirrored derived L",
       [](Writer& w) {
         const int outline = w.polyline({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}});
         const int l = w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")");
         // The first axis points along -x while the second stays, so the outline is mirrored and
         // its turning direction reversed. The volume must still be 8 and the box lie at negative
         // x; the faces have to be turned to match.
         const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2D(" + ref(w.add("IFCDIRECTION((-1.,0.))")) + "," +
                              ref(w.add("IFCDIRECTION((0.,1.))")) + "," + ref(w.point2(0, 0)) + ",1.)");
         return w.extrude(w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + ref(l) + "," + ref(op) + ",$)"), 2);
       },
       8, 1e-9, OdGePoint3d(-3, 0, 0), OdGePoint3d(0, 2, 2)},
      {"tapered hollow circle",
       [](Writer& w) {
         return w.add("IFCEXTRUDEDAREASOLIDTAPERED(" + ref(w.add("IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,2.,1.)")) + "," +
                      ref(w.axis3()) + "," + ref(w.dir(0, 0, 1)) + ",3.," +
                      ref(w.add("IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,1.,0.5)")) + ")");
       },
       // Frustums of radii 2 to 1 less 1 to 0.5, each pi h / 3 (R^2 + R r + r^2).
       kPi * (7 - 1.75), 0.02, OdGePoint3d(-2, -2, 0), OdGePoint3d(2, 2, 3)},
  };
  expectSolids(cases);
}

// Trims many turns apart sweep what is left of a turn: a half circle a thousand turns on, and a
// trim so large that no turn can be taken from it one by one.
TEST(IfcGeometry, TrimsManyTurnsApartSweepWithinOneTurn)
{
  // The first value is 2000 pi + pi. Both are kept as text and written into the file as they
  // stand.
  for (const char* to : {"6286.326899833176", "1.E300"})
  {
    One one([&](Writer& w) {
      const int circle = w.add("IFCCIRCLE(" + ref(w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(0, 0)) + ",$)")) + ",1.)");
      const int arc = w.add("IFCTRIMMEDCURVE(" + ref(circle) + ",(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(" + to +
                            ")),.T.,.PARAMETER.)");
      // The chord runs from -1 to 1 and the half circle back to -1. The outline closes only if the
      // whole turns are taken off the trim and half a turn is left.
      const int chord = w.add("IFCPOLYLINE(" + refs({w.point2(-1, 0), w.point2(1, 0)}) + ")");
      const int curve = w.add("IFCCOMPOSITECURVE(" + refs({w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(chord) + ")"),
                                                         w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(arc) + ")")}) +
                              ",.F.)");
      return std::vector<int>{w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(curve) + ")"), 1)};
    });
    ASSERT_FALSE(one.file.isNull()) << to;
    // Doubles near 1e300 lie much further apart than one turn, so no particular angle can be
    // expected from the second value. For that case the test asks only that the file is read and
    // that composing and drawing come to an end.
    if (std::string(to) != "1.E300")
    {
      // A thousand turns and a half.
      EXPECT_EQ(one.composed, eOk) << to;
      EXPECT_NEAR(one.mesh.volume(), kPi / 2, 0.01) << to;
    }
  }
}

TEST(IfcGeometry, CsgPrimitivesAndSolidsHaveTheirVolumes)
{
  const SolidCase cases[] = {
      {"block at its corner", [](Writer& w) { return w.add("IFCBLOCK(" + ref(w.axis3(1, 0, 0)) + ",1.,2.,3.)"); }, 6,
       1e-9, OdGePoint3d(1, 0, 0), OdGePoint3d(2, 2, 3)},
      {"cylinder on its base", [](Writer& w) { return w.add("IFCRIGHTCIRCULARCYLINDER(" + ref(w.axis3()) + ",2.,1.)"); },
       2 * kPi, 0.01, OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 2)},
      {"cone on its base", [](Writer& w) { return w.add("IFCRIGHTCIRCULARCONE(" + ref(w.axis3()) + ",3.,1.)"); }, kPi,
       0.01, OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 3)},
      {"sphere about its centre", [](Writer& w) { return w.add("IFCSPHERE(" + ref(w.axis3(0, 0, 5)) + ",1.)"); },
       4.0 / 3.0 * kPi, 0.02, OdGePoint3d(-1, -1, 4), OdGePoint3d(1, 1, 6)},
      {"pyramid over its base", [](Writer& w) { return w.add("IFCRECTANGULARPYRAMID(" + ref(w.axis3()) + ",2.,4.,3.)"); },
       8, 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 4, 3)},
      {"pyramid laid on its side",
       [](Writer& w) {
         // The height points along x and the base's first axis along y, so the 2 x 2 base stands
         // in the plane x = 0 and the tip is at x = 3. The volume is 2 * 2 * 3 / 3 = 4.
         return w.add("IFCRECTANGULARPYRAMID(" + ref(w.axis3(0, 0, 0, w.dir(1, 0, 0), w.dir(0, 1, 0))) + ",2.,2.,3.)");
       },
       4, 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 2, 2)},
      {"solid of one primitive",
       [](Writer& w) { return w.add("IFCCSGSOLID(" + ref(w.add("IFCBLOCK(" + ref(w.axis3()) + ",1.,1.,1.)")) + ")"); }, 1,
       1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1)},
      {"solid of a block less a sphere at its corner",
       [](Writer& w) {
         // The sphere is centred on the block's corner and only an eighth of it lies inside: 4 / 3
         // pi / 8 = pi / 6 is taken from 8. The box stays whole, since the edges beyond the cut
         // still reach the planes x, y and z = 0.
         const int block = w.add("IFCBLOCK(" + ref(w.axis3()) + ",2.,2.,2.)");
         const int sphere = w.add("IFCSPHERE(" + ref(w.axis3()) + ",1.)");
         return w.add("IFCCSGSOLID(" + ref(w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(block) + "," + ref(sphere) + ")")) + ")");
       },
       8 - kPi / 6, 0.005, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 2)},
  };
  expectSolids(cases);
}

// The kinds other programs write: advanced breps, rounded polygonal disks, centre lines, tapered revolutions.
TEST(IfcGeometry, AdvancedSolidsHaveTheirVolumes)
{
  // The expected areas of the sections are sums of flanges and webs with square corners, such as
  // two flanges of 0.2 x 0.02 and a web of 0.36 x 0.01 for the I. The Z's flanges of 0.1 share the
  // web's 0.01, so it is 0.19 wide and reaches 0.095 to each side.
  const SolidCase cases[] = {
      {"advanced brep of planar faces", [](Writer& w) { return advancedBox(w, 1, 2, 3); }, 6, 1e-9, OdGePoint3d(0, 0, 0),
       OdGePoint3d(1, 2, 3)},
      // The bulge's parabola over the unit square adds two thirds of its crest.
      {"advanced brep with a B-spline face", [](Writer& w) { return bulgedBrep(w, 0.3); }, 1.2, 0.005,
       OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1.3)},
      {"polygonal swept disk with rounded corners",
       [](Writer& w) {
         const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(2, 0, 0), w.point(2, 3, 0)}) + ")");
         return w.add("IFCSWEPTDISKSOLIDPOLYGONAL(" + ref(path) + ",0.1,$,$,$,0.5)");
       },
       // The corner's quarter circle of radius 0.5 in place of its two half metres.
       kPi * 0.01 * (1.5 + 2.5 + kPi / 4), 0.02, OdGePoint3d(0, -0.1, -0.1), OdGePoint3d(2.1, 3, 0.1)},
      {"centre line profile, mitred",
       [](Writer& w) {
         // The last argument leaves the polyline open. Five units of length at a width of 0.2 give
         // an area of 1: with a mitre, what the outer side gains at the corner the inner side
         // loses. The corner reaches (3.1, -0.1).
         const int l = w.polyline({{0, 0}, {3, 0}, {3, 2}}, false);
         return w.extrude(w.add("IFCCENTERLINEPROFILEDEF(.AREA.,$," + ref(l) + ",0.2)"), 1);
       },
       1, 1e-9, OdGePoint3d(0, -0.1, 0), OdGePoint3d(3.1, 2, 1)},
      {"I section", [](Writer& w) { return w.extrude(w.add("IFCISHAPEPROFILEDEF(.AREA.,$,$,0.2,0.4,0.01,0.02,0.01,$,$)"), 1); },
       2 * 0.2 * 0.02 + 0.36 * 0.01, 1e-9, OdGePoint3d(-0.1, -0.2, 0), OdGePoint3d(0.1, 0.2, 1)},
      {"T section", [](Writer& w) { return w.extrude(w.add("IFCTSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.2,0.01,0.02,$,$,$,$,$)"), 1); },
       0.2 * 0.02 + 0.28 * 0.01, 1e-9, OdGePoint3d(-0.1, -0.15, 0), OdGePoint3d(0.1, 0.15, 1)},
      {"U section", [](Writer& w) { return w.extrude(w.add("IFCUSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.1,0.01,0.02,$,$,$)"), 1); },
       2 * 0.1 * 0.02 + 0.26 * 0.01, 1e-9, OdGePoint3d(-0.05, -0.15, 0), OdGePoint3d(0.05, 0.15, 1)},
      {"L section", [](Writer& w) { return w.extrude(w.add("IFCLSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.1,0.02,$,$,$)"), 1); },
       0.02 * (0.2 + 0.1 - 0.02), 1e-9, OdGePoint3d(-0.05, -0.1, 0), OdGePoint3d(0.05, 0.1, 1)},
      {"C section", [](Writer& w) { return w.extrude(w.add("IFCCSHAPEPROFILEDEF(.AREA.,$,$,0.2,0.1,0.01,0.03,$)"), 1); },
       0.01 * (0.2 + 2 * 0.1 + 2 * 0.03 - 4 * 0.01), 1e-9, OdGePoint3d(-0.05, -0.1, 0), OdGePoint3d(0.05, 0.1, 1)},
      {"Z section", [](Writer& w) { return w.extrude(w.add("IFCZSHAPEPROFILEDEF(.AREA.,$,$,0.3,0.1,0.01,0.02,$,$)"), 1); },
       2 * 0.1 * 0.02 + 0.26 * 0.01, 1e-9, OdGePoint3d(-0.095, -0.15, 0), OdGePoint3d(0.095, 0.15, 1)},
      {"composite of two rectangles",
       [](Writer& w) {
         // Two separate rectangles of area 1 and 2, the second centred at x = 3, give 3 * 2 = 6
         // for the depth of 2. The two parts do not touch, so the solid is in two pieces under one
         // box.
         return w.extrude(w.add("IFCCOMPOSITEPROFILEDEF(.AREA.,$," + refs({w.rectangle(1, 1), w.rectangle(1, 2, 3, 0)}) + ",$)"), 2);
       },
       6, 1e-9, OdGePoint3d(-0.5, -1, 0), OdGePoint3d(3.5, 1, 2)},
      {"tapered revolution, its height doubling over a quarter turn",
       [](Writer& w) {
         const int axis = w.add("IFCAXIS1PLACEMENT(" + ref(w.point(0, 0, 0)) + "," + ref(w.dir(0, 1, 0)) + ")");
         // Both profiles lie between radius 2 and 3 and stand on y = 0; the second is twice as
         // high. A quarter turn about y takes +x to -z, so the solid fills x from 0 to 3 and z
         // from -3 to 0.
         return w.add("IFCREVOLVEDAREASOLIDTAPERED(" + ref(w.rectangle(1, 1, 2.5, 0.5)) + "," + ref(w.axis3()) + "," +
                      ref(axis) + "," + num(kPi / 2) + "," + ref(w.rectangle(1, 2, 2.5, 1)) + ")");
       },
       // Pappus: the mean area 1.5 about its centroid's radius 2.5.
       1.5 * 2.5 * kPi / 2, 0.01, OdGePoint3d(0, 0, -3), OdGePoint3d(3, 2, 0)},
  };
  expectSolids(cases);
}

// Surfaces: curve profiles swept, and a B-spline surface on its own.
TEST(IfcGeometry, CurveSweepsAndSplineSurfacesHaveTheirAreas)
{
  // The bulge: z = 1 + 4 h u (1 - u) over the unit square, its area by Simpson's rule.
  const double h = 0.3;
  double bulge = 0;
  // Simpson's rule needs an even number of intervals.
  const int n = 1000;
  for (int i = 0; i <= n; ++i)
  {
    // The derivative of the height: 4 h (1 - 2 u), which falls from 4 h at one edge to -4 h at the
    // other. The surface is straight in its other direction and 1 wide, so its area equals the
    // length of this curve.
    const double u = double(i) / n, slope = 4 * h * (1 - 2 * u);
    // The weights are 1 at both ends, 4 at odd and 2 at even steps, times a third of the step
    // width.
    bulge += (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2)) * std::sqrt(1 + slope * slope) / (3.0 * n);
  }
  struct Case
  {
    const char* name;
    std::function<int(Writer&)> item;
    double area, tol;
    OdGePoint3d lo, hi;
  };
  const Case cases[] = {
      {"open curve profile, extruded",
       [](Writer& w) {
         // Length 3 + 2 times the depth of 2 makes 10. A profile of kind CURVE gives only the
         // walls its line sweeps, with no ends.
         return w.extrude(w.add("IFCARBITRARYOPENPROFILEDEF(.CURVE.,$," + ref(w.polyline({{0, 0}, {3, 0}, {3, 2}}, false)) + ")"), 2);
       },
       10, 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 2, 2)},
      {"closed curve profile, extruded to a tube",
       [](Writer& w) {
         // The outline of 8 at a depth of 1 gives four walls and nothing else. Were the ends
         // closed as for an area, the result would be 8 + 2 * 4 = 16.
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.CURVE.,$," + ref(w.polyline({{0, 0}, {2, 0}, {2, 2}, {0, 2}})) + ")"), 1);
       },
       8, 1e-9, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 1)},
      {"rectangle as a curve", [](Writer& w) { return w.extrude(w.add("IFCRECTANGLEPROFILEDEF(.CURVE.,$,$,2.,1.)"), 3); }, 18,
       1e-9, OdGePoint3d(-1, -0.5, 0), OdGePoint3d(1, 0.5, 3)},
      {"B-spline surface", [h](Writer& w) { return bulgeSurface(w, h); }, bulge, 1e-3, OdGePoint3d(0, 0, 1),
       OdGePoint3d(1, 1, 1 + h)},
  };
  for (const Case& c : cases)
  {
    One one([&](Writer& w) { return std::vector<int>{c.item(w)}; });
    ASSERT_FALSE(one.file.isNull()) << c.name;
    EXPECT_EQ(one.composed, eOk) << c.name;
    // As for the solids the tolerance is a share of the value, here the area: these items enclose
    // no volume that could be compared.
    EXPECT_NEAR(one.mesh.area(), c.area, c.tol * c.area) << c.name;
    expectBox(one.mesh, c.lo, c.hi, 1e-3, c.name);
    EXPECT_TRUE(one.file->composeSkips().empty()) << c.name << ": " << one.file->composeSkips().begin()->first;
  }
}

// A product at a grid intersection stands there, in the grid's placement.
TEST(IfcGeometry, GridPlacementsStandAtTheirIntersections)
{
  Writer w;
  w.project();
  const Grid grid(w);
  struct Row
  {
    const char* name;
    int product;
    OdGePoint3d lo, hi;
  };
  // The axes count from 0, so (1, 1) is U2 and V2, which meet at (105, 4). One placement serves
  // two rows: a column stands on it directly and another is placed relative to it.
  const int corner = grid.placement(w, grid.at(w, 1, 1));
  const int box = w.box(0, 0, 0, 0.3, 0.3, 3);
  auto column = [&](int placement, int item) { return w.product("IFCCOLUMN", placement, {item}, "$,$"); };
  // In the turned row the box is 2 long along its own x, which points to -y: it spans y from 4
  // down to 2. Its own y then points to +x, which puts the width of 0.3 at 105 to 105.3.
  const Row rows[] = {
      {"at U2 and V2", column(corner, box), {105, 4, 0}, {105.3, 4.3, 3}},
      // Positive offsets lie to the left of each axis: -x of U2 (along +y), +y of V2 (along +x).
      {"offset from both axes and raised", column(grid.placement(w, grid.at(w, 1, 1, "(0.5,0.25,1.)")), box),
       {104.5, 4.25, 1}, {104.8, 4.55, 4}},
      // Its x axis towards U2 and V1: along -y.
      {"turned towards a second intersection", column(grid.placement(w, grid.at(w, 1, 1), grid.at(w, 1, 0)), w.box(0, 0, 0, 2, 0.3, 1)),
       {105, 2, 0}, {105.3, 4, 1}},
      {"placed relative to a grid placement", column(w.local(corner, w.axis3(1, 0, 0)), box), {106, 4, 0}, {106.3, 4.3, 3}},
  };
  // Two parallel axes meet nowhere: the placement is left out, counted, the product kept where its chain stopped.
  column(grid.placement(w, w.add("IFCVIRTUALGRIDINTERSECTION(" + refs({grid.u[0], grid.u[1]}) + ",$)")), box);
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  const std::map<std::string, int> skips = file->composeSkips();
  ASSERT_EQ(skips.size(), 1u) << skips.begin()->first;
  // The whole message is compared: exactly one kind of skip may appear, that of the parallel axes,
  // and none from the rows.
  EXPECT_EQ(skips.begin()->first, "IfcGridPlacement (unreadable grid intersection)");
  for (const Row& r : rows)
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(r.product)).openObject().get()), s);
    expectBox(s.byInstance[std::uint64_t(r.product)], r.lo, r.hi, 1e-9, r.name);
  }
}

TEST(IfcGeometry, EveryItemOfTheSeedsComposes)
{
  // The result alone would not be enough, as eOk also comes when only some of the products
  // compose. Skips and products left without geometry are therefore checked as well.
  for (const std::string& text : {variety(), advanced()})
  {
    OdIfcFilePtr file = readText(text);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file->composeEntities(), eOk);
    const std::map<std::string, int> skips = file->composeSkips();
    EXPECT_TRUE(skips.empty()) << skips.begin()->first;
    EXPECT_TRUE(file->productsWithoutGeometry().empty());
  }
}

TEST(IfcGeometry, SweptDiskFollowsACorner)
{
  // The path has a sharp corner and, unlike the polygonal kind, no rounding radius. The second
  // radius makes the disk a ring, so the bore has to follow the corner as well.
  One one([](Writer& w) {
    const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(2, 0, 0), w.point(2, 3, 0)}) + ")");
    return std::vector<int>{w.add("IFCSWEPTDISKSOLID(" + ref(path) + ",0.1,0.05,$,$)")};
  });
  // A pipe of radius 0.1 and bore 0.05 along five lengths, within what the corner adds.
  EXPECT_NEAR(one.mesh.volume(), kPi * (0.01 - 0.0025) * 5, 0.05 * kPi * 0.0075 * 5);
  expectBox(one.mesh, OdGePoint3d(-0, -0.1, -0.1), OdGePoint3d(2.1, 3, 0.1), 2e-3, "pipe");
}

// A chain of differences that fails is skipped where it fails and at every
// level above it, the product keeping nothing of the chain.
TEST(IfcGeometry, AChainOfDifferencesThatFailsIsSkippedAtEachLevel)
{
  struct Case
  {
    const char* name;
    std::function<int(Writer&)> item;
    std::map<std::string, int> skips; // parts of the messages, each with its count
  };
  const Case cases[] = {
      {"tools that leave nothing",
       [](Writer& w) {
         // The first tool takes everything up to x = 0.5 and the second the rest. The second
         // difference is the one with the empty result, and the third finds no operand to cut.
         const int a = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 1, 1, 1)) + "," + ref(w.box(-1, -1, -1, 1.5, 3, 3)) + ")");
         const int b = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(a) + "," + ref(w.box(0.5, -1, -1, 1.5, 3, 3)) + ")");
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(b) + "," + ref(w.box(0, 0, 0, 0.1, 0.1, 0.1)) + ")");
       },
       {{"(empty result)", 1}, {"(unreadable operand)", 1}}},
      {"a tool that cannot be made",
       [](Writer& w) {
         const int a = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 3, 3, 3)) + "," + ref(w.box(1, 1, -1, 1, 1, 5)) + ")");
         // The tool has zero depth, so b fails for want of an operand, and the difference on top
         // of it fails for want of b: two unreadable operands from one cause. The first
         // difference, a, is sound but must not be drawn in their place.
         const int b = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(a) + "," + ref(w.extrude(w.rectangle(1, 1), 0)) + ")");
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(b) + "," + ref(w.box(-1, 0, 0, 5, 1, 1)) + ")");
       },
       {{"(zero depth)", 1}, {"(unreadable operand)", 2}}},
  };
  for (const Case& c : cases)
  {
    One one([&](Writer& w) { return std::vector<int>{c.item(w)}; });
    ASSERT_FALSE(one.file.isNull()) << c.name;
    EXPECT_TRUE(one.mesh.corners.empty()) << c.name;
    // Sums the counts of the messages that contain each part; messages that match none are left
    // out of the comparison. A part that is found nowhere gets no entry, and the maps then differ.
    std::map<std::string, int> got;
    for (const auto& kv : one.file->composeSkips())
      for (const auto& part : c.skips)
        if (kv.first.find(part.first) != std::string::npos)
          got[part.first] += kv.second;
    EXPECT_EQ(got, c.skips) << c.name;
  }
}

TEST(IfcGeometry, BooleansClipCutAndOpeningsVoidTheirElementOnly)
{
  struct Case
  {
    const char* name;
    std::function<int(Writer&)> item;
    double volume;
    OdGePoint3d lo, hi;
  };
  const Case cases[] = {
      {"clipped by a half space",
       [](Writer& w) {
         const int plane = w.add("IFCPLANE(" + ref(w.axis3(0, 0, 1)) + ")");
         // With the flag .F. the half space lies on the side the plane's normal points to. The
         // difference removes what is above z = 1 and keeps 2 x 2 x 1.
         const int half = w.add("IFCHALFSPACESOLID(" + ref(plane) + ",.F.)");
         return w.add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 2, 2, 3)) + "," + ref(half) + ")");
       },
       4, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 1)},
      {"clipped by a polygonal bounded half space",
       [](Writer& w) {
         // Removes the part above z = 1 within x < 1 only.
         const int plane = w.add("IFCPLANE(" + ref(w.axis3(0, 0, 1)) + ")");
         // The boundary covers x from -1 to 1 and more than the box in y. Above z = 1 it takes 1 x
         // 2 x 2 = 4 from the 12, so the box keeps its full height at x from 1 to 2.
         const int boundary = w.polyline({{-1, -1}, {1, -1}, {1, 3}, {-1, 3}});
         const int half = w.add("IFCPOLYGONALBOUNDEDHALFSPACE(" + ref(plane) + ",.F.," + ref(w.axis3()) + "," + ref(boundary) + ")");
         return w.add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 2, 2, 3)) + "," + ref(half) + ")");
       },
       12 - 4, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 3)},
      {"difference of two solids",
       [](Writer& w) {
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 3, 3, 3)) + "," + ref(w.box(1, 1, -1, 1, 1, 5)) + ")");
       },
       24, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 3, 3)},
      {"union of a box and a faceted brep",
       [](Writer& w) {
         // The operands are of two kinds and touch in the plane x = 1 without overlapping. Their
         // union is one body of volume 2.
         const int brep = w.add("IFCFACETEDBREP(" + ref(w.facetedBox(1, 0, 0, 1, 1, 1)) + ")");
         return w.add("IFCBOOLEANRESULT(.UNION.," + ref(w.box(0, 0, 0, 1, 1, 1)) + "," + ref(brep) + ")");
       },
       2, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 1)},
      {"chain of differences, the tools meeting the solid at its faces",
       [](Writer& w) {
         // Bars along z, x and y through a cube of 3, none meeting another.
         const int a = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 3, 3, 3)) + "," + ref(w.box(1, 1, -1, 1, 1, 5)) + ")");
         const int b = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(a) + "," + ref(w.box(-1, 0, 0, 5, 1, 1)) + ")");
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(b) + "," + ref(w.box(2, -1, 2, 1, 5, 1)) + ")");
       },
       27 - 9, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 3, 3)},
      {"chain of differences with overlapping tools",
       [](Writer& w) {
         const int a = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 3, 3, 3)) + "," + ref(w.box(1, 1, -1, 1, 1, 5)) + ")");
         // The two bars cross in the unit cube at the centre. The second takes only 3 - 1 = 2
         // more; cutting with each on its own and adding up would count that cube twice and leave
         // 21 instead of 22.
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(a) + "," + ref(w.box(1, -1, 1, 1, 5, 1)) + ")");
       },
       27 - 3 - 2, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 3, 3)},
      {"chain of differences through a half space clip",
       [](Writer& w) {
         const int plane = w.add("IFCPLANE(" + ref(w.axis3(0, 0, 2)) + ")");
         const int half = w.add("IFCHALFSPACESOLID(" + ref(plane) + ",.F.)");
         const int a = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(w.box(0, 0, 0, 3, 3, 3)) + "," + ref(w.box(1, 1, -1, 1, 1, 5)) + ")");
         // The clip stands in the middle of the chain. It leaves 18 less the first bar's 2, or 16,
         // and the last tool then takes 3 from below the clip. The order matters to a composer
         // that gathers the tools of a chain into one boolean.
         const int b = w.add("IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + ref(a) + "," + ref(half) + ")");
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(b) + "," + ref(w.box(-1, 0, 0, 5, 1, 1)) + ")");
       },
       16 - 3, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 3, 2)},
      {"chain of differences of a union",
       [](Writer& w) {
         const int u = w.add("IFCBOOLEANRESULT(.UNION.," + ref(w.box(0, 0, 0, 1, 1, 1)) + "," + ref(w.box(1, 0, 0, 1, 1, 1)) + ")");
         // The solid at the bottom of the chain is itself a union, so it must be made before the
         // tools are applied. Each tool goes through one of its two boxes and takes 0.25.
         const int a = w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(u) + "," + ref(w.box(0.25, 0.25, -1, 0.5, 0.5, 3)) + ")");
         return w.add("IFCBOOLEANRESULT(.DIFFERENCE.," + ref(a) + "," + ref(w.box(1.25, 0.25, -1, 0.5, 0.5, 3)) + ")");
       },
       1.5, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 1)},
  };
  for (const Case& c : cases)
  {
    One one([&](Writer& w) { return std::vector<int>{c.item(w)}; });
    ASSERT_FALSE(one.file.isNull()) << c.name;
    EXPECT_NEAR(one.mesh.volume(), c.volume, 1e-6) << c.name;
    expectBox(one.mesh, c.lo, c.hi, 1e-6, c.name);
  }

  // A wall 10 x 0.3 x 3 with three openings of 1 x 1 right through, one boolean;
  // its neighbour, where the openings also reach, stays whole.
  Writer w;
  w.project();
  const int wallPlace = w.local(0, w.axis3(100, 0, 0));
  const int wall = w.product("IFCWALL", wallPlace, {w.box(0, 0, 0, 10, 0.3, 3)}, "$,.SOLIDWALL.");
  // Stands against the wall's back at y = 0.3. The openings reach y = 0.6 and so pass through this
  // wall too, but no relation ties them to it.
  const int neighbour = w.product("IFCWALL", w.local(0, w.axis3(100, 0.3, 0)), {w.box(0, 0, 0, 10, 0.3, 3)}, "$,.SOLIDWALL.");
  std::vector<int> openings;
  for (int k = 0; k < 3; ++k)
  {
    // Placed relative to the wall at x = 1, 4 and 7, and 0.8 deep from y = -0.2, so that no face
    // of an opening lies in a face of the wall. Each takes 1 x 0.3 x 1 = 0.3.
    const int o = w.product("IFCOPENINGELEMENT", w.local(wallPlace, w.axis3(1 + 3 * k, -0.2, 1)), {w.box(0, 0, 0, 1, 0.8, 1)}, "$,.OPENING.");
    w.voids(wall, o);
    openings.push_back(o);
  }
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  for (int id : {wall, neighbour})
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(id)).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(id)];
    EXPECT_NEAR(m.volume(), id == wall ? 9 - 0.9 : 9, 1e-6);
  }
  // Openings draw nothing of their own.
  CaptureSimplifier s;
  drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(openings[0])).openObject().get()), s);
  // An opening has a body, which the wall's cut uses, yet drawing the opening itself must give no
  // triangles.
  EXPECT_EQ(s.triangleCount, 0u);
}

TEST(IfcGeometry, OpeningsCutBodiesThatAreMappedItems)
{
  // Walls whose bodies map a 10 x 0.3 x 3 box (moved by a map origin and an
  // operator), each with one 1 x 1 opening right through; a mapped faceted
  // body stays whole and is counted.
  Writer w;
  w.project();
  const int solidRep =
      w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','SweptSolid'," + refs({w.box(0, 0, 0, 10, 0.3, 3)}) + ")");
  const int solidMap = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3(1, 0, 0)) + "," + ref(solidRep) + ")");
  const int facetRep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','Brep'," +
                             refs({w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 10, 0.3, 3)) + ")")}) + ")");
  const int facetMap = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(facetRep) + ")");
  // Moves by -1, which cancels the solid map's origin of +1: walls of that map start at x = 0.
  const int shift = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(-1, 0, 0)) + ",$,$)");
  struct Wall
  {
    int id;
    double volume;
    OdGePoint3d lo;
  };
  std::vector<Wall> walls;
  for (int k = 0; k < 3; ++k)
  {
    const int place = w.local(0, w.axis3(0, 10.0 * k, 0));
    // A map of a map for the third.
    int item = w.add("IFCMAPPEDITEM(" + ref(k == 1 ? facetMap : solidMap) + "," + ref(shift) + ")");
    if (k == 2)
    {
      // Wraps the mapped item in one more map that moves nothing, so the third wall must end up
      // where the first would, and its opening has to find the solid through two maps.
      const int outerRep =
          w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','MappedRepresentation'," + refs({item}) + ")");
      item = w.add("IFCMAPPEDITEM(" + ref(w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(outerRep) + ")")) +
                   "," + ref(w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 0)) + ",$,$)")) + ")");
    }
    const int wall = w.product("IFCWALL", place, {item}, "$,.SOLIDWALL.");
    // The opening hangs on the wall's placement, not on the map. The cut therefore has to be made
    // in the wall's coordinates, after the map's origin and the operator have moved the body.
    const int o = w.product("IFCOPENINGELEMENT", w.local(place, w.axis3(4, -0.2, 1)), {w.box(0, 0, 0, 1, 0.8, 1)}, "$,.OPENING.");
    w.voids(wall, o);
    // The faceted map has no origin of its own, so the operator's shift shows.
    walls.push_back({wall, k == 1 ? 9.0 : 9.0 - 0.3, OdGePoint3d(k == 1 ? -1.0 : 0.0, 10.0 * k, 0)});
  }
  OdIfcFilePtr file = readText(w.text());
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  for (const Wall& wall : walls)
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(wall.id)).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(wall.id)];
    EXPECT_NEAR(m.volume(), wall.volume, 1e-6) << "wall " << wall.id;
    expectBox(m, wall.lo, wall.lo + OdGeVector3d(10, 0.3, 3), 1e-6, "wall " + std::to_string(wall.id));
  }
  const std::map<std::string, int> skips = file->composeSkips();
  const auto uncut = skips.find("IfcOpeningElement (not cut)");
  // No entry is read as 0, so the check fails alike when the faceted wall was cut and when the
  // others were not. The other kinds of skip are not looked at here.
  EXPECT_EQ(uncut == skips.end() ? 0 : uncut->second, 1);
}

TEST(IfcGeometry, BoxOpeningsCutWithoutABooleanAsTheBooleanCutsThem)
{
  // A wall 10 x 0.3 x 3 and its openings, each written twice: as extruded
  // boxes (cut face by face) and as faceted breps (cut by the boolean).
  struct Opening
  {
    // The corner of the opening in the wall's coordinates, then its size.
    double x, y, z, dx, dy, dz;
    double tilt = 0;     // degrees about the wall's y axis
    bool alongY = false; // the box extruded through the wall, not upwards
  };
  struct Case
  {
    const char* name;
    std::vector<Opening> openings;
    double volume;
    // Whether the extruded form is expected to be cut without the boolean. The faceted form never
    // is.
    bool direct;
    double turn = 0; // the wall's placement turned about z, degrees
    // Set only where both ways must also give the same number of triangles. Elsewhere just volume,
    // area and box are compared, since the same faces can be split differently.
    bool sameTriangles = false;
  };
  // The volumes are counted by what lies inside the wall: the door loses its 0.1 below and beside
  // it, leaving 1 x 2.1. The two overlapping windows share 0.5 x 0.5, so 3 - 0.25 = 2.75 is
  // removed. The niche is only 0.15 deep. The tilted opening keeps its section of 1, so it takes
  // 0.3 as if it were upright.
  const Case cases[] = {
      {"a window through", {{1, -0.1, 0.8, 1.2, 0.5, 1.4}}, 9 - 1.2 * 0.3 * 1.4, true, 0, true},
      {"a window extruded through", {{1, -0.1, 0.8, 1.2, 0.5, 1.4, 0, true}}, 9 - 1.2 * 0.3 * 1.4, true},
      {"a door at the wall's end", {{-0.1, -0.1, -0.1, 1.1, 0.5, 2.2}}, 9 - 0.3 * 2.1, true},
      {"partly outside", {{9.5, -0.1, 1, 1, 0.5, 1}}, 9 - 0.5 * 0.3, true},
      {"two overlapping", {{1, -0.1, 1, 1.5, 0.5, 1}, {2, -0.1, 1.5, 1.5, 0.5, 1}}, 9 - 2.75 * 0.3, true},
      {"a niche", {{4, -0.1, 1, 1, 0.25, 1}}, 9 - 0.15, true},
      {"in a turned wall", {{1, -0.1, 0.8, 1.2, 0.5, 1.4}, {6, -0.1, 0.8, 1.2, 0.5, 1.4, 0, true}}, 9 - 2 * 0.504, true, 30},
      {"missing the wall", {{1, 1, 1, 1, 1, 1}}, 9, true},
      {"tilted: the boolean", {{5, -0.2, 1, 1, 0.8, 1, 45}}, 9 - 0.3, false},
      {"touching at a corner: the boolean", {{1, -0.1, 1, 1, 0.5, 1}, {2, -0.1, 2, 1, 0.5, 1}}, 9 - 0.6, false},
      {"too many: the boolean", {}, 9 - 130 * 0.05 * 0.3 * 0.5, false},
  };
  for (const Case& given : cases)
  {
    Case c = given;
    // An empty list stands for 130 openings. They are 0.05 wide at steps of 0.075, so they leave
    // 0.025 between them, and the last one ends at 9.775, inside the wall.
    if (c.openings.empty())
      for (int k = 0; k < 130; ++k)
        c.openings.push_back({0.05 + 0.075 * k, -0.1, 1, 0.05, 0.5, 0.5});
    Mesh meshes[2];
    int direct[2] = {0, 0};
    // Writes the same wall twice: first with extruded openings, then with faceted ones, whose
    // result serves as the measure for the first.
    for (int brep = 0; brep < 2; ++brep)
    {
      Writer w;
      w.project();
      const double turn = c.turn * kPi / 180;
      const int wallPlace = w.local(0, w.axis3(3, 4, 0, w.dir(0, 0, 1), w.dir(std::cos(turn), std::sin(turn), 0)));
      const int wall = w.product("IFCWALL", wallPlace, {w.box(0, 0, 0, 10, 0.3, 3)}, "$,.SOLIDWALL.");
      for (const Opening& o : c.openings)
      {
        const double t = o.tilt * kPi / 180;
        // Both axes are turned about y by the same angle, so they stay at right angles. At 0 they
        // are the wall's own z and x.
        const int place = w.local(wallPlace, w.axis3(o.x, o.y, o.z, w.dir(std::sin(t), 0, std::cos(t)),
                                                     w.dir(std::cos(t), 0, -std::sin(t))));
        int item;
        // In the second form the profile stands upright and is swept along y. Its axes are z to y
        // and x to x, so its own y points down; the centre at -dz / 2 brings the opening back to z
        // from 0 to dz, where the plain box has it.
        if (brep)
          item = w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, o.dx, o.dy, o.dz)) + ")");
        else if (o.alongY)
          item = w.extrude(w.rectangle(o.dx, o.dz, o.dx / 2, -o.dz / 2), o.dy, 0, w.axis3(0, 0, 0, w.dir(0, 1, 0), w.dir(1, 0, 0)));
        else
          item = w.box(0, 0, 0, o.dx, o.dy, o.dz);
        w.voids(wall, w.product("IFCOPENINGELEMENT", place, {item}, "$,.OPENING."));
      }
      OdIfcFilePtr file = readText(w.text());
      ASSERT_FALSE(file.isNull()) << c.name;
      ASSERT_EQ(file->composeEntities(), eOk) << c.name;
      EXPECT_TRUE(file->composeSkips().empty()) << c.name << ": " << file->composeSkips().begin()->first;
      // Read for each form, as each is a file of its own.
      direct[brep] = file->directCutCount();
      CaptureSimplifier s;
      drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(wall)).openObject().get()), s);
      meshes[brep] = s.byInstance[std::uint64_t(wall)];
    }
    // Counts walls and not openings: two windows in one wall still make 1. A wall whose opening
    // misses it counts too, because the direct way dealt with it and found nothing to remove.
    EXPECT_EQ(direct[0], c.direct ? 1 : 0) << c.name;
    EXPECT_EQ(direct[1], 0) << c.name;
    EXPECT_NEAR(meshes[0].volume(), c.volume, 1e-6) << c.name;
    EXPECT_NEAR(meshes[1].volume(), c.volume, 1e-6) << c.name;
    // Area catches what volume cannot, such as a sliver of a face left over or the sides of an
    // opening missing.
    EXPECT_NEAR(meshes[0].area(), meshes[1].area(), 1e-6) << c.name;
    expectBox(meshes[0], meshes[1].min(), meshes[1].max(), 1e-6, c.name);
    if (c.sameTriangles)
    {
      EXPECT_EQ(meshes[0].triangles(), meshes[1].triangles()) << c.name;
    }
  }
}

namespace
{
// Site, building and storey each moved; a proxy in the storey, an opening, a space.
struct Spatial
{
  Writer w;
  int site, building, storey, proxy, space, opening, orphan;
  std::string text;
  Spatial()
  {
    const int project = w.project();
    const int sitePlace = w.local(0, w.axis3(100, 0, 0));
    // The building turned a quarter about z.
    const int buildingPlace = w.local(sitePlace, w.axis3(10, 0, 0, w.dir(0, 0, 1), w.dir(0, 1, 0)));
    // Each placement is relative to the one above it, so the storey's height of 3 is added in the
    // turned building and the proxy's shift of 1 along x comes out along the world's y.
    const int storeyPlace = w.local(buildingPlace, w.axis3(0, 0, 3));
    site = w.spatial("IFCSITE", sitePlace, "$,.ELEMENT.,$,$,$,$,$");
    building = w.spatial("IFCBUILDING", buildingPlace, "$,.ELEMENT.,$,$,$");
    storey = w.spatial("IFCBUILDINGSTOREY", storeyPlace, "$,.ELEMENT.,3.");
    proxy = w.product("IFCBUILDINGELEMENTPROXY", w.local(storeyPlace, w.axis3(1, 0, 0)), {w.box(0, 0, 0, 1, 2, 1)});
    space = w.product("IFCSPACE", w.local(storeyPlace, w.axis3()), {w.box(0, 0, 0, 5, 5, 3)}, "$,.ELEMENT.,.SPACE.,$");
    opening = w.product("IFCOPENINGELEMENT", w.local(storeyPlace, w.axis3()), {w.box(0, 0, 0, 1, 1, 1)}, "$,.OPENING.");
    // Belongs to no storey and hangs on no placement. It is drawn all the same, after the
    // structure.
    orphan = w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3(-5, 0, 0)), {w.box(0, 0, 0, 1, 1, 1)});
    w.aggregate(project, {site});
    w.aggregate(site, {building});
    w.aggregate(building, {storey});
    w.aggregate(storey, {space});
    // The opening is contained like an ordinary element, so leaving it out of the drawing has to
    // be decided by its type.
    w.contain(storey, {proxy, opening});
    text = w.text();
  }
};

struct Layout
{
  // Points into the object that holder keeps alive; it is there only to reach the capture's own
  // members.
  CaptureDevice* device = nullptr;
  OdGsDevicePtr holder;
  OdGsIfcLayoutHelperPtr helper;
  // Draws the whole file once through the layout's view. When the views cannot be set up, the
  // constructor returns with helper null and nothing drawn, so a test asserts on helper first.
  explicit Layout(OdIfcFile* file)
  {
    holder = OdRxObjectImpl<CaptureDevice, OdGsDevice>::createObject();
    device = static_cast<CaptureDevice*>(holder.get());
    OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
    // The context gets its database before the views are set up from it.
    context->setDatabase(file);
    context->enableGsModel(true);
    context->setPaletteBackground(ODRGB(192, 192, 192));
    helper = OdIfcGsManager::setupActiveLayoutViews(holder.get(), context);
    if (helper.isNull())
      return;
    OdGsView* view = helper->activeView();
    view->setView(OdGePoint3d(1, 1, 1), OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 1000, 1000, OdGsView::kParallel);
    // Takes the captured output from eye coordinates back to the world's, so boxes can be given as
    // in the file. It is computed from the view just set, so it has to follow setView; a later
    // change of the view would leave it out of date.
    device->last->setEyeToOutputTransform(device->last->viewport().getEyeToWorldTransform());
    helper->onSize(OdGsDCRect(0, 1000, 1000, 0));
    // This is the step that draws. The device needs its size and transform before it.
    helper->update();
  }
};
} // namespace

TEST(IfcGeometry, LayoutViewDrawsTheStructureDepthFirstAtThePlacements)
{
  Spatial sp;
  for (bool spaces : {false, true})
  {
    OdIfcFilePtr file = readText(sp.text);
    ASSERT_FALSE(file.isNull());
    // Spaces are left out unless their type is asked for, and the list is read while composing, so
    // the type is added first.
    if (spaces)
      file->getContext().getGeometryComposeTypes().append(OdIfc::kComposeType);
    ASSERT_EQ(file->composeEntities(), eOk);
    Layout layout(file.get());
    ASSERT_FALSE(layout.helper.isNull());
    EXPECT_EQ(layout.helper->numViews(), 1);
    // The order is depth first: an element, then the parts aggregated to it, then what it
    // contains. That is why the space, a part of the storey, comes before the proxy contained in
    // it. The orphan follows when the structure is done.
    std::vector<std::uint64_t> expected = {std::uint64_t(sp.w.projectId()), std::uint64_t(sp.site),
                                           std::uint64_t(sp.building), std::uint64_t(sp.storey)};
    if (spaces)
      expected.push_back(std::uint64_t(sp.space));
    expected.push_back(std::uint64_t(sp.proxy));
    expected.push_back(std::uint64_t(sp.orphan));
    // Comparing the whole list also fails on a product that is drawn twice and on an opening that
    // appears.
    EXPECT_EQ(layout.device->last->drawn, expected) << "spaces " << spaces;

    // The proxy: (1, 0, 0) in the storey, 3 up in the building, which is turned a quarter
    // and 10 along in the site at 100: x from 110 - 2 to 110, y from 1 to 2, z from 3 to 4.
    const Mesh& m = layout.device->simplifier.byInstance[std::uint64_t(sp.proxy)];
    expectBox(m, OdGePoint3d(108, 1, 3), OdGePoint3d(110, 2, 4), 1e-9, "proxy");
    EXPECT_EQ(layout.device->simplifier.byInstance.count(std::uint64_t(sp.opening)), 0u);

    // Its representation drawn alone stays in shape coordinates.
    CaptureSimplifier alone;
    OdDAI::ApplicationInstancePtr proxy = file->getModelInMode()->getInstance(std::uint64_t(sp.proxy)).openObject();
    // Follows the product's representation to its first shape representation. The lambda runs at
    // once, so that shape can be const.
    const OdDAIObjectId shape = [&] {
      OdDAIObjectId pds;
      proxy->getAttr("representation") >> pds;
      OdDAIObjectIds reps;
      pds.openObject()->getAttr("representations") >> reps;
      return reps[0];
    }();
    drawAlone(OdIfc::drawableOf(shape.openObject().get()), alone);
    expectBox(alone.byInstance[shape.getHandle()], OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 1), 1e-12, "shape");
  }
}

namespace
{
// An extruded profile whose curve has 2^40 segments: each composite curve is
// twice the one below it.
int doublingExtrusion(Writer& w)
{
  int curve = w.add("IFCPOLYLINE(" + refs({w.point2(0, 0), w.point2(1, 0)}) + ")");
  for (int level = 0; level < 40; ++level)
  {
    // The one segment is listed twice, so each level adds two records and doubles the curve: about
    // eighty records for some 10^12 segments. A reader that unfolds the curve before it counts
    // would run out of memory.
    const int seg = w.add("IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + ref(curve) + ")");
    curve = w.add("IFCCOMPOSITECURVE(" + refs({seg, seg}) + ",.F.)");
  }
  return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(curve) + ")"), 1);
}
} // namespace

TEST(IfcGeometry, HostileStructureIsBoundedAndCounted)
{
  Writer w;
  const int project = w.project();
  // Two placements relative to each other, a map that maps itself, an aggregation loop.
  const int a = w.add("IFCLOCALPLACEMENT(#999999," + ref(w.axis3(1, 0, 0)) + ")");
  const int b = w.local(a, w.axis3(0, 1, 0));
  const int looped = w.product("IFCBUILDINGELEMENTPROXY", b, {w.box(0, 0, 0, 1, 1, 1)});
  const int rep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','MappedRepresentation',(#999998))");
  const int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(rep) + ")");
  const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 0)) + ",$,$)");
  const int self = w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(op) + ")");
  // One item loops and the other is a plain box, to show that the loop costs the product only the
  // item it is in.
  const int mapper = w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()), {self, w.box(5, 5, 5, 1, 1, 1)});
  const int doubling = w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()), {doublingExtrusion(w)});
  const int site = w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$");
  const int storey = w.spatial("IFCBUILDINGSTOREY", w.local(0, w.axis3()), "$,.ELEMENT.,0.");
  w.aggregate(project, {site});
  w.aggregate(site, {storey});
  // Closes the loop of aggregation: the site holds the storey and the storey holds the site.
  w.aggregate(storey, {site});
  w.contain(storey, {looped, mapper, doubling});
  std::string text = w.text();
  // The loops closed by hand: a's placement relative to b, the representation holding the item that maps it.
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("#999999", ref(b));
  replace("#999998", ref(self));
  OdIfcFilePtr file = readText(text);
  ASSERT_FALSE(file.isNull());
  ASSERT_EQ(file->composeEntities(), eOk);
  const std::map<std::string, int> skips = file->composeSkips();
  auto count = [&](const std::string& part) {
    int n = 0;
    for (const auto& kv : skips)
      n += kv.first.find(part) != std::string::npos ? kv.second : 0;
    return n;
  };
  // At least one of each: the test fixes that every loop is noticed and reported, not how often a
  // walk meets it.
  EXPECT_GE(count("placement loop"), 1);
  EXPECT_GE(count("maps itself"), 1);
  EXPECT_GE(count("spatial structure"), 1);
  EXPECT_GE(count("too large"), 1) << [&] {
    std::string all;
    for (const auto& kv : skips)
      all += kv.first + " x" + std::to_string(kv.second) + "; ";
    return all;
  }();
  Layout layout(file.get());
  ASSERT_FALSE(layout.helper.isNull());
  // Each drawn once; the mapper keeps its other item.
  const std::vector<std::uint64_t>& drawn = layout.device->last->drawn;
  // The site is reached twice, from the project and from the storey below it, and is drawn the
  // first time only.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::uint64_t(site)), 1);
  // A product on a loop of placements is still drawn; only its place cannot be told.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::uint64_t(looped)), 1);
  expectBox(layout.device->simplifier.byInstance[std::uint64_t(mapper)], OdGePoint3d(5, 5, 5), OdGePoint3d(6, 6, 6), 1e-9,
            "mapper");
}

// An item too large to compose counts once for each product that lists it,
// whichever composes it first: a wall whose opening has no body (composed
// as it is, on its own), alone or with a proxy listing the same item; a box
// beside them composes.
TEST(IfcGeometry, ItemTooLargeCountsForEachProductWhateverComposesItFirst)
{
  for (const bool proxyToo : {false, true})
  {
    SCOPED_TRACE(proxyToo ? "and a proxy" : "alone");
    Writer w;
    const int project = w.project();
    const int item = doublingExtrusion(w);
    const int wall = w.product("IFCWALL", w.local(0, w.axis3()), {item});
    // No items at all, so there is nothing to cut with, while the wall still takes the way of an
    // element with openings.
    const int opening = w.product("IFCOPENINGELEMENT", w.local(0, w.axis3()), {}, "$,.OPENING.");
    w.voids(wall, opening);
    std::vector<int> elements{wall, opening, w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()),
                                                       {w.box(0, 0, 0, 1, 1, 1)})};
    if (proxyToo)
      elements.push_back(w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()), {item}));
    const int storey = w.spatial("IFCBUILDINGSTOREY", w.local(0, w.axis3()), "$,.ELEMENT.,0.");
    w.aggregate(project, {storey});
    w.contain(storey, elements);
    OdIfcFilePtr file = readText(w.text());
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file->composeEntities(), eOk);
    const int listed = proxyToo ? 2 : 1;
    // One item gives two entries, the curve that is too large and the profile that lost its
    // outline by it, and both count once for each product. The opening without a body counts once
    // in either run.
    const std::map<std::string, int> expected{{"IfcArbitraryClosedProfileDef (unreadable outline)", listed},
                                              {"IfcOpeningElement (no body)", 1},
                                              {"IfcPolyline (too large)", listed}};
    // The whole map is compared, so the good box may not add an entry and neither count may depend
    // on which product came first.
    EXPECT_EQ(file->composeSkips(), expected);
  }
}

// A product at the end of a long chain of placements, each a metre along x
// from the one it is relative to, stands where the chain puts it, without a
// word; a chain that turns back on itself is still a loop. Products on one
// chain share it.
TEST(IfcGeometry, LongPlacementChainsResolveAndLoopsAreLoops)
{
  struct Case
  {
    const char* what;
    int links;
    // With a hundred thousand links, a walk that resolves each placement inside the call for the
    // one before would need as many nested calls. The chain has to be followed without going that
    // deep.
    bool loop;
  } cases[] = {{"100 links", 100, false}, {"100000 links", 100000, false}, {"a loop of three", 3, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Writer w;
    w.project();
    // Written before the chain and shared by all its links, so the placements get numbers that
    // follow one another without a gap.
    const int step = w.axis3(1, 0, 0);
    const int first = c.loop ? w.add("IFCLOCALPLACEMENT(#999999," + ref(step) + ")") : w.local(0, step);
    int last = first;
    for (int k = 1; k < c.links; ++k)
      last = w.local(last, step);
    const int end = w.product("IFCBUILDINGELEMENTPROXY", last, {w.box(0, 0, 0, 1, 1, 1)});
    // Relies on those numbers: links / 2 back from the last is the placement that many links
    // earlier. With 100 links it is the 50th, so its product stands at x = 50.
    const int middle = w.product("IFCBUILDINGELEMENTPROXY", last - c.links / 2, {w.box(0, 0, 0, 1, 1, 1)});
    std::string text = w.text();
    // Makes the first placement relative to the last, so the chain has no start. The number
    // replaced is in the text only in this case.
    if (c.loop)
      text.replace(text.find("#999999"), 7, ref(last));
    OdIfcFilePtr file = readText(text);
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file->composeEntities(), eOk);
    const std::map<std::string, int> skips = file->composeSkips();
    int loops = 0;
    for (const auto& kv : skips)
      loops += kv.first.find("placement loop") != std::string::npos ? kv.second : 0;
    EXPECT_EQ(loops, c.loop ? 2 : 0) << "once for each product on the loop";
    // Where a product on a loop ends up is not fixed by this test, only that it is counted.
    if (c.loop)
      continue;
    EXPECT_TRUE(skips.empty()) << skips.begin()->first;
    // The distance expected is the number of links above each product, a metre for each: all of
    // them for the one at the end, and links - links / 2 for the one in the middle.
    for (const auto& at : {std::make_pair(end, c.links), std::make_pair(middle, c.links - c.links / 2)})
    {
      CaptureSimplifier s;
      drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(at.first)).openObject().get()), s);
      expectBox(s.byInstance[std::uint64_t(at.first)], OdGePoint3d(at.second, 0, 0), OdGePoint3d(at.second + 1, 1, 1),
                1e-6, c.what);
    }
  }
}

// Maps that each map the one below twice, as a file of nested maps writes
// them: each map is composed once. Mapped at one place, the box is there once
// (whole, without a word), also with an opening cut from it; mapped side by
// side (2^levels places), the product is cut at the budget and counted.
TEST(IfcGeometry, MapsThatMapEachOtherTwiceComposeOnceAndAreBounded)
{
  struct Case
  {
    const char* what;
    int levels;
    bool sideBySide, opening;
  } cases[] = {
    {"twelve levels at one place", 12, false, false},
    {"forty levels at one place", 40, false, false},
    {"forty levels at one place, an opening cut", 40, false, true},
    {"forty levels side by side", 40, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Writer w;
    w.project();
    const int at = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 0)) + ",1.,$)");
    int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," +
                    ref(w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','SweptSolid'," +
                              refs({w.box(0, 0, 0, 1, 1, 1)}) + ")")) + ")");
    for (int level = 0; level < c.levels; ++level)
    {
      // The second copy is moved by 1, 2, 4 and so on, doubling at every level. The sums of such
      // steps are all different whole numbers, so the unit boxes would stand side by side without
      // any two coinciding: 2^40 of them.
      const int beside = c.sideBySide ? w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," +
                                              ref(w.point(std::ldexp(1.0, level), 0, 0)) + ",1.,$)")
                                      : at;
      const int first = w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(at) + ")");
      const int second = w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(beside) + ")");
      // Each new map lists the one below twice. The records grow by a few for each level while the
      // number of placed boxes doubles.
      map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," +
                  ref(w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','MappedRepresentation'," +
                            refs({first, second}) + ")")) + ")");
    }
    const int place = w.local(0, w.axis3());
    const int product =
        w.product("IFCBUILDINGELEMENTPROXY", place, {w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(at) + ")")});
    // The opening goes right through the box and takes 0.5 x 0.5 x 1. The cut needs the box
    // itself, so the copies at one place have to be recognised here as well.
    if (c.opening)
      w.voids(product, w.product("IFCOPENINGELEMENT", w.local(place, w.axis3(0.25, 0.25, -1)),
                                 {w.box(0, 0, 0, 0.5, 0.5, 3)}, "$,.OPENING."));
    OdIfcFilePtr file = readText(w.text());
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file->composeEntities(), eOk);
    // The innermost map and one for each level. Composed again for each use, they would number in
    // the thousands at twelve levels already.
    EXPECT_EQ(file->composedMapCount(), c.levels + 1);
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(product)).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(product)];
    const std::map<std::string, int> skips = file->composeSkips();
    const auto tooLarge = skips.find("IfcMappedItem (too large)");
    if (c.sideBySide)
    {
      EXPECT_GE(tooLarge == skips.end() ? 0 : tooLarge->second, 1);
      // What was placed up to the limit stays: the product is drawn in part and counted, not
      // dropped.
      EXPECT_EQ(m.shells, 65536) << "the most pieces a mapped item places";
      continue;
    }
    EXPECT_TRUE(skips.empty()) << skips.begin()->first;
    // Copies that fall on the same place are drawn as one. The check matters because coinciding
    // shells would not change the box.
    EXPECT_EQ(m.shells, 1);
    EXPECT_NEAR(m.volume(), c.opening ? 0.75 : 1.0, 1e-9);
    expectBox(m, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), 1e-9, c.what);
  }
}

// Booleans that each take the one below as both operands, as a hostile file
// nests them: each is made once, so forty levels are forty booleans of one
// box, which stands whole without a word.
TEST(IfcGeometry, BooleansOfOneBooleanTwiceAreMadeOnce)
{
  const struct
  {
    const char* what;
    const char* op;
    int levels;
  } cases[] = {
    {"forty unions", "UNION", 40},
    {"forty intersections", "INTERSECTION", 40},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Writer w;
    w.project();
    int solid = w.box(0, 0, 0, 1, 1, 1);
    // Both operands are the boolean just written. Walked without remembering results, level 40
    // would reach the box 2^40 times. A solid united or intersected with itself is itself, so the
    // volume must stay 1 at every level.
    for (int level = 0; level < c.levels; ++level)
      solid = w.add(std::string("IFCBOOLEANRESULT(.") + c.op + ".," + ref(solid) + "," + ref(solid) + ")");
    const int product = w.product("IFCBUILDINGELEMENTPROXY", w.local(0, w.axis3()), {solid});
    OdIfcFilePtr file = readText(w.text());
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file->composeEntities(), eOk);
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(product)).openObject().get()), s);
    const std::map<std::string, int> skips = file->composeSkips();
    EXPECT_TRUE(skips.empty()) << skips.begin()->first;
    const Mesh& m = s.byInstance[std::uint64_t(product)];
    EXPECT_NEAR(m.volume(), 1.0, 1e-6);
    expectBox(m, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), 1e-6, c.what);
  }
}

TEST(IfcGeometry, DegenerateItemsAreSkippedAndCounted)
{
  struct Case
  {
    const char* name;
    std::function<int(Writer&)> item;
    // A part of the message that is expected, or null for the item whose message is its type
    // alone.
    const char* cause;
  };
  const Case cases[] = {
      {"two distinct points",
       [](Writer& w) {
         // The third point repeats the second. Repeated points are dropped before counting, which
         // leaves two, and these enclose nothing.
         const int outline = w.polyline({{0, 0}, {1, 0}, {1, 0}});
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")"), 1);
       },
       "fewer than three distinct points"},
      {"zero depth", [](Writer& w) { return w.extrude(w.rectangle(1, 1), 0); }, "zero depth"},
      {"negative depth", [](Writer& w) { return w.extrude(w.rectangle(1, 1), -2); }, "zero depth"},
      {"zero radius", [](Writer& w) { return w.extrude(w.add("IFCCIRCLEPROFILEDEF(.AREA.,$,$,0.)"), 1); }, "zero radius"},
      {"open polyline",
       [](Writer& w) {
         const int outline = w.polyline({{0, 0}, {1, 0}, {1, 1}}, false);
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")"), 1);
       },
       "open outline"},
      {"self-intersecting",
       [](Writer& w) {
         const int outline = w.polyline({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
         return w.extrude(w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")"), 1);
       },
       "self-intersecting outline"},
      {"zero scale",
       [](Writer& w) {
         const int body = w.box(0, 0, 0, 1, 1, 1);
         const int rep = w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','SweptSolid'," + refs({body}) + ")");
         const int map = w.add("IFCREPRESENTATIONMAP(" + ref(w.axis3()) + "," + ref(rep) + ")");
         const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 0)) + ",0.,$)");
         return w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(op) + ")");
       },
       "zero scale"},
      {"empty boolean",
       [](Writer& w) {
         return w.add("IFCBOOLEANRESULT(.INTERSECTION.," + ref(w.box(0, 0, 0, 1, 1, 1)) + "," + ref(w.box(5, 5, 5, 1, 1, 1)) + ")");
       },
       "empty result"},
      {"index past its list",
       [](Writer& w) {
         const int pts = w.add("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(2.,0.,0.),(2.,2.,0.)))");
         // The list has three points and the triangle asks for a fourth. The triangle is dropped,
         // and as it was the only one, the set is left without faces.
         return w.add("IFCTRIANGULATEDFACESET(" + ref(pts) + ",$,.F.,((1,2,4)),$)");
       },
       "no faces"},
      {"zero size primitive", [](Writer& w) { return w.add("IFCBLOCK(" + ref(w.axis3()) + ",1.,0.,1.)"); }, "zero size"},
      {"rounding radius past the half width",
       [](Writer& w) { return w.extrude(w.add("IFCROUNDEDRECTANGLEPROFILEDEF(.AREA.,$,$,4.,2.,1.5)"), 1); },
       "bad rounding radius"},
      {"swept disk over an empty parameter range",
       [](Writer& w) {
         const int path = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(4, 0, 0)}) + ")");
         return w.add("IFCSWEPTDISKSOLID(" + ref(path) + ",0.1,$,0.5,0.5)");
       },
       "empty parameter range"},
      {"tapered profiles with unlike holes",
       [](Writer& w) {
         return w.add("IFCEXTRUDEDAREASOLIDTAPERED(" + ref(w.add("IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,2.,1.)")) + "," +
                      ref(w.axis3()) + "," + ref(w.dir(0, 0, 1)) + ",3.," + ref(w.rectangle(1, 1)) + ")");
       },
       "profiles differ"},
      {"derived profile of itself",
       [](Writer& w) {
         const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$," + ref(w.point2(0, 0)) + ",1.)");
         // Records are numbered one after another, so op + 1 is the number this very record is
         // about to get, and the profile refers to itself. No other record may be written between
         // the two.
         const int self = w.add("IFCDERIVEDPROFILEDEF(.AREA.,$," + ref(op + 1) + "," + ref(op) + ",$)");
         return w.extrude(self, 1);
       },
       "nested too deep"},
      {"B-spline surface whose knots disagree with its poles",
       [](Writer& w) {
         // For degree 2 the knots given, 2 + 2 = 4, allow 4 - 2 - 1 = 1 pole, while a curve of
         // degree 2 needs at least 3.
         return w.add("IFCBSPLINESURFACEWITHKNOTS(2,1," + bulgePoles(w, 0.3) +
                      ",.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.)");
       },
       "poles, degree and knots disagree"},
      {"advanced brep with a face on a surface not read",
       [](Writer& w) {
         OdGePoint3d corners[8];
         boxCorners(1, 1, 1, corners);
         // Only face 1 gets the spherical surface. One face that is not read costs the whole brep:
         // a shell with a face missing would no longer enclose its volume.
         return advancedBrepOf(w, corners, [](int, int) { return std::string(); }, [&w](int f) {
           return f == 1 ? w.add("IFCSPHERICALSURFACE(" + ref(w.axis3()) + ",1.)") : 0;
         });
       },
       "face on IfcSphericalSurface"},
      {"centre line turning back",
       [](Writer& w) {
         // The line goes to x = 3 and back over itself to x = 1. At such a turn the offset sides
         // are parallel, so there is no point where they could meet in a mitre.
         const int back = w.polyline({{0, 0}, {3, 0}, {1, 0}}, false);
         return w.extrude(w.add("IFCCENTERLINEPROFILEDEF(.AREA.,$," + ref(back) + ",0.2)"), 1);
       },
       "centre line turning back"},
      {"tapered revolution of unlike profiles",
       [](Writer& w) {
         const int axis = w.add("IFCAXIS1PLACEMENT(" + ref(w.point(0, 0, 0)) + "," + ref(w.dir(0, 1, 0)) + ")");
         return w.add("IFCREVOLVEDAREASOLIDTAPERED(" + ref(w.add("IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,$,1.,0.5)")) + "," +
                      ref(w.axis3(3, 0, 0)) + "," + ref(axis) + ",1.," + ref(w.rectangle(1, 1)) + ")");
       },
       "profiles differ"},
      {"unsupported item", [](Writer& w) { return unbuiltItem(w); }, nullptr},
  };
  for (const Case& c : cases)
  {
    // The bad item beside a good one: the product keeps the good one.
    One one([&](Writer& w) { return std::vector<int>{c.item(w), w.box(10, 0, 0, 1, 1, 1)}; });
    ASSERT_FALSE(one.file.isNull()) << c.name;
    EXPECT_EQ(one.composed, eOk) << c.name;
    // The good box alone holds 1, so a bad item that left even part of a body behind would show
    // here.
    EXPECT_NEAR(one.mesh.volume(), 1, 1e-9) << c.name;
    const std::map<std::string, int> skips = one.file->composeSkips();
    // One cause gives one entry. The box beside it adds none.
    ASSERT_EQ(skips.size(), 1u) << c.name;
    if (c.cause)
      EXPECT_NE(skips.begin()->first.find(c.cause), std::string::npos) << c.name << ": " << skips.begin()->first;
    else
      EXPECT_EQ(skips.begin()->first, "IfcFixedReferenceSweptAreaSolid") << c.name;
  }
}

TEST(IfcGeometry, ComposeAnswersByWhatComposed)
{
  struct Case
  {
    const char* name;
    // A function and not a file, so each file is made only when its case is reached.
    std::function<OdIfcFilePtr()> file;
    OdResult result;
    std::size_t withoutGeometry;
  };
  // A file is answered with an error when it has no model, or when it has items and none of them
  // composed. Having nothing to compose is no error, and neither is a failure beside a product
  // that did compose. A product without geometry is one whose items all failed; a wall that lists
  // no items is not counted.
  const Case cases[] = {
      {"no model",
       [] {
         // Creates the file and reads nothing into it, so there is no model to compose.
         static OdStaticRxObject<OdExIfcHostAppServices> services;
         return services.createDatabase(0);
       },
       OdResult(418), 0},
      {"nothing composable",
       [] {
         Writer w;
         w.project();
         w.product("IFCWALL", w.local(0, w.axis3()), {unbuiltItem(w)}, "$,$");
         return readText(w.text());
       },
       OdResult(55), 1},
      {"no representations",
       [] {
         Writer w;
         w.project();
         w.product("IFCWALL", w.local(0, w.axis3()), {}, "$,$");
         return readText(w.text());
       },
       eOk, 0},
      {"one of two",
       [] {
         Writer w;
         w.project();
         w.product("IFCWALL", w.local(0, w.axis3()), {unbuiltItem(w)}, "$,$");
         w.product("IFCWALL", w.local(0, w.axis3()), {w.box(0, 0, 0, 1, 1, 1)}, "$,$");
         return readText(w.text());
       },
       eOk, 1},
  };
  for (const Case& c : cases)
  {
    OdIfcFilePtr file = c.file();
    ASSERT_FALSE(file.isNull()) << c.name;
    EXPECT_EQ(file->composeEntities(), c.result) << c.name;
    EXPECT_EQ(file->productsWithoutGeometry().size(), c.withoutGeometry) << c.name;
  }
}

TEST(IfcGeometry, OutsideReaderAgreesOnProductsAndBoxes)
{
  Writer w;
  w.project();
  // Holds the numbers of the products that should have a mesh. The opening is not among them.
  std::vector<int> products;
  products.push_back(w.product("IFCWALL", w.local(0, w.axis3(3, 0, 0)), {w.box(0, 0, 0, 4, 0.3, 3)}, "$,.SOLIDWALL."));
  products.push_back(w.product("IFCSLAB", w.local(0, w.axis3(0, 0, -0.2)),
                               {w.add("IFCFACETEDBREP(" + ref(w.facetedBox(0, 0, 0, 6, 5, 0.2)) + ")")}, "$,.FLOOR."));
  // A wall with a window cut face by face.
  const int windowed = w.local(0, w.axis3(0, 6, 0));
  // The window cut into this wall makes its triangles the interesting ones: the direct cut has to
  // split the faces into as many as the outside reader does.
  products.push_back(w.product("IFCWALL", windowed, {w.box(0, 0, 0, 5, 0.3, 3)}, "$,.SOLIDWALL."));
  w.voids(products.back(), w.product("IFCOPENINGELEMENT", w.local(windowed, w.axis3(1, -0.1, 0.8)),
                                     {w.box(0, 0, 0, 1.2, 0.5, 1.4)}, "$,.OPENING."));
  QTemporaryDir dir;
  const QString path = dir.filePath("check.ifc");
  {
    // The block ends the file object, which closes it, so all of the text is on disk before the
    // reader opens the path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(w.text()));
  }
  kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path);
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  // The same text is read here as was written to disk, so the instance numbers agree and the two
  // results can be matched by them.
  OdIfcFilePtr file = readText(w.text());
  ASSERT_EQ(file->composeEntities(), eOk);
  // Makes sure that the comparison below covers the direct cut and not the boolean.
  EXPECT_EQ(file->directCutCount(), 1);
  const QJsonObject meshes = check.json.value("meshes").toObject();
  // Four products with bodies are written and three meshes are expected: the reader, too, gives
  // none for the opening.
  EXPECT_EQ(meshes.size(), int(products.size()));
  for (int id : products)
  {
    CaptureSimplifier s;
    drawAlone(OdIfc::drawableOf(file->getModelInMode()->getInstance(std::uint64_t(id)).openObject().get()), s);
    const Mesh& m = s.byInstance[std::uint64_t(id)];
    const QJsonObject theirs = meshes.value(QString::number(id)).toObject();
    // Changing the sign of an axis swaps its ends, so the lower y comes from the reader's upper z.
    // The first wall, y from 0 to 0.3 in the file, has z from -0.3 to 0 there.
    const QJsonArray lo = theirs.value("min").toArray(), hi = theirs.value("max").toArray();
    // The reader's world is Y-up, (x, z, -y) of the file's: turned back here.
    expectBox(m, OdGePoint3d(lo[0].toDouble(), -hi[2].toDouble(), lo[1].toDouble()),
              OdGePoint3d(hi[0].toDouble(), -lo[2].toDouble(), hi[1].toDouble()), 1e-6, std::to_string(id));
    EXPECT_EQ(int(m.triangles()), theirs.value("triangles").toInt()) << id;
  }
}
