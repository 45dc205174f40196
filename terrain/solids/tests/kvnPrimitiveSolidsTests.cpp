// The cylinder, box, prism, ramp, sphere and torus on the solid frame: one
// table row per solid for each kind of behaviour (build and extents, limits,
// filing in every version with the refusals, transforms, clones, erase and the
// IFC project), then each solid's own geometry.
#include "kvnDbBox.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"
#include "OdDbXmlPropBox.h"
#include "OdDbXmlPropCylinder.h"
#include "OdDbXmlPropPrism.h"
#include "OdDbXmlPropRamp.h"
#include "OdDbXmlPropSphere.h"
#include "OdDbXmlPropTorus.h"

#include "kvnDbVersion.h"
#include "kvnFakeConsole.h"
#include "kvnFakeIfcProject.h"
#include "kvnModuleTest.h"
#include "kvnSolidTestKit.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbMaterial.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnPageXml.h"
#include "../../builders/tests/kvnOneWordTranslator.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each test reaches the six classes through this common frame. Numbers go in and out as one
// vector, so a single test body serves solids with one to four parameters.
typedef kvnParametricSolid<OdDbEntity> Solid;

// One row per solid.
struct SolidCase
{
  // More than a label: the tests build the expected console lines, IFC name, object type, tag and
  // page category from it, and compare it with "Box", "Prism" and so on to pick the special cases.
  // For "Box" the tag comes to "KVNCUSTOMBOX" and the category to "Box Params".
  const char* name;
  OdRxClass* (*desc)();
  void (*rxInit)();
  void (*rxUninit)();
  OdDbEntityPtr (*create)();
  // The constructor's numbers (table order) and the local extents they give.
  std::vector<double> defaults;
  // Extents in the solid's own coordinates. A test that moves the solid has to move these as well
  // before comparing.
  OdGeExtents3d defaultExtents;
  // A second set and its extents.
  std::vector<double> second;
  OdGeExtents3d secondExtents;
  // Every number at its least after setParams(0 or -1, ...).
  std::vector<double> limited;
  // The face groups of the texture manager after a build.
  int groups;
  // The name expected on the solid's node in the IFC project tree. It is written in lower case,
  // unlike name.
  const char* treeKey;
  OdPropBasePtr (*page)();
  OdPropBasePtr (*materialPage)();
  // The parameter rows between Elevation and the angles, and their display texts.
  std::vector<const char*> rows;
  // Display texts run parallel to rows and differ only where the row name holds an underscore or
  // joined words, such as "Height_1" and "Height 1".
  std::vector<const char*> displays;
};

OdGeExtents3d box(double x0, double y0, double z0, double x1, double y1, double z1)
{
  return OdGeExtents3d(OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y1, z1));
}

// Gives every class a creator with the same signature. The smart pointer of the particular class
// converts to OdDbEntityPtr on return, so the function's address fits the create field of the
// table.
template <class T>
OdDbEntityPtr make()
{
  return T::createObject();
}

// A square prism of side 1 stands as a diamond: its vertices at r = 1/sqrt 2 on the axes.
const double kDiamond = std::sqrt(0.5);

// The order of the rows is part of the contract: later tests take the prism as kSolids[2], the
// ramp as [3] and the sphere as [4]. Extents follow from the numbers. The torus 6, 1 reaches 6 + 1
// = 7 in the plane and 1 up and down, and the ramp 2, 4, 1, 3 is as high as its larger height, 3.
const SolidCase kSolids[] = {
  {"Cylinder", &kvnDbCylinder::desc, &kvnDbCylinder::rxInit, &kvnDbCylinder::rxUninit, &make<kvnDbCylinder>,
   {3.0, 2.0}, box(-2, -2, 0, 2, 2, 3), {1.0, 0.5}, box(-0.5, -0.5, 0, 0.5, 0.5, 1), {0.01, 0.01}, 3, "cylinder",
   &OdDbXmlPropCylinder::createObject, &OdDbXmlPropCylinderMaterial::createObject, {"Height", "Radius"}, {"Height", "Radius"}},
  {"Box", &kvnDbBox::desc, &kvnDbBox::rxInit, &kvnDbBox::rxUninit, &make<kvnDbBox>,
   // Filed Height, Length, Width: length along Y, width along X.
   {3.0, 2.0, 2.0}, box(-1, -1, 0, 1, 1, 3), {1.0, 4.0, 2.0}, box(-1, -2, 0, 1, 2, 1), {0.01, 0.01, 0.01}, 1, "box",
   &OdDbXmlPropBox::createObject, &OdDbXmlPropBoxMaterial::createObject, {"Height", "Length", "Width"}, {"Height", "Length", "Width"}},
  {"Prism", &kvnDbPrism::desc, &kvnDbPrism::rxInit, &kvnDbPrism::rxUninit, &make<kvnDbPrism>,
   {3.0, 1.0, 4.0}, box(-kDiamond, -kDiamond, 0, kDiamond, kDiamond, 3),
   // A hexagon of side 1: vertices on +-Y at 1, x to +-cos 30.
   {2.0, 1.0, 6.0}, box(-std::sqrt(0.75), -1, 0, std::sqrt(0.75), 1, 2), {0.01, 0.01, 3.0}, 1, "prism",
   &OdDbXmlPropPrism::createObject, &OdDbXmlPropPrismMaterial::createObject, {"Height", "SideLength", "SidesNumber"}, {"Height", "Side Length", "Sides Number"}},
  {"Ramp", &kvnDbRamp::desc, &kvnDbRamp::rxInit, &kvnDbRamp::rxUninit, &make<kvnDbRamp>,
   {2.0, 4.0, 1.0, 3.0}, box(-1, -2, 0, 1, 2, 3), {4.0, 2.0, 2.0, 0.5}, box(-2, -1, 0, 2, 1, 2),
   {0.01, 0.01, 0.01, 0.01}, 4, "ramp",
   &OdDbXmlPropRamp::createObject, &OdDbXmlPropRampMaterial::createObject, {"Width", "Length", "Height_1", "Height_2"}, {"Width", "Length", "Height 1", "Height 2"}},
  {"Sphere", &kvnDbSphere::desc, &kvnDbSphere::rxInit, &kvnDbSphere::rxUninit, &make<kvnDbSphere>,
   {2.0}, box(-2, -2, -2, 2, 2, 2), {0.5}, box(-0.5, -0.5, -0.5, 0.5, 0.5, 0.5), {0.01}, 1, "sphere",
   &OdDbXmlPropSphere::createObject, &OdDbXmlPropSphereMaterial::createObject, {"Radius"}, {"Radius"}},
  {"Torus", &kvnDbTorus::desc, &kvnDbTorus::rxInit, &kvnDbTorus::rxUninit, &make<kvnDbTorus>,
   {6.0, 1.0}, box(-7, -7, -1, 7, 7, 1), {2.0, 0.5}, box(-2.5, -2.5, -0.5, 2.5, 2.5, 0.5), {0.01, 0.01}, 1, "torus",
   &OdDbXmlPropTorus::createObject, &OdDbXmlPropTorusMaterial::createObject, {"Radius_1", "Radius_2"}, {"Radius 1", "Radius 2"}},
};

// The raw pointer owns nothing, so the caller must keep the entity pointer alive for as long as
// the frame is used. A temporary lasts only to the end of its full expression. An entity that is
// not on the frame gives null.
Solid* frameOf(const OdDbEntityPtr& e)
{
  return dynamic_cast<Solid*>(e.get());
}

// Hands the fixture the init and uninit functions of each row, so a solid added to the table is
// registered for the tests without a second list.
std::vector<kvnSolidKindClass> solidKinds()
{
  std::vector<kvnSolidKindClass> kinds;
  for (const SolidCase& c : kSolids)
    kinds.push_back({c.rxInit, c.rxUninit});
  return kinds;
}

class PrimitiveSolidsTest : public kvnSolidModuleTest
{
protected:
  PrimitiveSolidsTest() : kvnSolidModuleTest(OD_T("PRIMITIVE_SOLIDS_TESTS"), solidKinds()) {}

  // The solid of c in model space of pDb, built with the numbers (its own without).
  OdDbEntityPtr solid(const SolidCase& c, OdDbDatabase* pDb, const std::vector<double>& numbers = {})
  {
    // The order matters: the solid takes its defaults and units from the drawing and joins model
    // space first, and only then gets its numbers with the build flag set. The build therefore
    // runs once, on a solid that already belongs to a drawing. The returned pointer still holds
    // the solid open for write.
    OdDbEntityPtr e = c.create();
    e->setDatabaseDefaults(pDb);
    frameOf(e)->resetUnits(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(e);
    frameOf(e)->setParameterValues(numbers.empty() ? c.defaults : numbers, true);
    return e;
  }

  // Runs check on a solid of every kind built with its second numbers, under
  // the kind's name; a fatal failure ends the run as it ends a test.
  void forEverySolid(const std::function<void(const SolidCase&, Solid*)>& check)
  {
    for (const SolidCase& c : kSolids)
    {
      SCOPED_TRACE(c.name);
      OdDbEntityPtr held = solid(c, m_pDb, c.second);
      check(c, frameOf(held));
      // An ASSERT inside the callback returns from the callback alone. Without this test the loop
      // would go on to the next solid after a fatal failure.
      if (HasFatalFailure())
        return;
    }
  }

  // Compares corner to corner by distance, so one tolerance covers the three axes together. A miss
  // prints the corner that was found.
  static void expectExtents(const OdGeExtents3d& got, const OdGeExtents3d& want, double tolerance)
  {
    EXPECT_NEAR(got.minPoint().distanceTo(want.minPoint()), 0.0, tolerance)
      << got.minPoint().x << " " << got.minPoint().y << " " << got.minPoint().z;
    EXPECT_NEAR(got.maxPoint().distanceTo(want.maxPoint()), 0.0, tolerance)
      << got.maxPoint().x << " " << got.maxPoint().y << " " << got.maxPoint().z;
  }
  // Curved solids mesh their curves as chords: their extents come out a little inside.
  static double tolerance(const SolidCase& c)
  {
    // Flat-faced solids have their vertices exactly on the extents and get rounding room only. A
    // solid not named here is taken as curved and gets the loose 0.05.
    return std::string(c.name) == "Box" || std::string(c.name) == "Prism" || std::string(c.name) == "Ramp" ? 1e-9
                                                                                                          : 0.05;
  }
};

// ---- build, extents, limits

TEST_F(PrimitiveSolidsTest, EachSolidBuildsItsShapeForItsDefaultsAndASecondSet)
{
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr e = c.create();
    EXPECT_EQ(frameOf(e)->parameterValues(), c.defaults) << "the constructor's numbers";
    EXPECT_FALSE(frameOf(e)->isBuilt());
    EXPECT_EQ(frameOf(e)->meshManager().getMeshCount(), 0) << "nothing built before the first setParams";
    // Emptied so that the counts of exactly one line below refer to the single build made by
    // solid().
    m_console.lines.clear();
    OdDbEntityPtr sHeld = solid(c, m_pDb);
    Solid* s = frameOf(sHeld);
    ASSERT_GT(s->meshManager().getMeshCount(), 0);
    expectExtents(solidExtents(s), c.defaultExtents, tolerance(c));
    // The two searches do not overlap: "Box time" is not a part of "Box Material time". Each count
    // of 1 therefore stands for its own message.
    EXPECT_EQ(m_console.containing(QStringLiteral("%1 Material time").arg(QLatin1String(c.name))), 1)
      << m_console.lines.join('\n').toStdString();
    EXPECT_EQ(m_console.containing(QStringLiteral("%1 time").arg(QLatin1String(c.name))), 1);
    ASSERT_TRUE(s->textureManager());
    EXPECT_EQ(s->textureManager()->nbTexturedFaces(), c.groups);
    ASSERT_TRUE(s->getMaterialManager()->materialManager());
    EXPECT_EQ(s->getMaterialManager()->materialManager()->getCount(), 1) << "one slot";
    EXPECT_EQ(s->ifcData().name, OdString(c.name));
    EXPECT_EQ(s->ifcData().objectType, OdString::fromQString(QStringLiteral("Custom%1").arg(QLatin1String(c.name))));
    EXPECT_EQ(s->ifcData().tag, OdString::fromQString(QStringLiteral("KVNCUSTOM%1").arg(QString::fromLatin1(c.name).toUpper())));
    EXPECT_EQ(s->getSubentVisName(0), OdString(c.name));

    s->setParameterValues(c.second, true);
    expectExtents(solidExtents(s), c.secondExtents, tolerance(c));
    // A move keeps the meshes' shape and moves them with the placement.
    s->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 1)));
    // The expected box is moved by the same vector as the solid. The second box, -1,-2,0 to 1,2,1,
    // becomes 9,-2,1 to 11,2,2. The rebuild after it must land in the same place, which shows that
    // the shift lives in the placement and is applied neither twice nor lost.
    OdGeExtents3d moved = c.secondExtents;
    moved.translate(OdGeVector3d(10, 0, 1));
    expectExtents(solidExtents(s), moved, tolerance(c));
    s->Build(true);
    expectExtents(solidExtents(s), moved, tolerance(c));
  }
}

// The mesh tolerance is a length in metres taken into the drawing's unit: the
// same solid in millimetres meshes as finely as in metres.
TEST_F(PrimitiveSolidsTest, TheSameMetricSolidMeshesAlikeInMillimetres)
{
  OdDbDatabasePtr millimetres = drawing(OdDb::kUnitsMillimeters);
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    const int reference = solidTriangles(frameOf(solid(c, m_pDb)));
    ASSERT_GT(reference, 0);
    // Lengths become millimetres by a factor of 1000, but a number of sides has no unit. The
    // prism's 3, 1, 4 must turn into 3000, 1000, 4, so its count is cut off before the loop and
    // put back after it.
    std::vector<double> scaled = c.defaults;
    if (std::string(c.name) == "Prism")
      scaled.resize(2);  // the number of sides stays
    for (double& v : scaled)
      v *= 1000.0;
    if (std::string(c.name) == "Prism")
      scaled.push_back(c.defaults[2]);
    // Triangle counts may differ by a tenth, since rounding in the mesher need not fall alike at
    // both scales. A tolerance left in metres would change the count of the curved solids far
    // more.
    EXPECT_NEAR(double(solidTriangles(frameOf(solid(c, millimetres, scaled)))), double(reference), reference * 0.1);
  }
}

TEST_F(PrimitiveSolidsTest, SetParamsRaisesEveryNumberToItsLeastWithoutABuild)
{
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr e = c.create();
    // Three kinds of bad input share one vector: 0 first, NaN last, -1 between. The box gets 0,
    // -1, NaN and the cylinder 0, NaN. The sphere has a single number, so NaN overwrites the 0 and
    // is all it is tried with.
    std::vector<double> low(c.defaults.size(), -1.0);
    low[0] = 0.0;
    low.back() = std::numeric_limits<double>::quiet_NaN();
    frameOf(e)->setParameterValues(low, false);
    // NaN is the telling case. It answers false to every less-than test, so a limit written as "if
    // below the least, raise" would let it pass, and a NaN left in the vector would make this
    // comparison fail.
    EXPECT_EQ(frameOf(e)->parameterValues(), c.limited);
    EXPECT_FALSE(frameOf(e)->isBuilt());
    EXPECT_EQ(frameOf(e)->meshManager().getMeshCount(), 0);
  }
  // Each class's own setter order.
  kvnDbBoxPtr b = kvnDbBox::createObject();
  // The setter takes height, width, length while the table files height, length, width. Three
  // different values are used so that a swap shows: 5, 7, 6 must come back from parameterValues as
  // 5, 6, 7.
  b->setParams(5.0, 7.0, 6.0, false);
  double h, w, l;
  b->getParams(h, w, l);
  EXPECT_EQ(h, 5.0);
  EXPECT_EQ(w, 7.0);
  EXPECT_EQ(l, 6.0);
  EXPECT_EQ(b->parameterValues(), std::vector<double>({5.0, 6.0, 7.0})) << "filed Height, Length, Width";
  kvnDbPrismPtr p = kvnDbPrism::createObject();
  // The count is filed as a 16-bit integer, so its upper limit is 32767. 40000 has to be lowered
  // to that, as it would otherwise wrap to a negative number in the record; 2 and -5 rise to the
  // triangle's 3.
  for (const auto& sides : {std::make_pair(2, 3), std::make_pair(-5, 3), std::make_pair(40000, 32767),
                            std::make_pair(32767, 32767), std::make_pair(7, 7)})
  {
    p->setParams(1.0, 1.0, sides.first, false);
    double ph, ps;
    int n;
    p->getParams(ph, ps, n);
    EXPECT_EQ(n, sides.second) << sides.first;
  }
}

// ---- filing

// The record of s after the entity's fields as version v wrote it; legacy:
// the version word first, the legacy placement, no IFC block.
void writeRecord(OdDbDwgFiler* f, OdInt32 v, const Solid* s, bool legacy)
{
  if (legacy)
    f->wrInt32(v);
  // The qualified call writes the base entity's fields alone. A virtual call would run the solid's
  // own writer and put a complete current record here.
  s->OdDbEntity::dwgOutFields(f);
  if (!legacy)
    f->wrInt32(v);
  // Versions 0 and 1 carry one number before the parameters and three after them. The fillers 99
  // and 98, 99, 100 match none of the tables' values, so a reader that takes one of them for a
  // parameter fails the comparison.
  if (v < 2)
    f->wrDouble(99.0);
  const std::vector<kvnSolidParameter>& table = s->parameterTable();
  const std::vector<double> values = s->parameterValues();
  for (size_t i = 0; i < table.size(); ++i)
  {
    // The width of the field depends on the kind: a count takes an Int16, a length a double.
    // Reading one as the other would shift everything after it.
    if (table[i].kind == kvnSolidParameter::Count)
      f->wrInt16(OdInt16(values[i]));
    else
      f->wrDouble(values[i]);
  }
  if (v < 2)
    for (int i = 0; i < 3; ++i)
      f->wrDouble(98.0 + i);
  // The newer placement needs both a version above 3 and a stamped drawing. An unstamped record of
  // version 5 still gets the legacy form.
  if (v > 3 && !legacy)
    s->writePlacement(f);
  else
    writeLegacyPlacement(f, s->placement());
  s->meshManager().dwgOutFields(f);
  // The material slots flag. False means that no slots follow it.
  f->wrBool(false);
  if (v > 2)
    s->units().dwgOutFields(f);
  if (v > 4 && !legacy)
  {
    f->wrInt32(Solid::kIfcBlockVersion);
    // The four texts differ from what a new solid starts with, so finding "Planter" as the name
    // afterwards proves that the block was read and not skipped.
    writeIfcTexts(f, OdString(s->ifcData().guid.c_str()),
                  {OD_T("Planter"), OD_T("north"), OD_T("CustomThing"), OD_T("KVNTHING")});
  }
}

TEST_F(PrimitiveSolidsTest, RecordsRoundTripThroughEveryFilerAndVersion)
{
  OdDbDatabasePtr unstamped = m_services.createDatabase(true, OdDb::kMetric);
  forEverySolid([&](const SolidCase& c, Solid* source) {
    // The source is taken away from its starting state, with terrain following on, an elevation
    // and a tilted, shifted placement. A field the reader forgets then shows as a difference
    // instead of agreeing by chance.
    source->setFollowTerrain(true);
    source->setElevation(0.75);
    source->transformBy(OdGeMatrix3d::rotation(0.4, OdGeVector3d::kXAxis) *
                        OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0)));
    for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kDeepCloneFiler})
    {
      SCOPED_TRACE(int(type));
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, m_pDb);
      source->dwgOutFields(filer);
      // One filer serves as writer and reader, so it has to go back to the start before the read.
      filer->rewind();
      OdDbEntityPtr read = c.create();
      ASSERT_EQ(read->dwgInFields(filer), eOk);
      // Matching values alone would not reveal a reader that stops early. Nothing may remain,
      // because a field left over would be taken for the start of whatever follows it in a longer
      // stream.
      EXPECT_EQ(filer->bytesLeft(), 0u);
      const Solid* r = frameOf(read);
      EXPECT_EQ(r->parameterValues(), source->parameterValues());
      EXPECT_TRUE(r->placement() == source->placement());
      EXPECT_EQ(r->getElevation(), 0.75);
      EXPECT_TRUE(r->getFollowTerrain());
      EXPECT_EQ(r->meshManager().getMeshCount(), source->meshManager().getMeshCount()) << "read, not rebuilt";
      // Both sides are booleans: the identifiers must be equal for the file, undo and copy filers
      // and must differ for the deep clone filer.
      EXPECT_TRUE(r->isBuilt());
      // A copy inside the drawing is another object of the IFC model.
      EXPECT_EQ(r->ifcData().guid == source->ifcData().guid, type != OdDb::kDeepCloneFiler);
    }
    // Older versions and drawings without the format stamp.
    const struct { OdInt32 version; bool legacy; } versions[] = {{0, false}, {1, false}, {3, false}, {4, false},
                                                              {5, false}, {1, true}, {5, true}};
    for (const auto& v : versions)
    {
      SCOPED_TRACE(testing::Message() << "version " << v.version << (v.legacy ? " unstamped" : ""));
      // The layout must suit the drawing the filer belongs to, so the legacy flag picks both the
      // database and the form that writeRecord produces.
      OdDbDatabase* pDb = v.legacy ? unstamped.get() : m_pDb.get();
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      writeRecord(filer, v.version, source, v.legacy);
      filer->rewind();
      OdDbEntityPtr read = c.create();
      // Taken before the read, because a record without an IFC block must leave the new object
      // with the identifier it was created with.
      const OdDAI::CompressedGUID own = frameOf(read)->ifcData().guid;
      ASSERT_EQ(read->dwgInFields(filer), eOk);
      EXPECT_EQ(filer->bytesLeft(), 0u) << "the whole record is read";
      const Solid* r = frameOf(read);
      EXPECT_EQ(r->parameterValues(), source->parameterValues());
      EXPECT_EQ(r->placement().getCsOrigin(), source->placement().getCsOrigin());
      // Of the versions listed, only the stamped 5 meets both conditions. The others, the
      // unstamped 5 among them, keep the object's own identifier and the default name.
      const bool ifcBlock = v.version > 4 && !v.legacy;
      EXPECT_EQ(r->ifcData().guid == own, !ifcBlock);
      EXPECT_EQ(r->ifcData().name, OdString(ifcBlock ? OD_T("Planter") : OdString(c.name)));
    }
  });
}

TEST_F(PrimitiveSolidsTest, ANewerOrDamagedRecordIsRefusedAndKeepsNothing)
{
  OdDbDatabasePtr unstamped = m_services.createDatabase(true, OdDb::kMetric);
  forEverySolid([&](const SolidCase& c, Solid* source) {
    // expected eOk: any refusal, the platform's own for a record cut short.
    const auto refused = [&](const std::function<void(OdDbDwgFiler*)>& write, OdResult expected,
                             OdDbDatabase* pDb = nullptr) {
      // Writes a record, reads it into a new solid and checks that the reading failed. Afterwards
      // the solid must look as if it had just been constructed: default numbers, no meshes, not
      // built, identity placement. A reader may therefore not hand over values before the record
      // has been accepted.
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb ? pDb : m_pDb.get());
      write(filer);
      filer->rewind();
      OdDbEntityPtr read = c.create();
      OdResult res = eOk;
      // A refusal may arrive as a returned code or as a thrown OdError. Both end up in res, so the
      // checks below need not know which way was taken.
      try
      {
        res = read->dwgInFields(filer);
      }
      catch (const OdError& e)
      {
        res = e.code();
        // The wording is checked only when a particular code is expected. The platform's own error
        // for a short record cannot be asked to name the solid.
        if (expected != eOk)
        {
          EXPECT_NE(e.description().find(OdString::fromQString(QString::fromLatin1(c.name).toLower())), -1) << int(e.code())
            << "the message names the object: " << e.description().toUtf8();
        }
      }
      if (expected == eOk)
        EXPECT_NE(res, eOk);
      else
        EXPECT_EQ(res, expected);
      const Solid* r = frameOf(read);
      EXPECT_EQ(r->parameterValues(), c.defaults);
      EXPECT_EQ(r->meshManager().getMeshCount(), 0);
      EXPECT_FALSE(r->isBuilt());
      EXPECT_TRUE(r->placement() == OdGeMatrix3d::kIdentity);
    };
    // The numbers from first on as the record files them, each 1 (a count 4).
    const auto writeOnes = [&](OdDbDwgFiler* f, size_t first) {
      // Starting at first lets a caller write the leading numbers itself and still fill the rest
      // of the table with valid values.
      for (size_t i = first; i < c.defaults.size(); ++i)
      {
        if (source->parameterTable()[i].kind == kvnSolidParameter::Count)
          f->wrInt16(4);
        else
          f->wrDouble(1.0);
      }
    };
    // Version 6 is one above the newest that reads. It is tried in both layouts, because an
    // unstamped record holds the version word ahead of the entity's fields.
    refused([&](OdDbDwgFiler* f) { writeRecord(f, 6, source, false); }, eInvalidFileVersion);
    refused([&](OdDbDwgFiler* f) { writeRecord(f, 6, source, true); }, eInvalidFileVersion, unstamped);
    // Cut after the placement.
    refused(
      [&](OdDbDwgFiler* f) {
        source->OdDbEntity::dwgOutFields(f);
        f->wrInt32(5);
        writeOnes(f, 0);
        source->writePlacement(f);
      },
      eOk);
    // A size beyond any drawing.
    refused(
      [&](OdDbDwgFiler* f) {
        source->OdDbEntity::dwgOutFields(f);
        f->wrInt32(5);
        // Only the first number is out of range and the others are ones, so the refusal can only
        // be laid to the size.
        f->wrDouble(1e300);
        writeOnes(f, 1);
      },
      eInvalidDrawing);
  });
  // A whole prism record whose count the file field holds out of range; the
  // same record with a count in range reads.
  kvnDbPrismPtr prism = kvnDbPrism::createObject();
  // The flag tells whether the record must read. The counts 2 and -4 lie below the three sides a
  // prism needs, while 5 shows that the record written by hand is otherwise complete.
  for (const auto& sides : {std::make_pair(OdInt16(2), false), std::make_pair(OdInt16(-4), false),
                            std::make_pair(OdInt16(5), true)})
  {
    SCOPED_TRACE(sides.first);
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    prism->OdDbEntity::dwgOutFields(filer);
    filer->wrInt32(5);
    filer->wrDouble(1.0);
    filer->wrDouble(1.0);
    // The count goes straight into the filer. A prism limits its own count when it is set, so
    // writeRecord, which takes its numbers from a solid, could not produce 2 or -4.
    filer->wrInt16(sides.first);
    prism->writePlacement(filer);
    prism->meshManager().dwgOutFields(filer);
    filer->wrBool(false);
    prism->units().dwgOutFields(filer);
    filer->wrInt32(Solid::kIfcBlockVersion);
    filer->wrString(OdString(prism->ifcData().guid.c_str()));
    for (int i = 0; i < 4; ++i)
      filer->wrString(OD_T("N/A"));
    filer->rewind();
    kvnDbPrismPtr read = kvnDbPrism::createObject();
    if (sides.second)
    {
      EXPECT_EQ(read->dwgInFields(filer), eOk);
      EXPECT_EQ(read->parameterValues(), std::vector<double>({1.0, 1.0, 5.0}));
      continue;
    }
    EXPECT_THROW(read->dwgInFields(filer), OdError);
    EXPECT_EQ(read->parameterValues(), std::vector<double>({3.0, 1.0, 4.0}));
  }
}

// A file filer that flags the record damaged at one of its texts or flags and
// reads on, as a nested reader that records an error instead of throwing does.
class FlaggingFiler : public OdDbTaggedFiler
{
public:
  explicit FlaggingFiler(OdDbDatabase* pDb) : OdDbTaggedFiler(OdDb::kFileFiler, pDb) {}
  // The text or flag read, counted from 1, at which the error is set; 0 for none.
  int flagAt = 0;
  // Texts and flags share this counter, so a position counts through both in the order they are
  // read.
  int read = 0;
  OdString rdString() override
  {
    // The value is read in full before it is counted. The caller gets the right text and the
    // stream stands where it should, and the damage shows in the filer's error state alone.
    const OdString text = OdDbTaggedFiler::rdString();
    count();
    return text;
  }
  bool rdBool() override
  {
    const bool flag = OdDbTaggedFiler::rdBool();
    count();
    return flag;
  }

private:
  void count()
  {
    // The counter is raised before the comparison, so the first value is number 1 and a flagAt of
    // 0 matches none.
    if (++read == flagAt)
      setError(eInvalidDrawing, OD_T("a damaged value"));
  }
};

TEST_F(PrimitiveSolidsTest, ARecordFlaggedDamagedOnTheWayIsRefusedAndKeepsNothing)
{
  OdDbDatabasePtr unstamped = m_services.createDatabase(true, OdDb::kMetric);
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr sourceHeld = solid(c, m_pDb, c.second);
    // The last value flagged: the current record's IFC tag, the frozen
    // version 2 record's material slots flag. Every reader before it succeeded.
    for (const bool frozen : {false, true})
    {
      SCOPED_TRACE(frozen ? "frozen version 2" : "current");
      OdDbDatabase* pDb = frozen ? unstamped.get() : m_pDb.get();
      OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      // The two records end differently. Version 2 has neither units nor an IFC block, so the last
      // value written is a flag; the current record ends in a text. Between them they exercise
      // both overrides of the filer.
      if (frozen)
        writeRecord(out, 2, frameOf(sourceHeld), true);
      else
        sourceHeld->dwgOutFields(out);
      const std::vector<OdUInt8> record = out->takeData();
      // The first pass sets no error. It shows that the record reads well and counts its texts and
      // flags. The second pass reads the same bytes and flags that last position: if 12 were
      // counted, flagAt is 12. The test thus holds no fixed position that a change of the record
      // would make wrong.
      OdStaticRxObject<FlaggingFiler> counting(pDb);
      counting.openForRead(record.data(), record.size());
      ASSERT_EQ(c.create()->dwgInFields(&counting), eOk);
      ASSERT_GT(counting.read, 0);
      OdStaticRxObject<FlaggingFiler> flagging(pDb);
      flagging.flagAt = counting.read;
      flagging.openForRead(record.data(), record.size());
      OdDbEntityPtr read = c.create();
      // By the last value everything else has been read without complaint. The error is only found
      // if the filer's status is asked once more at the end, before the values are taken over.
      EXPECT_NE(read->dwgInFields(&flagging), eOk);
      const Solid* r = frameOf(read);
      EXPECT_EQ(r->parameterValues(), c.defaults);
      EXPECT_EQ(r->meshManager().getMeshCount(), 0);
      EXPECT_FALSE(r->isBuilt());
      EXPECT_TRUE(r->placement() == OdGeMatrix3d::kIdentity);
    }
  }
}

TEST_F(PrimitiveSolidsTest, ASavedDrawingOpensWithEverySolidAsItWasSaved)
{
  // Object ids belong to one open database, whereas handles are kept in the file. The handle is
  // what finds the same solid again in the drawing that is read back.
  std::vector<std::pair<OdDbHandle, OdGeExtents3d>> saved;
  for (const SolidCase& c : kSolids)
  {
    OdDbEntityPtr sHeld = solid(c, m_pDb, c.second);
    Solid* s = frameOf(sHeld);
    s->transformBy(OdGeMatrix3d::translation(OdGeVector3d(3, 4, 0)));
    saved.emplace_back(s->objectId().getHandle(), solidExtents(s));
  }
  QTemporaryDir dir;
  // Cleared after the solids were built, since each of those builds printed its own time lines and
  // would spoil the count of 0 at the end.
  m_console.lines.clear();
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "solids.dwg");
  ASSERT_FALSE(read.isNull());
  for (size_t i = 0; i < saved.size(); ++i)
  {
    // Entry i of saved belongs to row i of the table, because the first loop added one entry for
    // each row in order.
    SCOPED_TRACE(kSolids[i].name);
    OdDbEntityPtr e = read->getOdDbObjectId(saved[i].first).safeOpenObject();
    ASSERT_TRUE(e->isKindOf(kSolids[i].desc()));
    EXPECT_EQ(frameOf(e)->parameterValues(), kSolids[i].second);
    EXPECT_EQ(solidExtents(frameOf(e)).maxPoint(), saved[i].second.maxPoint());
  }
  EXPECT_EQ(m_console.containing(QStringLiteral(" time = ")), 0) << "opening builds nothing";
}

// ---- transforms

TEST_F(PrimitiveSolidsTest, AScaleScalesTheLengthsAndQueuesARebuildAndAUnitChangeConvertsThemOnce)
{
  forEverySolid([&](const SolidCase& c, Solid* s) {
    // Building the solid may already have sent something to the console, so counting starts from
    // here.
    m_console.calls = 0;
    s->transformBy(OdGeMatrix3d::rotation(0.3, OdGeVector3d::kZAxis));
    EXPECT_EQ(m_console.calls, 0) << "a turn moves the meshes only";
    s->transformBy(OdGeMatrix3d::scaling(2.0));
    // Only lengths take the factor. A prism of 2, 1, 6 becomes 4, 2, 6 and stays a hexagon.
    std::vector<double> doubled = c.second;
    const std::vector<kvnSolidParameter>& table = s->parameterTable();
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].kind == kvnSolidParameter::Length)
        doubled[i] *= 2.0;
    EXPECT_EQ(s->parameterValues(), doubled) << "a count keeps its value";
    EXPECT_EQ(m_console.calls, 1);
    EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("InvalidateEntity "))) << m_console.last.text;
    // The scale must move into the numbers and leave the placement. If it stayed in both, the
    // rebuilt solid would come out scaled twice.
    EXPECT_NEAR(s->placement().getCsXAxis().length(), 1.0, 1e-12);

    OdDbDatabasePtr mm = drawing(OdDb::kUnitsMeters);
    OdDbEntityPtr mHeld = solid(c, mm, c.second);
    Solid* m = frameOf(mHeld);
    // The drawing's unit changes while the solid still holds metres. The first identity transform
    // converts 1 to 1000. The second must find the units already equal, or the value would become
    // 1000000.
    mm->setINSUNITS(OdDb::kUnitsMillimeters);
    m->transformBy(OdGeMatrix3d::kIdentity);
    m->transformBy(OdGeMatrix3d::kIdentity);
    std::vector<double> converted = c.second;
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].kind == kvnSolidParameter::Length)
        converted[i] *= 1000.0;
    EXPECT_EQ(m->parameterValues(), converted) << "converted once";
  });
}

// ---- clones, erase, IFC project

TEST_F(PrimitiveSolidsTest, CopiesGetANewIdentityInsideTheDrawingAndKeepItOutside)
{
  // The material belongs to the source drawing. Its id would be wrong in another database, which
  // is why the copy's mesh is checked for it below.
  OdDbObjectId bark;
  {
    OdDbDictionaryPtr dict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("bark"));
    bark = dict->setAt(OD_T("bark"), material);
  }
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr sHeld = solid(c, m_pDb);
    Solid* s = frameOf(sHeld);
    ASSERT_EQ(s->setGsMarkerMaterial(1, bark), eOk);
    OdDbObjectId copyId;
    // Both copies start from the same solid. Inside one drawing two objects may not share an
    // identifier, so the copy gets a new, valid one; a copy into another drawing is still the same
    // object and keeps it.
    ASSERT_TRUE(kvnDeepCopyOf(m_pDb, s->objectId(), copyId));
    OdDbEntityPtr copy = copyId.safeOpenObject();
    EXPECT_NE(frameOf(copy)->ifcData().guid, s->ifcData().guid);
    EXPECT_TRUE(frameOf(copy)->ifcData().guid.isValid());

    OdDbDatabasePtr other = drawing(OdDb::kUnitsMeters);
    OdDbObjectId there;
    ASSERT_TRUE(kvnWblockCopyOf(m_pDb, s->objectId(), other, there));
    OdDbEntityPtr moved = there.safeOpenObject();
    EXPECT_EQ(frameOf(moved)->ifcData().guid, s->ifcData().guid);
    EXPECT_EQ(frameOf(moved)->meshManager().getMeshCount(), s->meshManager().getMeshCount());
    kvnDbPolyMeshPtr mesh;
    ASSERT_TRUE(frameOf(moved)->meshManager().getMeshAt(0, mesh));
    EXPECT_EQ(mesh->getCurrentMaterial().database(), other.get()) << "the material remapped into the copy's drawing";
  }
}

TEST_F(PrimitiveSolidsTest, ALanguageChosenLaterLeavesTheDescriptionOfNewSolidsAsTheModuleLoadedIt)
{
  // The text is copied into a std::string before the temporary solid is released at the end of the
  // statement.
  const auto description = [](const SolidCase& c) {
    return frameOf(c.create())->ifcData().description.toQString().toStdString();
  };
  // Read before the translator goes in, so this is the description as it stood under the first
  // language. It must hold for solids created afterwards too.
  const std::string loaded = description(kSolids[0]);
  kvnOneWordTranslator later("N/A", QStringLiteral("k. A."));
  ASSERT_TRUE(QCoreApplication::installTranslator(&later));
  // Guards the test against proving nothing: if the translator had no effect, the descriptions
  // would stay the same for the wrong reason.
  EXPECT_EQ(QObject::tr("N/A").toStdString(), "k. A.") << "the new language is in force";
  for (const SolidCase& c : kSolids)
    EXPECT_EQ(description(c), loaded) << c.name;
  // The translator is a local object and the application outlives it. Removing it also gives the
  // following tests their original texts back.
  QCoreApplication::removeTranslator(&later);
}

TEST_F(PrimitiveSolidsTest, ErasingIsNeverRefusedAndAnUnerasePutsTheSolidBackIntoTheProject)
{
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    {
      // This first solid is erased and unerased with no project in scope. The inner block releases
      // its pointer before the project is set up.
      OdDbEntityPtr sHeld = solid(c, m_pDb);
      Solid* s = frameOf(sHeld);
      EXPECT_EQ(s->erase(true), eOk) << "without a BIM module";
      EXPECT_EQ(s->erase(false), eOk);
    }
    kvnIfcProjectScope scope(m_pDb);
    // The pointer is let go at the end of the statement and only the id is kept, so each step
    // below opens the solid afresh.
    const OdDbObjectId id = solid(c, m_pDb)->objectId();
    ASSERT_TRUE(scope.project()->holds(id));
    EXPECT_EQ(scope.project()->nodes.back().name, OdString(c.treeKey));
    EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
    EXPECT_FALSE(scope.project()->holds(id));
    // The second argument allows an erased object to be opened. Without it safeOpenObject throws,
    // and the solid could not be unerased.
    EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
    EXPECT_TRUE(scope.project()->holds(id)) << "the unerase itself puts it back";
    // A project whose tree refuses: the erase goes through all the same.
    scope.project(true)->hasTree = false;
    EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
    EXPECT_TRUE(id.isErased());
    // An erased solid is not refused by its own append.
    scope.project(true)->hasTree = true;
    OdDbEntityPtr erased = id.safeOpenObject(OdDb::kForRead, true);
    EXPECT_EQ(frameOf(erased)->appendToProject(scope.projectId()), eOk);
  }
}

// ---- each solid's own geometry

TEST_F(PrimitiveSolidsTest, ThePrismsVerticesLieOnTheCircleOfItsSideWithOneOnPlusY)
{
  kvnDbPrismPtr p = kvnDbPrism::createObject();
  p->setDatabaseDefaults(m_pDb);
  p->resetUnits(m_pDb);
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(p);
  for (int sides : {3, 5, 6, 12})
  {
    SCOPED_TRACE(sides);
    p->setParams(1.0, 2.0, sides, true);
    // The circle through the corners of a regular polygon has the radius side / (2 sin(pi / n)).
    // With a side of 2 this is 1 / sin(pi / n): 2 for a hexagon, about 1.155 for a triangle.
    const double r = 1.0 / std::sin(M_PI / sides);
    bool onPlusY = false;
    for (int i = 0; i < p->meshManager().getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      ASSERT_TRUE(p->meshManager().getMeshAt(i, mesh));
      for (const auto& vertex : mesh->getVertices())
      {
        const OdGePoint3d v = vertex.getPosition();
        const double d = std::hypot(v.x, v.y);
        EXPECT_LE(d, r + 1e-9);
        // Staying within the circle would also allow a prism turned by any angle. One vertex at
        // (0, r) fixes the turn.
        if (std::fabs(v.x) < 1e-9 && std::fabs(v.y - r) < 1e-9)
          onPlusY = true;
      }
    }
    EXPECT_TRUE(onPlusY);
  }
}

TEST_F(PrimitiveSolidsTest, ALevelRampTopJoinsAHorizontalGroupAndAFallingRampFalls)
{
  kvnDbRampPtr r = kvnDbRamp::cast(solid(kSolids[3], m_pDb, {2.0, 4.0, 1.0, 3.0}));
  ASSERT_FALSE(r.isNull());
  // Returns the face count of each of the four groups, with -1 for a group that cannot be fetched.
  // An empty group and a missing one can thus be told apart.
  const auto groupSizes = [&r]() {
    std::vector<int> sizes;
    for (int g = 0; g < 4; ++g)
    {
      std::shared_ptr<kvnTexturedFaces> faces;
      sizes.push_back(r->textureManager()->getTexturedFaces(g, faces) && faces ? faces->nbFaces() : -1);
    }
    return sizes;
  };
  EXPECT_EQ(groupSizes()[2], 4) << "ends and sides stand";
  EXPECT_EQ(groupSizes()[3], 1) << "the slope";
  r->setParams(2.0, 4.0, 1.0, 1.0, true);
  EXPECT_EQ(groupSizes()[3], 0) << "a level top is horizontal";
  // The bottom and the level top share the first two groups. Only their sum is checked, so the
  // test does not depend on which of the two holds which face.
  EXPECT_EQ(groupSizes()[0] + groupSizes()[1], 2);
  // The second height of 0 is raised to the least length, so the ramp keeps a thin end face. Its
  // extents still reach the first height, 3.
  r->setParams(2.0, 4.0, 3.0, 0.0, true);
  expectExtents(solidExtents(r), box(-1, -2, 0, 1, 2, 3), 1e-9);
  double w, l, h1, h2;
  r->getParams(w, l, h1, h2);
  EXPECT_EQ(h2, kvnDbRamp::kMinLength) << "a knife edge is raised to the least";
  // Outside a drawing a ramp draws nothing.
  EXPECT_TRUE(kvnDbRamp::createObject()->subWorldDraw(nullptr));
}

TEST_F(PrimitiveSolidsTest, ATorusWhoseTubeReachesItsRingStaysConsistent)
{
  // With 1, 1 the tube just touches the axis; with 1, 3 it passes through itself.
  for (const auto& radii : {std::make_pair(1.0, 1.0), std::make_pair(1.0, 3.0)})
  {
    SCOPED_TRACE(radii.second);
    m_console.lines.clear();
    kvnDbTorusPtr t = kvnDbTorus::createObject();
    t->setDatabaseDefaults(m_pDb);
    t->resetUnits(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(t);
    t->setParams(radii.first, radii.second, true);
    double r1, r2;
    t->getParams(r1, r2);
    EXPECT_EQ(r1, radii.first) << "passed to the modeller as they are";
    EXPECT_EQ(r2, radii.second);
    EXPECT_TRUE(t->isBuilt());
    // Either outcome is accepted, but the console must agree with it: no meshes with one message,
    // or meshes with none. With 1, 3 the extents are then 1 + 3 = 4 in the plane and 3 up and
    // down.
    if (t->meshManager().getMeshCount() == 0)
      EXPECT_EQ(m_console.containing(QStringLiteral("no meshes")), 1) << m_console.lines.join('\n').toStdString();
    else
    {
      EXPECT_EQ(m_console.containing(QStringLiteral("no meshes")), 0);
      expectExtents(solidExtents(t), box(-(r1 + r2), -(r1 + r2), -r2, r1 + r2, r1 + r2, r2), 0.1);
    }
  }
}

TEST_F(PrimitiveSolidsTest, AShapeTheModellerRefusesKeepsTheLastMeshesAndSaysSoOnce)
{
  // A prism whose side is so long its vertices leave the modeller's range.
  kvnDbPrismPtr p = kvnDbPrism::cast(solid(kSolids[2], m_pDb));
  // Kept from the good default prism, 3 high, for comparison with the meshes after the refused
  // build.
  const OdGeExtents3d before = solidExtents(p);
  m_console.lines.clear();
  p->setParams(1.0, 1e300, 3, true);
  EXPECT_EQ(p->meshManager().getMeshCount() > 0, true);
  EXPECT_EQ(solidExtents(p).maxPoint(), before.maxPoint()) << "the last meshes stay";
  // This has to be an ASSERT, as the next statement takes element 0 of the filtered lines and
  // there must be one.
  ASSERT_EQ(m_console.containing(QStringLiteral("keeps its last meshes")), 1) << m_console.lines.join('\n').toStdString();
  EXPECT_TRUE(m_console.lines.filter(QStringLiteral("keeps its last meshes"))[0].startsWith(QStringLiteral("Prism ")));
  p->setParams(1.0, 1.0, 3, true);
  // The height drops from 3 to 1, so a top no higher than 1 can only come from new meshes.
  EXPECT_LT(solidExtents(p).maxPoint().z, 1.0 + 1e-9) << "a later good build replaces them";
}

// ---- pages

class PrimitivePagesTest : public PrimitiveSolidsTest
{
protected:
  // A new page is made for each call and bound to the object by its id. What a test reads after an
  // edit therefore comes from the drawing and not from values a page has kept.
  static OdPropBasePtr page(const SolidCase& c, const OdDbObjectId& id, bool materials = false)
  {
    OdPropBasePtr source = materials ? c.materialPage() : c.page();
    source->setObjectStub(id);
    return source;
  }
  static bool edit(const SolidCase& c, const OdDbObjectId& id, const QString& row, const char* value)
  {
    // A row is addressed as category and name, for example "Box Params/Height". The result tells
    // whether the page accepted the value.
    OdPropSource::Action_t action = 0;
    const QString path = QStringLiteral("%1 Params/%2").arg(QLatin1String(c.name), row);
    return page(c, id)->setPropertyValue(OdString::fromQString(path), OdString(value), action);
  }
  static QString xmlOf(const OdPropBasePtr& source) { return kvnPageXml(source.get()); }
  static std::vector<double> numbers(const OdDbObjectId& id)
  {
    return frameOf(OdDbEntityPtr(id.safeOpenObject()))->parameterValues();
  }
  OdDbObjectId placed(const SolidCase& c)
  {
    OdDbEntityPtr e = solid(c, m_pDb);
    // The solid comes back from solid() open for write. It is taken down to read here, so that the
    // pages do not meet an unfinished write.
    e->downgradeOpen();
    return e->objectId();
  }
};

TEST_F(PrimitivePagesTest, EachPageShowsItsRowsInOrderAndItsMaterials)
{
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = placed(c);
    const QString xml = xmlOf(page(c, id));
    EXPECT_TRUE(xml.contains(QStringLiteral("%1 Params").arg(QLatin1String(c.name)))) << xml.toStdString();
    QStringList rows = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Elevation")};
    for (const char* row : c.rows)
      rows.push_back(QLatin1String(row));
    for (const char* row : {"RotateXAngle", "RotateYAngle", "RotateZAngle"})
      rows.push_back(QLatin1String(row));
    // The loop variable is a reference, so each name is replaced in place by its XML attribute.
    // The quotes keep "X" from matching inside a longer name.
    for (QString& row : rows)
      row = QStringLiteral("Name=\"%1\"").arg(row);
    expectInOrder(xml, rows);
    for (const char* display : c.displays)
      EXPECT_TRUE(xml.contains(QStringLiteral("\"%1\"").arg(QLatin1String(display)))) << display;
    const bool sphere = std::string(c.name) == "Sphere";
    const bool prism = std::string(c.name) == "Prism";
    // X, Y and Elevation make three, and every parameter adds one except the prism's number of
    // sides, which is an integer. The box comes to 6, the prism to 3 + 3 - 1 = 5 and the sphere to
    // 4, which appear as doubles instead of distances.
    const int lengths = 3 + int(c.rows.size()) - (prism ? 1 : 0);
    EXPECT_EQ(xml.count(QStringLiteral("\"distance\"")), sphere ? 0 : lengths);
    EXPECT_EQ(xml.count(QStringLiteral("\"double\"")), sphere ? lengths : 0) << "the sphere's plain numbers";
    EXPECT_EQ(xml.count(QStringLiteral("\"int\"")), prism ? 1 : 0);
    EXPECT_EQ(xml.count(QStringLiteral("\"angle\"")), 3);
    EXPECT_EQ(xml.count(QStringLiteral("Merge=\"true\"")), std::string(c.name) == "Box" ? 2 : 0)
      << "the box's category and its Elevation row";

    EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c, id).get())->getDisplayName(), OdString(c.name));
    EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c, id).get())->getPageIndex(), 0);
    EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c, id, true).get())->getDisplayName(), OdString(OD_T("Materials")));
    EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(page(c, id, true).get())->getPageIndex(), 50);
    const QString materials = xmlOf(page(c, id, true));
    EXPECT_TRUE(materials.contains(QLatin1String(c.name))) << materials.toStdString();
  }
}

TEST_F(PrimitivePagesTest, EditsSetTheNumbersWithTheirLimitsAndRefuseWhatIsNoNumber)
{
  for (const SolidCase& c : kSolids)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = placed(c);
    // Row i of the page and number i of parameterValues are the same parameter, since rows is
    // written in the filing order. The box has Height, Length, Width in both.
    for (size_t i = 0; i < c.rows.size(); ++i)
    {
      SCOPED_TRACE(c.rows[i]);
      const bool count = std::string(c.rows[i]) == "SidesNumber";
      ASSERT_TRUE(edit(c, id, QLatin1String(c.rows[i]), "5"));
      EXPECT_EQ(numbers(id)[i], 5.0);
      ASSERT_TRUE(edit(c, id, QLatin1String(c.rows[i]), "-2"));
      EXPECT_EQ(numbers(id)[i], count ? 3.0 : 0.01) << "raised to its least";
      const QString shown = xmlOf(page(c, id));
      EXPECT_TRUE(shown.contains(count ? QStringLiteral("Value=\"3\"") : QStringLiteral("0.01"))) << shown.toStdString();
      // Text that is no number must be refused and not read as 0. A 0 would be raised to the least
      // value, which is why the return value is checked as well as the number.
      EXPECT_FALSE(edit(c, id, QLatin1String(c.rows[i]), "tall"));
      EXPECT_EQ(numbers(id)[i], count ? 3.0 : 0.01);
    }
    EXPECT_FALSE(edit(c, id, QStringLiteral("Width_3"), "5"));
    OdPropSource::Action_t action = 0;
    // The row exists but stands under another category. Both parts of the path have to match for
    // an edit to be accepted.
    EXPECT_FALSE(page(c, id)->setPropertyValue(OdString::fromQString(QStringLiteral("Other/%1").arg(QLatin1String(c.rows[0]))),
                                               OD_T("5"), action));
    // X and Elevation are no entries of the parameter table. These edits must reach the
    // placement's origin, so they are checked there.
    ASSERT_TRUE(edit(c, id, QStringLiteral("X"), "4"));
    EXPECT_EQ(frameOf(OdDbEntityPtr(id.safeOpenObject()))->placement().getCsOrigin().x, 4.0);
    ASSERT_TRUE(edit(c, id, QStringLiteral("Elevation"), "1.5"));
    EXPECT_EQ(frameOf(OdDbEntityPtr(id.safeOpenObject()))->placement().getCsOrigin().z, 1.5);
  }
}

TEST_F(PrimitivePagesTest, TheSpheresPlainRowsAreStillReadAsLengths)
{
  const OdDbObjectId id = placed(kSolids[4]);
  ASSERT_TRUE(edit(kSolids[4], id, QStringLiteral("Radius"), "1.25"));
  // The value goes through the page as text, arrives as the number 1.25 in the solid, and is shown
  // again by a newly made page.
  EXPECT_EQ(numbers(id)[0], 1.25);
  const QString xml = xmlOf(page(kSolids[4], id));
  EXPECT_TRUE(xml.contains(QStringLiteral("1.25"))) << xml.toStdString();
}

} // namespace
