// The water fountain: its defaults and class, its record through the filers
// and a saved drawing (the layouts of earlier writers, refused records), its
// drawing, transform, viewer command and asset transform, the elevation
// update, and the fountain in the viewer.
#include "OdDbXmlPropWaterFountain.h"
#include "kvnDbWaterFountain.h"
#include "kvnEngineReferences.h"
#include "kvnEngineTestSupport.h"

#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbMaterial.h"
#include "OdDbProxyObject.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiRecorder.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Puts the fountain's class into the runtime for one test and takes it out again, over the drawing
// and session of the base fixture. The helpers come in pairs: setFields feeds both setUpFountain
// and the default of expectFields, so a value changed there moves the input and the expectation
// together. The items in writeItems are spelled out separately and must be kept equal to setFields
// by hand.
class FountainTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    // rxInit throws when the class is already registered, so it is called only while desc() is
    // null.
    if (!kvnDbWaterFountain::desc())
      kvnDbWaterFountain::rxInit();
  }
  void TearDown() override
  {
    // The callback sits on the application object, not on the fixture, and may capture a test's
    // locals by reference, so it must not outlive the test that set it.
    app()->terrainElevation = nullptr;
    // The session goes before the class is unregistered and before the base fixture takes its own
    // part down.
    session.release();
    kvnDbWaterFountain::rxUninit();
    EngineSessionTest::TearDown();
  }

  // The fountain's fields, as one set them or as a new fountain has them.
  struct Fields
  {
    bool active;
    double lifetime, spawnRate, spreadWidth, spreadStartWidth, jetPower;
    // Packed with red in the lowest byte, then green, then blue: 0x00336699 is red 0x99, green
    // 0x66, blue 0x33.
    unsigned long waterColor;
    OdGeMatrix3d transform;
  };
  // Every field away from its default.
  static Fields setFields()
  {
    // A field that a filer dropped or swapped would come back as its default or as another field's
    // value, so each one here differs from defaultFields. The doubles are exact in binary and can
    // be compared without a tolerance. The matrix product turns first and moves second, which
    // leaves the origin at (10, 5, 2).
    return {true, 2.5, 120.0, 3.0, 0.75, 4.0, 0x00336699u,
            OdGeMatrix3d::translation(OdGeVector3d(10, 5, 2)) * OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis)};
  }
  // 16768220 is 0x00FFDCDC: blue 255, green 220, red 220. The viewer command shows the same colour
  // as 0.862745, 0.862745, 1, since 220 / 255 = 0.862745.
  static Fields defaultFields() { return {false, 1.0, 7500.0, 1.0, 0.5, 1.5, 16768220u, OdGeMatrix3d::kIdentity}; }

  // A fountain with every field away from its default.
  static kvnDbWaterFountainPtr setUpFountain()
  {
    const Fields set = setFields();
    kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
    f->setActive(set.active);
    f->setLifetime(set.lifetime);
    f->setSpawnRate(set.spawnRate);
    f->setSpreadWidth(set.spreadWidth);
    f->setSpreadStartWidth(set.spreadStartWidth);
    f->setJetPower(set.jetPower);
    f->setWaterColor(set.waterColor);
    f->setTransform(set.transform);
    return f;
  }
  // The scalars must match exactly; the matrix is compared within the library's default tolerance.
  static void expectFields(const kvnDbWaterFountain* f, const Fields& expected = setFields())
  {
    EXPECT_EQ(f->active(), expected.active);
    EXPECT_EQ(f->lifetime(), expected.lifetime);
    EXPECT_EQ(f->spawnRate(), expected.spawnRate);
    EXPECT_EQ(f->spreadWidth(), expected.spreadWidth);
    EXPECT_EQ(f->spreadStartWidth(), expected.spreadStartWidth);
    EXPECT_EQ(f->jetPower(), expected.jetPower);
    EXPECT_EQ(f->waterColor(), expected.waterColor);
    EXPECT_TRUE(f->transform().isEqualTo(expected.transform));
  }
  static void expectDefaults(const kvnDbWaterFountain* f) { expectFields(f, defaultFields()); }
  OdDbObjectId layer(const OdString& name)
  {
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    record->setName(name);
    return table->add(record);
  }
  OdDbObjectId material(const OdString& name)
  {
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    return dictionary->setAt(name, m);
  }
  // The fountain's own items as a writer of that version filed them.
  static void writeItems(OdDbDwgFiler* f, OdInt16 version, bool jets)
  {
    f->wrInt16(version);
    f->wrBool(true);
    f->wrDouble(2.5);
    f->wrDouble(120.0);
    f->wrDouble(3.0);
    f->wrInt32(0x00336699);
    const OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(10, 5, 2)) *
                           OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis);
    // Filed column by column: the column is the outer loop. The translation therefore comes as
    // items 13 to 15 of the sixteen (10, 5, 2), followed by the 1 of the bottom row. Swapping the
    // loops would file the transposed matrix.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        f->wrDouble(m[r][c]);
    if (jets)
    {
      // The jet power comes before the start width, the reverse of their order in Fields and in
      // the viewer command.
      f->wrDouble(4.0);
      f->wrDouble(0.75);
    }
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
};

} // namespace

TEST_F(FountainTest, ANewFountainHasItsDefaultsAndItsClassIsRegisteredAsFiled)
{
  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  expectDefaults(f);
  // The build version counts the elevation updates that found a height, so a new fountain has
  // none.
  EXPECT_EQ(f->buildVersion(), 0u);
  OdRxClass* c = kvnDbWaterFountain::desc();
  EXPECT_EQ(c->name(), OdString(OD_T("kvnDbWaterFountain")));
  EXPECT_EQ(c->dxfName(), OdString(OD_T("kvnDbWaterFountain")));
  EXPECT_EQ(c->appName(), OdString(OD_T("kvnDbWaterFountain")));
  EXPECT_EQ(c->proxyFlags(), 0xBFF);
  EXPECT_TRUE(c->isDerivedFrom(OdDbEntity::desc()));
  // The pseudo constructor makes the same inactive fountain.
  kvnDbWaterFountainPtr made = kvnDbWaterFountain::cast(c->create());
  ASSERT_FALSE(made.isNull());
  expectDefaults(made);
  // It stands for an engine asset and stands on the terrain.
  EXPECT_NE(dynamic_cast<kvnIUEAssetPlaceHolder*>(made.get()), nullptr);
  // Goes through the entity base first, so the interface has to be found from a plain entity
  // pointer, as code that walks a drawing's entities would hold it.
  EXPECT_NE(dynamic_cast<kvnIElevation*>(static_cast<OdDbEntity*>(made.get())), nullptr);
  // A second registration is refused; SetUp relies on this when it checks desc() first.
  EXPECT_THROW(kvnDbWaterFountain::rxInit(), OdError);
}

TEST_F(FountainTest, TheViewerCommandAndTheAssetFollowTheFields)
{
  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  // The order after the name is active, colour, lifetime, spawn rate, spread width, spread start
  // width, jet power. The text is matched in full, so a change in order, spacing or number format
  // breaks it.
  EXPECT_EQ(f->getCommand(), QStringLiteral("SetFountainParams False (R=0.862745,G=0.862745,B=1,A=5.0) 1 7500 1 0.5 1.5"));
  EXPECT_EQ(f->getAssetPath(), QStringLiteral("ConfigurableWaterFountain"));
  f->setActive(true);
  f->setWaterColor(255);
  f->setSpawnRate(1234567.0);
  f->setLifetime(0.125);
  // Numbers carry six significant digits, so 1234567 goes out as 1.23457e+06 while 0.125 is
  // unchanged. Colour 255 fills only the lowest byte, which is red.
  EXPECT_EQ(f->getCommand(), QStringLiteral("SetFountainParams True (R=1,G=0,B=0,A=5.0) 0.125 1.23457e+06 1 0.5 1.5"));
  // Values outside the palette's hints are kept and sent as they are.
  f->setJetPower(-3.0);
  EXPECT_EQ(f->jetPower(), -3.0);
  EXPECT_TRUE(f->getCommand().endsWith(QStringLiteral(" -3")));

  struct Case
  {
    OdGeMatrix3d transform;
    OdGePoint3d placed;
    const char* what;
  } cases[] = {
    {OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0)), OdGePoint3d(9, 5, 0), "unrotated"},
    {OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0)) * OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis),
     OdGePoint3d(10, 4, 0), "turned a quarter"},
    {OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0)) * OdGeMatrix3d::scaling(4.0), OdGePoint3d(9, 5, 0),
     "scaled: one drawing unit all the same"},
  };
  for (const Case& c : cases)
  {
    f->setTransform(c.transform);
    const OdGeMatrix3d asset = f->getAssetTransform();
    EXPECT_TRUE(asset.getCsOrigin().isEqualTo(c.placed)) << c.what;
    // Only the origin is shifted; the axis keeps its direction and its length, so the scale still
    // reaches the asset.
    EXPECT_TRUE(asset.getCsXAxis().isEqualTo(c.transform.getCsXAxis())) << c.what;
  }
}

TEST_F(FountainTest, MovingRotatingAndMirroringActOnThePlacement)
{
  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  f->setTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis);
  ASSERT_EQ(f->transformBy(turn), eOk);
  // The new transform is multiplied on the left and so acts in world space: the origin (1, 0, 0)
  // is swung to (0, 1, 0). Multiplied on the right, the turn would leave the origin where it was.
  EXPECT_TRUE(f->transform().isEqualTo(turn * OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))));
  EXPECT_TRUE(f->transform().getCsOrigin().isEqualTo(OdGePoint3d(0, 1, 0)));
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis));
  ASSERT_EQ(f->transformBy(mirror), eOk);
  // After the quarter turn the Y axis is (-1, 0, 0), and the mirror across the YZ plane flips it
  // to (1, 0, 0). The placement is left-handed from here on and is accepted as such.
  EXPECT_TRUE(f->transform().getCsYAxis().isEqualTo(OdGeVector3d(1, 0, 0)));
}

namespace {

// What one drawing of the fountain produced, sorted by primitive. jets and jetColors run in
// parallel, one colour for each arc at the same index. footprintColor is that of the last polygon,
// so a test checks the number of polygons before it relies on it.
struct Drawn
{
  std::vector<std::vector<OdGePoint3d>> polygons;
  std::vector<OdGiRecord> jets;
  std::vector<OdCmEntityColor> jetColors;
  OdCmEntityColor footprintColor;
};

// Plays the fountain into a recorder and sorts the records by kind. A primitive other than a
// polygon or an elliptical arc fails the test but does not stop it, so the remaining records are
// still collected.
Drawn draw(const kvnDbWaterFountain* f)
{
  OdGiRecorder recorder;
  recorder.record(f);
  const OdGiRecordedGeometry rec = recorder.takeRecording();
  Drawn d;
  for (const OdGiRecord& r : rec.records())
  {
    if (r.kind == OdGiRecord::kPolygon)
    {
      std::vector<OdGePoint3d> points;
      for (OdUInt32 i = 0; i < r.points.size(); ++i)
        points.push_back(r.points[i]);
      d.polygons.push_back(points);
      d.footprintColor = rec.traitsOf(r).trueColor;
    }
    else if (r.kind == OdGiRecord::kEllipArc)
    {
      d.jets.push_back(r);
      d.jetColors.push_back(rec.traitsOf(r).trueColor);
    }
    else
      ADD_FAILURE() << "a primitive of kind " << int(r.kind);
  }
  return d;
}

// The point of an elliptical arc at parameter t, which is the ellipse's parameter and not the
// angle seen from the centre. Both axes are vectors of full semi-axis length: t = 0 gives the
// centre plus the major axis, t = -pi/2 the centre minus the minor axis.
OdGePoint3d at(const OdGiRecord& r, double t)
{
  return r.center + r.majorAxis * std::cos(t) + r.minorAxis * std::sin(t);
}

} // namespace

TEST_F(FountainTest, TheFootprintAndTheJetsFollowTheClampedSpreadAndPower)
{
  struct Case
  {
    double jetPower, lifetime, spreadWidth;
    // c is jetPower * lifetime held within 0.01 and 1, l is spreadWidth held within 0.01 and 2.5.
    // The lifetime is 1 in these rows, so the product equals the jet power.
    double c, l;  // the jet height factor and the spread, clamped
    const char* what;
  } cases[] = {
    {1.5, 1.0, 1.0, 1.0, 1.0, "the defaults: the product above 1 gives 1"},
    {0.5, 1.0, 2.0, 0.5, 2.0, "within the clamps"},
    {0.001, 1.0, 1.0, 0.01, 1.0, "a product below 0.01 gives 0.01"},
    {1.0, 1.0, 10.0, 1.0, 2.5, "a wide spread: footprint 10, jets 2.5"},
    {1.0, 1.0, 0.0, 1.0, 0.01, "no spread: footprint 0, jets 0.01"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
    f->setColorIndex(3);
    // Read from the lowest byte up this is red 0x40, green 0x80, blue 0xFF. It colours the jets
    // only; the footprint keeps the entity's own colour 3.
    f->setWaterColor(0x00FF8040);
    f->setJetPower(c.jetPower);
    f->setLifetime(c.lifetime);
    f->setSpreadWidth(c.spreadWidth);
    f->setTransform(OdGeMatrix3d::translation(OdGeVector3d(5, 6, 1)));
    const Drawn d = draw(f);
    ASSERT_EQ(d.polygons.size(), 1u);
    // The footprint is a 16-sided polygon whose radius is the spread width itself, not the clamped
    // l. With a width of 0 it still has its 16 points, all on the origin.
    EXPECT_EQ(d.polygons[0].size(), 16u);
    for (const OdGePoint3d& p : d.polygons[0])
    {
      EXPECT_NEAR(p.distanceTo(OdGePoint3d(5, 6, 1)), c.spreadWidth, 1e-9);
      EXPECT_NEAR(p.z, 1.0, 1e-12);
    }
    EXPECT_EQ(d.footprintColor.colorIndex(), 3);
    ASSERT_EQ(d.jets.size(), 4u);
    // The jets are checked by position, so this order (+X, -X, +Y, -Y) is part of what the drawing
    // must keep.
    const OdGeVector3d directions[4] = {OdGeVector3d::kXAxis, -OdGeVector3d::kXAxis, OdGeVector3d::kYAxis,
                                        -OdGeVector3d::kYAxis};
    for (int i = 0; i < 4; ++i)
    {
      const OdGiRecord& jet = d.jets[size_t(i)];
      const OdGePoint3d origin(5, 6, 1);
      EXPECT_TRUE(at(jet, jet.startAngle).isEqualTo(origin)) << i;
      EXPECT_NEAR(jet.startAngle, -kPi / 2, 1e-12);
      EXPECT_NEAR(jet.endAngle, c.c * kPi / 2, 1e-12);
      // Each jet is an ellipse centred l/2 out from the origin, with a semi-axis of 1.5 * c upward
      // and one of l/2 outward. It leaves the origin at -pi/2 and peaks at 0. For c = 0.5 and l =
      // 2 the peak is 1 out and 0.75 up.
      EXPECT_TRUE(at(jet, 0).isEqualTo(origin + directions[i] * (c.l / 2) + OdGeVector3d(0, 0, 1.5 * c.c))) << i;
      const OdGePoint3d end = at(jet, jet.endAngle);
      // The arc stops at c * pi/2, so a weak jet ends in the air. For c = 0.5 and l = 2 that is
      // pi/4: 1 + sin(pi/4) = 1.707 out and 0.75 * cos(pi/4) = 0.530 up. With c = 1 it comes down
      // to the fountain's plane at distance l.
      const OdGePoint3d expected = origin + directions[i] * (c.l / 2 + c.l / 2 * std::sin(c.c * kPi / 2)) +
                                   OdGeVector3d(0, 0, 1.5 * c.c * std::cos(c.c * kPi / 2));
      EXPECT_TRUE(end.isEqualTo(expected, OdGeTol(1e-9))) << i;
      EXPECT_EQ(d.jetColors[size_t(i)].red(), 0x40);
      EXPECT_EQ(d.jetColors[size_t(i)].green(), 0x80);
      EXPECT_EQ(d.jetColors[size_t(i)].blue(), 0xFF);
    }
  }
  // A fountain turned about Z throws its jets along its own axes from its origin.
  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  f->setTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 0)) *
                  OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis));
  const Drawn d = draw(f);
  ASSERT_EQ(d.jets.size(), 4u);
  EXPECT_TRUE(at(d.jets[0], d.jets[0].startAngle).isEqualTo(OdGePoint3d(1, 1, 0)));
  // Jet 0 follows the fountain's own X axis, which the quarter turn lays on world Y. The default
  // spread of 1 and a factor of 1 land it one unit away, from (1, 1, 0) to (1, 2, 0).
  EXPECT_TRUE(at(d.jets[0], d.jets[0].endAngle).isEqualTo(OdGePoint3d(1, 2, 0), OdGeTol(1e-9)));
}

TEST_F(FountainTest, TheRecordRoundTripsWithTheCommonEntityDataThroughEveryFiler)
{
  const OdDbObjectId fountains = layer(OD_T("Fountains"));
  const OdDbObjectId water = material(OD_T("Water"));
  kvnDbWaterFountainPtr f = setUpFountain();
  append(f);
  f->setLayer(fountains);
  f->setMaterial(water);
  OdCmColor blue;
  blue.setRGB(0, 0, 200);
  f->setColor(blue);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, m_pDb);
    f->dwgOutFields(filer);
    filer->rewind();
    kvnDbWaterFountainPtr back = kvnDbWaterFountain::createObject();
    ASSERT_EQ(back->dwgInFields(filer), eOk);
    // The reader must take exactly what the writer filed; an item left over would mean that the
    // two sides disagree on the layout.
    EXPECT_TRUE(filer->atEnd());
    expectFields(back);
    EXPECT_EQ(back->layerId(), fountains);
    EXPECT_EQ(back->materialId(), water);
    EXPECT_EQ(back->color(), blue);
  }
  // The common data comes first, then the version word and the fountain's items.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  f->dwgOutFields(filer);
  filer->rewind();
  // The earlier layout leads with the version word, an Int16. A record of the present layout must
  // start with another kind of item, as that first item is what tells the two apart.
  EXPECT_NE(filer->nextKind(), int(OdDbTaggedFiler::kInt16));
}

// Where the fountain's class is not loaded, its record is read as a proxy
// entity: the common data it begins with (layer, colour) is the proxy's, the
// rest kept as it is; the proxy writes the same record back, which the class
// reads as the fountain it was.
TEST_F(FountainTest, AProxyOfTheFountainKeepsItsCommonDataAndGivesTheFountainBack)
{
  const OdDbObjectId fountains = layer(OD_T("Fountains"));
  kvnDbWaterFountainPtr f = setUpFountain();
  append(f);
  f->setLayer(fountains);
  f->setColorIndex(5);
  OdSmartPtr<OdDbTaggedFiler> record = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  f->dwgOutFields(record);
  record->rewind();
  OdDbObjectPtr made;
  // The result comes back as a plain object and is cast to an entity, because the layer and colour
  // checked below belong to the entity part.
  odDbNewProxy(true, made);
  OdDbEntityPtr proxy = OdDbEntity::cast(made);
  ASSERT_FALSE(proxy.isNull());
  ASSERT_EQ(proxy->dwgInFields(record), eOk);
  EXPECT_TRUE(record->atEnd());
  EXPECT_EQ(proxy->layerId(), fountains);
  EXPECT_EQ(proxy->colorIndex(), 5);
  OdSmartPtr<OdDbTaggedFiler> again = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  proxy->dwgOutFields(again);
  // Compared byte for byte, tags included: the proxy cannot interpret the fountain's items, so it
  // has to hand them back exactly as read.
  ASSERT_EQ(std::vector<OdUInt8>(again->data(), again->data() + again->length()),
            std::vector<OdUInt8>(record->data(), record->data() + record->length()));
  again->rewind();
  kvnDbWaterFountainPtr back = kvnDbWaterFountain::createObject();
  ASSERT_EQ(back->dwgInFields(again), eOk);
  expectFields(back);
  EXPECT_EQ(back->layerId(), fountains);
}

TEST_F(FountainTest, ASavedDrawingGivesTheFountainBackWithItsLayerAndColour)
{
  const OdDbObjectId fountains = layer(OD_T("Fountains"));
  kvnDbWaterFountainPtr f = setUpFountain();
  const OdDbObjectId id = append(f);
  f->setLayer(fountains);
  f->setColorIndex(5);
  // The fountain is let go before the drawing is written; from here on only its id is used.
  f.release();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("garden.dwg"));
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT);
  OdDbDatabasePtr again = m_pDb->appServices()->readFile(OdString::fromQString(path));
  ASSERT_FALSE(again.isNull());
  // An object id is valid only within its own database. The handle is what the file keeps, so the
  // fountain is looked up by it in the drawing read back.
  OdDbObjectId readId = again->getOdDbObjectId(id.getHandle());
  kvnDbWaterFountainPtr back = kvnDbWaterFountain::cast(readId.safeOpenObject().get());
  ASSERT_FALSE(back.isNull());
  expectFields(back);
  // Compared by name, since the layer's id in the reread drawing is not the one made above.
  EXPECT_EQ(back->layer(), OdString(OD_T("Fountains")));
  EXPECT_EQ(back->colorIndex(), 5);
  EXPECT_EQ(back->buildVersion(), 0u);
}

TEST_F(FountainTest, RecordsOfTheEarlierWritersReadWithTheDefaultsOfWhatTheyLack)
{
  const OdDbObjectId fountains = layer(OD_T("Fountains"));
  struct Case
  {
    OdInt16 version;
    bool items, jets;
    // Records with items but no jets get 1.0 and 0.25, the values of the old layout, and not the
    // 1.5 and 0.5 of a new fountain. Where the version word stands alone there is nothing to keep,
    // and the new fountain's defaults apply whatever the version.
    double jetPower, spreadStartWidth;
    const char* what;
  } cases[] = {
    {2, true, true, 4.0, 0.75, "the fountain's items alone"},
    {1, true, false, 1.0, 0.25, "version 1: the jets of the old layout"},
    {0, true, false, 1.0, 0.25, "version 0"},
    {2, false, false, 1.5, 0.5, "the version word alone"},
    {1, false, false, 1.5, 0.5, "an old version word alone"},
    {2, true, true, 4.0, 0.75, "version 2 with the common data after its items"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    if (c.items)
      writeItems(filer, c.version, c.jets);
    else
      filer->wrInt16(c.version);
    // The common data of the earlier layout: another fountain's, on layer 0.
    const bool common = QByteArray(c.what).contains("common data");
    if (common)
    {
      kvnDbWaterFountainPtr other = setUpFountain();
      append(other);
      other->setColorIndex(3);
      // The qualified call bypasses the fountain's own override and files only the common entity
      // part, which lands behind the items already written.
      other->OdDbEntity::dwgOutFields(filer);
    }
    filer->rewind();
    kvnDbWaterFountainPtr back = kvnDbWaterFountain::createObject();
    append(back);
    // Put on a layer of its own beforehand, so that a reader resetting the common data when the
    // record has none would be noticed.
    back->setLayer(fountains);
    ASSERT_EQ(back->dwgInFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    if (c.items)
    {
      EXPECT_TRUE(back->active());
      EXPECT_EQ(back->spreadWidth(), 3.0);
      EXPECT_EQ(back->waterColor(), 0x00336699u);
    }
    else
      EXPECT_FALSE(back->active());
    EXPECT_EQ(back->jetPower(), c.jetPower);
    EXPECT_EQ(back->spreadStartWidth(), c.spreadStartWidth);
    if (common)
      EXPECT_EQ(back->colorIndex(), 3) << "the common data read after the items";
    else
      EXPECT_EQ(back->layerId(), fountains) << "the common data is left as it was";
    // Written again it is a record of this writer: the common data first.
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    back->dwgOutFields(out);
    out->rewind();
    EXPECT_NE(out->nextKind(), int(OdDbTaggedFiler::kInt16));
    kvnDbWaterFountainPtr rewritten = kvnDbWaterFountain::createObject();
    ASSERT_EQ(rewritten->dwgInFields(out), eOk);
    // A value filled in for an old record is written out like any other: a version 1 fountain
    // keeps its jet power of 1.0 and does not turn to 1.5 on the next read.
    EXPECT_EQ(rewritten->jetPower(), c.jetPower);
  }
}

TEST_F(FountainTest, NewerVersionsAndRecordsCutShortAreRefusedAndNothingIsTakenOver)
{
  kvnDbWaterFountainPtr whole = setUpFountain();
  append(whole);
  whole->setColorIndex(3);
  OdSmartPtr<OdDbTaggedFiler> full = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  whole->dwgOutFields(full);
  const OdUInt64 length = full->length();
  // Each item is one tag byte plus its value: version 3, flag 2, three doubles 27, colour 5,
  // matrix 144, two jet items 18, in total 199 bytes. A new item in the fountain's record has to
  // be added here, or the version word is sought in the wrong place.
  const OdUInt64 items = 1 + 2 + (1 + 1) + 3 * 9 + 5 + 16 * 9 + 2 * 9;  // tag and value of each item
  // Both lengths are unsigned, so the subtraction below would wrap if the record were shorter than
  // its items.
  ASSERT_GT(length, items);
  // The version word follows the common data.
  const OdUInt64 word = length - items;

  struct Case
  {
    OdInt16 version;
    OdUInt64 cut;  // bytes of the whole record kept (0: the whole record)
    bool throws;
    OdResult result;
    const char* what;
  } cases[] = {
    {4, 0, false, eInvalidFileVersion, "a newer writer's record"},
    {OdInt16(0x7FFF), 0, false, eInvalidFileVersion, "the largest version word"},
    {-1, 0, false, eInvalidDrawing, "a negative version word"},
    {2, 0, false, eInvalidDrawing, "an earlier version word behind the common data"},
    {3, word + 40, true, eOk, "cut inside the items"},
    {3, length - 1, true, eOk, "cut in the last item"},
    {3, word - 3, true, eOk, "cut inside the common data"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<OdUInt8> bytes(full->data(), full->data() + length);
    // The byte at word is the item's tag; the value follows it, low byte first. The patch is made
    // before the cut, since a record cut to word - 3 no longer has these bytes.
    bytes[size_t(word) + 1] = OdUInt8(c.version & 0xFF);
    bytes[size_t(word) + 2] = OdUInt8((c.version >> 8) & 0xFF);
    if (c.cut)
      bytes.resize(size_t(c.cut));
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    filer->setData(bytes.data(), bytes.size());
    kvnDbWaterFountainPtr target = kvnDbWaterFountain::createObject();
    append(target);
    const OdDbObjectId layerBefore = target->layerId();
    const OdUInt16 colorBefore = target->colorIndex();
    if (c.throws)
      EXPECT_THROW(target->dwgInFields(filer), OdError);
    else
      EXPECT_EQ(target->dwgInFields(filer), c.result);
    // With only the last byte missing, nearly the whole record has been read by the time it fails,
    // and the fountain must still show its defaults. The fields may thus be set only after the
    // last item has arrived.
    expectDefaults(target);
    EXPECT_EQ(target->layerId(), layerBefore);
    EXPECT_EQ(target->colorIndex(), colorBefore) << "the common data read is put back";
  }
  // A record leading with a version word of the later layout was written by no writer.
  OdSmartPtr<OdDbTaggedFiler> mixed = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // The items are complete and well formed; only the pairing of version 3 with a leading version
  // word is wrong.
  writeItems(mixed, 3, true);
  mixed->rewind();
  kvnDbWaterFountainPtr target = kvnDbWaterFountain::createObject();
  EXPECT_EQ(target->dwgInFields(mixed), eInvalidDrawing);
  expectDefaults(target);
}

TEST_F(FountainTest, TheElevationUpdateMovesTheFountainUpOnlyWhenATerrainHeightIsFound)
{
  kvnDbWaterFountainPtr loose = kvnDbWaterFountain::createObject();
  int asked = 0;
  app()->terrainElevation = [&](OdDbDatabase* pDb, const OdGePoint2d& p, double& z) {
    ++asked;
    EXPECT_EQ(pDb, m_pDb.get());
    // The height is asked for at the fountain's origin in plan, here (3, 4) from the placement set
    // below.
    EXPECT_EQ(p, OdGePoint2d(3, 4));
    z = 2.5;
    return true;
  };
  // The counters belong to the application and keep running, so the checks below use the
  // difference from these starting values.
  const int suspended = app()->renderSuspensions(), resumed = app()->renderResumptions();
  loose->updateElevation();
  EXPECT_EQ(asked, 0) << "no drawing: nothing asked";
  EXPECT_EQ(app()->renderSuspensions(), suspended);

  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  append(f);
  const OdGeMatrix3d placed = OdGeMatrix3d::translation(OdGeVector3d(3, 4, -1)) *
                              OdGeMatrix3d::rotation(0.3, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(2.0);
  f->setTransform(placed);
  f->updateElevation();
  EXPECT_EQ(asked, 1);
  // The terrain is at 2.5 and the origin at -1, so the fountain rises by 3.5. The move is
  // multiplied on the left, in world units: on the right, the scale of 2 would make it 7.
  EXPECT_TRUE(f->transform().isEqualTo(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 3.5)) * placed));
  EXPECT_EQ(f->buildVersion(), 1u);
  f->updateElevation();
  // The second update finds the origin at 2.5 already and moves it by 0, yet the count goes up
  // because a height was found.
  EXPECT_EQ(f->buildVersion(), 2u) << "counted also when the height stays";
  EXPECT_NEAR(f->transform().getCsOrigin().z, 2.5, 1e-12);
  EXPECT_EQ(app()->renderSuspensions() - suspended, 2);
  EXPECT_EQ(app()->renderResumptions() - resumed, 2);

  // No height: nothing changes, the sessions still rest and resume.
  app()->terrainElevation = [](OdDbDatabase*, const OdGePoint2d&, double&) { return false; };
  const OdGeMatrix3d before = f->transform();
  f->updateElevation();
  EXPECT_TRUE(f->transform().isEqualTo(before));
  EXPECT_EQ(f->buildVersion(), 2u);
  EXPECT_EQ(app()->renderSuspensions() - suspended, 3);
  EXPECT_EQ(app()->renderResumptions() - resumed, 3);

  // A failing lookup still resumes the sessions.
  app()->terrainElevation = [](OdDbDatabase*, const OdGePoint2d&, double&) -> bool { throw OdError(eInvalidInput); };
  // The error reaches the caller, but the resumption has to happen on the way out; otherwise the
  // count of suspensions would stay one ahead.
  EXPECT_THROW(f->updateElevation(), OdError);
  EXPECT_EQ(app()->renderSuspensions() - suspended, 4);
  EXPECT_EQ(app()->renderResumptions() - resumed, 4);
  EXPECT_EQ(f->buildVersion(), 2u);
}

TEST_F(FountainTest, TheViewerPlacesTheFountainAssetWithItsParameterCommand)
{
  append(box(1, 1, 1));
  kvnDbWaterFountainPtr f = kvnDbWaterFountain::createObject();
  const OdDbObjectId id = append(f);
  f->setActive(true);
  f->setTransform(OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0)));
  // The session and the property source reach the fountain through its id from here on.
  f.release();
  // Lives on the test's stack while the application holds its address, so it has to be
  // unregistered before the test returns.
  OdStaticRxObject<kvnTestEngineModule> module;
  app()->registerService(QStringLiteral("kvn.IUnrealRender"), &module);
  shownSession();
  const QString space = engineReference(m_pDb->getModelSpaceId());
  // Exactly one instance is expected, placed under model space and carrying the name that
  // getAssetPath returns.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance ") + engineReference(id)),
            QStringList{QStringLiteral("addInstance %1|%2||ConfigurableWaterFountain|").arg(engineReference(id), space)});
  EXPECT_TRUE(link()->calls.contains(
    QStringLiteral("command CallOnActor %1 SetFountainParams True (R=0.862745,G=0.862745,B=1,A=5.0) 1 7500 1 0.5 1.5")
      .arg(engineReference(id))));
  // A palette edit sends the fountain again with its new parameters.
  QWidget widget;
  session->m_widget = &widget;
  // Nothing below asks the session to send anything: with the reactor attached, the change to the
  // drawing alone has to bring out the new command.
  session->attachReactor();
  // Drops the calls of the first showing, so what is left comes from the edit.
  link()->calls.clear();
  OdSmartPtr<OdDbXmlPropWaterFountain> source = OdRxObjectImpl<OdDbXmlPropWaterFountain>::createObject();
  source->setObjectStub(id);
  OdPropSource::Action_t action = 0;
  // The palette hands the value over as text. Only the last number of the command changes, from
  // 1.5 to 3.
  EXPECT_TRUE(source->setPropertyValue(OD_T("FountainProperties/JetPower"), OD_T("3"), action));
  EXPECT_TRUE(link()->calls.contains(
    QStringLiteral("command CallOnActor %1 SetFountainParams True (R=0.862745,G=0.862745,B=1,A=5.0) 1 7500 1 0.5 3")
      .arg(engineReference(id))))
    << link()->calls.join('\n').toStdString();
  session->detachReactor();
  // Released here and not left to TearDown, which runs only after the widget and the module, both
  // locals of this test, are gone.
  session.release();
  app()->unregisterService(QStringLiteral("kvn.IUnrealRender"), &module);
}
