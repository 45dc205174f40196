// Console scripts driving the drafting commands, line by line as a user
// writes them: an empty line or "^C" ends a command that repeats, and the
// script goes on with its next command; a polyline's points are the lines
// after its name.
#include "kvnDraftConsoleTest.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"

namespace {

// Feeds lines to the console in a drawing shown in a view and judges the outcome by the entities
// in model space and by the text the console printed. SetUp must open the drawing before it asks
// for that drawing's view. Then script() runs the lines and all() fetches what they drew. The
// scripts end with a circle command, whose circle shows that the command before it had let go of
// the input.
class DraftScriptTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnDraftScriptTests"));
    ASSERT_NO_FATAL_FAILURE(openInView());
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
  }
  void TearDown() override { stopDraftTools(); }

  // T::cast gives null for an object of another class, so the entities of class T and of classes
  // derived from it remain. The smart pointers keep them open as long as the vector lives.
  template <class T> std::vector<OdSmartPtr<T>> all() const
  {
    std::vector<OdSmartPtr<T>> out;
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : block->entityIds())
      if (OdSmartPtr<T> object = T::cast(id.openObject()); !object.isNull())
        out.push_back(object);
    return out;
  }
  // Runs the lines as one script; what the console said meanwhile.
  QString script(const QStringList& lines)
  {
    // The history keeps growing over a test, so the lines from this mark on are the ones this
    // script added.
    const int before = m_console->history().size();
    m_console->runScript(lines);
    return m_console->history().mid(before).join(QLatin1Char('|'));
  }
};

TEST_F(DraftScriptTest, AnEmptyLineOrACancelEndsARepeatingCommandAndTheScriptGoesOn)
{
  addLine({10, 10, 0}, {40, 10, 0});
  const char* const commands[] = {"corner",           "dimension_rad_dia", "dimension_break", "dimension_sumup",
                                  "dimension_join",   "dimension_linear",  "dimension_arc3p2l", "chamfer",
                                  "fillet",           "trim",              "extend"};
  // Eleven commands with three endings make 33 runs in one drawing. The circles pile up, hence the
  // count taken before each run and the comparison with one more.
  for (const char* command : commands)
    for (const QString& end : {QString(), QStringLiteral("^C"), QStringLiteral("^C^C")})
    {
      SCOPED_TRACE(std::string(command) + " ended by \"" + end.toStdString() + "\"");
      const size_t circles = all<OdDbCircle>().size();
      const QString said = script({QString::fromLatin1(command), end, QStringLiteral("circle 50,50 3")});
      EXPECT_EQ(all<OdDbCircle>().size(), circles + 1) << said.toStdString();
      EXPECT_FALSE(said.contains(QStringLiteral("Invalid"))) << said.toStdString();
      EXPECT_TRUE(m_console->isIdle());
    }
}

TEST_F(DraftScriptTest, ACancelLineRunsWhatFollowsItsMarks)
{
  // Both marks and the next command share one line: the marks cancel dimension_break, and the rest
  // of that line must still run and draw the circle.
  const QString said = script({QStringLiteral("dimension_break"), QStringLiteral("^C^Ccircle 50,50 3")});
  EXPECT_EQ(all<OdDbCircle>().size(), 1u) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("*Cancel*"))) << said.toStdString();
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(DraftScriptTest, CornerPicksTypedPointsUntilAnEmptyLine)
{
  // The lines don't touch: extended, they meet at (26,20), so the first grows by 2 at its end and
  // the second by 1 at its start. The typed points 22,20 and 26,23 lie on the first and on the
  // second line.
  const OdDbObjectId a = addLine({20, 20, 0}, {24, 20, 0}), b = addLine({26, 21, 0}, {26, 25, 0});
  const QString said = script({QStringLiteral("corner"), QStringLiteral("22,20"), QStringLiteral("26,23"), QString(),
                               QStringLiteral("circle 50,50 3")});
  OdDbLinePtr first = a.safeOpenObject(), second = b.safeOpenObject();
  EXPECT_TRUE(first->endPoint().isEqualTo({26, 20, 0})) << said.toStdString();
  EXPECT_TRUE(second->startPoint().isEqualTo({26, 20, 0})) << said.toStdString();
  EXPECT_EQ(all<OdDbCircle>().size(), 1u) << said.toStdString();
}

TEST_F(DraftScriptTest, APolylinesPointsAreTheLinesAfterItsName)
{
  // The empty line ends the polyline at three vertices, and the circle line is a command again
  // rather than a fourth point.
  const QString said = script({QStringLiteral("pline"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                               QStringLiteral("10,10"), QString(), QStringLiteral("circle 50,50 3")});
  const auto polylines = all<OdDbPolyline>();
  ASSERT_EQ(polylines.size(), 1u) << said.toStdString();
  EXPECT_EQ(polylines.front()->numVerts(), 3u) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Param:"))) << said.toStdString();
  EXPECT_EQ(all<OdDbCircle>().size(), 1u);
}

} // namespace
