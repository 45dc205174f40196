// Followers under the transforms typed at the console: an associative hatch
// with its boundary, an attribute with its block reference, an associative
// dimension with its line; each selected
// alone or with what it follows, each moved once, to the place worked out
// by hand; a mirrored attribute reads left to right with MIRRTEXT 0.
#include "kvnDraftConsoleTest.h"
#include "../../modify/tests/kvnModifySettings.h"
#include "../../dimensions/kvnDimensionAssociation.h"
#include "kvnSnapSelectionPointTracker.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"

#include "kvnEditOptions.h"

#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbDimension.h"
#include "OdDbHatch.h"
#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

using namespace kvn::drafttools;

namespace {

const double kPi = 3.14159265358979323846;

class DraftFollowerTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    kvnClearModifySettings();
    ASSERT_NO_FATAL_FAILURE(startInView(OD_T("kvnDraftFollowerTests")));
    MirrorOptions options;
    options.doDeleteOriginal = true;
    options.doMirrorBy = 0;
    options.save(&kvnModifySettings());
  }
  void TearDown() override
  {
    stopDraftTools();
    kvnClearModifySettings();
  }

  // A circle of radius 3 at (0,0) and its associative solid hatch; a block
  // reference at (20,10) with its attribute at (20,11); a line and its
  // associative dimension.
  void build()
  {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(OdGePoint3d(0, 0, 0));
    circle->setRadius(3);
    m_circle = append(circle);
    circle.release();
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    m_hatch = append(hatch);
    hatch->setAssociative(true);
    hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kOutermost, OdDbObjectIdArray{m_circle});
    hatch.release();
    OdDbObjectId block;
    {
      OdDbBlockTablePtr table = db()->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
      record->setName(OD_T("TAG"));
      block = table->add(record);
    }
    addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), block);
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(block);
    reference->setPosition(OdGePoint3d(20, 10, 0));
    m_reference = append(reference);
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setDatabaseDefaults(db());
    attribute->setTag(OD_T("ID"));
    attribute->setTextString(OD_T("A1"));
    attribute->setHeight(0.5);
    attribute->setPosition(OdGePoint3d(20, 11, 0));
    m_attribute = reference->appendAttribute(attribute);
    reference.release();
    attribute.release();
    // A line from (0,-10) to (10,-10) and its associative aligned dimension.
    m_line = addLine(OdGePoint3d(0, -10, 0), OdGePoint3d(10, -10, 0));
    OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::createObject();
    dim->setXLine1Point(OdGePoint3d(0, -10, 0));
    dim->setXLine2Point(OdGePoint3d(10, -10, 0));
    dim->setDimLinePoint(OdGePoint3d(5, -13, 0));
    m_dimension = append(dim);
    kvn::utils::tracker::SnapCandidate first, second;
    first.object = second.object = m_line;
    first.point = OdGePoint3d(0, -10, 0);
    second.point = OdGePoint3d(10, -10, 0);
    first.mode = second.mode = OdDb::kOsModeEnd;
    ASSERT_TRUE(dimensions::associateDimension(dim, first, second));
    dim.release();
    // A line from (0,20) to (10,20) and a divider keeping three marks on it.
    m_curve = addLine(OdGePoint3d(0, 20, 0), OdGePoint3d(10, 20, 0));
    kvnDbHelpEntityDeviderPtr divider = kvnDbHelpEntityDevider::createObject();
    ASSERT_EQ(divider->set(2, 1.0, true), eOk);
    m_divider = append(divider);
    divider->attach(OdDbEntity::cast(m_curve.safeOpenObject()));
    divider->rebuild();
  }
  OdGePoint3d circleCentre() const { return OdDbCirclePtr(m_circle.safeOpenObject())->center(); }
  // The centre of the hatch's extents (its loop's).
  OdGePoint3d hatchCentre() const
  {
    OdGeExtents3d box;
    EXPECT_EQ(OdDbEntityPtr(m_hatch.safeOpenObject())->getGeomExtents(box), eOk);
    return box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
  }
  OdGePoint3d referencePosition() const { return OdDbBlockReferencePtr(m_reference.safeOpenObject())->position(); }
  OdDbAttributePtr attribute() const { return m_attribute.safeOpenObject(); }
  OdDbAlignedDimensionPtr dimension() const { return m_dimension.safeOpenObject(); }
  OdGePoint3d lineStart() const { return OdDbLinePtr(m_line.safeOpenObject())->startPoint(); }
  // The middle of the divider's first mark.
  OdGePoint3d firstMark() const
  {
    kvnDbHelpEntityDeviderPtr divider = m_divider.safeOpenObject();
    EXPECT_EQ(divider->numEntities(), 3);
    if (divider->numEntities() == 0)
      return OdGePoint3d(1e9, 1e9, 1e9);
    kvnDbHelpSegmentPtr mark = kvnDbHelpSegment::cast(divider->entityAt(0));
    OdGePoint3d start, end;
    mark->getStartPoint(start);
    mark->getEndPoint(end);
    return start + (end - start) / 2;
  }

  // What model space holds besides what build() made, each as its kind and
  // key point (a hatch its centre, a reference's attributes and a divider's
  // first mark after it), sorted.
  std::vector<std::string> copies() const
  {
    const auto at = [](const char* kind, const OdGePoint3d& p) {
      char text[96];
      std::snprintf(text, sizeof text, "%s %.6g,%.6g,%.6g", kind, p.x + 0.0, p.y + 0.0, p.z + 0.0);
      return std::string(text);
    };
    std::vector<std::string> out;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    const OdDbObjectId made[] = {m_circle, m_hatch, m_reference, m_line, m_dimension, m_curve, m_divider};
    for (const OdDbObjectId& id : space->entityIds())
    {
      if (std::find(std::begin(made), std::end(made), id) != std::end(made))
        continue;
      OdDbEntityPtr e = id.safeOpenObject();
      if (OdDbCirclePtr c = OdDbCircle::cast(e); !c.isNull())
        out.push_back(at("circle", c->center()));
      else if (OdDbHatch::cast(e).get())
      {
        OdGeExtents3d box;
        e->getGeomExtents(box);
        out.push_back(at("hatch", box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0));
        // What the copied hatch follows: the copied circle, the circle, nothing.
        OdDbObjectIdArray followed;
        OdDbHatchPtr(e)->getAssocObjIds(followed);
        out.push_back(followed.isEmpty() ? "hatch follows nothing"
                                         : followed[0] == m_circle ? "hatch follows the circle" : "hatch follows a copy");
      }
      else if (OdDbBlockReferencePtr r = OdDbBlockReference::cast(e); !r.isNull())
      {
        out.push_back(at("reference", r->position()));
        for (OdDbObjectIteratorPtr it = r->attributeIterator(); !it->done(); it->step())
          out.push_back(at("attribute", OdDbAttributePtr(it->entity())->position()));
      }
      else if (OdDbLinePtr l = OdDbLine::cast(e); !l.isNull())
        out.push_back(at("line", l->startPoint()));
      else if (OdDbAlignedDimensionPtr d = OdDbAlignedDimension::cast(e); !d.isNull())
        out.push_back(at("dimension", d->xLine1Point()));
      else if (kvnDbHelpEntityDeviderPtr v = kvnDbHelpEntityDevider::cast(e); !v.isNull())
      {
        out.push_back("divider");
        if (v->numEntities() > 0)
        {
          OdGePoint3d start, end;
          kvnDbHelpSegmentPtr mark = kvnDbHelpSegment::cast(v->entityAt(0));
          mark->getStartPoint(start);
          mark->getEndPoint(end);
          out.push_back(at("mark", start + (end - start) / 2));
        }
      }
      else
        out.push_back("other " + QString::fromStdWString(OdString(e->isA()->name()).toStdWString()).toStdString());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  OdDbObjectId m_circle, m_hatch, m_reference, m_attribute, m_line, m_dimension, m_curve, m_divider;
};

// The copies the table's copy makes of what was chosen (1 the owners, 2 the
// followers), sorted as copies() gives them: each copied once under the
// matrix; an attribute only with its reference, a divider's marks on the
// copied curve when it is copied too, else on their own; a copied hatch
// follows the copied circle, or nothing when copied alone.
std::vector<std::string> expectedCopies(const OdGeMatrix3d& m, int chosen)
{
  const auto at = [&](const char* kind, const OdGePoint3d& p, bool moved = true) {
    const OdGePoint3d q = moved ? m * p : p;
    char text[96];
    std::snprintf(text, sizeof text, "%s %.6g,%.6g,%.6g", kind, q.x + 0.0, q.y + 0.0, q.z + 0.0);
    return std::string(text);
  };
  std::vector<std::string> out;
  if (chosen & 1)
  {
    out.push_back(at("circle", OdGePoint3d(0, 0, 0)));
    out.push_back(at("reference", OdGePoint3d(20, 10, 0)));
    out.push_back(at("attribute", OdGePoint3d(20, 11, 0)));
    out.push_back(at("line", OdGePoint3d(0, -10, 0)));
    out.push_back(at("line", OdGePoint3d(0, 20, 0)));
  }
  if (chosen & 2)
  {
    out.push_back(at("hatch", OdGePoint3d(0, 0, 0)));
    out.push_back(chosen & 1 ? "hatch follows a copy" : "hatch follows nothing");
    out.push_back(at("dimension", OdGePoint3d(0, -10, 0)));
    out.push_back("divider");
    out.push_back(at("mark", OdGePoint3d(0, 20, 0), chosen & 1));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void expectAt(const OdGePoint3d& actual, const OdGePoint3d& expected, const char* what)
{
  EXPECT_TRUE(actual.isEqualTo(expected, OdGeTol(1e-9)))
      << what << " at " << actual.x << "," << actual.y << "," << actual.z << ", not " << expected.x << ","
      << expected.y << "," << expected.z;
}

// Each transform of the edit commands with the owner alone, the follower
// alone and both selected before it: what was selected and what follows it
// moves once under the transform's matrix, the rest stays. A mirrored
// attribute reads left to right (MIRRTEXT 0) at its mirrored place.
TEST_F(DraftFollowerTest, EachTransformMovesAFollowerOnceWhoeverElseIsSelected)
{
  const struct
  {
    const char* name;
    QStringList typed;
    OdGeMatrix3d matrix;  // worked out by hand from the typed points
  } transforms[] = {
      {"move by 5,3", {"move", "0,0", "5,3"}, OdGeMatrix3d::translation(OdGeVector3d(5, 3, 0))},
      {"rotate 90 about 10,0", {"rotate", "10,0", "11,0", "10,1"},
       OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d(10, 0, 0))},
      {"scale 2 about 10,0", {"scale", "10,0", "2"}, OdGeMatrix3d::scaling(2.0, OdGePoint3d(10, 0, 0))},
      {"mirror about x 15", {"mirror", "15,0", "15,10"},
       OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(15, 0, 0), OdGeVector3d::kXAxis))},
      {"moveto 2", {"moveto", "2"}, OdGeMatrix3d::translation(OdGeVector3d(0, 0, 2))},
      {"copy by 5,3", {"copy", "0,0", "5,3"}, OdGeMatrix3d::translation(OdGeVector3d(5, 3, 0))},
  };
  enum Chosen { kOwner = 1, kFollower = 2, kBoth = 3 };
  const struct
  {
    const char* name;
    int chosen;
  } selections[] = {{"owner alone", kOwner}, {"follower alone", kFollower}, {"both", kBoth}};
  for (const auto& t : transforms)
    for (const auto& s : selections)
    {
      SCOPED_TRACE(std::string(t.name) + ", " + s.name);
      ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
      ASSERT_NE(getViewSystem()->viewOfDatabase(db(), 0, 0, true), nullptr);
      build();
      if (s.chosen == kOwner)
        preselect({m_circle, m_reference, m_line, m_curve});
      else if (s.chosen == kFollower)
        preselect({m_hatch, m_attribute, m_dimension, m_divider});
      else
        preselect({m_circle, m_hatch, m_reference, m_attribute, m_line, m_dimension, m_curve, m_divider});
      const int before = m_console->history().size();
      ASSERT_TRUE(m_console->runScript(t.typed));
      const std::string said = m_console->history().mid(before).join(QLatin1Char('|')).toStdString();
      SCOPED_TRACE(said);
      const bool owners = (s.chosen & kOwner) != 0;
      const bool copying = t.typed.first() == QLatin1String("copy");
      const auto placed = [&](const OdGePoint3d& p, bool moves) { return moves && !copying ? t.matrix * p : p; };
      if (copying)
      {
        EXPECT_EQ(copies(), expectedCopies(t.matrix, s.chosen));
      }
      expectAt(circleCentre(), placed(OdGePoint3d(0, 0, 0), owners), "the circle");
      expectAt(hatchCentre(), placed(OdGePoint3d(0, 0, 0), true), "the hatch");
      expectAt(referencePosition(), placed(OdGePoint3d(20, 10, 0), owners), "the block reference");
      const OdDbAttributePtr a = attribute();
      expectAt(a->position(), placed(OdGePoint3d(20, 11, 0), true), "the attribute");
      expectAt(lineStart(), placed(OdGePoint3d(0, -10, 0), owners), "the line");
      expectAt(dimension()->xLine1Point(), placed(OdGePoint3d(0, -10, 0), true), "the dimension's first point");
      expectAt(dimension()->xLine2Point(), placed(OdGePoint3d(10, -10, 0), true), "the dimension's second point");
      // The marks stay on their curve: moved with it, never without it.
      expectAt(firstMark(), placed(OdGePoint3d(0, 20, 0), owners), "the divider's first mark");
      if (t.matrix.det() < 0.0)
      {
        EXPECT_FALSE(a->isMirroredInX()) << "not backward";
        EXPECT_NEAR(std::remainder(a->rotation(), 2 * kPi), 0.0, 1e-9) << "left to right";
      }
      EXPECT_TRUE(m_console->isIdle());
    }
}

// A Stretch window taking the circle and its hatch whole moves each once.
TEST_F(DraftFollowerTest, AStretchWindowMovesAHatchOnceWithItsBoundary)
{
  build();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("zoom"), QStringLiteral("Extents")}));
  ASSERT_TRUE(m_console->runScript({"Stretch", "-4,-4", "4,4", "0,0", "5,0", "Exit"}));
  expectAt(circleCentre(), OdGePoint3d(5, 0, 0), "the circle");
  expectAt(hatchCentre(), OdGePoint3d(5, 0, 0), "the hatch");
}

} // namespace
