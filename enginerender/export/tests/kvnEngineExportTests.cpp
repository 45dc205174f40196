// The viewer's frame, the simplifier's triangle records and the mesh packing.
#include "kvnEngineFrame.h"
#include "kvnEngineTestSupport.h"
#include "kvnEntityExport.h"
#include "kvnUnrealRenderSimplifier.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdDbHatch.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbMaterial.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdDb2dPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The tolerance is absolute and applies to each coordinate, which leaves room for rounding in
// values of a few hundred.
void expectPoint(const OdGePoint3d& p, double x, double y, double z)
{
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// A bracket with no session: records go to the current entity's list.
struct Bracket
{
  // The current entity is shared by the whole process, so whatever an earlier test left in it is
  // reset here. The material index points into the reference table and has to be asked for anew.
  explicit Bracket(const QString& material = QString(), OdDbDatabase* db = nullptr)
  {
    kvnCurrentEntity& e = currentEntity();
    e.triangles.clear();
    e.materialIndex = -1;
    e.material = material;
    // A non-empty id is what makes isOpen() true; its text does not matter to these tests.
    e.entityId = QStringLiteral("E");
    e.database = db;
  }
  // Runs also when an ASSERT leaves the test early, so no open bracket reaches the next test. The
  // material may stay, since the constructor sets it each time.
  ~Bracket()
  {
    kvnCurrentEntity& e = currentEntity();
    e.triangles.clear();
    e.entityId.clear();
    e.database = nullptr;
    e.materialIndex = -1;
  }
  kvnTriangleList& list() { return currentEntity().triangles; }
};

// The corners in list order, for tests whose vertex list is a single triangle.
const OdInt32 kCorners[3] = {0, 1, 2};

} // namespace

// The conversion negates x and multiplies by 100, so (1, 2, 3) gives (-100, 200, 300). Normals
// take the mirror alone, which keeps their length.
TEST(EngineFrame, PointsGoThroughTheConversionAndNormalsThroughTheMirror)
{
  expectPoint(OdGePoint3d(1, 2, 3).transformBy(engineConversion()), -100, 200, 300);
  expectPoint(toEnginePoint(OdGePoint3d(1, 2, 3)), -100, 200, 300);
  const OdGeVector3d n = OdGeVector3d(1, 2, 3).transformBy(engineMirror());
  EXPECT_EQ(n, OdGeVector3d(-1, 2, 3));
}

// For a placement T and the conversion C, the engine transform E has to satisfy E(C(p)) = C(T(p)).
// Both sides are computed for several points, so an error in rotation, scale or translation shows
// up.
TEST(EngineFrame, EngineTransformsKeepTheirScaleAndExpressRotationInTheMirroredFrame)
{
  struct Case
  {
    const char* name;
    OdGeMatrix3d input;
  };
  OdGeMatrix3d rotation = OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis);
  OdGeMatrix3d scale;
  scale.entry[0][0] = 2;
  scale.entry[1][1] = 3;
  scale.entry[2][2] = 4;
  // Negating y gives the input a negative determinant, so a transform that already mirrors is
  // covered too.
  OdGeMatrix3d mirror;
  mirror.entry[1][1] = -1;
  const Case cases[] = {
      {"rotation", OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)) * rotation},
      {"non-uniform scale", OdGeMatrix3d::translation(OdGeVector3d(-4, 0, 1)) * rotation * scale},
      {"mirror", mirror * scale},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdGeMatrix3d e = toEngineTransform(c.input);
    // Mesh points arrive converted: placing a converted point is converting the placed one.
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0.5, -2, 7)})
    {
      const OdGePoint3d expected = toEnginePoint(OdGePoint3d(p).transformBy(c.input));
      const OdGePoint3d placed = toEnginePoint(p).transformBy(e);
      expectPoint(placed, expected.x, expected.y, expected.z);
    }
    // The scale is the object's own: the column lengths stay.
    for (int c2 = 0; c2 < 3; ++c2)
    {
      double a = 0, b = 0;
      for (int r = 0; r < 3; ++r)
      {
        a += c.input.entry[r][c2] * c.input.entry[r][c2];
        b += e.entry[r][c2] * e.entry[r][c2];
      }
      EXPECT_NEAR(std::sqrt(a), std::sqrt(b), 1e-12);
    }
  }
  // Hand-computed: a quarter turn about z becomes a quarter turn the other way.
  const OdGeMatrix3d turned = toEngineTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)) * rotation);
  // The quarter turn has -1 at [0][1] and 1 at [1][0]. Mirroring x negates the first row and the
  // first column, which flips both signs and leaves [0][0] alone.
  EXPECT_NEAR(turned.entry[0][1], 1.0, 1e-12);
  EXPECT_NEAR(turned.entry[1][0], -1.0, 1e-12);
  EXPECT_NEAR(turned.entry[0][3], -100.0, 1e-12);
  EXPECT_NEAR(turned.entry[1][3], 200.0, 1e-12);
  EXPECT_NEAR(turned.entry[2][3], 300.0, 1e-12);
}

// Element [r][c] lands at index 4 * r + c, so the translation is at 3, 7 and 11 and [2][0] is at
// 8.
TEST(EngineFrame, ViewerMatricesFollowTheRowsAndDropTinyValues)
{
  OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(5, 6, 7));
  // A float can hold 1e-11, so the exact zero expected at index 1 comes from the cut-off and not
  // from the narrowing.
  m.entry[0][1] = 1e-11;
  m.entry[2][0] = 0.5;
  const std::array<float, 16> f = toViewerMatrix(m);
  EXPECT_EQ(f[3], 5.0f);
  EXPECT_EQ(f[7], 6.0f);
  EXPECT_EQ(f[11], 7.0f);
  EXPECT_EQ(f[1], 0.0f);
  EXPECT_EQ(f[8], 0.5f);
  EXPECT_EQ(f[15], 1.0f);
}

// With p = (1, 2, 3), a normal along x gives (y, -z), one along y gives (-x, -z) and one along z
// gives (x, -y). An opposite normal flips u for x and y, but v for z. A zero normal counts as +z.
TEST(EngineSimplifier, TexturesProjectOnThePlaneTheNormalFacesMost)
{
  struct Case
  {
    OdGeVector3d normal;
    double u, v;
  };
  const OdGePoint3d p(1, 2, 3);
  const Case cases[] = {
      {OdGeVector3d(1, 0, 0), 2, -3},   {OdGeVector3d(-1, 0, 0), -2, -3}, {OdGeVector3d(0, 1, 0), -1, -3},
      {OdGeVector3d(0, -1, 0), 1, -3},  {OdGeVector3d(0, 0, 1), 1, -2},   {OdGeVector3d(0, 0, -1), 1, 2},
      // Ties: x and y go to y; any tie with z goes to z.
      {OdGeVector3d(1, 1, 0), -1, -3},  {OdGeVector3d(1, 0, 1), 1, -2},   {OdGeVector3d(0, -1, -1), 1, 2},
      {OdGeVector3d(0, 0, 0), 1, -2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
    expectPoint(kvnUnrealRenderSimplifier::projectUv(p, c.normal), c.u, c.v, 0);
  }
}

// The sliver's third corner lies 5e-7 off the line through the others, inside the tolerance of
// 1e-6; the thin triangle's lies 1e-4 off it and is kept.
TEST(EngineSimplifier, DegenerateTrianglesAreRejectedAndAddNoRecord)
{
  struct Case
  {
    const char* name;
    OdGePoint3d p[3];
    bool accepted;
  };
  const Case cases[] = {
      {"plain", {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)}, true},
      {"two corners equal", {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0)}, false},
      {"last equals first", {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 0, 0)}, false},
      {"collinear", {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0)}, false},
      {"sliver within 1e-6", {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0.5, 5e-7, 0)}, false},
      {"thin but above 1e-6", {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0.5, 1e-4, 0)}, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new bracket for each case, so the record count belongs to this triangle alone.
    Bracket bracket;
    EXPECT_EQ(kvnUnrealRenderSimplifier::collectTriangle(kCorners, nullptr, c.p, nullptr, nullptr, 0), c.accepted);
    EXPECT_EQ(bracket.list().size(), c.accepted ? 1u : 0u);
  }
}

// The sources are tried in order: vertex normals if all three are non-zero, then the face normal,
// then the cross product of the edges.
TEST(EngineSimplifier, NormalsComeFromVerticesThenTheFaceThenTheTriangleAllMirrored)
{
  const OdGePoint3d p[3] = {OdGePoint3d(1, 2, 3), OdGePoint3d(2, 2, 3), OdGePoint3d(1, 3, 3)};
  // The mirror turns x into -x and leaves z as it is, so the x normal shows that the mirror was
  // applied and the z normal that nothing else was flipped.
  const OdGeVector3d faceX(1, 0, 0), faceZ(0, 0, 1);
  // The third normal differs from the others, which shows that each corner gets its own.
  const OdGeVector3d vertexNormals[3] = {OdGeVector3d(0, 1, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0)};
  // One zero among the three discards the other two as well: the whole triangle takes the face
  // normal.
  const OdGeVector3d someZero[3] = {OdGeVector3d(0, 1, 0), OdGeVector3d(), OdGeVector3d(1, 0, 0)};
  OdGiVertexData withNormals, withZero;
  withNormals.setNormals(vertexNormals);
  withZero.setNormals(someZero);
  struct Case
  {
    const char* name;
    const OdGeVector3d* face;
    const OdGiVertexData* vertices;
    OdGeVector3d expected[3];
  };
  const Case cases[] = {
      {"vertex normals", &faceZ, &withNormals, {OdGeVector3d(0, 1, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0)}},
      {"a zero vertex normal: the face's", &faceX, &withZero, {OdGeVector3d(-1, 0, 0), OdGeVector3d(-1, 0, 0), OdGeVector3d(-1, 0, 0)}},
      {"face normal +z", &faceZ, nullptr, {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1)}},
      {"face normal +x", &faceX, nullptr, {OdGeVector3d(-1, 0, 0), OdGeVector3d(-1, 0, 0), OdGeVector3d(-1, 0, 0)}},
      // The corners wind counter-clockwise about +z in the drawing: the
      // viewer gets +z as with a face normal, not the flipped winding.
      {"computed", nullptr, nullptr, {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1)}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Bracket bracket;
    ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, c.face, p, c.vertices, nullptr, 0));
    // Nine values per record, three for each corner in turn.
    const std::vector<double>& n = bracket.list().normals;
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(n[size_t(3 * k)], c.expected[k].x, 1e-12);
      EXPECT_NEAR(n[size_t(3 * k + 1)], c.expected[k].y, 1e-12);
      EXPECT_NEAR(n[size_t(3 * k + 2)], c.expected[k].z, 1e-12);
    }
  }
}

TEST(EngineSimplifier, PointsAndTextureCoordinatesArriveInTheEngineFrame)
{
  // The first corner is (1, 2, 3), three different values, so swapped coordinates would show.
  const OdGePoint3d p[3] = {OdGePoint3d(1, 2, 3), OdGePoint3d(2, 2, 3), OdGePoint3d(1, 3, 3)};
  const OdGeVector3d up(0, 0, 1);
  {
    Bracket bracket;
    ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, &up, p, nullptr, nullptr, 0));
    const kvnTriangleList& list = bracket.list();
    EXPECT_DOUBLE_EQ(list.points[0], -100);
    EXPECT_DOUBLE_EQ(list.points[1], 200);
    EXPECT_DOUBLE_EQ(list.points[2], 300);
    // Projected from the converted corner (-100, 200, 300) facing +z.
    EXPECT_DOUBLE_EQ(list.uvs[0], -100);
    // Facing +z, u is x and v is -y. They are taken after the conversion, so y = 2 gives -200 and
    // not -2.
    EXPECT_DOUBLE_EQ(list.uvs[1], -200);
  }
  {
    // Mapping coordinates that come with the vertices replace the projection and are recorded
    // unchanged, without the factor of 100.
    const OdGePoint3d mapping[3] = {OdGePoint3d(0.25, 0.5, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
    OdGiVertexData data;
    data.setMappingCoords(mapping);
    Bracket bracket;
    ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, &up, p, &data, nullptr, 0));
    EXPECT_DOUBLE_EQ(bracket.list().uvs[0], 0.25);
    EXPECT_DOUBLE_EQ(bracket.list().uvs[1], 0.5);
    // The packing sends (u, -v).
    kvnPackedMesh mesh;
    // The second argument lists the records to pack, here just the first.
    packMesh(bracket.list(), {0}, mesh);
    EXPECT_FLOAT_EQ(mesh.uvs[0], 0.25f);
    // The sign of v changes only in the packing: the record holds 0.5, the mesh -0.5. Negating it
    // in the record as well would cancel this.
    EXPECT_FLOAT_EQ(mesh.uvs[1], -0.5f);
    EXPECT_FLOAT_EQ(mesh.positions[0], -100.0f);
  }
}

// The first record's normal has length 5, the second's is zero. Both triangles must end up with
// (0, 0, 1) at every corner.
TEST(EngineSimplifier, PackingNormalisesAndReplacesZeroNormalsByTheTrianglesOwn)
{
  const OdGePoint3d p[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  const OdGeVector3d longNormal(0, 0, 5), zero;
  Bracket bracket;
  ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, &longNormal, p, nullptr, nullptr, 0));
  ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, &zero, p, nullptr, nullptr, 0));
  kvnPackedMesh mesh;
  packMesh(bracket.list(), {0, 1}, mesh);
  ASSERT_EQ(mesh.faces, 2);
  // Two faces of three corners each. The packed points are already mirrored, so their winding
  // gives -z; the triangle's own normal has to be turned round to come out as +z like the given
  // one.
  for (int v = 0; v < 6; ++v)
  {
    SCOPED_TRACE(v);
    EXPECT_FLOAT_EQ(mesh.normals[size_t(3 * v + 2)], 1.0f);
    EXPECT_FLOAT_EQ(mesh.normals[size_t(3 * v)], 0.0f);
  }
}

// Four records, four cases: a ByLayer face material, a real one, a null one and no face data at
// all. Only the real one replaces the entity's material "own".
TEST_F(EngineSessionTest, FaceMaterialsNameTheRecordsMaterialExceptByLayerAndByBlock)
{
  const OdDbObjectId byLayer = m_pDb->byLayerMaterialId();
  const OdDbObjectId global = m_pDb->globalMaterialId();
  const OdGePoint3d p[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  OdDbStub* materials[3] = {byLayer.stub(), global.stub(), nullptr};
  OdGiFaceData faces;
  faces.setMaterials(materials);
  // This bracket names its drawing, because the special material ids that must be recognised
  // belong to a particular database.
  Bracket bracket(QStringLiteral("own"), m_pDb.get());
  // The face index selects the entry in the material array, so record r uses materials[r].
  for (OdInt32 face = 0; face < 3; ++face)
    ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, nullptr, p, nullptr, &faces, face));
  ASSERT_TRUE(kvnUnrealRenderSimplifier::collectTriangle(kCorners, nullptr, p, nullptr, nullptr, 0));
  const kvnTriangleList& list = bracket.list();
  ASSERT_EQ(list.size(), 4u);
  // A record holds an index into the reference table, not the reference itself.
  auto reference = [&](size_t r) { return list.references[list.materials[r]]; };
  EXPECT_EQ(reference(0), QStringLiteral("own"));
  EXPECT_EQ(reference(1), kvnEngineRender::objectId2String(global));
  EXPECT_EQ(reference(2), QStringLiteral("own"));
  EXPECT_EQ(reference(3), QStringLiteral("own"));
}

// The two predicates have to be opposites for each class listed: curves, points, texts and hatches
// are skipped, the solid and the shell are not.
TEST_F(EngineSessionTest, OnlySurfaceAndBlockClassesAreExportable)
{
  struct Case
  {
    const char* name;
    OdDbEntityPtr entity;
    bool skipped;
  };
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbCirclePtr circle = OdDbCircle::createObject();
  OdDbArcPtr arc = OdDbArc::createObject();
  OdDbPointPtr point = OdDbPoint::createObject();
  OdDbTextPtr text = OdDbText::createObject();
  OdDbHatchPtr hatch = OdDbHatch::createObject();
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  OdDb2dPolylinePtr polyline2d = OdDb2dPolyline::createObject();
  // The smart pointers in the table take their own references, so the solid and the shell outlive
  // the temporaries that box() and square() return.
  const Case cases[] = {
      {"line", line, true},         {"circle", circle, true},     {"arc", arc, true},
      {"point", point, true},       {"text", text, true},         {"hatch", hatch, true},
      {"polyline", polyline, true}, {"2d polyline", polyline2d, true},
      {"solid", box(1, 1, 1).get(), false}, {"shell", square().get(), false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    append(c.entity);
    EXPECT_EQ(isSkippedClass(c.entity), c.skipped);
    EXPECT_EQ(isExportable(c.entity), !c.skipped);
  }
  // A null object counts as skipped, so callers may pass one without a check.
  EXPECT_TRUE(isSkippedClass(nullptr));
  // The model space is a block table record and not an entity, yet it must pass as exportable.
  OdDbObjectPtr space = m_pDb->getModelSpaceId().openObject();
  EXPECT_TRUE(isExportable(space));
}

// Off and hidden are separate flags and either one is enough to keep an entity out; a frozen layer
// alone does not.
TEST_F(EngineSessionTest, LayersOffOrHiddenKeepEntitiesOutFrozenOnesDoNot)
{
  struct Case
  {
    const char* name;
    bool off, hidden, frozen, exportable;
  };
  const Case cases[] = {
      {"on", false, false, false, true},
      {"off", true, false, false, false},
      {"hidden", false, true, false, false},
      {"frozen", false, false, true, true},
  };
  // Gives the layers the distinct names L1 to L4, since a symbol table does not take two records
  // of one name.
  int n = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString::fromQString(QStringLiteral("L%1").arg(++n)));
    layer->setIsOff(c.off);
    layer->setIsHidden(c.hidden);
    layer->setIsFrozen(c.frozen);
    const OdDbObjectId layerId = table->add(layer);
    kvnEngineTestShellPtr shell = square();
    append(shell);
    // The last argument allows a hidden layer; without it the hidden case could not be set up.
    shell->setLayer(layerId, true, true);
    EXPECT_EQ(isExportable(shell), c.exportable);
  }
}

// The result has blue in the high byte and red in the lowest. 16, 32 and 48 are 0x10, 0x20 and
// 0x30, which gives 0x00302010.
TEST(EngineTraits, IndexColoursGoThroughThePaletteAndTrueColoursSwapRedAndBlue)
{
  const ODCOLORREF* palette = odcmAcadPalette(ODRGB(255, 255, 255));
  OdCmEntityColor red;
  red.setColorIndex(OdCmEntityColor::kACIRed);
  EXPECT_EQ(viewerColour(red, palette), 0x000000FFu);
  OdCmEntityColor blue;
  blue.setColorIndex(OdCmEntityColor::kACIBlue);
  EXPECT_EQ(viewerColour(blue, palette), 0x00FF0000u);
  EXPECT_EQ(viewerColour(OdCmEntityColor(16, 32, 48), palette), 0x00302010u) << "the method byte dropped";
}

// Each test shell notes the colour and material of the current entity while it is drawn; the test
// reads these notes after the session has drawn the model.
TEST_F(EngineSessionTest, TheTraitsHookKeepsTheColourAndMaterialOfTheEntityBeingDrawn)
{
  OdDbObjectId named;
  {
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("Granite"));
    // setAt returns the id the material got in the dictionary, which both the case table and the
    // expected reference use.
    named = dictionary->setAt(OD_T("Granite"), material);
  }
  OdDbObjectId green;
  {
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Hedges"));
    layer->setColorIndex(OdCmEntityColor::kACIGreen);
    green = layers->add(layer);
  }
  struct Case
  {
    const char* name;
    std::function<void(OdDbEntity*)> style;
    quint32 colour;
    QString material;
  };
  // ByLayer and ByBlock materials must leave the reference empty, and a colour ByLayer must be
  // resolved to the layer's own, here green.
  const std::vector<Case> cases = {
      {"index red, ByLayer material",
       [](OdDbEntity* e) {
         e->setColorIndex(OdCmEntityColor::kACIRed);
         e->setMaterial(OD_T("ByLayer"));
       },
       0x000000FFu, QString()},
      {"true colour, ByBlock material",
       [](OdDbEntity* e) {
         OdCmColor c;
         c.setRGB(16, 32, 48);
         e->setColor(c);
         e->setMaterial(OD_T("ByBlock"));
       },
       0x00302010u, QString()},
      {"ByLayer colour, named material",
       [green, named](OdDbEntity* e) {
         e->setLayer(green);
         e->setColorIndex(OdCmEntityColor::kACIbyLayer);
         e->setMaterial(named);
       },
       0x0000FF00u, kvnEngineRender::objectId2String(named)},
  };
  // Kept in the order of the cases, so shells[i] belongs to cases[i].
  std::vector<OdDbObjectId> shells;
  for (const Case& c : cases)
  {
    // The shell closes at the end of each pass, so the session can open it for drawing.
    kvnEngineTestShellPtr shell = square();
    shells.push_back(append(shell));
    c.style(shell.get());
  }
  startViewers = true;
  newSession();
  session->endTransaction(false);
  for (size_t i = 0; i < cases.size(); ++i)
  {
    SCOPED_TRACE(cases[i].name);
    kvnEngineTestShellPtr shell = shells[i].safeOpenObject();
    EXPECT_EQ(shell->colourSeen, cases[i].colour);
    EXPECT_EQ(shell->materialSeen, cases[i].material);
  }
  // The layer turns red: the entity drawn again shows it.
  OdDbLayerTableRecordPtr(green.safeOpenObject(OdDb::kForWrite))->setColorIndex(OdCmEntityColor::kACIRed);
  // The session already holds this entity from the first drawing; its record has to go before
  // drawNow takes it up again.
  session->m_entityParents.remove(kvnEngineRender::objectId2String(shells[2]));
  session->drawNow(OdDbObjectPtr(shells[2].safeOpenObject()).get());
  // The shell itself was not edited. Its colour changes from 0x0000FF00 to 0x000000FF because the
  // layer is looked up again at each drawing.
  EXPECT_EQ(kvnEngineTestShellPtr(shells[2].safeOpenObject())->colourSeen, 0x000000FFu);
}

// The loop compares with the application's own conversion service, and the fixed values after it
// check the result independently of that service.
TEST_F(EngineSessionTest, TheUnitScaleConvertsEveryUnitCodeToMetres)
{
  // The application's factor for every unit code (its table is the program's).
  for (int units = OdDb::kUnitsUndefined; units <= OdDb::kUnitsMax; ++units)
  {
    m_pDb->setINSUNITS(OdDb::UnitsValue(units));
    const double factor = kvnFindService<IkvnDrawingUnits>()->unitConversionFactor(OdDb::UnitsValue(units), OdDb::kUnitsMeters);
    EXPECT_DOUBLE_EQ(metresPerDrawingUnit(m_pDb.get()), factor) << units;
    // The root transform applies the same factor to the geometry: in millimetres a point at x = 2
    // moves to 0.002.
    const OdGePoint3d scaled = OdGePoint3d(2, 0, 0).transformBy(rootTransform(m_pDb.get()));
    EXPECT_DOUBLE_EQ(scaled.x, 2.0 * factor) << units;
  }
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  EXPECT_DOUBLE_EQ(metresPerDrawingUnit(m_pDb.get()), 0.001);
  m_pDb->setINSUNITS(OdDb::kUnitsYards);
  // The factor is the reciprocal of 1.093613, not the exact 0.9144. The two differ by about 3e-7,
  // far more than EXPECT_DOUBLE_EQ lets pass.
  EXPECT_DOUBLE_EQ(metresPerDrawingUnit(m_pDb.get()), 1.0 / 1.093613);
  m_pDb->setINSUNITS(OdDb::kUnitsParsecs);
  EXPECT_DOUBLE_EQ(metresPerDrawingUnit(m_pDb.get()), 1.0) << "a unit outside the table counts as metres";
  EXPECT_DOUBLE_EQ(metresPerDrawingUnit(nullptr), 1.0) << "no drawing: metres";
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
}
