// The PRC export modules: line styles kept per structure, the capture of
// model space (block contents, ByLayer and ByBlock colours), the
// single-view context through the PDF export into a 3D annotation that
// qpdf checks and whose stream our reader reads back, and the annotation
// writer with several views.
#include "../../gs/tests/OdGsTestFixture.h"
#include "../../pdf/tests/PdfTestParameters.h"

#include "OdPdf3dAnnotation.h"
#include "OdPrcTestSupport.h"
#include "kvnTestSupport.h"
#include "OdPdfExport.h"
#include "OdPrcExport.h"
#include "PdfExportService.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdPrcFile.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

// Hands the PDF's bytes to the shared test helper, which gives one string for each PRC stream it
// finds. The strings hold the PRC data as it was before embedding: the annotation writer's test
// compares one byte for byte with what it passed in. A PDF without 3D content gives an empty
// vector.
std::vector<std::string> prcStreams(const std::string& pdfBytes)
{
  return odPrcTestStreams(pdfBytes);
}

// Adds the PDF and PRC export modules to the database fixture, which brings the drawing m_pDb and
// append(). Each test gets its own fixture object, so drawing, modules and directory start afresh
// for every one of them.
class PrcExportTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    // The base comes first, as it sets up what the rest builds on; both registrations must stand
    // before loadModule, which finds a module by its name.
    GsDbTest::SetUp();
    odPdfRegisterExportModule();
    odPrcRegisterModules();
    m_pDwg2Prc = odrxDynamicLinker()->loadModule(OD_T("OdDwg2PrcExport"), false);
    ASSERT_FALSE(m_pDwg2Prc.isNull());
  }
  void TearDown() override
  {
    // The fixture's own reference goes before the unloading, so that no smart pointer outlives the
    // module whose object it holds. The pointers local to a test body are gone by then, as the
    // body has ended. TD_PdfExport is unloaded here although the tests that need it load it
    // themselves.
    m_pDwg2Prc = nullptr;
    odrxDynamicLinker()->unloadModule(OD_T("OdDwg2PrcExport"));
    odrxDynamicLinker()->unloadModule(OD_T("TD_PdfExport"));
    GsDbTest::TearDown();
  }

  // Appends a cube whose middle, not its corner, lies at the given point: size 2 at y = 10 reaches
  // from 9 to 11. Colour index 0 means ByBlock and 256 ByLayer. A null blockId puts the cube into
  // model space. The returned id is what callers open again to set a layer or a material.
  OdDbObjectId box(double size, const OdGeVector3d& at, OdInt16 colorIndex, OdDbObjectId blockId = OdDbObjectId())
  {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->setDatabaseDefaults(m_pDb);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and so does not
    // compile in a function that returns an id.
    EXPECT_EQ(solid->createBox(size, size, size), eOk);
    solid->transformBy(OdGeMatrix3d::translation(at));
    // Set after setDatabaseDefaults, which gives the entity the drawing's current colour and would
    // otherwise overwrite this one.
    solid->setColorIndex(colorIndex);
    return append(solid, blockId);
  }

  // Holds the module loaded from SetUp until TearDown drops it.
  OdRxModulePtr m_pDwg2Prc;
  // Files written by the tests go here; the directory and its contents are removed together with
  // the fixture.
  QTemporaryDir m_dir;
};

// Builds the key by which a line style is asked for: a packed RGB colour and a serialized
// transparency. An alpha of 255 is opaque, and lower values let more through.
DrawingColorNode node(OdUInt8 r, OdUInt8 g, OdUInt8 b, OdUInt8 alpha)
{
  DrawingColorNode n;
  OdCmEntityColor c;
  c.setRGB(r, g, b);
  n.drawingColor = c.color();
  n.drawingTransparency = OdCmTransparency(alpha).serializeOut();
  return n;
}

} // namespace

// One context serving two structures gives each its own line style, an
// object of that structure, and reuses it for the same colour.
TEST_F(PrcExportTest, LineStylesAreKeptPerStructure)
{
  OdPrcExportContextPtr pContext = OdPrcExportContext::createObject();
  OdPrcFileStructurePtr a = OdPrcFileStructure::createObject(), b = OdPrcFileStructure::createObject();
  // The last argument says whether a missing style may be made. The first call makes one, the
  // second finds it again, and the third makes another, since a style belongs to the structure it
  // was asked for.
  const OdPrcObjectId red1 = pContext->getLineStyleID(node(255, 0, 0, 255), a, true);
  const OdPrcObjectId red2 = pContext->getLineStyleID(node(255, 0, 0, 255), a, true);
  const OdPrcObjectId redB = pContext->getLineStyleID(node(255, 0, 0, 255), b, true);
  const OdPrcObjectId clear = pContext->getLineStyleID(node(255, 0, 0, 64), a, true);
  EXPECT_EQ(red1, red2);
  EXPECT_EQ(red1.fileStructure(), a.get());
  EXPECT_EQ(redB.fileStructure(), b.get());
  // Transparency is part of what tells styles apart: alpha 64 gives a second style in the first
  // structure, yet both styles share one entry in its colour table.
  EXPECT_NE(clear, red1);
  EXPECT_EQ(a->fileStructureGlobals().colors().size(), 1u) << "one colour, two transparencies";
  EXPECT_EQ(a->fileStructureGlobals().category1LineStyles().size(), 2u);
  EXPECT_EQ(b->fileStructureGlobals().category1LineStyles().size(), 1u);
  const OdPrcCategory1LineStyle* pClear = dynamic_cast<OdPrcCategory1LineStyle*>(clear.openObject());
  ASSERT_NE(pClear, nullptr);
  EXPECT_EQ(pClear->transparency(), 64);
  // Blue has not been asked for before, so without leave to create there is nothing to return and
  // the id is null. Without a structure it is null too, even with leave to create.
  EXPECT_TRUE(pContext->getLineStyleID(node(0, 0, 255, 255), a, false).isNull());
  EXPECT_TRUE(pContext->getLineStyleID(node(0, 0, 255, 255), nullptr, true).isNull());
}

// A box of its own colour, a box on a red layer, and a block reference in
// green whose ByBlock box shows green: three occurrences in model-space order.
TEST_F(PrcExportTest, ModelSpaceIsCapturedWithTheColoursShown)
{
  OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr red = OdDbLayerTableRecord::createObject();
  red->setName(OD_T("Walls"));
  red->setColorIndex(1);
  const OdDbObjectId redLayer = layers->add(red);
  // Drops the pointer and so closes the table, which was open for writing, before the calls below
  // work on the drawing.
  layers = nullptr;
  box(1.0, OdGeVector3d(0, 0, 0), 5);
  // ByLayer, so its colour comes from the layer set just below: index 1, which is pure red, hence
  // 255 and 0 in the checks.
  OdDbObjectId onLayer = box(1.0, OdGeVector3d(5, 0, 0), 256);
  {
    OdDbEntityPtr e = onLayer.safeOpenObject(OdDb::kForWrite);
    e->setLayer(redLayer);
  }
  OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Shed"));
  const OdDbObjectId blockId = blocks->add(block);
  blocks = nullptr;
  block = nullptr;
  // ByBlock inside the block: the cube has no colour of its own and takes the one of the
  // reference, index 3, set further down.
  box(2.0, OdGeVector3d(0, 0, 0), 0, blockId);
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setDatabaseDefaults(m_pDb);
  ref->setBlockTableRecord(blockId);
  ref->setPosition(OdGePoint3d(0, 10, 0));
  ref->setColorIndex(3);
  append(ref);
  // A fourth entity in model space that must not show up in the capture, as it has no surface to
  // triangulate.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(1, 1, 0));
  append(line);

  const std::vector<OdPrcCapturedEntity> entities = odPrcCaptureModelSpace(m_pDb);
  ASSERT_EQ(entities.size(), 3u) << "the line yields no triangles";
  // The expected values come from the palette itself and are taken apart with its macros, so the
  // test does not depend on the exact shades of indexes 3 and 5.
  const OdUInt32 blue = odcmAcadLightPalette()[5], green = odcmAcadLightPalette()[3];
  EXPECT_EQ(entities[0].blue, ODGETBLUE(blue));
  EXPECT_EQ(entities[0].red, ODGETRED(blue));
  EXPECT_EQ(entities[1].red, 255);
  EXPECT_EQ(entities[1].green, 0);
  EXPECT_EQ(entities[2].green, ODGETGREEN(green));
  EXPECT_EQ(entities[2].red, ODGETRED(green));
  EXPECT_EQ(entities[2].className, OdDbBlockReference::desc()->name());
  // The block's box (centred on its origin) stands where the reference puts it.
  double minY = 1e300;
  for (const OdPrcCapturedTriangle& t : entities[2].triangles)
    for (const OdGePoint3d& p : t.points)
      minY = std::min(minY, p.y);
  // The cube of size 2 reaches from -1 to 1 in the block, and the reference moves it by 10 along
  // y: -1 + 10 = 9. Without the block transform the result would be -1.
  EXPECT_NEAR(minY, 9.0, 1e-9);
}

// A solid whose material gives its own diffuse colour shows that colour; one
// whose material takes the object's shows its own colour, unless it has none
// of its own (index 7, also through its layer): then its material's, as the
// scene exports show it. The single-view file gives each entity one face,
// coloured so.
TEST_F(PrcExportTest, ATriangleShowsItsMaterialsColourWhereTheMaterialGivesOne)
{
  // Makes a material whose diffuse colour is (200, 10, 20) whatever the method, so that the
  // materials differ just in whether that colour overrides the object's. The dictionary is closed
  // when the lambda returns, ready to be opened again for the next material.
  const auto material = [&](const OdChar* name, OdDbMaterialColor::Method method) {
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    OdCmEntityColor c(OdCmEntityColor::kByColor);
    c.setRGB(200, 10, 20);
    OdDbMaterialColor diffuse(c);
    diffuse.setMethod(method);
    m->setDiffuse(diffuse, OdDbMaterialMap());
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(name, m);
  };
  const OdDbObjectId own = material(OD_T("Brick"), OdDbMaterialColor::kOverride);
  const OdDbObjectId inherited = material(OD_T("Plain"), OdDbMaterialColor::kInherit);
  const OdUInt32 blue = odcmAcadLightPalette()[5];
  // Each row gives a material, a colour index and the RGB expected of them. With index 5 the
  // overriding material shows (200, 10, 20) and the inheriting one blue; the same inheriting
  // material shows (200, 10, 20) on index 7 and on 256, which leads to 7 through layer 0.
  const struct
  {
    OdDbObjectId material;
    OdInt16 colour;  // 256: by layer (layer 0's 7)
    int r, g, b;
  } solids[] = {{own, 5, 200, 10, 20},
                {inherited, 5, ODGETRED(blue), ODGETGREEN(blue), ODGETBLUE(blue)},
                {inherited, 7, 200, 10, 20},
                {inherited, 256, 200, 10, 20}};
  double x = 0.0;
  for (const auto& solid : solids)
  {
    // x grows before it is used, so the cubes stand at 3, 6, 9 and 12 and do not touch. The entity
    // is closed at the end of each pass, before the capture reads it.
    OdDbEntityPtr entity = box(1.0, OdGeVector3d(x += 3.0, 0, 0), solid.colour).safeOpenObject(OdDb::kForWrite);
    entity->setMaterial(solid.material);
  }
  const std::vector<OdPrcCapturedEntity> entities = odPrcCaptureModelSpace(m_pDb);
  ASSERT_EQ(entities.size(), 4u);
  for (size_t i = 0; i < entities.size(); ++i)
    for (const OdPrcCapturedTriangle& t : entities[i].triangles)
      ASSERT_EQ((std::vector<int>{t.red, t.green, t.blue}), (std::vector<int>{solids[i].r, solids[i].g, solids[i].b}))
        << "solid " << i;

  // The colour the program gives a material (its record's) in place of the
  // drawing material's own: over the overriding one's, and where the object
  // has no colour of its own.
  const OdPrcColourFinder recorded = [&](const OdDbObjectId&, OdCmEntityColor& c) {
    // Answers for every material with the same green; returning true says that a colour was given.
    // Its id is ignored, so the result shows purely where the capture lets a material's colour
    // win.
    c.setRGB(0, 128, 0);
    return true;
  };
  // The texture finder is left empty, so just the colours are replaced.
  const std::vector<OdPrcCapturedEntity> given = odPrcCaptureModelSpace(m_pDb, OdPrcTextureFinder(), recorded);
  ASSERT_EQ(given.size(), 4u);
  for (size_t i = 0; i < given.size(); ++i)
  {
    // at() throws if an entity has no triangles, where an index would read past the end. One
    // triangle is enough here, as the loop above has checked them all for the plain capture.
    const OdPrcCapturedTriangle& t = given[i].triangles.at(0);
    // Solid 1 alone stays as it was: its material inherits and index 5 is a colour of its own. The
    // other three take the material's colour, which is now the finder's.
    EXPECT_EQ((std::vector<int>{t.red, t.green, t.blue}),
              i == 1 ? (std::vector<int>{solids[1].r, solids[1].g, solids[1].b}) : (std::vector<int>{0, 128, 0}))
      << "solid " << i;
  }

  OdPrcExportContextPtr context = OdPrcExportContext::createObject();
  OdGeExtents3d extents;
  // Fed from the first capture, not from the one with the finder, so the materials' own colours
  // are expected below. The last argument is the length of a drawing unit in millimetres; extents
  // is filled by the call.
  OdPrcFilePtr file = odPrcSingleViewFile(OD_T("site"), entities, *context, extents, 1.0);
  ASSERT_FALSE(file.isNull());
  const OdPrcFileStructure& structure = *file->fileStructures()[0];
  ASSERT_EQ(structure.fileStructureTessellation().tessellations().size(), 4u);
  std::vector<OdPrcRgbColor> shown;
  for (const OdPrcBaseTessDataPtr& data : structure.fileStructureTessellation().tessellations())
  {
    const OdPrc3dTess* tess = dynamic_cast<const OdPrc3dTess*>(data.get());
    ASSERT_NE(tess, nullptr);
    ASSERT_EQ(tess->faceTessellation().size(), 1u) << "one colour, one face";
    // The way from a face to its colour: the face's first line attribute names a style object, and
    // the style's color() is an index into the colour table of the structure's globals.
    const auto* style =
      dynamic_cast<const OdPrcCategory1LineStyle*>(tess->faceTessellation()[0].lineAttributes()[0].openObject());
    ASSERT_NE(style, nullptr);
    shown.push_back(structure.fileStructureGlobals().colors()[style->color()]);
  }
  // The file keeps colour components as fractions of one, so 200 is read as 200 / 255, about
  // 0.784.
  EXPECT_NEAR(shown[0].r, 200 / 255.0, 1e-9);
  EXPECT_NEAR(shown[0].g, 10 / 255.0, 1e-9);
  EXPECT_NEAR(shown[1].b, ODGETBLUE(blue) / 255.0, 1e-9);
  EXPECT_NEAR(shown[2].r, 200 / 255.0, 1e-9) << "the material's where the object has no colour";
  EXPECT_NEAR(shown[3].r, 200 / 255.0, 1e-9);
}

// A box of the drawing and one placed as a block, in metres and in
// millimetres, at the origin and far from it (survey coordinates, both
// signs), read back from the written PRC file: each within a millimetre of
// where it stands, at its size (its corners under the root's placement,
// which carries the model's middle when it lies far away, the triangles
// kept from there), in its colour; the extents are the drawing's.
TEST_F(PrcExportTest, ASiteFarFromTheOriginReadsBackWithinAMillimetre)
{
  // Kept in metres and scaled by u in the loop: the survey site lies at x = 2600000 in a drawing
  // in metres and at 2600000000 in one in millimetres.
  const struct
  {
    const char* name;
    double x, y;  // metres
  } sites[] = {{"origin", 0.0, 0.0}, {"survey", 2600000.0, 1200000.0}, {"negative", -500000.0, -500000.0}};
  int n = 0;
  // u is the number of drawing units in a metre. All sizes, positions and tolerances below are
  // metres times u, so one set of figures serves both drawings.
  for (const double u : {1.0, 1000.0})
    for (const auto& site : sites)
    {
      SCOPED_TRACE(std::string(u == 1.0 ? "metres " : "millimetres ") + site.name);
      {
        // The six rounds share one drawing, so the boxes of the round before are erased first;
        // otherwise the capture would give more than the two entities expected.
        OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
          it->objectId().safeOpenObject(OdDb::kForWrite)->erase();
      }
      const OdGeVector3d at(site.x * u, site.y * u, 0.0);
      box(2.0 * u, at + OdGeVector3d(5, 4, 1) * u, 1);
      OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      // Erasing model space leaves the block definitions in place, so each round needs a new name:
      // Bench0 to Bench5.
      block->setName(OdString::fromQString(QStringLiteral("Bench%1").arg(n++)));
      const OdDbObjectId blockId = blocks->add(block);
      blocks = nullptr;
      block = nullptr;
      // Lifted by half its height, so that the cube stands on the block's origin: z from 0 to 1.
      box(1.0 * u, OdGeVector3d(0, 0, 0.5) * u, 0, blockId);
      OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
      ref->setDatabaseDefaults(m_pDb);
      ref->setBlockTableRecord(blockId);
      ref->setPosition(OdGePoint3d::kOrigin + at + OdGeVector3d(10, 4, 0) * u);
      ref->setColorIndex(5);
      append(ref);

      const std::vector<OdPrcCapturedEntity> entities = odPrcCaptureModelSpace(m_pDb);
      ASSERT_EQ(entities.size(), 2u);
      OdPrcExportContextPtr context = OdPrcExportContext::createObject();
      OdGeExtents3d extents;
      // 1000 / u is the drawing unit in millimetres: 1000 for metres, 1 for millimetres.
      OdPrcFilePtr written = odPrcSingleViewFile(OD_T("site"), entities, *context, extents, 1000.0 / u);
      ASSERT_FALSE(written.isNull());
      OdMemoryStreamPtr stream = OdMemoryStream::createNew();
      written->writeFile(stream);
      OdString error;
      OdPrcFilePtr file = OdPrcFile::readFile(stream->data(), size_t(stream->length()), error);
      ASSERT_FALSE(file.isNull()) << error.toQString().toStdString();
      const auto* root =
        dynamic_cast<OdPrcProductOccurrence*>(file->modelFileData().startRootOccurrences()[0].openObject());
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->hasLocation(), site.x != 0.0) << "placed only when far";
      // A root near the origin has no placement; the identity stands in for it, so that the loop
      // below treats both cases alike.
      const OdGeMatrix3d placed = root->hasLocation() ? root->location() : OdGeMatrix3d::kIdentity;
      const OdPrcFileStructure& structure = *file->fileStructures()[0];
      const auto& tessellations = structure.fileStructureTessellation().tessellations();
      ASSERT_EQ(tessellations.size(), 2u);
      // Corners in metres from the site. The drawing's box has size 2 and its middle at (5, 4, 1),
      // hence (4, 3, 0) to (6, 5, 2). The block's has size 1 and stands on (10, 4, 0), hence (9.5,
      // 3.5, 0) to (10.5, 4.5, 1).
      const struct
      {
        OdGePoint3d low, high;
        OdUInt32 colour;
      } wanted[] = {{OdGePoint3d(4, 3, 0), OdGePoint3d(6, 5, 2), odcmAcadLightPalette()[1]},
                    {OdGePoint3d(9.5, 3.5, 0), OdGePoint3d(10.5, 4.5, 1), odcmAcadLightPalette()[5]}};
      for (size_t i = 0; i < 2; ++i)
      {
        SCOPED_TRACE(i == 0 ? "the drawing's box" : "the placed box");
        const OdPrc3dTess& tess = static_cast<const OdPrc3dTess&>(*tessellations[i]);
        OdGeExtents3d got;
        // The coordinates are one flat list of x, y, z, so k moves by three. The placement has to
        // be applied before comparing: for a far site the stored values are relative to it, not to
        // the drawing's origin.
        for (OdUInt32 k = 0; k + 2 < tess.coordinates().size(); k += 3)
          got.addPoint(placed * OdGePoint3d(tess.coordinates()[k], tess.coordinates()[k + 1], tess.coordinates()[k + 2]));
        const OdGePoint3d low = OdGePoint3d::kOrigin + at + wanted[i].low.asVector() * u;
        const OdGePoint3d high = OdGePoint3d::kOrigin + at + wanted[i].high.asVector() * u;
        for (int a = 0; a < 3; ++a)
        {
          // 1e-3 * u is a millimetre in either drawing: 0.001 in metres, 1 in millimetres.
          EXPECT_NEAR(got.minPoint()[a], low[a], 1e-3 * u) << "axis " << a;
          EXPECT_NEAR(got.maxPoint()[a], high[a], 1e-3 * u) << "axis " << a;
        }
        const auto* style =
          dynamic_cast<const OdPrcCategory1LineStyle*>(tess.faceTessellation()[0].lineAttributes()[0].openObject());
        ASSERT_NE(style, nullptr);
        const OdPrcRgbColor c = structure.fileStructureGlobals().colors()[style->color()];
        EXPECT_NEAR(c.r, ODGETRED(wanted[i].colour) / 255.0, 1e-9);
        EXPECT_NEAR(c.b, ODGETBLUE(wanted[i].colour) / 255.0, 1e-9);
      }
      // Both limits come from the drawing's box: the placed one begins at 9.5 along x and ends at
      // 4.5 along y. The call gives them in drawing coordinates, with the site's offset included,
      // whatever the root's placement.
      EXPECT_NEAR(extents.minPoint().x, at.x + 4 * u, 1e-3 * u);
      EXPECT_NEAR(extents.maxPoint().y, at.y + 5 * u, 1e-3 * u);
    }
}

// The PDF export with the single-view context: one page with one 3D
// annotation over the printable area, its stream a PRC file of one
// occurrence per entity under the drawing's root; checked by qpdf.
TEST_F(PrcExportTest, TheSingleViewContextGivesTheExportOneAnnotation)
{
  // Has to be set before the export, which takes the PRC file's unit from it; the check for 1000
  // millimetres further down rests on this line.
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  box(1.0, OdGeVector3d(0, 0, 0), 1);
  box(1.0, OdGeVector3d(3, 0, 0), 2);
  // The context is made through its runtime class, by name, as a program would that does not link
  // to the class itself. The cast then shows that the object has the interface the export expects.
  OdRxClass* pClass = odrxGetClass(OD_T("OdPrcContextForPdfExport_AllInSingleView"));
  ASSERT_NE(pClass, nullptr);
  OdRxObjectPtr pContext = pClass->create();
  ASSERT_FALSE(OdPrcContextForPdfExport::cast(pContext).isNull());

  OdPdfExportModulePtr pModule = OdPdfExportModule::cast(odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false));
  ASSERT_FALSE(pModule.isNull());
  OdPdfExportPtr pExporter = pModule->create();
  // An A4 page with margins of 10 mm at the sides and 20 mm at top and bottom. In points (mm * 72
  // / 25.4) the area left runs from 28.346 to 566.929 across, which is 200 mm, and from 56.693 to
  // 785.197 up, which is 277 mm.
  PdfExportParameters params = modelLayoutParameters(m_pDb, 210.0, 297.0, 10.0, 10.0, 20.0, 20.0);
  params.prcMode = 1;
  params.prcContext = pContext;
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  params.outputStream = stream;
  ASSERT_EQ(pExporter->exportPdf(params), 0u);
  const std::string bytes(reinterpret_cast<const char*>(stream->data()), size_t(stream->length()));

  const std::vector<std::string> streams = prcStreams(bytes);
  ASSERT_EQ(streams.size(), 1u);
  OdString error;
  OdPrcFilePtr pFile = OdPrcFile::readFile(streams[0].data(), streams[0].size(), error);
  ASSERT_FALSE(pFile.isNull()) << error.toQString().toStdString();
  // Its unit: the millimetres of one drawing unit, a metre.
  EXPECT_NEAR(pFile->modelFileData().unit().unit(), 1000.0, 1e-9);
  ASSERT_EQ(pFile->modelFileData().startRootOccurrences().size(), 1u);
  const OdPrcProductOccurrence* pRoot =
    dynamic_cast<OdPrcProductOccurrence*>(pFile->modelFileData().startRootOccurrences()[0].openObject());
  ASSERT_NE(pRoot, nullptr);
  ASSERT_EQ(pRoot->referencesOfProductOccurrence().getSonProductOccurrences().size(), 2u);
  const OdPrcProductOccurrence* pFirst = dynamic_cast<OdPrcProductOccurrence*>(
    pRoot->referencesOfProductOccurrence().getSonProductOccurrences()[0].openObject());
  ASSERT_NE(pFirst, nullptr);
  // The name starts with the entity's class name and a space; what follows is not checked.
  EXPECT_TRUE(pFirst->name().name().toQString().startsWith(OdDb3dSolid::desc()->name().toQString() + ' '))
    << pFirst->name().name().toQString().toStdString();

  // qpdf works on a file, so the exported bytes are written out. The inner block closes the file,
  // and so flushes it, before the check opens it.
  const QString path = m_dir.filePath(QStringLiteral("model.pdf"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
  }
  const QJsonObject json = kvn::testing::qpdfChecked(path);
  // Compact form puts no blanks around colons and commas; the searches below depend on that, as
  // they match keys and values as one piece of text.
  const QString text = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
  EXPECT_TRUE(text.contains(QStringLiteral("\"/Subtype\":\"/3D\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("\"/Subtype\":\"/PRC\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("\"/A\":\"/PO\"")));
  // The printable area: 10 mm in from the sides, 20 mm from top and bottom.
  EXPECT_TRUE(text.contains(QStringLiteral("\"/Rect\":[28.346457,56.692913,566.929134,785.19685")) ||
              text.contains(QStringLiteral("\"/Rect\":[28.346457,56.692913,566.929134,785.196850")))
    << text.toStdString().substr(0, 2000);
  EXPECT_TRUE(text.contains(QStringLiteral("\"pdfversion\":\"1.7\"")) || text.contains(QStringLiteral("1.7")));
}

// A context, but a drawing without triangles: the page alone, and the note.
TEST_F(PrcExportTest, NoTrianglesLeaveThePageAloneWithANote)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(10, 10, 0));
  append(line);
  OdPdfExportModulePtr pModule = OdPdfExportModule::cast(odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false));
  OdPdfExportPtr pExporter = pModule->create();
  // Both ways to end up without 3D content: a context with nothing to show, and the PRC mode set
  // with no context at all. In either case the export succeeds and reports the note among its
  // ignored options.
  for (bool withContext : {true, false})
  {
    PdfExportParameters params;
    params.database = m_pDb;
    // Layouts and page parameters are parallel lists, so each gets one entry.
    params.layouts.push_back(OD_T("Model"));
    params.pageParameters.push_back(PdfPageParameters());
    params.prcMode = 1;
    if (withContext)
      params.prcContext = odrxGetClass(OD_T("OdPrcContextForPdfExport_AllInSingleView"))->create();
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    params.outputStream = stream;
    ASSERT_EQ(pExporter->exportPdf(params), 0u);
    const std::string bytes(reinterpret_cast<const char*>(stream->data()), size_t(stream->length()));
    EXPECT_TRUE(prcStreams(bytes).empty());
    const OdStringArray ignored = pExporter->ignoredOptions();
    bool noted = false;
    for (const OdString& name : ignored)
      noted = noted || name.toQString().startsWith(QStringLiteral("3D content"));
    EXPECT_TRUE(noted) << withContext;
  }
}

// The writer on its own: several views, the one marked default named as
// such, their names and cameras, activation and the empty appearance.
TEST_F(PrcExportTest, TheAnnotationWriterGivesViewsAndTheDefault)
{
  using namespace OdPdfPublish;
  // The views differ in their names and in the default flag, which goes to Top, the second. The
  // view called Default is not the default, so a writer that went by the name would fail.
  OdViewPtrArray views;
  for (const char* name : {"Front", "Top", "Default"})
  {
    OdCameraPtr camera = OdCamera::createObject();
    camera->setPosition(OdGePoint3d(0, -10, 0));
    camera->setTarget(OdGePoint3d(0, 0, 0));
    camera->setUpVector(OdGeVector3d::kZAxis);
    camera->setField(4.0, 2.0);
    OdViewPtr view = OdView::createObject();
    view->setCamera(camera);
    view->setExternalName(OdString(name));
    view->setInternalName(OdString(name) + OD_T("_in"));
    view->setDefault(std::string(name) == "Top");
    view->setRendering(Rendering::kSolid);
    views.push_back(view);
  }
  // A file with nothing but its versions set is enough here: the annotation writer is handed bytes
  // and embeds them as they are.
  OdPrcFilePtr pFile = OdPrcFile::createObject();
  pFile->setVersions(kOdPrcVersion, kOdPrcVersion);
  OdMemoryStreamPtr prc = OdMemoryStream::createNew();
  pFile->writeFile(prc);
  const std::string prcBytes(reinterpret_cast<const char*>(prc->data()), size_t(prc->length()));

  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
    "<< /Type /Page /MediaBox [0 0 200 100] /Resources << >> >>"));
  pdf.addPage(page, false);
  const double rect[4] = {10, 10, 190, 90};
  odPdfAdd3dAnnotation(pdf, pdf.getAllPages()[0], rect, prcBytes, views);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  // Set before write(), which puts both into the file; they are read back at the end of the test.
  writer.setMinimumPDFVersion(odPdf3dMinimumVersion, odPdf3dExtensionLevel);
  writer.write();
  std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
  const std::string bytes(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());

  const std::vector<std::string> streams = prcStreams(bytes);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0], prcBytes);
  OdString error;
  EXPECT_FALSE(OdPrcFile::readFile(streams[0].data(), streams[0].size(), error).isNull());

  // qpdf reads from the caller's memory without copying it, so bytes must outlive this object. It
  // is declared earlier and therefore destroyed later.
  QPDF back;
  back.processMemoryFile("back.pdf", bytes.data(), bytes.size());
  QPDFObjectHandle backPage = back.getAllPages()[0];
  QPDFObjectHandle annot = backPage.getKey("/Annots").getArrayItem(0);
  QPDFObjectHandle va = annot.getKey("/3DD").getDict().getKey("/VA");
  ASSERT_EQ(va.getArrayNItems(), 3);
  // The views keep the order they were given in, and external and internal names go to separate
  // keys.
  EXPECT_EQ(va.getArrayItem(2).getKey("/XN").getUTF8Value(), "Default");
  EXPECT_EQ(va.getArrayItem(2).getKey("/IN").getUTF8Value(), "Default_in");
  // The default is given twice: as an index counted from zero, where Top is 1, and as the view
  // itself under the annotation's own key.
  EXPECT_EQ(annot.getKey("/3DD").getDict().getKey("/DV").getIntValue(), 1);
  EXPECT_EQ(annot.getKey("/3DV").getKey("/XN").getUTF8Value(), "Top");
  EXPECT_EQ(annot.getKey("/3DA").getKey("/A").getName(), "/PO");
  EXPECT_TRUE(annot.getKey("/AP").getKey("/N").isStream());
  EXPECT_EQ(va.getArrayItem(0).getKey("/P").getKey("/Subtype").getName(), "/O");
  EXPECT_EQ(va.getArrayItem(0).getKey("/RM").getKey("/Subtype").getName(), "/Solid");
  // The distance from the camera to its target: from (0, -10, 0) to the origin it is 10.
  EXPECT_NEAR(va.getArrayItem(0).getKey("/CO").getNumericValue(), 10.0, 1e-6);
  // Looking along +y with z up: the camera's x axis is world x, its z axis world y.
  QPDFObjectHandle c2w = va.getArrayItem(0).getKey("/C2W");
  // Twelve numbers in groups of three: x axis, y axis, z axis, position. Item 5 is the z part of
  // the y axis, item 7 the y part of the z axis, and item 10 the y of the position, -10.
  EXPECT_NEAR(c2w.getArrayItem(0).getNumericValue(), 1.0, 1e-9);
  EXPECT_NEAR(c2w.getArrayItem(5).getNumericValue(), 1.0, 1e-9);
  EXPECT_NEAR(c2w.getArrayItem(7).getNumericValue(), 1.0, 1e-9);
  EXPECT_NEAR(c2w.getArrayItem(10).getNumericValue(), -10.0, 1e-9);
  EXPECT_EQ(back.getPDFVersion(), "1.7");
  EXPECT_EQ(back.getExtensionLevel(), odPdf3dExtensionLevel);
}

namespace {

// A PNG picture of width by height grey pixels.
QByteArray pngOf(OdUInt32 width, OdUInt32 height)
{
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  // Writes one PNG chunk: the length of the data, the four-letter type, the data, and a checksum
  // over type and data but not the length. Empty data still gives a full chunk, as the closing
  // IEND needs.
  const auto chunk = [&](const char* type, const QByteArray& data) {
    // Appends four bytes with the highest first, as PNG wants its numbers: 4 becomes 00 00 00 04.
    const auto word = [&](OdUInt32 v) {
      for (int i = 3; i >= 0; --i)
        out.append(char(OdUInt8(v >> (8 * i))));
    };
    word(OdUInt32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    word(OdUInt32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  QByteArray header;
  for (OdUInt32 v : {width, height})
    for (int i = 3; i >= 0; --i)
      header.append(char(OdUInt8(v >> (8 * i))));
  // The length is spelled out because the text holds null bytes, at the first of which it would
  // otherwise end. With the eight bytes of width and height the header comes to its required 13.
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  chunk("IHDR", header);
  // Each row starts with a filter byte, 0 for none, followed by three bytes a pixel: 4 by 2 pixels
  // make 2 * (1 + 12) = 26 bytes.
  QByteArray rows;
  for (OdUInt32 y = 0; y < height; ++y)
    rows.append('\0').append(QByteArray(int(3 * width), char(0x80)));
  // compressBound gives the most that compress may need; compress then puts the real length into
  // size. The array is cut to that length, or its unused tail would end up in the chunk.
  uLongf size = compressBound(uLong(rows.size()));
  QByteArray packed(int(size), '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()));
  packed.resize(int(size));
  chunk("IDAT", packed);
  chunk("IEND", QByteArray());
  return out;
}

} // namespace

// A box whose material has a diffuse map of a PNG or a JPEG file carries the
// picture (its bytes as they are, its format and size; a BMP file as the
// converter makes it a PNG one), its texture and
// box-mapped coordinates into the PRC file, its points merged; a box of a
// plain material keeps its colour; a map of no picture, or of a picture cut
// short, leaves its box coloured. In metres and in millimetres.
TEST_F(PrcExportTest, ABoxOfATexturedMaterialCarriesThePictureAndItsCoordinates)
{
  // The pictures have different sizes (4 by 2, 5 by 3, 6 by 4), so one put in another's place
  // shows up in the checks.
  const QByteArray png = pngOf(4, 2);
  QImage stone(5, 3, QImage::Format_RGB32);
  stone.fill(QColor(90, 90, 80));
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(stone.save(&buffer, "JPG"));
  }
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile out(m_dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  };
  // bmpAsPng stays empty until the converter runs during the export. The table of boxes keeps a
  // pointer to it, so the comparison later sees the bytes that the converter really returned.
  QByteArray bmp, bmpAsPng;
  {
    QBuffer buffer(&bmp);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(stone.scaled(6, 4).save(&buffer, "BMP"));
  }
  // The torn file is the first 40 bytes of the JPEG: it exists and starts like a picture, but
  // breaks off.
  const QString wood = write("wood.png", png), slate = write("stone.jpg", jpeg),
                torn = write("torn.jpg", jpeg.left(40)), tiles = write("tiles.bmp", bmp);
  // Pictures of other formats through a converter: here BMP files alone.
  const OdPrcPictureConverter convert = [&](const OdString& path, std::vector<OdUInt8>& out) {
    // False means that there is no picture to use: for other extensions and for files that do not
    // load. The box then falls back to its colour.
    QImage image;
    if (!path.toQString().endsWith(QLatin1String(".bmp")) || !image.load(path.toQString()))
      return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    out.assign(bytes.begin(), bytes.end());
    bmpAsPng = bytes;
    return true;
  };
  // An empty path leaves the material without a map. All materials share the colour (200, 10, 20),
  // which is what a box without a picture must show, not the index 5 it is created with.
  const auto material = [&](const OdChar* name, const QString& map) {
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    OdCmEntityColor c(OdCmEntityColor::kByColor);
    c.setRGB(200, 10, 20);
    OdDbMaterialMap diffuseMap;
    diffuseMap.setSourceFileName(OdString::fromQString(map));
    m->setDiffuse(OdDbMaterialColor(c), map.isEmpty() ? OdDbMaterialMap() : diffuseMap);
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(name, m);
  };
  // Expected results in the order the boxes are appended. Where picture is null, format and size
  // are fillers that no check reads.
  const struct
  {
    const OdChar* name;
    QString map;
    const QByteArray* picture;  // null: drawn in its colour
    OdPrcPicture::Format format;
    OdUInt32 width, height;
  } boxes[] = {
    {OD_T("Wood"), wood, &png, OdPrcPicture::kPng, 4, 2},
    {OD_T("Brick"), QString(), nullptr, OdPrcPicture::kPng, 0, 0},
    {OD_T("Missing"), m_dir.filePath("none.png"), nullptr, OdPrcPicture::kPng, 0, 0},
    {OD_T("Stone"), slate, &jpeg, OdPrcPicture::kJpeg, 5, 3},
    {OD_T("Torn"), torn, nullptr, OdPrcPicture::kPng, 0, 0},
    {OD_T("Tiles"), tiles, &bmpAsPng, OdPrcPicture::kPng, 6, 4},
  };
  const size_t count = sizeof(boxes) / sizeof(boxes[0]);
  const struct
  {
    const char* name;
    double size;  // drawing units of a metre
  } units[] = {{"metres", 1.0}, {"millimetres", 1000.0}};
  for (const auto& unit : units)
  {
    SCOPED_TRACE(unit.name);
    const double s = unit.size;
    {
      // The second unit starts from an empty model space again, so the count of entities stays
      // six.
      OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
        it->objectId().safeOpenObject(OdDb::kForWrite)->erase();
    }
    for (size_t i = 0; i < count; ++i)
    {
      // Box i covers 3i to 3i + 1 metres along x and 0 to 1 along y and z, all times s. Its
      // corners thus fall on values that the last checks can work out from i alone.
      OdDbEntityPtr solid = box(s, OdGeVector3d(0.5 + 3.0 * i, 0.5, 0.5) * s, 5).safeOpenObject(OdDb::kForWrite);
      solid->setMaterial(material(boxes[i].name, boxes[i].map));
    }
  const std::vector<OdPrcCapturedEntity> entities = odPrcCaptureModelSpace(m_pDb);
  ASSERT_EQ(entities.size(), count);
  OdPrcExportContextPtr context = OdPrcExportContext::createObject();
  OdGeExtents3d extents;
  OdPrcFilePtr written = odPrcSingleViewFile(OD_T("site"), entities, *context, extents, 1000.0 / s, convert);
  ASSERT_FALSE(written.isNull());
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  written->writeFile(stream);
  OdString error;
  OdPrcFilePtr file = OdPrcFile::readFile(stream->data(), size_t(stream->length()), error);
  ASSERT_FALSE(file.isNull()) << error.toQString().toStdString();
  EXPECT_DOUBLE_EQ(file->modelFileData().unit().unit(), 1000.0 / s);

  const OdPrcFileStructure& structure = *file->fileStructures()[0];
  const OdPrcFileStructureGlobals& g = structure.fileStructureGlobals();
  ASSERT_EQ(g.pictures().size(), 3u) << "a picture each of the PNG, the JPEG and the BMP file, none of the others";
  ASSERT_EQ(structure.uncompressedFiles().size(), 3u);
  ASSERT_EQ(g.textureDefinitions().size(), 3u);
  for (OdUInt32 p = 0; p < 3; ++p)
  {
    // Maps the three pictures to the rows that have one: 0 for the PNG, 3 for the JPEG, 5 for the
    // converted BMP. Pictures are thus expected in the order of the boxes.
    const auto& expected = boxes[p == 0 ? 0 : p == 1 ? 3 : 5];
    SCOPED_TRACE(expected.map.toStdString());
    EXPECT_EQ(g.pictures()[p].format, expected.format);
    EXPECT_EQ(g.pictures()[p].width, expected.width);
    EXPECT_EQ(g.pictures()[p].height, expected.height);
    // A picture does not hold its bytes but an index into the structure's uncompressed files.
    const std::vector<OdUInt8>& bytes = structure.uncompressedFiles()[g.pictures()[p].uncompressedFile];
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), *expected.picture);
    EXPECT_EQ(g.textureDefinitions()[p].picture, p);
  }

  const auto& tessellations = structure.fileStructureTessellation().tessellations();
  ASSERT_EQ(tessellations.size(), count);
  for (size_t i = 0; i < count; ++i)
  {
    SCOPED_TRACE(boxes[i].map.toStdString());
    const OdPrc3dTess& tess = static_cast<const OdPrc3dTess&>(*tessellations[i]);
    ASSERT_EQ(tess.faceTessellation().size(), 1u);
    const OdPrcTessFace& face = tess.faceTessellation()[0];
    const auto* style = dynamic_cast<const OdPrcCategory1LineStyle*>(face.lineAttributes()[0].openObject());
    ASSERT_NE(style, nullptr);
    // Eight corners of three numbers make 24; unmerged, the twelve triangles would bring 36
    // points.
    EXPECT_EQ(tess.coordinates().size(), 3u * 8u) << "the box's eight corners, merged";
    if (!boxes[i].picture)
    {
      EXPECT_EQ(face.usedEntitiesFlag(), 2u);
      EXPECT_TRUE(tess.textureCoordinate().isEmpty());
      ASSERT_FALSE(style->isMaterial());
      const OdPrcRgbColor c = g.colors()[style->color()];
      EXPECT_NEAR(c.r, 200 / 255.0, 1e-9);
      EXPECT_NEAR(c.g, 10 / 255.0, 1e-9);
      continue;
    }
    EXPECT_EQ(face.usedEntitiesFlag(), 0x0200u);
    EXPECT_EQ(face.textureCoordinateIndexes(), 1u);
    ASSERT_TRUE(style->isMaterial());
    // For a material style the same color() is an index into the materials, not the colours, which
    // is why isMaterial is asserted first. From there it goes on to the texture definition, the
    // picture and its file.
    const OdPrcMaterial& application = g.materials()[style->color()];
    ASSERT_TRUE(application.isTextureApplication());
    EXPECT_EQ(structure.uncompressedFiles()[g.pictures()[g.textureDefinitions()[application.textureDefinition].picture]
                                              .uncompressedFile]
                .size(),
              size_t(boxes[i].picture->size()));
    EXPECT_EQ(face.sizesTriangulated()[0], 12u) << "the box's twelve triangles";
    // Two numbers for each of the 36 triangle corners: unlike the points, the texture coordinates
    // are not merged.
    ASSERT_EQ(tess.textureCoordinate().size(), 2u * 3u * 12u);
    // Each corner's point and coordinates where the box has them.
    const OdUInt32Array& idx = tess.triangulatedIndex();
    // Three indexes for each corner, 108 in all. The second leads to the texture coordinates and
    // the third to the point; the first is not looked at here.
    ASSERT_EQ(idx.size(), 3u * 3u * 12u);
    // The map's own mapping (one picture a drawing unit): a corner's pair is
    // two of its point's coordinates, across the picture.
    double lowest = 1e300, highest = -1e300;
    for (OdUInt32 k = 0; k < idx.size(); k += 3)
    {
      // The indexes are offsets into the flat lists, not point numbers, so a point takes three
      // entries from its index on and a pair two. Checked before the reads below, which would
      // otherwise run past the end.
      ASSERT_LE(idx[k + 2] + 3u, tess.coordinates().size());
      ASSERT_LE(idx[k + 1] + 2u, tess.textureCoordinate().size());
      for (OdUInt32 c = 0; c < 2; ++c)
      {
        const double v = tess.textureCoordinate()[idx[k + 1] + c];
        bool ofThePoint = false;
        for (OdUInt32 axis = 0; axis < 3; ++axis)
          ofThePoint = ofThePoint || std::fabs(v - tess.coordinates()[idx[k + 2] + axis]) < 1e-6 * s;
        EXPECT_TRUE(ofThePoint) << v;
        if (c == 1)
        {
          lowest = std::min(lowest, v);
          highest = std::max(highest, v);
        }
      }
      for (int axis = 0; axis < 3; ++axis)
      {
        // Each coordinate must be one of the box's two limits on that axis: for box 1 in metres, 3
        // or 4 along x and 0 or 1 along y and z.
        const double c = tess.coordinates()[idx[k + 2] + OdUInt32(axis)];
        const double low = (axis == 0 ? 3.0 * double(i) : 0.0) * s;
        EXPECT_TRUE(std::fabs(c - low) < 1e-6 * s || std::fabs(c - low - s) < 1e-6 * s) << c;
      }
    }
    // The second coordinate spans one box edge over all faces. For boxes away from x = 0 a face
    // that took it from x, beside others that take it from y or z, would stretch the range: for
    // box 1 in metres from 0 to 4.
    EXPECT_NEAR(highest - lowest, s, 1e-6 * s) << "coordinates across the picture";
  }
  }
}
