// "dimension_arc3p2l": angular dimensions of arcs, circles, polyline arc
// segments and pairs of lines, arc-length dimensions, and angles by three
// points, one after another until Esc. Each dimension follows the cursor
// until its arc is placed, then goes into the block of the picked entity
// (the current space for three points). Changing the type in the panel
// starts the input again in the new mode.
#include "kvnDraftToolsCommands.h"

#include "kvnDimOptionsCommandRun.h"
#include "kvnDimensionApplyPanel.h"
#include "kvnDimensionAssociation.h"
#include "kvnDimensionPickHelpers.h"
#include "kvnDimTypedPanel.h"

#include "ConfigurableMagicPanel.h"
#include "kvnDimOptionProperties.h"
#include "kvnDrawingHelpers.h"
#include "kvnSelectOnPointTracker.h"

#include "IkvnConsole.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDimension.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeLine3d.h"

#include <QCoreApplication>

using namespace kvn::drafttools::dimensions;
namespace sel = kvn::utils::selection::tracker;

namespace kvn {
namespace drafttools {
namespace dimensions {
namespace dimension_arc3p2l {

// The options and the dimension type; a type chosen while a prompt waits
// ends that prompt with DimTypeOptChangedEx.
class MagicPanel : public DimTypedPanel<utils::dim::DimTypeAngOrArcLenghtOrBy3PointsOptionProperties>
{
public:
  using DimTypedPanel::DimTypedPanel;

  bool getPropertyValues(OdPropContext& root) const override { return optionAndTypeValues(root); }
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&) override
  {
    // The shared options are asked first, and the type row sees the change only when they did not
    // take it, so an ordinary option never restarts the input.
    bool result = m_options.setPropertyValue(path, value);
    if (!result && m_type.setPropertyValue(path, value))
    {
      result = true;
      saveDimTypeSetting();
      // The exception ends the waiting prompt and unwinds the current pass. runDimOptionsCommand
      // catches this very type, resets the input and calls the passes again, and pass() then picks
      // the mode anew from the remembered type.
      postPromptEnd<DimTypeOptChangedEx>();
    }
    if (result)
      saveDimOptionSettings();
    return result;
  }
};

} // namespace dimension_arc3p2l
} // namespace dimensions
} // namespace drafttools
} // namespace kvn

namespace {

using dimension_arc3p2l::MagicPanel;

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

class AngularCommand : public DimOptionsCommand<MagicPanel>
{
public:
  using DimOptionsCommand::DimOptionsCommand;

  void pass()
  {
    // The type is read at the start of each pass, as m_state refers to the remembered choices that
    // the panel edits. Any value other than 0 and 1 means three points.
    switch (m_state.dimType)
    {
    case 0:
      angular();
      break;
    case 1:
      arcLength();
      break;
    default:
      byThreePoints();
      break;
    }
  }

private:
  // The prompt of a pick; nothing picked gives false.
  bool pick(const char* prompt, const std::unordered_set<OdRxClass*>& classes, bool segments,
            sel::SelectOnPointTracker::PickedEntity& picked, OdGePoint3d& at)
  {
    // With segments true, edges of an entity may be picked as well, and the filter narrows them to
    // polyline arc segments. Otherwise the type list is empty and the filter answers false to
    // everything.
    const std::vector<int> types = segments ? std::vector<int>{int(OdDb::kEdgeSubentType)} : std::vector<int>();
    sel::PickFilter filter = segments ? sel::PickFilter(isPolylineArcSegment)
                                      : sel::PickFilter([](OdDbObjectId, std::int64_t) { return false; });
    sel::SelectOnPointTracker tracker(m_pDb, classes, filter, types);
    // The prompt yields only the point; which entity lies under it is known to the tracker. A
    // click on empty space therefore returns normally, and the check below turns it into false.
    at = m_io->getPoint(OdString(prompt), 0, nullptr, OdString::kEmpty, &tracker);
    return tracker.pickedEntity(picked) && !picked.entityId.isNull();
  }

  void finish(OdDbDimension* dim, const OdDbObjectId& owner, const kvn::utils::tracker::SnapCandidate* first,
              const kvn::utils::tracker::SnapCandidate* second)
  {
    // The dimension joins its block before it is associated, so that the association is made on an
    // object that already belongs to the database. Either candidate being null leaves the
    // dimension unassociated, whatever the option says.
    appendToOwner(m_pDb, owner, dim);
    if (m_state.doAssociative && first && second)
      associateDimension(dim, *first, *second);
    dim->recomputeDimBlock(true);
  }

  void placeThreePoint(const OdGePoint3d& centre, const OdGePoint3d& first, const OdGePoint3d& second,
                       const OdDbObjectId& owner, const OdGeCircArc3d* onCircle, const OdDbObjectId& source)
  {
    OdDb3PointAngularDimensionPtr dim = OdDb3PointAngularDimension::createObject();
    prepare(dim);
    dim->setCenterPoint(centre);
    dim->setXLine1Point(first);
    dim->setXLine2Point(second);
    // The arc point starts on the first point so that the dimension has a complete geometry before
    // the cursor first moves.
    dim->setArcPoint(first);
    // The lambda changes dim while the prompt below waits, and the point returned by that prompt
    // is not used: the dimension stays as the tracker last set it.
    DimensionLocationTracker tracker(dim, [&](const OdGePoint3d& p) {
      dim->setArcPoint(p);
      // On a full circle the second point follows the cursor too. With centre (0,0), radius 5 and
      // a click at (5,0), moving the cursor to (0,10) puts the second point at (0,5), an angle of
      // 90 degrees.
      if (onCircle)
        dim->setXLine2Point(onCircle->closestPointTo(p));
    });
    m_io->getPoint(tr("Specify dimension arc line location:"), 0, nullptr, OdString::kEmpty, &tracker);
    // The points are read back from the dimension after the prompt.
    const kvn::utils::tracker::SnapCandidate a{source, OdDb::kOsModeEnd, dim->xLine1Point()};
    const kvn::utils::tracker::SnapCandidate b{source, OdDb::kOsModeEnd, dim->xLine2Point()};
    // The condition covers both tests before the "?": no source entity, or a full circle, passes
    // null as the first candidate. That alone makes finish() skip the association, even though the
    // second is always passed.
    finish(dim, owner, source.isNull() || onCircle ? nullptr : &a, &b);
  }

  void angular()
  {
    sel::SelectOnPointTracker::PickedEntity picked;
    OdGePoint3d at;
    if (!pick("Select arc, circle, line or polyline arc segment:",
              {OdDbArc::desc(), OdDbCircle::desc(), OdDbLine::desc(), OdDbPolyline::desc()}, true, picked, at))
      return;
    OdDbEntityPtr entity = OdDbEntity::cast(picked.entityId.openObject());
    if (entity.isNull())
      return;
    const OdDbObjectId owner = entity->ownerId();
    // Lines have to branch off here, since the steps below need an arc or a circle. The owner was
    // taken from the first line, so the dimension goes into that line's block.
    if (OdDbLinePtr first = OdDbLine::cast(entity))
    {
      twoLines(first, owner);
      return;
    }
    const std::optional<PickedArc> arc = pickedArc(entity, picked.marker);
    if (!arc)
      return;
    if (arc->circle)
    {
      // The click need not lie exactly on the circle, so it is projected onto it. Both points
      // start there, and the second then moves with the cursor.
      const OdGePoint3d onCircle = arc->arc.closestPointTo(at);
      placeThreePoint(arc->arc.center(), onCircle, onCircle, owner, &arc->arc, picked.entityId);
      return;
    }
    // A non-zero marker means that a segment of a polyline was picked. An empty source id is
    // passed then, which leaves the dimension unassociated.
    placeThreePoint(arc->arc.center(), arc->arc.startPoint(), arc->arc.endPoint(), owner, nullptr,
                    picked.marker ? OdDbObjectId() : picked.entityId);
  }

  void twoLines(const OdDbLine* first, const OdDbObjectId& owner)
  {
    const OdGePoint3d s1 = first->startPoint(), e1 = first->endPoint();
    const OdDbObjectId firstId = first->objectId();
    first->highlight(true);
    // The destructor takes the highlight off however the function is left, including by the
    // exception of Esc or of a type change during a prompt. It opens the line again by id and does
    // nothing if that fails.
    struct Unhighlight
    {
      OdDbObjectId id;
      ~Unhighlight()
      {
        if (OdDbEntityPtr e = OdDbEntity::cast(id.openObject()))
          e->highlight(false);
      }
    } unhighlight{firstId};
    for (;;)
    {
      sel::SelectOnPointTracker::PickedEntity picked;
      OdGePoint3d at;
      // A miss asks again for the second line and keeps the first one. Until a dimension is
      // placed, only an exception from a prompt leaves this loop.
      if (!pick("Select another line:", {OdDbLine::desc()}, false, picked, at))
        continue;
      OdDbLinePtr second = OdDbLine::cast(picked.entityId.openObject());
      if (second.isNull())
        continue;
      second->highlight(false);
      const OdGePoint3d s2 = second->startPoint(), e2 = second->endPoint();
      // The endless lines are compared, not the segments, because the angle needs a point where
      // they meet. Picking the first line again is refused here as well, as a line is parallel to
      // itself.
      if (OdGeLine3d(s1, e1).isParallelTo(OdGeLine3d(s2, e2)))
      {
        m_io->putString(OD_T("Lines are parallel!"));
        continue;
      }
      OdDb2LineAngularDimensionPtr dim = OdDb2LineAngularDimension::createObject();
      prepare(dim);
      dim->setXLine1Start(s1);
      dim->setXLine1End(e1);
      dim->setXLine2Start(s2);
      dim->setXLine2End(e2);
      DimensionLocationTracker tracker(dim, [&](const OdGePoint3d& p) { dim->setArcPoint(p); });
      m_io->getPoint(tr("Specify dimension arc line location:"), 0, nullptr, OdString::kEmpty, &tracker);
      const kvn::utils::tracker::SnapCandidate a{firstId, OdDb::kOsModeEnd, e1};
      const kvn::utils::tracker::SnapCandidate b{picked.entityId, OdDb::kOsModeEnd, e2};
      appendToOwner(m_pDb, owner, dim);
      if (m_state.doAssociative)
        associateDimension(dim, a, b);
      dim->recomputeDimBlock(true);
      return;
    }
  }

  void arcLength()
  {
    sel::SelectOnPointTracker::PickedEntity picked;
    OdGePoint3d at;
    if (!pick("Select arc or polyline arc segment:", {OdDbArc::desc(), OdDbPolyline::desc()}, true, picked, at))
      return;
    OdDbEntityPtr entity = OdDbEntity::cast(picked.entityId.openObject());
    if (entity.isNull())
      return;
    const std::optional<PickedArc> arc = pickedArc(entity, picked.marker);
    // A full circle has no two ends to measure between, so it is turned down and the pass ends
    // without a dimension.
    if (!arc || arc->circle)
      return;
    OdDbArcDimensionPtr dim = OdDbArcDimension::createObject();
    prepare(dim);
    dim->setCenterPoint(arc->arc.center());
    dim->setXLine1Point(arc->arc.startPoint());
    dim->setXLine2Point(arc->arc.endPoint());
    dim->setArcPoint(arc->arc.startPoint());
    DimensionLocationTracker tracker(dim, [&](const OdGePoint3d& p) { dim->setArcPoint(p); });
    m_io->getPoint(tr("Specify arc length location:"), 0, nullptr, OdString::kEmpty, &tracker);
    const kvn::utils::tracker::SnapCandidate a{picked.entityId, OdDb::kOsModeEnd, dim->xLine1Point()};
    const kvn::utils::tracker::SnapCandidate b{picked.entityId, OdDb::kOsModeEnd, dim->xLine2Point()};
    // As with angles, a polyline segment passes null for the first candidate and so stays
    // unassociated, while a plain arc is tied by its two ends.
    finish(dim, entity->ownerId(), picked.marker ? nullptr : &a, &b);
  }

  void byThreePoints()
  {
    const OdGePoint3d start = m_io->getPoint(OD_T("Start point:"), 0, nullptr, OdString::kEmpty, nullptr);
    const OdGePoint3d centre = m_io->getPoint(OD_T("Center point:"), 0, nullptr, OdString::kEmpty, nullptr);
    const OdGePoint3d end = m_io->getPoint(OD_T("End point:"), 0, nullptr, OdString::kEmpty, nullptr);
    // The centre is asked for second but passed first. No entity was picked, so the source id is
    // null and finish() makes no association even when the option is on.
    placeThreePoint(centre, start, end, kvn::utils::currentSpaceId(m_pDb), nullptr, OdDbObjectId());
  }
};

} // namespace

void _dimension_arc3p2l_func(OdEdCommandContext* pCmdCtx)
{
  runDimOptionsCommand<MagicPanel, AngularCommand>(pCmdCtx, [](AngularCommand& command) {
    // A pass that returns early, for example after a miss, simply starts the next one. The loop
    // ends only by an exception: a type change brings runDimOptionsCommand back here with the same
    // command and panel, and anything else ends the run.
    for (;;)
      command.pass();
  });
}
