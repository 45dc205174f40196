#include "kvnDrawOverrules.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbPolyline.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdGiRecorder.h"
#include "OdRxOverrule.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws a box between two corners in colour 3 traits, then a line.
class BoxDrawable : public OdGiDrawableImpl<OdStaticRxObject<OdGiDrawable>>
{
public:
  OdGePoint3d corners[2];
  bool transparent = false;
  bool mapping = false;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    pWd->subEntityTraits().setColor(3);
    drawExtentsBox(pWd, OdGeMatrix3d(), transparent, mapping, 1, corners);
    const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    pWd->geometry().polyline(2, line);
    return true;
  }
};

std::vector<OdGiRecord> recordsOf(const OdGiDrawable* drawable, OdGiRecordedGeometry& recording)
{
  OdGiRecorder recorder;
  recorder.record(drawable);
  recording = recorder.takeRecording();
  std::vector<OdGiRecord> out;
  for (const OdGiRecord& r : recording.records())
    out.push_back(r);
  return out;
}

size_t polygons(const std::vector<OdGiRecord>& records)
{
  size_t n = 0;
  for (const OdGiRecord& r : records)
    n += r.kind == OdGiRecord::kPolygon ? 1 : 0;
  return n;
}

class DrawOverrulesTest : public ::testing::Test
{
protected:
  OdDbRuntimeScope m_runtime;
};

} // namespace

TEST_F(DrawOverrulesTest, TheBoxDrawsItsLongFacesAndLeavesTheTraits)
{
  struct Case
  {
    const char* name;
    OdGePoint3d max;
    size_t faces;
  } cases[] = {{"a box", {2, 3, 4}, 6}, {"no height", {2, 3, 0}, 1}, {"a line", {2, 0, 0}, 0}, {"a point", {0, 0, 0}, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    BoxDrawable box;
    box.corners[1] = c.max;
    box.transparent = true;
    box.mapping = true;
    OdGiRecordedGeometry recording;
    const std::vector<OdGiRecord> records = recordsOf(&box, recording);
    EXPECT_EQ(polygons(records), c.faces);
    ASSERT_FALSE(records.empty());
    const OdGiRecord& line = records.back();
    ASSERT_EQ(line.kind, OdGiRecord::kPolyline);
    const OdGiTraitsData& after = recording.traitsOf(line);
    EXPECT_EQ(after.colorIndex(), 3);
    EXPECT_EQ(after.fillType, kOdGiFillNever);
    EXPECT_EQ(after.transparency, OdCmTransparency());
    EXPECT_FALSE(after.mapper);
    if (c.faces > 0)
    {
      const OdGiTraitsData& face = recording.traitsOf(records.front());
      EXPECT_EQ(face.colorIndex(), 1);
      EXPECT_TRUE(records.front().filled);
      EXPECT_EQ(face.transparency.alpha(), 0);
      ASSERT_TRUE(face.mapper);
      EXPECT_EQ(face.mapper->projection(), OdGiMapper::kBox);
    }
  }
  BoxDrawable opaque;
  opaque.corners[1] = OdGePoint3d(1, 1, 1);
  OdGiRecordedGeometry recording;
  const std::vector<OdGiRecord> records = recordsOf(&opaque, recording);
  EXPECT_EQ(recording.traitsOf(records.front()).transparency, OdCmTransparency());
}

TEST_F(DrawOverrulesTest, ImagesDrawAHairAboveTheirPlaneInAnInvisibleBoxAndPolylinesAsBefore)
{
  OdDbDatabasePtr db = m_runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbDictionaryPtr nod = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbDictionaryPtr images = OdDbDictionary::createObject();
  nod->setAt(OD_T("ACAD_IMAGE_DICT"), images);
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSize(OdGeVector2d(64, 32));
  const OdDbObjectId defId = images->setAt(OD_T("plan"), def);
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setImageDefId(defId);
  image->setOrientation(OdGePoint3d(0, 0, 2), OdGeVector3d(4, 0, 0), OdGeVector3d(0, 2, 0));
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  polyline->addVertexAt(0, OdGePoint2d(0, 0));
  polyline->addVertexAt(1, OdGePoint2d(3, 1), 0.5);
  polyline->addVertexAt(2, OdGePoint2d(5, 0));
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(image);
  space->appendOdDbEntity(polyline);

  OdGiRecordedGeometry plainImage, plainLine;
  const std::vector<OdGiRecord> imageBefore = recordsOf(image, plainImage);
  const std::vector<OdGiRecord> lineBefore = recordsOf(polyline, plainLine);
  ASSERT_TRUE(polyline->isSafeOffGuiThread());

  OdRxOverrule::setIsOverruling(true);
  kvnRasterImageDrawOverrule::install();
  kvnPolylineDrawOverrule::install();
  EXPECT_TRUE(OdRxOverrule::hasOverrule(image, OdGiDrawableOverrule::desc()));
  OdGiRecordedGeometry overruled;
  const std::vector<OdGiRecord> drawn = recordsOf(image, overruled);
  ASSERT_EQ(drawn.size(), imageBefore.size() + 6);
  EXPECT_NEAR(overruled.extents().minPoint().z, 2.0 - 0.0001, 1e-12);
  EXPECT_NEAR(overruled.extents().maxPoint().z, 2.0 + 0.0001, 1e-12);
  for (size_t i = 0; i < imageBefore.size(); ++i)
    for (size_t k = 0; k < drawn[i].points.size(); ++k)
      EXPECT_NEAR(drawn[i].points[k].z, imageBefore[i].points[k].z + 0.0001, 1e-12);
  EXPECT_EQ(overruled.traitsOf(drawn.back()).transparency.alpha(), 0);
  EXPECT_NEAR(overruled.extents().maxPoint().x, 4.0001, 1e-12);

  // Passing the drawing through keeps the polyline recorded on any thread,
  // as without the overrule.
  EXPECT_TRUE(polyline->isSafeOffGuiThread());
  OdGiRecordedGeometry line;
  const std::vector<OdGiRecord> lineDrawn = recordsOf(polyline, line);
  ASSERT_EQ(lineDrawn.size(), lineBefore.size());
  for (size_t i = 0; i < lineDrawn.size(); ++i)
  {
    ASSERT_EQ(lineDrawn[i].points.size(), lineBefore[i].points.size());
    for (size_t k = 0; k < lineDrawn[i].points.size(); ++k)
      EXPECT_EQ(lineDrawn[i].points[k], lineBefore[i].points[k]);
  }

  kvnRasterImageDrawOverrule::remove();
  kvnPolylineDrawOverrule::remove();
  EXPECT_FALSE(OdRxOverrule::hasOverrule(image, OdGiDrawableOverrule::desc()));
  EXPECT_FALSE(OdRxOverrule::hasOverrule(polyline, OdGiDrawableOverrule::desc()));
}
