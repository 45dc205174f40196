// "dimension_rad_dia": radial, diametric and jogged dimensions of picked
// arcs, circles and polyline arc segments, each previewed while its points
// are asked and then put into the block of the picked entity. "Single
// insert" ends after one dimension; changing the type in the panel starts
// the pick again in the new kind.
#include "kvnDraftToolsCommands.h"

#include "kvnDimOptionsCommandRun.h"
#include "kvnDimensionApplyPanel.h"
#include "kvnDimensionAssociation.h"
#include "kvnDimensionPickHelpers.h"
#include "kvnDimTypedPanel.h"

#include "CadBaseCommandRepeater.h"
#include "ConfigurableMagicPanel.h"
#include "kvnDimOptionProperties.h"
#include "kvnSelectOnPointTracker.h"

#include "IkvnConsole.h"

#include "OdCmColor.h"
#include "OdDbCircle.h"
#include "OdDbDimension.h"
#include "OdDbPolyline.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>

using namespace kvn::drafttools::dimensions;
namespace sel = kvn::utils::selection::tracker;

namespace kvn {
namespace drafttools {
namespace dimensions {
namespace dimension_rad_dia {

// Joins the repeater's general properties with the dimension options and the type choice in one
// panel. Each edit is offered to all three, and only a change of type ends the prompt that is
// waiting.
class MagicPanel : public DimTypedPanel<utils::dim::DimTypeRadOrDiaOrJoggedOptionProperties>
{
public:
  // The repeater works on this panel's own fields through their addresses, while the insert mode
  // is edited directly in the state passed in. Layer and linetype start from the drawing's current
  // ones.
  MagicPanel(OdDbDatabase* pDb, RememberedDimOptions& state)
    : DimTypedPanel(pDb, state),
      m_repeater(pDb, &m_color, &m_layer, &m_linetype, &m_lineweight, &m_transparency, false, &state.doMultiInsert)
  {
    m_layer = utils::db::getCurrentLayerName(pDb).value_or(OdString());
    m_linetype = utils::db::getCurrentLinetypeName(pDb).value_or(OdString());
  }

  bool getPropertyValues(OdPropContext& root) const override
  {
    m_repeater.getPropertyValues(root);
    return optionAndTypeValues(root);
  }
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override
  {
    // The three results are taken separately before they are combined; joining the calls with ||
    // would stop at the first handler that accepts the path and keep it from the others.
    const bool repeated = m_repeater.setPropertyValue(path, value, action);
    const bool option = m_options.setPropertyValue(path, value);
    const bool typed = m_type.setPropertyValue(path, value);
    const bool result = repeated || option || typed;
    if (result)
    {
      saveDimOptionSettings();
      saveInsertModeSetting();
      saveDimTypeSetting();
    }
    // The settings are stored before the prompt is ended, so the new type is already saved when
    // the pick starts again.
    if (typed)
      postPromptEnd<DimTypeOptChangedEx>();
    return result;
  }

private:
  OdCmColor m_color;
  OdString m_layer;
  OdString m_linetype;
  OdInt32 m_lineweight = -1;
  OdInt32 m_transparency = 0;
  // Declared after the fields it points to, so it is constructed after them and destroyed before
  // them.
  utils::prop::CadBaseCommandRepeater m_repeater;
};

} // namespace dimension_rad_dia
} // namespace dimensions
} // namespace drafttools
} // namespace kvn

namespace {

using dimension_rad_dia::MagicPanel;

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Runs the picks. Each pass builds one dimension in memory, lets the trackers shape it at the
// prompts and appends it only when the last prompt has returned.
class RadialCommand : public DimOptionsCommand<MagicPanel>
{
public:
  using DimOptionsCommand::DimOptionsCommand;

  // One pick and its dimension; false when a dimension was placed and the
  // insert mode is single.
  bool pass()
  {
    // The tracker keeps references to the class set and the kinds; the set is
    // made per pass, since class descriptions live only as long as the runtime.
    const std::unordered_set<OdRxClass*> classes{OdDbArc::desc(), OdDbCircle::desc(), OdDbPolyline::desc()};
    const std::vector<int> kinds{int(OdDb::kEdgeSubentType)};
    sel::SelectOnPointTracker picker(m_pDb, classes, isPolylineArcSegment, kinds);
    m_io->getPoint(OD_T("Select arc, circle or polyline arc segment:"), 0, nullptr, OdString::kEmpty, &picker);
    sel::SelectOnPointTracker::PickedEntity picked;
    // A pick that found nothing counts as a pass without a dimension, so the loop asks again even
    // in single insert mode.
    if (!picker.pickedEntity(picked) || picked.entityId.isNull())
      return true;
    OdDbEntityPtr entity = OdDbEntity::cast(picked.entityId.openObject());
    const std::optional<PickedArc> arc = pickedArc(entity, picked.marker);
    if (!arc)
      return true;
    const OdDbObjectId owner = entity->ownerId();
    // The entity is closed before the prompts begin; from here on the code needs only its id, its
    // owner and the copied arc.
    entity.release();
    const OdGeCircArc3d& curve = arc->arc;
    const OdGePoint3d centre = curve.center();
    OdDbDimensionPtr placed;
    // Type 0 is radial and 1 diametric; any other value falls to the jogged kind, so there is no
    // value without a dimension.
    switch (m_state.dimType)
    {
    case 0:
    {
      OdDbRadialDimensionPtr dim = OdDbRadialDimension::createObject();
      prepare(dim);
      dim->setCenter(centre);
      dim->setLeaderLength(curve.radius());
      dim->setTextPosition(centre);
      // The chord point stays on the curve while the text follows the cursor: with centre (0,0)
      // and radius 5, a cursor at (8,0) gives chord point (5,0) and text at (8,0).
      DimensionLocationTracker tracker(dim, [&](const OdGePoint3d& p) {
        dim->setChordPoint(curve.closestPointTo(p));
        dim->setTextPosition(p);
      });
      m_io->getPoint(tr("Specify dimension line location:"), 0, nullptr, OdString::kEmpty, &tracker);
      placed = dim;
      break;
    }
    case 1:
    {
      OdDbDiametricDimensionPtr dim = OdDbDiametricDimension::createObject();
      prepare(dim);
      dim->setLeaderLength(2.0 * curve.radius());
      dim->setTextPosition(centre);
      // Half a turn about the centre carries the chord point to the opposite end of the diameter,
      // (5,0) to (-5,0) for a centre at the origin. On a short arc that far point lies on the full
      // circle but not on the arc itself.
      const OdGeMatrix3d halfTurn = OdGeMatrix3d::rotation(3.14159265358979323846, curve.normal(), centre);
      DimensionLocationTracker tracker(dim, [&](const OdGePoint3d& p) {
        const OdGePoint3d chord = curve.closestPointTo(p);
        dim->setChordPoint(chord);
        dim->setFarChordPoint(halfTurn * chord);
        dim->setTextPosition(p);
      });
      m_io->getPoint(tr("Specify dimension line location:"), 0, nullptr, OdString::kEmpty, &tracker);
      placed = dim;
      break;
    }
    default:
    {
      OdDbRadialDimensionLargePtr dim = OdDbRadialDimensionLarge::createObject();
      prepare(dim);
      dim->setCenter(centre);
      dim->setTextPosition(centre);
      // The setter captures this by reference, so one tracker serves all three prompts and each
      // prompt moves a different point. It must be advanced between the prompts, or the next one
      // would move the previous point again.
      int phase = 0;
      DimensionLocationTracker tracker(dim, [&](const OdGePoint3d& p) {
        if (phase == 0)
        {
          // The first prompt also sets the chord and jog points, so the preview has all its points
          // before the later prompts refine them.
          dim->setOverrideCenter(p);
          dim->setChordPoint(curve.closestPointTo(p));
          dim->setJogPoint(p);
        }
        else if (phase == 1)
          dim->setChordPoint(curve.closestPointTo(p));
        else
          dim->setJogPoint(p);
      });
      m_io->getPoint(tr("Specify center location override:"), 0, nullptr, OdString::kEmpty, &tracker);
      phase = 1;
      m_io->getPoint(tr("Specify dimension line location:"), 0, nullptr, OdString::kEmpty, &tracker);
      phase = 2;
      m_io->getPoint(tr("Specify jog location:"), 0, nullptr, OdString::kEmpty, &tracker);
      placed = dim;
      break;
    }
    }
    // An exception out of a prompt leaves the pass before this line, so a dimension whose points
    // were not all asked never enters the drawing.
    appendToOwner(m_pDb, owner, placed);
    if (m_state.doAssociative)
    {
      const kvn::utils::tracker::SnapCandidate a{picked.entityId, OdDb::kOsModeCen, centre};
      const kvn::utils::tracker::SnapCandidate b{picked.entityId, OdDb::kOsModeNear, chordOf(placed)};
      // Only a pick with marker 0 is associated. A polyline arc segment always has a positive
      // marker, so its dimension stays without references to the polyline.
      if (!picked.marker)
        associateDimension(placed, a, b);
    }
    // The block is rebuilt once more, now that the dimension is in its owner block and any
    // association has been made.
    placed->recomputeDimBlock(true);
    return m_state.doMultiInsert;
  }

private:
  // The three kinds share no chord accessor used here, so each is tried in turn. The origin is
  // returned only for a kind that pass() does not create.
  static OdGePoint3d chordOf(const OdDbDimension* dim)
  {
    if (const OdDbRadialDimension* r = OdDbRadialDimension::cast(dim).get())
      return r->chordPoint();
    if (const OdDbDiametricDimension* d = OdDbDiametricDimension::cast(dim).get())
      return d->chordPoint();
    if (const OdDbRadialDimensionLarge* j = OdDbRadialDimensionLarge::cast(dim).get())
      return j->chordPoint();
    return OdGePoint3d();
  }
};

} // namespace

void _dimension_rad_dia_func(OdEdCommandContext* pCmdCtx)
{
  runDimOptionsCommand<MagicPanel, RadialCommand>(pCmdCtx, [](RadialCommand& command) {
    // All the work happens in the condition; the loop stops when a placed dimension meets single
    // insert mode, or when an exception leaves pass().
    while (command.pass())
    {
    }
  });
}
