// From a loaded model to drawing entities: the length scale, placement
// chains by IFC's axis rule, and the representation instance of a product's
// body, scaled into the drawing's unit.
#include "kvnIfcProjectTestFixture.h"
#include "kvnIfcRepresentationMesh.h"
#include "kvnIfcSpatialTree.h"

#include "OdIfcGeometryFixtures.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace kvn::ifc::project;
using ifcfix::Writer;
using ifcfix::ref;
using ifcfix::refs;

// The tolerance is an absolute 1e-9 on each coordinate. The checks are EXPECT, so one call can
// report all three coordinates, and the label tells which of a test's many points was wrong.
void expectPoint(const OdGePoint3d& got, const OdGePoint3d& want, const std::string& what)
{
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

class IfcRepresentationMeshTest : public IfcProjectTest
{
protected:
  // Parses the writer's STEP text straight from memory. ASSERT can't be used in a function that
  // returns a value, so a failed read is only recorded with the file's own message, and the test
  // goes on with the file it has.
  OdIfcFilePtr read(const Writer& w)
  {
    const std::string text = w.text();
    OdIfcFilePtr file = m_services->createDatabase(OdIfcHostAppServices::kNoSchema);
    EXPECT_EQ(file->readBuffer(text.data(), text.size()), eOk) << file->errorMessage().toQString().toStdString();
    return file;
  }
  // Both flags are off, so no units node is asked for and the length scale has to be found without
  // one. The node map is a local that goes away on return; the tree that is returned has to hold
  // its nodes by itself.
  kvn::ifc::model::RepresentationTree tree(OdIfcFile* file)
  {
    SpatialTreeSource source;
    source.file = file;
    source.model = file->getModel().get();
    kvn::ifc::model::RepresentationTree out;
    NodeMap nodes;
    buildSpatialTree(source, out, nodes, false, false);
    return out;
  }
  // Takes the STEP number that the writer returned and looks the placement up by it. The report is
  // optional and is handed through as it is, so a test can pass one report to several calls.
  OdGeMatrix3d placed(OdIfcFile* file, int placement, PlacementReport* report = nullptr)
  {
    OdGeMatrix3d m;
    composeLocalPlacement(file->getModel()->getInstance(std::uint64_t(placement)).openObject(), m, report);
    return m;
  }

  kvn::ifc::ServicesManager m_services;
};

TEST_F(IfcRepresentationMeshTest, TheLengthScaleIsMetresPerLengthUnitOfTheProject)
{
  // Each case writes the project's length unit (0 for none) beside a radian.
  typedef std::function<int(Writer&)> Unit;
  // Returns a function rather than a number because each case has its own Writer: the unit is
  // written only when the case runs. The captured pointers are to string literals, which outlive
  // the lambda. A prefix of "$" is STEP's unset value, which gives plain metres.
  auto si = [](const char* prefix, const char* type = ".LENGTHUNIT.", const char* name = ".METRE.") {
    return Unit([=](Writer& w) { return w.add(std::string("IFCSIUNIT(*,") + type + "," + prefix + "," + name + ")"); });
  };
  // The base unit is itself such a function, so conversions nest. The factor counts base units,
  // and the scales multiply: an inch of 25.4 over a base of 0.001 gives 0.0254.
  auto converted = [](const char* name, const char* factor, Unit base) {
    return Unit([=](Writer& w) {
      const int dims = w.add("IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0)");
      const int measure = w.add(std::string("IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(") + factor + ")," + ref(base(w)) + ")");
      return w.add("IFCCONVERSIONBASEDUNIT(" + ref(dims) + ",.LENGTHUNIT.,'" + name + "'," + ref(measure) + ")");
    });
  };
  const Unit area = si("$", ".AREAUNIT.", ".SQUARE_METRE.");
  struct Case
  {
    const char* what;
    Unit unit;
    double scale;
  };
  // The cases with a unit that can't be used expect 1.0, the same as no unit at all: a base that
  // is an area, a factor of -2, and 1e300 times 1e300, which is past the largest double. The exa
  // and atto cases cover both ends of the prefixes.
  const std::vector<Case> cases = {{"milli", si(".MILLI."), 0.001},
                                   {"centi", si(".CENTI."), 0.01},
                                   {"kilo", si(".KILO."), 1000},
                                   {"exa", si(".EXA."), 1e18},
                                   {"atto", si(".ATTO."), 1e-18},
                                   {"metre", si("$"), 1.0},
                                   {"foot of a metre", converted("FOOT", "0.3048", si("$")), 0.3048},
                                   {"inch of a millimetre", converted("INCH", "25.4", si(".MILLI.")), 0.0254},
                                   {"foot of an area", converted("FOOT", "0.3048", area), 1.0},
                                   {"a negative factor", converted("BACK", "-2.", si("$")), 1.0},
                                   {"beyond a double",
                                    converted("BIG", "1.E300", converted("BIGGER", "1.E300", si("$"))), 1.0},
                                   {"no length unit", area, 1.0},
                                   {"no units", nullptr, 1.0}};
  for (const Case& c : cases)
  {
    Writer w;
    // The radian comes first in the list, so the length unit has to be picked out by its type and
    // not by its position. It also keeps the list from being empty in the "no units" case.
    std::vector<int> assigned{w.add("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)")};
    // The last case holds an empty std::function, made from nullptr. It tests false here; calling
    // it would throw.
    if (c.unit)
      assigned.push_back(c.unit(w));
    const int units = w.add("IFCUNITASSIGNMENT(" + refs(assigned) + ")");
    const int project = w.add("IFCPROJECT(" + w.guid() + ",$,$,$,$,$,$,$," + ref(units) + ")");
    w.aggregate(project, {w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$")});
    OdIfcFilePtr file = read(w);
    const kvn::ifc::model::RepresentationTree t = tree(file);
    // EXPECT_DOUBLE_EQ compares by units in the last place, so it is as strict at 1e-18 as at
    // 1e18. A fixed tolerance such as 1e-9 would let any tiny scale pass.
    EXPECT_DOUBLE_EQ(lengthScaleOf(&t), c.scale) << c.what;
  }
  // No tree, and below it a tree of a bare root without a project, both fall back to metres.
  EXPECT_DOUBLE_EQ(lengthScaleOf(nullptr), 1.0);
  const kvn::ifc::model::RepresentationTree bare(kvn::ifc::model::RepresentationNode::create());
  EXPECT_DOUBLE_EQ(lengthScaleOf(&bare), 1.0);
}

TEST_F(IfcRepresentationMeshTest, PlacementsFollowTheAxisRuleOutermostFirstAndKeepTheirLocation)
{
  Writer w;
  w.project();
  // Site at (10, 0, 0), building turned a quarter about Z, storey up by 3.
  const int site = w.local(0, w.axis3(10, 0, 0));
  // The axis stays on Z and the reference direction is Y, so the building's local x runs along the
  // site's y.
  const int building = w.local(site, w.axis3(0, 0, 0, w.dir(0, 0, 1), w.dir(0, 1, 0)));
  const int storey = w.local(building, w.axis3(0, 0, 3));
  const int wall = w.local(storey, w.axis3(1, 0, 0));
  // The 2D form has only a location and a reference direction. With (0, 1) as x, the local point
  // (1, 0, 0) goes to (5, 6) + (0, 1), that is (5, 7), and z stays 0.
  const int flat = w.local(0, w.add("IFCAXIS2PLACEMENT2D(" + ref(w.point2(5, 6)) + "," + ref(w.add("IFCDIRECTION((0.,1.))")) + ")"));
  // The reference direction (1, 0, 1) leans towards the axis. Taking away its part along Z leaves
  // (1, 0, 0), which is the x that the checks below expect.
  const int skewed = w.local(0, w.axis3(1, 2, 3, w.dir(0, 0, 1), w.dir(1, 0, 1)));
  // This reference direction lies along the axis, so nothing is left of it once the part along Z
  // is taken away, and another x has to be chosen. The location is still good and must survive.
  const int parallel = w.local(0, w.axis3(1, 2, 3, w.dir(0, 0, 1), w.dir(0, 0, 2)));
  OdIfcFilePtr file = read(w);

  // Worked from the inside out: the wall's origin is (1, 0, 0) in the storey, (1, 0, 3) in the
  // building, (0, 1, 3) after the quarter turn and (10, 1, 3) after the site's shift. Multiplied
  // in the reverse order, the turn would also act on the site's shift.
  expectPoint(placed(file, wall) * OdGePoint3d(0, 0, 0), OdGePoint3d(10, 1, 3), "chain");
  expectPoint(placed(file, wall) * OdGePoint3d(1, 0, 0), OdGePoint3d(10, 2, 3), "chain turns x to y");
  expectPoint(placed(file, site) * OdGePoint3d(1, 2, 3), OdGePoint3d(11, 2, 3), "translation only");
  expectPoint(placed(file, flat) * OdGePoint3d(1, 0, 0), OdGePoint3d(5, 7, 0), "2D with a reference direction");

  PlacementReport report;
  const OdGeMatrix3d sk = placed(file, skewed, &report);
  expectPoint(sk * OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3), "skewed: location");
  expectPoint(sk * OdGePoint3d(1, 0, 0), OdGePoint3d(2, 2, 3), "skewed: x made orthogonal to the axis");
  expectPoint(sk * OdGePoint3d(0, 0, 1), OdGePoint3d(1, 2, 4), "skewed: the axis kept");
  const OdGeMatrix3d pa = placed(file, parallel, &report);
  expectPoint(pa * OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3), "parallel: location kept");
  expectPoint(pa * OdGePoint3d(1, 0, 0), OdGePoint3d(2, 2, 3), "parallel: x replaced");
  // The same report went into the skewed and the parallel call, and this is the count after both.
  // The calls above them passed no report.
  EXPECT_EQ(report.unusable, 2);
}

TEST_F(IfcRepresentationMeshTest, APlacementLoopIsCutAndCounted)
{
  Writer w;
  w.project();
  const int axis = w.axis3(1, 0, 0);
  // #n+1 refers to #n+2 and back.
  const int a = w.add("IFCLOCALPLACEMENT(#" + std::to_string(axis + 2) + "," + ref(axis) + ")");
  w.add("IFCLOCALPLACEMENT(" + ref(a) + "," + ref(axis) + ")");
  OdIfcFilePtr file = read(w);
  PlacementReport report;
  // Each of the two placements moves by 1 along x, so going round the loop once gives 2. The link
  // that leads back to the start is dropped and is the one counted below.
  expectPoint(placed(file, a, &report) * OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), "each link once");
  EXPECT_EQ(report.unusable, 1);
}

// A chain of 100000 placements, each a metre along x from the next, is whole:
// no link of it counts as unusable.
TEST_F(IfcRepresentationMeshTest, ALongPlacementChainIsFollowedToItsEnd)
{
  Writer w;
  w.project();
  const int axis = w.axis3(1, 0, 0);
  // The first placement has no parent and the loop adds 99999 more, which makes 100000 links. They
  // share one axis entity to keep the text small. Whole metres add up exactly in a double, so the
  // 1e-9 tolerance still holds at the far end.
  int last = w.local(0, axis);
  for (int k = 1; k < 100000; ++k)
    last = w.local(last, axis);
  OdIfcFilePtr file = read(w);
  PlacementReport report;
  expectPoint(placed(file, last, &report) * OdGePoint3d(0, 0, 0), OdGePoint3d(100000, 0, 0), "every link");
  EXPECT_EQ(report.unusable, 0);
}

// Adds what is needed to go on from a placement to an entity in a drawing. The tests compare the
// returned id, the outcome and the place of the mesh.
class IfcRepresentationInstanceMakeTest : public IfcRepresentationMeshTest
{
protected:
  // Builds the instance in the model space of the given drawing, or of the fixture's drawing if
  // none is given. The scale goes from the file's length unit to drawing units; outcome and report
  // may be null.
  OdDbObjectId make(OdIfcFile* file, int product, double scale, MeshOutcome* outcome = nullptr,
                    PlacementReport* report = nullptr, OdDbDatabase* pDb = nullptr)
  {
    OdDbDatabase* db = pDb ? pDb : m_pDb.get();
    // The file's entities are composed before the capture is made. A test may call this helper
    // several times on one file, so composing again has to return eOk as well.
    EXPECT_EQ(file->composeEntities(), eOk);
    OdSharedPtr<kvn::ifc::GiGeometrySimplifier> simplifier = kvn::ifc::GiGeometrySimplifier::createObject();
    // The capture gets a plain pointer to the simplifier. The smart pointer is declared first and
    // so is destroyed last, which keeps the simplifier alive as long as the capture.
    RepresentationCapture capture(file, simplifier.get());
    EXPECT_NE(capture.view(), nullptr);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The material comes from the same database as the model space; an object id of another
    // drawing would not fit here.
    return makeRepresentationInstance(file->getModel()->getInstance(std::uint64_t(product)), capture, ms,
                                      db->globalMaterialId(), scale, outcome, report);
  }
  // Gives the lower corner of the first mesh in drawing coordinates: the mesh's extents are in its
  // own coordinates, and the entity's transformation moves them to their place.
  static OdGePoint3d transformedMin(const OdDbObjectId& id)
  {
    kvnDbIfcRepresentationInstancePtr entity = id.safeOpenObject();
    OdGeExtents3d box;
    EXPECT_FALSE(entity->polyMeshes().empty());
    // The check above doesn't stop the function, so an empty list must be caught before front() is
    // called. The far-off point that is returned then makes the caller's comparison fail too.
    if (entity->polyMeshes().empty() || entity->polyMeshes().front()->getGeomExtents(box) != eOk)
      return OdGePoint3d(1e300, 0, 0);
    box.transformBy(entity->getTransformation());
    return box.minPoint();
  }
};

TEST_F(IfcRepresentationInstanceMakeTest, ABodyBecomesAGreyInstanceAtItsPlaceInTheDrawingsUnit)
{
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  Writer w;
  w.project(".MILLI.");
  const int wall = w.product("IFCWALL", w.local(0, w.axis3(1000, 0, 0)), {w.box(0, 0, 0, 500, 200, 3000)}, "$,$");
  OdIfcFilePtr file = read(w);
  // Starts at a value the test doesn't expect, so a call that left the outcome alone would be
  // noticed.
  MeshOutcome outcome = MeshOutcome::kNoBody;
  const OdDbObjectId id = make(file, wall, 0.001, &outcome);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(outcome, MeshOutcome::kMade);
  kvnDbIfcRepresentationInstancePtr entity = id.safeOpenObject();
  // The scale acts on the placement as well as on the shape: 1000 millimetres times 0.001 is 1
  // metre.
  expectPoint(entity->getTransformation() * OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), "metre drawing");
  expectPoint(transformedMin(id), OdGePoint3d(1, 0, 0), "extents");
  ASSERT_EQ(entity->polyMeshes().size(), 1u);
  const kvnDbPolyMesh* mesh = entity->polyMeshes().front();
  EXPECT_EQ(mesh->color().red(), 110);
  EXPECT_EQ(mesh->color().green(), 110);
  EXPECT_EQ(mesh->color().blue(), 110);

  // In a millimetre drawing the same wall lands at 1000 drawing units.
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  EXPECT_DOUBLE_EQ(drawingUnitsPerMetre(mm), 1000.0);
  EXPECT_DOUBLE_EQ(drawingUnitsPerMetre(m_pDb), 1.0);
  // Two factors make the scale: 0.001 metres per file unit times 1000 drawing units per metre is
  // 1, so the file's numbers arrive unchanged. The wall is built from the same file into a second
  // drawing.
  const OdDbObjectId inMm = make(file, wall, 0.001 * drawingUnitsPerMetre(mm), nullptr, nullptr, mm);
  ASSERT_FALSE(inMm.isNull());
  expectPoint(transformedMin(inMm), OdGePoint3d(1000, 0, 0), "millimetre drawing");
}

TEST_F(IfcRepresentationInstanceMakeTest, TheBodyOrElseTheFacetedOrPlainSurfaceOfAProductIsDrawn)
{
  Writer w;
  w.project();
  const int place = w.local(0, w.axis3());
  const int solid = w.box(0, 0, 0, 1, 1, 1);
  // All representations made here share one solid and differ only in their identifier, so whether
  // a product is drawn depends on the identifier alone.
  auto withReps = [&](const std::vector<std::string>& identifiers) {
    std::vector<int> reps;
    for (const std::string& identifier : identifiers)
      reps.push_back(w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'" + identifier + "','SweptSolid'," +
                           refs({solid}) + ")"));
    const int shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$," + refs(reps) + ")");
    return w.add("IFCWALL(" + w.guid() + ",$,'w',$,$," + ref(place) + "," + ref(shape) + ",$,$)");
  };
  const int axisOnly = withReps({"Axis", "FootPrint"});
  // Written in capitals on purpose: the identifier has to match without regard to case.
  const int capitals = withReps({"Axis", "BODY"});
  const int noShape = w.product("IFCWALL", place, {});
  const int notAProduct = w.projectId();
  const int surfaces[] = {withReps({"Axis", "Facetation"}), withReps({"Surface"}), withReps({"Surface", "Body"})};
  // A wall with a good body whose placement is not a local one. It is still drawn, without a
  // placement, and the report counts it under notLocal.
  const int grid = w.add("IFCWALL(" + w.guid() + ",$,'g',$,$," + ref(w.add("IFCGRIDPLACEMENT($,$,$)")) + "," +
                         ref(w.add("IFCPRODUCTDEFINITIONSHAPE($,$," +
                                   refs({w.add("IFCSHAPEREPRESENTATION(" + ref(w.context()) + ",'Body','SweptSolid'," +
                                               refs({solid}) + ")")}) + ")")) + ",$,$)");
  OdIfcFilePtr file = read(w);
  MeshOutcome outcome = MeshOutcome::kMade;
  // Three ways to have no body: representations that are not drawn, no shape at all, and an
  // instance that isn't a product.
  for (int product : {axisOnly, noShape, notAProduct})
  {
    EXPECT_TRUE(make(file, product, 1.0, &outcome).isNull()) << product;
    EXPECT_EQ(outcome, MeshOutcome::kNoBody) << product;
  }
  EXPECT_FALSE(make(file, capitals, 1.0).isNull());
  // Without a body the faceted surface (a site's terrain) or the surface is drawn.
  for (int product : surfaces)
  {
    EXPECT_FALSE(make(file, product, 1.0, &outcome).isNull()) << product;
    EXPECT_EQ(outcome, MeshOutcome::kMade) << product;
  }
  PlacementReport report;
  const OdDbObjectId gridded = make(file, grid, 1.0, &outcome, &report);
  EXPECT_FALSE(gridded.isNull());
  EXPECT_EQ(report.notLocal, 1);
  expectPoint(transformedMin(gridded), OdGePoint3d(0, 0, 0), "shape coordinates");
}

TEST_F(IfcRepresentationInstanceMakeTest, AnEmptyCaptureOrAFailedBuildAddsNothing)
{
  Writer w;
  w.project();
  const int place = w.local(0, w.axis3());
  // A body of a curve only: nothing to triangulate.
  const int curve = w.add("IFCPOLYLINE(" + refs({w.point(0, 0, 0), w.point(1, 0, 0)}) + ")");
  const int empty = w.product("IFCWALL", place, {curve});
  const int solid = w.product("IFCWALL", place, {w.box(0, 0, 0, 1, 1, 1)});
  OdIfcFilePtr file = read(w);
  OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
  // Makes a new iterator on each call, so entities added since the last count are seen.
  auto count = [&] {
    int n = 0;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  };
  const int before = count();
  MeshOutcome outcome = MeshOutcome::kMade;
  EXPECT_TRUE(make(file, empty, 1.0, &outcome).isNull());
  EXPECT_EQ(outcome, MeshOutcome::kEmptyCapture);
  // A null material fails the build.
  OdSharedPtr<kvn::ifc::GiGeometrySimplifier> simplifier = kvn::ifc::GiGeometrySimplifier::createObject();
  RepresentationCapture capture(file, simplifier.get());
  OdDbBlockTableRecordPtr owner = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // Calls the function directly because make() passes the drawing's global material. The solid is
  // the same kind of box that other tests here draw, which leaves the null material as the reason
  // for the failure.
  EXPECT_TRUE(makeRepresentationInstance(file->getModel()->getInstance(std::uint64_t(solid)), capture, owner,
                                         OdDbObjectId(), 1.0, &outcome)
                .isNull());
  EXPECT_EQ(outcome, MeshOutcome::kBuildFailed);
  // One comparison covers both attempts: neither the empty capture nor the failed build may leave
  // an entity behind in model space.
  EXPECT_EQ(count(), before);
}
} // namespace
