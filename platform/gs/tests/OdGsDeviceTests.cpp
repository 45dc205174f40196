// Devices: a vectorizing device whose simplifier receives the triangles of a
// shell; the bitmap device rendering one entity of each drawing class where
// its geometry is, in colour; its properties and layout helpers.
#include "OdGsTestFixture.h"
#include "OdGsSimplifierView.h"

#include "OdDb2dPolyline.h"
#include "OdDb3dSolid.h"
#include "OdDbDimension.h"
#include "OdDbMLeader.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdDbSection.h"
#include "OdDbSubDMesh.h"
#include "OdDbTable.h"
#include "OdDbViewport.h"
#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbHatch.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsBitmapDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdGsModelImpl.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"
#include "OdRxVariantValue.h"
#include "OdStreamBuf.h"

#include <QDir>
#include <QImage>

#include "kvnImageChecks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
const double kPi = 3.14159265358979323846;

// Counts what reaches the outputs.
class CountingSimplifier : public OdGiGeometrySimplifier
{
public:
  int triangles = 0;
  int polylines = 0;
  std::vector<OdGePoint3d> corners;
  // The indices point into the simplifier's current vertex list, so the points are copied here.
  // corners is a flat list: corners[3 * t] to corners[3 * t + 2] belong to triangle t.
  void triangleOut(const OdInt32* indices, const OdGeVector3d*) override
  {
    ++triangles;
    for (int k = 0; k < 3; ++k)
      corners.push_back(vertexDataList()[indices[k]]);
  }
  // Overriding one polylineOut hides the base's other overloads of that name; the using line below
  // brings them back.
  void polylineOut(OdInt32, const OdGePoint3d*) override { ++polylines; }
  using OdGiGeometrySimplifier::polylineOut;
};

// Notes each drawable that reaches draw and passes it on to the base, so noting it does not stop
// its geometry. A test sets kind to choose what drawables are told about the view.
class CaptureView : public OdGsBaseVectorizeViewDef
{
public:
  std::vector<const OdGiDrawable*> drawn;
  OdGiViewKind kind = OdGiViewKind::kNone;
  OdGiViewKind viewKind() const override { return kind; }
  void draw(const OdGiDrawable* pDrawable) override
  {
    drawn.push_back(pDrawable);
    OdGsBaseVectorizeViewDef::draw(pDrawable);
  }
};

// A device whose views output into its one simplifier.
template <class Simplifier>
class SimplifierDevice : public OdGsBaseVectorizeDevice
{
public:
  // Shared by the device's views. It adds up what it receives and is not emptied here between
  // updates, so a test that updates more than once clears the list it is about to compare.
  Simplifier simplifier;
  OdGsViewPtr createView(const OdGsClientViewInfo* pInfo = nullptr, bool bLayers = false) override
  {
    OdGsViewPtr pView = createSimplifierView<CaptureView>(this, pInfo, bLayers, simplifier);
    // In a shaded mode faces arrive as filled triangles; in 2D the bitmap tests below see their
    // edges only.
    pView->setMode(OdGsView::kGouraudShaded);
    return pView;
  }
};
using CaptureDevice = SimplifierDevice<CountingSimplifier>;

// A unit square as a shell of one face, and a line.
class SquareShell : public OdGiDrawableImpl<>
{
public:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    // The face list holds a corner count followed by that many indices, and its length counts all
    // of these numbers: one quad takes 5. The polyline reuses the first two points, giving the
    // line from (0, 0) to (1, 0).
    const OdGePoint3d pts[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
    const OdInt32 faces[5] = {4, 0, 1, 2, 3};
    pWd->geometry().shell(4, pts, 5, faces);
    pWd->geometry().polyline(2, pts);
    return true;
  }
};

// Notes the kind of view it is drawn for.
class KindProbe : public OdGiDrawableImpl<>
{
public:
  mutable std::vector<OdGiViewKind> seen;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    seen.push_back(pWd->viewKind());
    return true;
  }
};

// Takes the expected colour from the palette for a white background, the one makeDevice hands to
// the device, so both sides use one table. The channels are moved one by one because ODCOLORREF
// keeps red in its lowest byte and QRgb keeps blue there.
QRgb paletteRgb(int index)
{
  const ODCOLORREF c = odcmAcadPalette(ODRGB(255, 255, 255))[index];
  return qRgb(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c));
}

using kvn::testing::colorNear;

// Writes the picture only when KVN_KEEP_IMAGES is set. A value that names an existing folder is
// used as the folder; another value, such as 1, sends the picture to the temporary folder. The
// result of save is not looked at, so a folder that cannot be written does not fail a test.
void keepImage(const QImage& image, const QString& name)
{
  const QByteArray dir = qgetenv("KVN_KEEP_IMAGES");
  if (dir.isEmpty())
    return;
  const QString folder = QDir(QString::fromLocal8Bit(dir)).exists() ? QString::fromLocal8Bit(dir) : QDir::tempPath();
  image.save(QDir(folder).filePath(name));
}
}

TEST_F(GsDbTest, VectorizingViewSendsShellTrianglesToItsSimplifier)
{
  OdSmartPtr<CaptureDevice> pDevice = OdRxObjectImpl<CaptureDevice>::createObject();
  OdGsViewPtr pView = pDevice->createView();
  pDevice->addView(pView);
  OdSmartPtr<SquareShell> pShell = OdRxObjectImpl<SquareShell>::createObject();
  pView->add(pShell, nullptr);
  pDevice->update();
  // A face of four corners splits into 4 - 2 = 2 triangles. The polyline count is a lower bound
  // because edges of the shell may arrive as polylines too.
  EXPECT_EQ(pDevice->simplifier.triangles, 2);
  EXPECT_GE(pDevice->simplifier.polylines, 1);

  // In output coordinates: eye coordinates unless the view says otherwise.
  CaptureView* pCapture = static_cast<CaptureView*>(pView.get());
  // The camera looks straight down at (10, 0), so a corner at world x 0 has eye x 0 - 10 = -10.
  pView->setView(OdGePoint3d(10, 0, 1), OdGePoint3d(10, 0, 0), OdGeVector3d::kYAxis, 10, 10);
  pDevice->simplifier.corners.clear();
  pDevice->update();
  ASSERT_FALSE(pDevice->simplifier.corners.empty());
  EXPECT_NEAR(pDevice->simplifier.corners[0].x, -10.0, 1e-9);
  // The output transform is taken from the camera set above and undoes it, so the corners come out
  // in world coordinates and the same x returns to 0.
  pCapture->setEyeToOutputTransform(pCapture->viewport().getEyeToWorldTransform());
  pDevice->simplifier.corners.clear();
  pDevice->update();
  ASSERT_FALSE(pDevice->simplifier.corners.empty());
  EXPECT_NEAR(pDevice->simplifier.corners[0].x, 0.0, 1e-9);
}

namespace
{
// Notes the traits each primitive comes with and every triangle's corners.
class TraceSimplifier : public OdGiGeometrySimplifier
{
public:
  std::vector<OdUInt16> colors;
  std::vector<OdGePoint3d> corners;
  std::vector<OdGeVector3d> normals;
  // Each triangle adds one entry to normals, its face normal or a zero vector where none comes,
  // and a second one, the vertex normal of its first corner, when the shell has vertex normals.
  // The mixed list works because two runs are compared entry by entry.
  void triangleOut(const OdInt32* indices, const OdGeVector3d* pNormal) override
  {
    for (int k = 0; k < 3; ++k)
      corners.push_back(vertexDataList()[indices[k]]);
    normals.push_back(pNormal ? *pNormal : OdGeVector3d());
    if (const OdGiVertexData* pData = vertexData())
      if (pData->normals())
        normals.push_back(pData->normals()[indices[0]]);
  }

protected:
  // Called with the traits of a record rather than of a triangle, so a shell of three triangles
  // adds one colour.
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override
  {
    colors.push_back(traits.colorIndex());
  }
};

using TraceDevice = SimplifierDevice<TraceSimplifier>;

// Shells in three colours: a quad and a triangle under a model transform,
// one with vertex normals, and (when damaged) one that names a missing vertex.
class ColouredShells : public OdGiDrawableImpl<>
{
public:
  bool damaged = false;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    // Point 1 is lifted to z 0.5 while points 0, 2 and 3 stay at 0, so the quad is not flat and
    // the diagonal that splits it shows in the output. The face list reads 4 0 1 2 3, then 3 1 4
    // 2: nine numbers.
    const OdGePoint3d pts[5] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0.5), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0),
                                OdGePoint3d(2, 0, 1)};
    const OdInt32 faces[9] = {4, 0, 1, 2, 3, 3, 1, 4, 2};
    pWd->subEntityTraits().setColor(3);
    pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)) *
                                       OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3).normal()));
    pWd->geometry().shell(5, pts, 9, faces);
    pWd->geometry().popModelTransform();
    // The first normal has length 2 and the last points along x, so a way that normalises or swaps
    // normals differs from one that passes them on.
    const OdGeVector3d normals[5] = {OdGeVector3d(0, 0, 2), OdGeVector3d::kZAxis, OdGeVector3d::kZAxis,
                                     OdGeVector3d::kZAxis, OdGeVector3d::kXAxis};
    OdGiVertexData vertexData;
    vertexData.setNormals(normals);
    pWd->subEntityTraits().setColor(4);
    pWd->geometry().shell(5, pts, 9, faces, nullptr, nullptr, &vertexData);
    if (damaged)
    {
      // Index 7 is past the five points (0 to 4). The bad shell comes last, so the two sound ones
      // have already been sent when it is refused.
      const OdInt32 bad[4] = {3, 0, 1, 7};
      pWd->subEntityTraits().setColor(5);
      pWd->geometry().shell(5, pts, 4, bad);
    }
    return true;
  }
};
} // namespace

TEST_F(GsDbTest, ShellsFromTheDrawGiveWhatTheirRecordingGives)
{
  struct Run
  {
    std::vector<OdUInt16> colors;
    std::vector<OdGePoint3d> corners;
    std::vector<OdGeVector3d> normals;
    bool refused = false;
  };
  // Draws the shells once on a device of its own and returns copies, since the device and its
  // simplifier end with the call. The choice of way is made before the view is created.
  auto run = [](bool fromDraw, bool damaged) {
    OdSmartPtr<TraceDevice> pDevice = OdRxObjectImpl<TraceDevice>::createObject();
    pDevice->simplifier.setShellsFromDraw(fromDraw);
    OdGsViewPtr pView = pDevice->createView();
    pDevice->addView(pView);
    OdSmartPtr<ColouredShells> pShells = OdRxObjectImpl<ColouredShells>::createObject();
    pShells->damaged = damaged;
    pView->add(pShells, nullptr);
    Run result;
    try
    {
      pDevice->update();
    }
    catch (const OdError& e)
    {
      // Only eInvalidIndex counts as the refusal the test wants. The lists are copied after the
      // catch, so what came out before the error is compared too.
      result.refused = e.code() == eInvalidIndex;
    }
    result.colors = pDevice->simplifier.colors;
    result.corners = pDevice->simplifier.corners;
    result.normals = pDevice->simplifier.normals;
    return result;
  };
  for (bool damaged : {false, true})
  {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    const Run recorded = run(false, damaged), direct = run(true, damaged);
    EXPECT_EQ(recorded.refused, damaged);
    EXPECT_EQ(direct.refused, damaged);
    if (!damaged)
    {
      EXPECT_EQ(direct.colors, (std::vector<OdUInt16>{3, 4}));
      // Each shell gives two triangles for its quad and one for its triangle, so 2 shells x 3
      // triangles x 3 corners = 18.
      EXPECT_EQ(direct.corners.size(), 18u);
    }
    EXPECT_EQ(direct.colors, recorded.colors);
    ASSERT_EQ(direct.corners.size(), recorded.corners.size());
    for (size_t i = 0; i < direct.corners.size(); ++i)
    {
      // Compared without a tolerance: both ways have to arrive at equal doubles, not just come
      // close.
      EXPECT_EQ(direct.corners[i].x, recorded.corners[i].x);
      EXPECT_EQ(direct.corners[i].y, recorded.corners[i].y);
      EXPECT_EQ(direct.corners[i].z, recorded.corners[i].z);
    }
    ASSERT_EQ(direct.normals.size(), recorded.normals.size());
    for (size_t i = 0; i < direct.normals.size(); ++i)
      EXPECT_TRUE(direct.normals[i] == recorded.normals[i]) << i;
  }
}

TEST_F(GsDbTest, VectorizingViewTellsDrawablesItsViewKind)
{
  // Drawn by the view itself, as a device that collects geometry draws.
  OdSmartPtr<CaptureDevice> pDevice = OdRxObjectImpl<CaptureDevice>::createObject();
  OdGsViewPtr pView = pDevice->createView();
  pDevice->addView(pView);
  CaptureView* pCapture = static_cast<CaptureView*>(pView.get());
  OdSmartPtr<KindProbe> pProbe = OdRxObjectImpl<KindProbe>::createObject();
  for (OdGiViewKind kind : {OdGiViewKind::kNone, OdGiViewKind::kMainDocumentView})
  {
    pCapture->kind = kind;
    pProbe->seen.clear();
    // draw is called directly, so the test itself opens and closes the vectorization round it.
    pCapture->beginViewVectorization();
    pCapture->draw(pProbe.get());
    pCapture->endViewVectorization();
    ASSERT_EQ(pProbe->seen.size(), 1u);
    EXPECT_EQ(pProbe->seen[0], kind);
  }
}

// Through the layout helper: model space's entities come through draw one by one.
TEST_F(GsDbTest, LayoutViewsDrawModelSpaceEntityByEntity)
{
  OdDbObjectId ids[2];
  for (int i = 0; i < 2; ++i)
  {
    // A solid takes its corners in a zigzag: 0 and 1 are one side, 2 and 3 the opposite side in
    // the same direction. Going round the outline instead would give a bow tie.
    OdDbSolidPtr p = OdDbSolid::createObject();
    p->setPointAt(0, OdGePoint3d(i * 10, 0, 0));
    p->setPointAt(1, OdGePoint3d(i * 10 + 5, 0, 0));
    p->setPointAt(2, OdGePoint3d(i * 10, 5, 0));
    p->setPointAt(3, OdGePoint3d(i * 10 + 5, 5, 0));
    ids[i] = append(p);
  }
  OdSmartPtr<CaptureDevice> pDevice = OdRxObjectImpl<CaptureDevice>::createObject();
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  pContext->setDatabase(m_pDb);
  OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupLayoutViews(m_pDb->currentLayoutId(), pDevice, pContext);
  ASSERT_FALSE(pHelper.isNull());
  CaptureView* pView = dynamic_cast<CaptureView*>(pHelper->activeView());
  ASSERT_TRUE(pView != nullptr);
  EXPECT_EQ(pHelper->numViews(), 1);
  pHelper->update();
  std::vector<OdDbStub*> drawnIds;
  // draw may also receive drawables that are no entity, such as the block that holds them, so the
  // cast picks out the entities; their order must be that in which they were appended.
  for (const OdGiDrawable* p : pView->drawn)
    if (const OdDbEntity* pEnt = dynamic_cast<const OdDbEntity*>(p))
      drawnIds.push_back(pEnt->objectId().stub());
  EXPECT_EQ(drawnIds, (std::vector<OdDbStub*>{ids[0], ids[1]}));
  EXPECT_EQ(pDevice->simplifier.triangles, 4);
}

class GsBitmapTest : public GsDbTest
{
protected:
  OdDbObjectId colored(OdDbEntity* pEnt, int color, OdDbObjectId block = OdDbObjectId())
  {
    pEnt->setColorIndex(OdUInt16(color));
    return append(pEnt, block);
  }

  // A bitmap device from the module, with white background and palette,
  // 400 x 400 pixels over 100 x 100 units (4 pixels a unit).
  OdGsDevicePtr makeDevice(OdGiContextForDbDatabasePtr& pContext, OdGsLayoutHelperPtr& pHelper)
  {
    // Returns a null device when the module gives none and leaves the caller's context and helper
    // as they were, so callers assert on the device before they use the other two.
    OdRxObjectPtr pObj = m_runtime->services().gsBitmapDevice();
    OdGsDevicePtr pDevice = OdGsDevice::cast(pObj);
    if (pDevice.isNull())
      return pDevice;
    pContext = OdGiContextForDbDatabase::createObject();
    pContext->setDatabase(m_pDb);
    pContext->setPaletteBackground(ODRGB(255, 255, 255));
    pDevice->setBackgroundColor(ODRGB(255, 255, 255));
    pDevice->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
    pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, pContext);
    pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, 400), OdGsDCPoint(400, 0)));
    // This replaces the camera the helper set up, so the pixel places do not depend on the
    // drawing's own view.
    pHelper->activeView()->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    return pDevice;
  }
  // From units to pixels: px(10) is 40, and py(10) is 400 - 40 = 360, as image rows count from the
  // top. Two edges fall just outside the image: px(100) and py(0) are 400, while the last pixel is
  // 399.
  static int px(double x) { return int(x * 4); }
  static int py(double y) { return int(400 - y * 4); }

  // An entity drawn in a colour, with the points that each have a pixel of
  // that colour near them in the image.
  struct Expect
  {
    const char* name;
    int color;
    std::vector<OdGePoint2d> at;
  };
  // Colours and appends the entity and notes where it must show. An empty list of points means its
  // place is checked in another way, as for the texts, whose strokes depend on the font.
  void add(const char* name, OdDbEntity* pEnt, int color, std::vector<OdGePoint2d> at)
  {
    colored(pEnt, color);
    expects.push_back({name, color, at});
  }
  void expectEachShows(const QImage& image) const
  {
    for (const Expect& e : expects)
    {
      SCOPED_TRACE(e.name);
      for (const OdGePoint2d& p : e.at)
        EXPECT_TRUE(colorNear(image, px(p.x), py(p.y), paletteRgb(e.color))) << "at " << p.x << ", " << p.y;
    }
  }
  // The pixels of the colour in the box from (x0, y0) to (x1, y1) in units.
  static int countIn(const QImage& image, int color, double x0, double y0, double x1, double y1)
  {
    // The upper edge y1 gives the smaller row, so the loop runs from py(y1) to py(y0), both ends
    // counted and cut to the image. The box (0, 0) to (20, 45) covers rows 220 to 399 and columns
    // 0 to 80. The colour must match exactly, so blended pixels at an edge do not count; alpha is
    // masked off.
    int n = 0;
    for (int y = std::max(0, py(y1)); y <= std::min(399, py(y0)); ++y)
      for (int x = std::max(0, px(x0)); x <= std::min(399, px(x1)); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (paletteRgb(color) & 0xFFFFFF))
          ++n;
    return n;
  }

  // A new block of that name holding one ByBlock line from the origin along x.
  OdDbObjectId byBlockLineBlock(const OdChar* name, double length)
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    const OdDbObjectId blockId = pTable->add(pBlock);
    pBlock.release();
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(0, 0, 0));
    pLine->setEndPoint(OdGePoint3d(length, 0, 0));
    OdCmColor byBlock;
    byBlock.setColorMethod(OdCmEntityColor::kByBlock);
    pLine->setColor(byBlock);
    append(pLine, blockId);
    return blockId;
  }

  // A polyline of that class with a vertex at each point.
  template <class Polyline, class Vertex>
  static OdSmartPtr<Polyline> polylineThrough(std::initializer_list<OdGePoint3d> points)
  {
    OdSmartPtr<Polyline> p = Polyline::createObject();
    for (const OdGePoint3d& pt : points)
    {
      OdSmartPtr<Vertex> v = Vertex::createObject();
      v->setPosition(pt);
      p->appendVertex(v);
    }
    return p;
  }

  std::vector<Expect> expects;
};

// Each entity has a colour that no other one here uses, so a pixel of that colour tells which
// entity drew it. All of them are appended first and then checked on one picture from a single
// update.
TEST_F(GsBitmapTest, EachEntityShowsWhereItsGeometryIs)
{
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(2, 2, 0));
    p->setEndPoint(OdGePoint3d(18, 2, 0));
    add("line", p, 1, {OdGePoint2d(10, 2)});
  }
  {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setCenter(OdGePoint3d(30, 10, 0));
    p->setRadius(6);
    add("circle", p, 2, {OdGePoint2d(36, 10), OdGePoint2d(30, 4)});
  }
  {
    OdDbArcPtr p = OdDbArc::createObject();
    p->setCenter(OdGePoint3d(50, 10, 0));
    p->setRadius(6);
    p->setStartAngle(0);
    p->setEndAngle(kPi);
    add("arc", p, 3, {OdGePoint2d(50, 16)});
  }
  {
    OdDbEllipsePtr p = OdDbEllipse::createObject();
    p->set(OdGePoint3d(70, 10, 0), OdGeVector3d::kZAxis, OdGeVector3d(8, 0, 0), 0.5);
    add("ellipse", p, 4, {OdGePoint2d(78, 10), OdGePoint2d(70, 14)});
  }
  {
    OdDbPointPtr p = OdDbPoint::createObject();
    p->setPosition(OdGePoint3d(90, 10, 0));
    add("point", p, 5, {OdGePoint2d(90, 10)});
  }
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(2, 30));
    p->addVertexAt(1, OdGePoint2d(18, 30));
    p->addVertexAt(2, OdGePoint2d(18, 38));
    add("lightweight polyline", p, 6, {OdGePoint2d(10, 30), OdGePoint2d(18, 34)});
  }
  {
    auto p = polylineThrough<OdDb2dPolyline, OdDb2dVertex>({OdGePoint3d(22, 30, 0), OdGePoint3d(38, 30, 0)});
    add("2d polyline", p, 30, {OdGePoint2d(30, 30)});
  }
  {
    auto p = polylineThrough<OdDb3dPolyline, OdDb3dPolylineVertex>({OdGePoint3d(42, 30, 0), OdGePoint3d(58, 38, 0)});
    add("3d polyline", p, 40, {OdGePoint2d(50, 34)});
  }
  {
    OdDbSplinePtr p = OdDbSpline::createObject();
    OdGePoint3dArray ctrl;
    for (const OdGePoint3d& pt : {OdGePoint3d(62, 30, 0), OdGePoint3d(66, 38, 0), OdGePoint3d(74, 38, 0), OdGePoint3d(78, 30, 0)})
      ctrl.append(pt);
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots. With each end repeated four times
    // the curve starts at the first control point, and its middle is (P0 + 3 P1 + 3 P2 + P3) / 8:
    // x = (62 + 198 + 222 + 78) / 8 = 70, y = (30 + 114 + 114 + 30) / 8 = 36.
    OdGeDoubleArray knots;
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
      knots.append(k);
    ASSERT_EQ(p->setNurbsData(3, false, false, false, ctrl, knots, OdGeDoubleArray()), eOk);
    add("spline", p, 50, {OdGePoint2d(62, 30), OdGePoint2d(70, 36)});
  }
  {
    OdDbSolidPtr p = OdDbSolid::createObject();
    p->setPointAt(0, OdGePoint3d(82, 30, 0));
    p->setPointAt(1, OdGePoint3d(98, 30, 0));
    p->setPointAt(2, OdGePoint3d(82, 38, 0));
    p->setPointAt(3, OdGePoint3d(98, 38, 0));
    add("solid (filled)", p, 60, {OdGePoint2d(90, 34)});
  }
  {
    OdDbFacePtr p = OdDbFace::createObject();
    p->setVertexAt(0, OdGePoint3d(2, 50, 0));
    p->setVertexAt(1, OdGePoint3d(18, 50, 0));
    p->setVertexAt(2, OdGePoint3d(18, 58, 0));
    p->setVertexAt(3, OdGePoint3d(2, 58, 0));
    add("3d face (edges in 2D)", p, 70, {OdGePoint2d(10, 50), OdGePoint2d(18, 54)});
  }
  {
    OdDbTextPtr p = OdDbText::createObject();
    p->setPosition(OdGePoint3d(22, 50, 0));
    p->setHeight(6);
    p->setTextString(OD_T("H"));
    add("text", p, 80, {});
  }
  {
    OdDbMTextPtr p = OdDbMText::createObject();
    p->setLocation(OdGePoint3d(42, 58, 0));
    p->setTextHeight(6);
    p->setContents(OD_T("H"));
    add("mtext", p, 90, {});
  }
  {
    OdDbHatchPtr p = OdDbHatch::createObject();
    p->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    OdGePoint2dArray loop;
    for (const OdGePoint2d& q : {OdGePoint2d(82, 50), OdGePoint2d(98, 50), OdGePoint2d(98, 58), OdGePoint2d(82, 58)})
      loop.append(q);
    p->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, OdGeDoubleArray());
    add("solid hatch", p, 110, {OdGePoint2d(90, 54)});
  }
  {
    OdDbRayPtr p = OdDbRay::createObject();
    // A ray runs one way from its base point, here to the right edge of the picture. The xline
    // after it runs both ways, so it is looked for at x 1 as well as at x 99.
    p->setBasePoint(OdGePoint3d(20, 70, 0));
    p->setUnitDir(OdGeVector3d(1, 0, 0));
    add("ray", p, 120, {OdGePoint2d(50, 70), OdGePoint2d(99, 70)});
  }
  {
    OdDbXlinePtr p = OdDbXline::createObject();
    p->setBasePoint(OdGePoint3d(50, 80, 0));
    p->setUnitDir(OdGeVector3d(1, 0, 0));
    add("xline", p, 130, {OdGePoint2d(1, 80), OdGePoint2d(99, 80)});
  }
  // ByBlock inside a block reference: the reference's colour.
  {
    const OdDbObjectId blockId = byBlockLineBlock(OD_T("B"), 10);
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(OdGePoint3d(62, 52, 0));
    add("block reference, ByBlock line", pRef, 100, {OdGePoint2d(67, 52)});
  }
  // ByLayer: the layer's colour.
  {
    OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(OD_T("L"));
    pLayer->setColorIndex(140);
    const OdDbObjectId layerId = pLayers->add(pLayer);
    pLayer.release();
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(2, 90, 0));
    p->setEndPoint(OdGePoint3d(18, 90, 0));
    p->setLayer(layerId);
    // Not passed to add, which would give the line a colour of its own in place of ByLayer.
    append(p);
    expects.push_back({"ByLayer line", 140, {OdGePoint2d(10, 90)}});
  }

  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  pHelper->update();
  OdGiRasterImagePtr pRaster = OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage")));
  ASSERT_FALSE(pRaster.isNull());
  EXPECT_EQ(pRaster->colorDepth(), 24u);
  const QImage image = odgiRasterImageToQImage(pRaster);
  ASSERT_EQ(image.width(), 400);
  ASSERT_EQ(image.height(), 400);
  keepImage(image, QStringLiteral("gs-each-entity.png"));

  expectEachShows(image);
  // Texts: pixels of their colour inside their box, none far outside.
  EXPECT_GT(countIn(image, 80, 22, 50, 28, 56.5), 10);
  EXPECT_EQ(countIn(image, 80, 0, 0, 20, 45), 0);
  EXPECT_GT(countIn(image, 90, 42, 51, 48, 58), 10);
  // Nothing drawn stays background: inside the circle, between entities.
  EXPECT_EQ(image.pixel(px(30), py(10)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(px(10), py(20)) & 0xFFFFFF, 0xFFFFFFu);
}

// The classes of the first scene's second half: annotations, meshes, solids,
// images, viewports and sections, each where its geometry is.
TEST_F(GsBitmapTest, AnnotationsMeshesAndImagesShowWhereTheirGeometryIs)
{
  {
    // The dimension line lies at y 12 and the extension lines at x 2 and 22. The dimension line is
    // probed at x 8, away from its middle at x 12, where the text sits.
    OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
    p->setXLine1Point(OdGePoint3d(2, 2, 0));
    p->setXLine2Point(OdGePoint3d(22, 2, 0));
    p->setDimLinePoint(OdGePoint3d(2, 12, 0));
    p->setRotation(0.0);
    add("rotated dimension: dimension and extension lines", p, 1, {OdGePoint2d(8, 12), OdGePoint2d(2, 7), OdGePoint2d(22, 7)});
  }
  {
    OdDbMLeaderPtr p = OdDbMLeader::createObject();
    int index = -1;
    ASSERT_EQ(p->addLeaderLine(OdGePoint3d(30, 2, 0), index), eOk);
    ASSERT_EQ(p->addLastVertex(index, OdGePoint3d(40, 12, 0)), eOk);
    p->setContents(OD_T("N"));
    p->setTextHeight(4.0);
    p->setTextLocation(OdGePoint3d(42, 12, 0));
    add("multileader line", p, 2, {OdGePoint2d(35, 7)});
  }
  {
    const OdDbObjectId blockId = byBlockLineBlock(OD_T("CELL"), 3);
    OdDbMInsertBlockPtr p = OdDbMInsertBlock::createObject();
    p->setBlockTableRecord(blockId);
    p->setPosition(OdGePoint3d(60, 2, 0));
    p->setColumns(3);
    p->setRows(2);
    p->setColumnSpacing(10.0);
    p->setRowSpacing(8.0);
    // Columns start at x 60, 70 and 80 and rows at y 2 and 10; the line in each cell is 3 long, so
    // its middle is 1.5 further on. The points are in the first and third cells of the lower row
    // and the second of the upper one.
    add("minsert: every cell", p, 3, {OdGePoint2d(61.5, 2), OdGePoint2d(81.5, 2), OdGePoint2d(71.5, 10)});
  }
  {
    OdDbPolyFaceMeshPtr p = OdDbPolyFaceMesh::createObject();
    for (const OdGePoint3d& v : {OdGePoint3d(2, 30, 0), OdGePoint3d(12, 30, 0), OdGePoint3d(12, 40, 0), OdGePoint3d(2, 40, 0)})
      p->appendVertex(v);
    // Faces name vertices counted from 1, not 0. The two triangles share the diagonal 1-3; the
    // points looked for lie on the outer edges.
    p->appendFace(1, 2, 3);
    p->appendFace(1, 3, 4);
    add("polyface mesh edges", p, 4, {OdGePoint2d(7, 30), OdGePoint2d(2, 35)});
  }
  {
    OdDbPolygonMeshPtr p = OdDbPolygonMesh::createObject();
    OdGePoint3dArray grid;
    for (int m = 0; m < 2; ++m)
      for (int n = 0; n < 2; ++n)
        grid.append(OdGePoint3d(20 + 10 * n, 30 + 10 * m, 0));
    p->setMesh(2, 2, grid);
    add("polygon mesh edges", p, 5, {OdGePoint2d(25, 30), OdGePoint2d(30, 35)});
  }
  {
    OdDbSubDMeshPtr p = OdDbSubDMesh::createObject();
    // The box is made round the origin, so moving it by (45, 35) puts its sides at x 40 and 50 and
    // y 30 and 40. The solid box below is placed in the same way, with x from 60 to 70.
    ASSERT_EQ(p->setBox(10, 10, 10), eOk);
    ASSERT_EQ(p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(45, 35, 0))), eOk);
    add("subdivision mesh box", p, 6, {OdGePoint2d(45, 30), OdGePoint2d(40, 35)});
  }
  {
    OdDb3dSolidPtr p = OdDb3dSolid::createObject();
    ASSERT_EQ(p->createBox(10, 10, 10), eOk);
    ASSERT_EQ(p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(65, 35, 0))), eOk);
    add("3d solid box", p, 30, {OdGePoint2d(65, 30), OdGePoint2d(60, 35)});
  }
  {
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
    pDef->setSize(OdGeVector2d(2, 2));
    OdBinaryData pixels;
    // The 2 x 2 pixels take 16 bytes, four each. With every byte 200 the grey does not depend on
    // the order of the channels.
    pixels.resize(16, 200);
    pDef->setImageData(pixels);
    const OdDbObjectId defId = m_pDb->addOdDbObject(pDef);
    OdDbRasterImagePtr p = OdDbRasterImage::createObject();
    p->setImageDefId(defId);
    ASSERT_EQ(p->setOrientation(OdGePoint3d(80, 30, 0), OdGeVector3d(10, 0, 0), OdGeVector3d(0, 10, 0)), eOk);
    add("raster image frame", p, 40, {OdGePoint2d(85, 30), OdGePoint2d(80, 35)});
  }
  {
    OdDbSectionPtr p = OdDbSection::createObject();
    OdGePoint3dArray vertices;
    vertices.append(OdGePoint3d(2, 60, 0));
    vertices.append(OdGePoint3d(18, 60, 0));
    ASSERT_EQ(p->setVertices(vertices), eOk);
    add("section line", p, 50, {OdGePoint2d(10, 60)});
  }
  {
    OdDbViewportPtr p = OdDbViewport::createObject();
    // The frame spans x 30 to 40 and y 57 to 63, so the points are the middle of its left side and
    // of its top. Number 2 is used because 1 belongs to the overall paper view.
    p->setCenterPoint(OdGePoint3d(35, 60, 0));
    p->setWidth(10);
    p->setHeight(6);
    p->setNumber(2);
    add("viewport frame", p, 60, {OdGePoint2d(30, 60), OdGePoint2d(35, 63)});
  }
  struct TextBox
  {
    int color;
    double x0, y0, x1, y1;
  };
  // These entities have no single point that is sure to be hit, so they are checked by a box:
  // enough pixels of their colour inside it and none outside.
  std::vector<TextBox> texts;
  {
    OdDbTablePtr p = OdDbTable::createObject();
    ASSERT_EQ(p->setSize(2, 2), eOk);
    for (OdUInt32 r = 0; r < 2; ++r)
      p->setRowHeight(r, 4.0);
    for (OdUInt32 c = 0; c < 2; ++c)
      p->setColumnWidth(c, 6.0);
    // Two columns of 6 and two rows of 4 make a grid of 12 x 8 units, from (50, 64) down to (62,
    // 56); the box leaves one unit round it.
    p->setPosition(OdGePoint3d(50, 64, 0));
    colored(p, 70);
    texts.push_back({70, 49, 55, 63, 65});  // its grid, wherever it grows from the corner
  }
  {
    OdDbArcAlignedTextPtr p = OdDbArcAlignedText::createObject();
    p->setTextString(OD_T("ABC"));
    p->setCenter(OdGePoint3d(80, 56, 0));
    p->setRadius(8.0);
    p->setTextSize(3.0);
    // Letters 3 high on the outside of a radius of 8 reach 11 from the centre: x 69 to 91 and up
    // to y 67, which is within the box.
    p->setStartAngle(0.0);
    p->setEndAngle(kPi);
    colored(p, 80);
    texts.push_back({80, 68, 54, 92, 70});
  }
  {
    OdDbAttributeDefinitionPtr p = OdDbAttributeDefinition::createObject();
    p->setTag(OD_T("TAG"));
    p->setTextString(OD_T("v"));
    p->setPosition(OdGePoint3d(2, 80, 0));
    p->setHeight(5);
    colored(p, 150);
    texts.push_back({150, 1, 78, 22, 88});
  }

  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  pHelper->update();
  const QImage image = odgiRasterImageToQImage(OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage"))));
  ASSERT_EQ(image.width(), 400);
  keepImage(image, QStringLiteral("gs-each-entity-2.png"));

  expectEachShows(image);
  for (const TextBox& t : texts)
  {
    SCOPED_TRACE(t.color);
    EXPECT_GT(countIn(image, t.color, t.x0, t.y0, t.x1, t.y1), 10);
    // Equal counts for the whole picture and for the box mean that no pixel of the colour lies
    // outside; this needs a colour that no other entity here has.
    EXPECT_EQ(countIn(image, t.color, 0, 0, 100, 100), countIn(image, t.color, t.x0, t.y0, t.x1, t.y1));  // nowhere else
  }
  // The image's own pixels (grey 200) inside its frame.
  const QRgb inside = image.pixel(px(85), py(35));
  EXPECT_NEAR(qRed(inside), 200, 40);
}

TEST_F(GsBitmapTest, ShadedFacesAreLitAndDepthTested)
{
  // A red face above (z 1) a blue one, seen from above: red wins where they overlap.
  for (int i = 0; i < 2; ++i)
  {
    OdDbFacePtr p = OdDbFace::createObject();
    // Red covers 40 to 60 and blue 50 to 70 both ways. They overlap from 50 to 60, probed at 55;
    // 67 lies in the blue face alone.
    const double z = i == 0 ? 1.0 : 0.0, o = i == 0 ? 40.0 : 50.0;
    p->setVertexAt(0, OdGePoint3d(o, o, z));
    p->setVertexAt(1, OdGePoint3d(o + 20, o, z));
    p->setVertexAt(2, OdGePoint3d(o + 20, o + 20, z));
    p->setVertexAt(3, OdGePoint3d(o, o + 20, z));
    colored(p, i == 0 ? 1 : 5);
  }
  // The blue one is appended last: without the depth test it would cover the red.
  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  pHelper->activeView()->setMode(OdGsView::kGouraudShaded);
  QImage frame;
  // The property takes the address of a QImage as an integer, and later updates draw into that
  // image. It must therefore exist for as long as updates run; the second update below fills the
  // same one.
  pHelper->properties()->putAt(OD_T("QImageFrame"), OdRxVariantValue(OdInt64(reinterpret_cast<OdIntPtr>(&frame))));
  pHelper->update();
  keepImage(frame, QStringLiteral("gs-shaded.png"));
  ASSERT_EQ(frame.size(), QSize(400, 400));
  const QRgb overlap = frame.pixel(px(55), py(55));
  // Bounds rather than exact colours, since lighting changes the shade of a face.
  EXPECT_GT(qRed(overlap), 100);
  EXPECT_LT(qBlue(overlap), 60);
  const QRgb blueOnly = frame.pixel(px(67), py(67));
  EXPECT_GT(qBlue(blueOnly), 100);
  EXPECT_LT(qRed(blueOnly), 60);
  EXPECT_EQ(frame.pixel(px(10), py(10)) & 0xFFFFFF, 0xFFFFFFu);

  // In 2D the faces show their edges only.
  pHelper->activeView()->setMode(OdGsView::k2DOptimized);
  pHelper->update();
  // The point (45, 45) is within the red face but on no edge, so it shows the background; (50, 40)
  // is the middle of that face's lower edge.
  EXPECT_EQ(frame.pixel(px(45), py(45)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(colorNear(frame, px(50), py(40), paletteRgb(1)));
}

TEST_F(GsBitmapTest, PropertiesAndSnapshots)
{
  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  OdRxDictionaryPtr pProps = pHelper->properties();
  for (const OdChar* name : {OD_T("BitPerPixel"), OD_T("RasterImage"), OD_T("FBLimit"), OD_T("QImageFrame")})
    EXPECT_TRUE(pProps->has(name)) << OdString(name).toUtf8();
  EXPECT_GE(OdRxVariantValue(pProps->getAt(OD_T("FBLimit")))->getInt32(), 100);
  pProps->putAt(OD_T("OpenRLContextsCount"), OdRxVariantValue(OdUInt32(2)));
  EXPECT_EQ(OdRxVariantValue(pProps->getAt(OD_T("OpenRLContextsCount")))->getInt32(), 2);

  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(0, 50, 0));
    p->setEndPoint(OdGePoint3d(100, 50, 0));
    colored(p, 1);
  }
  for (OdUInt32 bits : {8u, 24u, 32u})
  {
    SCOPED_TRACE(bits);
    // The depth is set before the update, and the picture is fetched again in each round. Pixel
    // (200, 200) is the middle of the line at y 50; row 100 is y 75, where the background shows.
    pProps->putAt(OD_T("BitPerPixel"), OdRxVariantValue(bits));
    pHelper->update();
    OdGiRasterImagePtr pRaster = OdGiRasterImage::cast(pProps->getAt(OD_T("RasterImage")));
    ASSERT_FALSE(pRaster.isNull());
    EXPECT_EQ(pRaster->colorDepth(), bits);
    EXPECT_EQ(pRaster->pixelWidth(), 400u);
    const QImage image = odgiRasterImageToQImage(pRaster);
    EXPECT_TRUE(colorNear(image, 200, py(50), paletteRgb(1), 1));
    EXPECT_EQ(image.pixel(200, 100) & 0xFFFFFF, 0xFFFFFFu);
  }

  // A snapshot of a region of the view.
  OdGiRasterImagePtr pShot;
  // The region covers columns and rows 100 to 300, so the snapshot is 200 pixels wide and its
  // origin is at (100, 100) of the view. The line in row 200 of the view is in row 100 of the
  // snapshot.
  pHelper->activeView()->getSnapShot(pShot, OdGsDCRect(OdGsDCPoint(100, 300), OdGsDCPoint(300, 100)));
  ASSERT_FALSE(pShot.isNull());
  EXPECT_EQ(pShot->pixelWidth(), 200u);
  const QImage shot = odgiRasterImageToQImage(pShot);
  EXPECT_TRUE(colorNear(shot, 100, py(50) - 100, paletteRgb(1), 1));

  // Lineweights in pixels when the view scales them.
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(0, 20, 0));
    p->setEndPoint(OdGePoint3d(100, 20, 0));
    p->setLineWeight(OdDb::kLnWt200);
    colored(p, 3);
  }
  // kLnWt200 is 200 hundredths of a millimetre, and 200 x 0.05 = 10 pixels. Five of them lie on
  // each side of row 320, so rows 316 and 324 are both within the line.
  pHelper->activeView()->setLineweightToDcScale(0.05);  // 2 mm: 10 pixels
  pHelper->update();
  const QImage wide = odgiRasterImageToQImage(OdGiRasterImage::cast(pProps->getAt(OD_T("RasterImage"))));
  EXPECT_TRUE(colorNear(wide, 200, py(20) - 4, paletteRgb(3), 0));
  EXPECT_TRUE(colorNear(wide, 200, py(20) + 4, paletteRgb(3), 0));
}

TEST_F(GsDbTest, BitmapModuleLoadsByName)
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
  ASSERT_FALSE(pModule.isNull());
  OdGsModulePtr pGs = OdGsModule::cast(pModule);
  ASSERT_FALSE(pGs.isNull());
  OdGsDevicePtr pDevice = pGs->createBitmapDevice();
  ASSERT_FALSE(pDevice.isNull());
  EXPECT_TRUE(pDevice->properties()->has(OD_T("RasterImage")));
}

// A ByBlock line inside a ByBlock reference takes its lineweight from the
// first reference up that has one of its own, or from that one's layer.
TEST_F(GsBitmapTest, ByBlockLineweightWalksUpNestedReferences)
{
  OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(OD_T("LW"));
  pLayer->setLineWeight(OdDb::kLnWt100);
  const OdDbObjectId layerId = pLayers->add(pLayer);
  pLayer.release();
  pLayers.release();

  OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  auto block = [&](const OdChar* name) {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    return pTable->add(pBlock);
  };
  const OdDbObjectId innerId = block(OD_T("INNER")), outerId = block(OD_T("OUTER"));
  pTable.release();
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(0, 0, 0));
  pLine->setEndPoint(OdGePoint3d(40, 0, 0));
  // Line and inner reference are both ByBlock, so the search passes the inner reference and ends
  // at the outer one, whose lineweight differs between the cases. The colour is the line's own, so
  // its pixels can be counted whatever colour the references have.
  pLine->setLineWeight(OdDb::kLnWtByBlock);
  colored(pLine, 1, innerId);
  OdDbBlockReferencePtr pInner = OdDbBlockReference::createObject();
  pInner->setBlockTableRecord(innerId);
  pInner->setLineWeight(OdDb::kLnWtByBlock);
  append(pInner, outerId);

  struct Case
  {
    const char* name;
    double y;
    OdDb::LineWeight outer;
    bool onLayer;
    int pixels;  // hundredths of a millimetre times 0.05
  };
  const Case cases[] = {
    {"outer reference's own lineweight", 40, OdDb::kLnWt200, false, 10},
    {"outer reference ByLayer: its layer's", 70, OdDb::kLnWtByLayer, true, 5},
  };
  for (const Case& c : cases)
  {
    OdDbBlockReferencePtr pOuter = OdDbBlockReference::createObject();
    pOuter->setBlockTableRecord(outerId);
    pOuter->setPosition(OdGePoint3d(10, c.y, 0));
    pOuter->setLineWeight(c.outer);
    if (c.onLayer)
      pOuter->setLayer(layerId);
    append(pOuter);
  }

  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  pHelper->activeView()->setLineweightToDcScale(0.05);
  pHelper->update();
  const QImage image = odgiRasterImageToQImage(OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage"))));
  ASSERT_EQ(image.width(), 400);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Counts the line's pixels down one column. The line runs from x 10 to 50, so x 30 is clear of
    // its ends, and the 25 rows hold the widest case, 10, with background on both sides. One pixel
    // either way is left for rounding.
    int n = 0;
    for (int y = py(c.y) - 12; y <= py(c.y) + 12; ++y)
      n += (image.pixel(px(30), y) & 0xFFFFFF) == (paletteRgb(1) & 0xFFFFFF);
    EXPECT_NEAR(n, c.pixels, 1);
  }
}

// Blocks that each insert the next twice at overlapping places, the first
// reference ByLayer and the second red, down to a ByBlock line (64 copies at
// 7 places): they show as the same copies drawn one by one in model space.
TEST_F(GsBitmapTest, OverlappingNestedBlocksShowAsTheirCopiesDrawnOneByOne)
{
  const int levels = 6;
  // Seven blocks for six levels: FAN0 to FAN5 hold two references each to the next one, and FAN6
  // holds the line.
  std::vector<OdDbObjectId> blocks(levels + 1);
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (int level = 0; level <= levels; ++level)
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
      pBlock->setName(OdString().format(OD_T("FAN%d"), level));
      blocks[size_t(level)] = pTable->add(pBlock);
    }
  }
  const auto line = [](const OdGePoint3d& at) {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(at);
    pLine->setEndPoint(at + OdGeVector3d(4, 3, 0));
    return pLine;
  };
  OdDbLinePtr pByBlock = line(OdGePoint3d::kOrigin);
  // Colour index 0 is ByBlock, so the line takes the colour of the reference that inserts FAN6.
  colored(pByBlock, 0, blocks[size_t(levels)]);
  for (int level = 0; level < levels; ++level)
    for (int k = 0; k < 2; ++k)
    {
      OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
      pRef->setBlockTableRecord(blocks[size_t(level) + 1]);
      // Taking the second reference on m of the 6 levels moves the line by 5 m, so the copies
      // start 0, 5 and so on up to 30 from the first. Copies at one place cover each other, and
      // the last one drawn decides the colour.
      pRef->setPosition(OdGePoint3d(5.0 * k, 0, 0));
      if (k == 1)
        pRef->setColorIndex(1);
      append(pRef, blocks[size_t(level)]);
    }
  OdDbBlockReferencePtr pTop = OdDbBlockReference::createObject();
  pTop->setBlockTableRecord(blocks[0]);
  pTop->setPosition(OdGePoint3d(10, 50, 0));
  const OdDbObjectId top = append(pTop);

  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  const auto picture = [&] {
    pHelper->update();
    return odgiRasterImageToQImage(OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage"))));
  };
  const QImage nested = picture();
  // The copy at x 10 runs from (10, 50) to (14, 53), with its middle at (12, 51.5). It is the only
  // copy there, reached by first references alone, so it has the layer's colour, 7.
  EXPECT_TRUE(colorNear(nested, px(12), py(51.5), paletteRgb(7)));

  // The copies in the order the nest draws them, each in the colour of the
  // reference right above it.
  {
    // The nest is erased before the copies are added, or the second picture would show both. The
    // braces let go of the entity before the next update.
    OdDbEntityPtr pErased = top.safeOpenObject(OdDb::kForWrite);
    pErased->erase();
  }
  // The order matters because where copies overlap the last one covers the others. The colour
  // handed down is replaced at each level, so only the one from the last step reaches the line. A
  // std::function is used so that the lambda can call itself.
  std::function<void(int, double, int)> copies = [&](int level, double x, int colour) {
    if (level == levels)
    {
      OdDbLinePtr pCopy = line(OdGePoint3d(x, 50, 0));
      colored(pCopy, colour);
      return;
    }
    copies(level + 1, x, 7);
    copies(level + 1, x + 5.0, 1);
  };
  copies(0, 10.0, 7);
  const QImage oneByOne = picture();
  ASSERT_EQ(nested.size(), oneByOne.size());
  int differing = 0;
  for (int y = 0; y < nested.height(); ++y)
    for (int x = 0; x < nested.width(); ++x)
      differing += nested.pixel(x, y) != oneByOne.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

namespace
{
// A wavy grid of triangle and quad faces with vertex normals, tilted, in a
// colour and at a height that can change.
class WavyGrid : public OdGiDrawableImpl<>
{
public:
  OdCmEntityColor color = OdCmEntityColor(200, 120, 40);
  double lift = 0.0;
  int n = 12;
  bool trianglesOnly = false;  // no quad faces
  bool degenerate = false;     // every seventh cell's first triangle without area
  int firstRow = 0, endRow = -1;  // the rows of cells drawn (-1: to the last)
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    std::vector<OdGePoint3d> pts;
    std::vector<OdGeVector3d> normals;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
      {
        // The n points a side are spread from 10 to 90 whatever rows are drawn, so grids with the
        // same n share their points, and a strip lies exactly where the whole grid has those rows.
        const double x = 10.0 + 80.0 * i / (n - 1), y = 10.0 + 80.0 * j / (n - 1);
        pts.emplace_back(x, y, lift + 6.0 * std::sin(x / 9.0) * std::cos(y / 13.0) + 0.3 * y);
        normals.push_back(OdGeVector3d(-std::cos(x / 9.0) / 1.5, std::sin(y / 13.0) / 2.0 - 0.3, 1.0).normal());
      }
    std::vector<OdInt32> faces;
    // endRow is exclusive, and the last row of cells is n - 2, so an endRow beyond the grid is cut
    // off here.
    for (int j = firstRow; j + 1 < n && (endRow < 0 || j < endRow); ++j)
      for (int i = 0; i + 1 < n; ++i)
      {
        // v is the cell's lower left point. With n 12, cell i 1, j 0 has v 1 and the corners 1, 2,
        // 14 and 13. A degenerate cell names v + 1 twice in its first triangle and keeps its
        // second; where a cell meets both conditions, the quad wins.
        const OdInt32 v = j * n + i;
        if (!trianglesOnly && (i + j) % 3 == 0)
          faces.insert(faces.end(), {4, v, v + 1, v + n + 1, v + n});
        else if (degenerate && (i + j * n) % 7 == 0)
          faces.insert(faces.end(), {3, v, v + 1, v + 1, 3, v, v + n + 1, v + n});
        else
          faces.insert(faces.end(), {3, v, v + 1, v + n + 1, 3, v, v + n + 1, v + n});
      }
    pWd->subEntityTraits().setTrueColor(color);
    OdGiVertexData vertexData;
    vertexData.setNormals(normals.data());
    pWd->geometry().shell(OdInt32(pts.size()), pts.data(), OdInt32(faces.size()), faces.data(), nullptr, nullptr,
                          &vertexData);
    return true;
  }
};

struct GridView
{
  OdGePoint3d eye = OdGePoint3d(50, -40, 120);
  OdGsView::RenderMode mode = OdGsView::kFlatShaded;
};

// A bitmap device of 200 x 150 with one view of the drawable.
OdGsDevicePtr gridDevice(OdGiDrawable* pDrawable, OdGsModelPtr& pModel, const GridView& v)
{
  // The bitmap device is created directly, without a layout helper or a context. The model is
  // handed back because callers report changes of the drawable to it.
  OdGsDevicePtr pDevice = OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject();
  pDevice->setBackgroundColor(ODRGB(255, 255, 255));
  pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 150), OdGsDCPoint(200, 0)));
  OdGsViewPtr pView = pDevice->createView();
  pDevice->addView(pView);
  pView->setView(v.eye, OdGePoint3d(50, 50, 10), OdGeVector3d::kZAxis, 130, 100);
  pView->setMode(v.mode);
  pModel = pDevice->createModel();
  pView->add(pDrawable, pModel);
  return pDevice;
}
}

// Generations come from one counter: each recording of any node gets a
// larger one, and a node not recorded again keeps its own.
TEST_F(GsDbTest, NodeGenerationGrowsWhenRecordedAgain)
{
  OdSmartPtr<WavyGrid> pA = OdRxObjectImpl<WavyGrid>::createObject();
  OdSmartPtr<WavyGrid> pB = OdRxObjectImpl<WavyGrid>::createObject();
  OdGsModelPtr pModel;
  OdGsDevicePtr pDevice = gridDevice(pA, pModel, GridView());
  pDevice->viewAt(0)->add(pB, pModel);
  OdGsModelImpl* pImpl = dynamic_cast<OdGsModelImpl*>(pModel.get());
  ASSERT_TRUE(pImpl != nullptr);
  auto generations = [&] {
    // Empty slots of the node list are passed over. The test runs no update, so the numbers have
    // to be right as soon as they are read. Index 0 is the grid that was added first.
    std::vector<OdUInt64> g;
    for (const auto& pNode : pImpl->nodes())
      if (pNode)
        g.push_back(pNode->generation());
    return g;
  };
  const std::vector<OdUInt64> first = generations();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first[0], first[1]);
  EXPECT_EQ(generations(), first);  // nothing changed: not recorded again

  // The cast chooses the overload whose second argument is a drawable; a bare nullptr would fit
  // other pointer types as well.
  pModel->onModified(pA, static_cast<OdGiDrawable*>(nullptr));
  const std::vector<OdUInt64> second = generations();
  ASSERT_EQ(second.size(), 2u);
  // Larger than both earlier numbers, not just than its own: one shared counter gives that, while
  // a counter for each node need not.
  EXPECT_GT(second[0], std::max(first[0], first[1]));
  EXPECT_EQ(second[1], first[1]);

  pModel->invalidate(OdGsModel::kInvalidateAll);
  const std::vector<OdUInt64> third = generations();
  ASSERT_EQ(third.size(), 2u);
  // second[0] is the largest number given so far, so comparing the smaller of the two new ones
  // with it covers both nodes.
  EXPECT_GT(std::min(third[0], third[1]), second[0]);
}

// The device keeps the faces of shells from frame to frame: after each change
// (none, the drawable, its colour, the view, the mode) its frame is the one a
// new device renders of the same.
TEST_F(GsDbTest, KeptShellFacesFollowEveryChange)
{
  OdSmartPtr<WavyGrid> pGrid = OdRxObjectImpl<WavyGrid>::createObject();
  // v is kept in step with the old device's view: a step that turns the view or changes the mode
  // writes both, because the new device is built from v.
  GridView v;
  OdGsModelPtr pModel;
  OdGsDevicePtr pDevice = gridDevice(pGrid, pModel, v);
  OdGsView* pView = pDevice->viewAt(0);
  struct Step
  {
    const char* name;
    std::function<void()> change;
  };
  // Changes add up from step to step. A change to the grid itself is followed by onModified, since
  // the model keeps its recording until it is told; camera and mode go to the view instead.
  const std::vector<Step> steps = {
    {"first frame", [] {}},
    {"same again", [] {}},
    {"drawable moved", [&] { pGrid->lift = 8.0; pModel->onModified(pGrid, static_cast<OdGiDrawable*>(nullptr)); }},
    {"colour", [&] { pGrid->color = OdCmEntityColor(40, 160, 220); pModel->onModified(pGrid, static_cast<OdGiDrawable*>(nullptr)); }},
    {"view turned", [&] { v.eye = OdGePoint3d(140, 20, 90); pView->setView(v.eye, OdGePoint3d(50, 50, 10), OdGeVector3d::kZAxis, 130, 100); }},
    {"Gouraud", [&] { v.mode = OdGsView::kGouraudShaded; pView->setMode(v.mode); }},
    {"hidden line", [&] { v.mode = OdGsView::kHiddenLine; pView->setMode(v.mode); }},
    {"flat with wireframe", [&] { v.mode = OdGsView::kFlatShadedWithWireframe; pView->setMode(v.mode); }},
    {"flat again", [&] { v.mode = OdGsView::kFlatShaded; pView->setMode(v.mode); }},
  };
  OdGsBitmapDevice& bitmap = static_cast<OdGsBitmapDevice&>(*pDevice);
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.name);
    step.change();
    pDevice->update();
    OdGsModelPtr pFreshModel;
    OdGsDevicePtr pFresh = gridDevice(pGrid, pFreshModel, v);
    pFresh->update();
    const QImage& fresh = static_cast<OdGsBitmapDevice&>(*pFresh).image();
    ASSERT_EQ(bitmap.image().size(), QSize(200, 150));
    EXPECT_TRUE(bitmap.image() == fresh);
    // Something of the grid shows.
    int drawn = 0;
    // Guards against two blank pictures that agree: more than 2000 of the 200 x 150 = 30000 pixels
    // must differ from the background.
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x)
        drawn += (fresh.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(drawn, 2000);
  }
}

// A large shell of triangles is batched whole and, when recorded again, fills
// the memory of its last recording and frame: every frame is the one a new
// device renders, and the one the same faces render as small shells drawn
// face by face (with faces without area, and with one quad among them).
TEST_F(GsDbTest, LargeShellsShowAsTheirFacesDrawnOneByOne)
{
  for (const bool withQuads : {false, true})
  {
    SCOPED_TRACE(withQuads ? "with quads" : "triangles only");
    OdSmartPtr<WavyGrid> pGrid = OdRxObjectImpl<WavyGrid>::createObject();
    // 70 points a side make 69 x 69 = 4761 cells, or 9522 triangles when there are no quads.
    pGrid->n = 70;
    pGrid->trianglesOnly = !withQuads;
    pGrid->degenerate = true;
    GridView v;
    OdGsModelPtr pModel;
    OdGsDevicePtr pDevice = gridDevice(pGrid, pModel, v);
    const struct
    {
      const char* name;
      double lift;
      OdCmEntityColor color;
    } steps[] = {
      {"first frame", 0.0, OdCmEntityColor(200, 120, 40)},
      {"moved", 8.0, OdCmEntityColor(200, 120, 40)},
      {"coloured", 8.0, OdCmEntityColor(40, 160, 220)},
      {"moved back", 0.0, OdCmEntityColor(40, 160, 220)},
    };
    for (const auto& step : steps)
    {
      SCOPED_TRACE(step.name);
      // The first step equals the grid's starting values, so it reports no change and shows the
      // first recording. Each later step differs from the one before in lift or colour and has the
      // grid recorded again.
      if (pGrid->lift != step.lift || !(pGrid->color == step.color))
      {
        pGrid->lift = step.lift;
        pGrid->color = step.color;
        pModel->onModified(pGrid, static_cast<OdGiDrawable*>(nullptr));
      }
      pDevice->update();
      const QImage& image = static_cast<OdGsBitmapDevice&>(*pDevice).image();

      OdGsModelPtr pFreshModel;
      OdGsDevicePtr pFresh = gridDevice(pGrid, pFreshModel, v);
      pFresh->update();
      EXPECT_TRUE(image == static_cast<OdGsBitmapDevice&>(*pFresh).image());

      // The same faces in strips of four rows: each strip a shell small enough
      // to be drawn face by face.
      std::vector<OdSmartPtr<WavyGrid>> strips;
      OdGsModelPtr pStripModel;
      OdGsDevicePtr pStripDevice;
      // 69 rows in steps of 4 give 18 strips: the last starts at row 68 and has that one row only,
      // as the grid cuts its endRow of 72 off. The first strip creates the device, and the others
      // join its view and model.
      for (int row = 0; row + 1 < pGrid->n; row += 4)
      {
        OdSmartPtr<WavyGrid> pStrip = OdRxObjectImpl<WavyGrid>::createObject();
        pStrip->n = pGrid->n;
        pStrip->trianglesOnly = pGrid->trianglesOnly;
        pStrip->degenerate = true;
        pStrip->lift = pGrid->lift;
        pStrip->color = pGrid->color;
        pStrip->firstRow = row;
        pStrip->endRow = row + 4;
        strips.push_back(pStrip);
        if (pStripDevice.isNull())
          pStripDevice = gridDevice(pStrip, pStripModel, v);
        else
          pStripDevice->viewAt(0)->add(pStrip, pStripModel);
      }
      pStripDevice->update();
      const QImage& byFaces = static_cast<OdGsBitmapDevice&>(*pStripDevice).image();
      int differ = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          differ += image.pixel(x, y) != byFaces.pixel(x, y);
      EXPECT_EQ(differ, 0);
    }
  }
}

// A model's transform moves everything the model shows, as trackers move
// their copy; the recording itself stays where it was drawn.
TEST_F(GsBitmapTest, AModelTransformMovesWhatTheModelShows)
{
  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  // The line is not appended to the drawing; the view gets it directly, with a model of its own,
  // so the transform moves it alone.
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(10, 10, 0));
  pLine->setEndPoint(OdGePoint3d(20, 10, 0));
  pLine->setColorIndex(1);
  OdGsModelPtr pModel = pDevice->createModel();
  ASSERT_TRUE(pHelper->activeView()->add(pLine, pModel));
  EXPECT_TRUE(pModel->transform() == OdGeMatrix3d::kIdentity);
  // Set after the line was added and before the update, so the move applies when the model is
  // shown: the middle (15, 10) goes to (15, 40).
  pModel->setTransform(OdGeMatrix3d::translation(OdGeVector3d(0, 30, 0)));
  pHelper->update();
  OdGiRasterImagePtr pRaster = OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage")));
  ASSERT_FALSE(pRaster.isNull());
  const QImage image = odgiRasterImageToQImage(pRaster);
  EXPECT_TRUE(colorNear(image, px(15), py(40), paletteRgb(1)));
  EXPECT_FALSE(colorNear(image, px(15), py(10), paletteRgb(1)));
  // Taken out of the view while the line and its model still exist.
  pHelper->activeView()->erase(pLine);
}

// A plot's colour-dependent plot style table: colour 1 plotted black, colour 3
// in its own colour screened to half, colour 5 as it is; none of it on screen.
TEST_F(GsBitmapTest, APlotAppliesItsColourDependentPlotStyleTable)
{
  OdGiContextForDbDatabasePtr pContext;
  OdGsLayoutHelperPtr pHelper;
  OdGsDevicePtr pDevice = makeDevice(pContext, pHelper);
  ASSERT_FALSE(pDevice.isNull());
  const struct
  {
    int color;
    double y;
  } lines[] = {{1, 20}, {3, 50}, {5, 80}};
  for (const auto& l : lines)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(10, l.y, 0));
    pLine->setEndPoint(OdGePoint3d(90, l.y, 0));
    colored(pLine, l.color);
  }
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  for (int i = 1; i <= 255; ++i)
    pTable->addNewPlotStyle(OdString().format(OD_T("Color_%d"), i));
  // Styles count from 0 and colours from 1: style 0 is for colour 1 and style 2 for colour 3. The
  // explicit policy makes the style's own colour replace the object's.
  pTable->plotStyleAt(0).data.color = OdCmEntityColor(0, 0, 0);
  pTable->plotStyleAt(0).data.colorPolicy = OdPsPlotStyleData::kExplicitColor;
  pTable->plotStyleAt(2).data.screening = 50;
  const auto render = [&] {
    // Turning plotting on changes the context and no entity, so the picture is invalidated before
    // it is drawn again.
    pHelper->invalidate();
    pHelper->update();
    OdGiRasterImagePtr pRaster = OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage")));
    return pRaster.isNull() ? QImage() : odgiRasterImageToQImage(pRaster);
  };
  const QRgb green = paletteRgb(3);
  // Screening to 50 takes each channel halfway to white: a channel of 0 becomes 255 - 127 = 128,
  // and one of 255 stays.
  const QRgb halfGreen = qRgb(255 - (255 - qRed(green)) / 2, 255 - (255 - qGreen(green)) / 2,
                              255 - (255 - qBlue(green)) / 2);

  // A stream that holds no table loads nothing.
  OdMemoryStreamPtr pJunk = OdMemoryStream::createNew();
  // Neither stream is wound back after writing, so loading has to cope with a position at the end.
  // After the failed load the style type must still be none.
  pJunk->putBytes("KPST", 4);
  EXPECT_FALSE(pContext->loadPlotStyleTable(pJunk.get()));
  EXPECT_EQ(pContext->plotStyleType(), OdGiContext::kPsNone);
  OdMemoryStreamPtr pFile = OdMemoryStream::createNew();
  const QByteArray bytes = pTable->toBytes();
  pFile->putBytes(bytes.constData(), OdUInt32(bytes.size()));
  ASSERT_TRUE(pContext->loadPlotStyleTable(pFile.get()));
  EXPECT_EQ(pContext->plotStyleType(), OdGiContext::kPsByColor);

  // The table is loaded but plotting is off, so this picture has to show the objects' colours; the
  // same table takes effect once plotting is on.
  QImage image = render();
  EXPECT_TRUE(colorNear(image, px(50), py(20), paletteRgb(1))) << "the screen keeps the object's colours";
  pContext->setPlotGeneration(true);
  image = render();
  EXPECT_TRUE(colorNear(image, px(50), py(20), qRgb(0, 0, 0)));
  EXPECT_FALSE(colorNear(image, px(50), py(20), paletteRgb(1)));
  EXPECT_TRUE(colorNear(image, px(50), py(50), halfGreen));
  // The style for colour 5 was left as it was added, so the line keeps its colour on the plot.
  EXPECT_TRUE(colorNear(image, px(50), py(80), paletteRgb(5)));
}
