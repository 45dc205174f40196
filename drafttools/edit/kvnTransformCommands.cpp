// "rotate": the selection turned about a base point, or rotated copies
// spread over the angle or repeated at it. "scale": the selection scaled by
// three factors about a picked origin, fitted from one fence onto another,
// or from a reference segment onto a destination segment, as copies or in
// place. "mirror": mirror images across a line through two points or a
// plane through a point square to a world axis. Each pass is one undo step;
// the options are saved after each pass.
#include "kvnDraftToolsCommands.h"

#include "kvnEditCommandFrame.h"
#include "kvnEditPanels.h"
#include "kvnEditRoutines.h"
#include "kvnEditTrackers.h"
#include "kvnFenceInput.h"

#include "kvnDrawingHelpers.h"

#include "OdDbBlockReference.h"
#include "OdDbGeometricEntities.h"
#include "OdDbObjectIterator.h"
#include "OdDbText.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeScale3d.h"

#include <QObject>

#include <cmath>
#include <functional>
#include <set>

using namespace kvn::drafttools;

namespace {

const double kTiny = 1e-10;

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// A line of text mirrored as MIRRTEXT 0 asks: it reads as before at its
// mirrored place, not backward, along its mirrored baseline or the reverse,
// whichever reads left to right, about its alignment point.
void readableAgain(OdDbText* text, const OdDbDatabase* pDb)
{
  const OdGeVector3d normal = text->normal();
  const OdGeVector3d along = OdDbEntityGeom::readingDirection(
    OdDbEntityGeom::ocsDirection(text->rotation(), normal), normal);
  text->mirrorInX(!text->isMirroredInX());
  text->setRotation(OdDbEntityGeom::ocsAngle(along, normal));
  const OdDb::TextHorzMode mode = text->horizontalMode();
  if (mode == OdDb::kTextAlign || mode == OdDb::kTextFit)
  {
    // These turn to the direction from the position to the alignment point.
    const OdGePoint3d from = text->position(), to = text->alignmentPoint();
    if ((to - from).dotProduct(along) < 0.0)
    {
      text->setPosition(to);
      text->setAlignmentPoint(from);
    }
  }
  if (!text->isDefaultAlignment())
    text->adjustAlignment(pDb);
}

// The texts of the entities: each text, and each block reference's
// attributes, once.
OdDbObjectIdArray textsOf(const OdDbObjectIdArray& ids)
{
  std::set<OdDbObjectId> texts;
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr object = id.openObject();
    if (OdDbText::cast(object).get())
      texts.insert(id);
    else if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(object); !reference.isNull())
      for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step())
        texts.insert(it->objectId());
  }
  OdDbObjectIdArray out;
  for (const OdDbObjectId& id : texts)
    out.append(id);
  return out;
}

// One pass's edit in its own transaction and undo step: clones of the
// selection under the matrices, or, when the sources go and one matrix
// remains, the selection itself under it, so that what refers to its
// entities (associative dimensions and hatches, groups, links) follows.
// afterEdit, when given, is run inside the pass on the entities made or
// changed.
void applyPass(const EditScope& scope, const OdDbSelectionSet* set, const OdArray<OdGeMatrix3d>& matrices,
               bool eraseSources, bool& committed,
               const std::function<void(const OdDbObjectIdArray&)>& afterEdit = {})
{
  if (committed)
    scope.db->startUndoRecord();
  kvn::utils::DatabaseTransactionScope pass(scope.db.get(), true);
  OdDbObjectIdArray edited;
  if (eraseSources && matrices.size() == 1)
  {
    transformSelection(set, matrices[0]);
    edited = liveMembers(set);
    letGoOfSelection(scope);
  }
  else
  {
    if (!cloneByTransforms(set, matrices, scope.db.get(), &edited))
    {
      pass.abort();
      throw OdError(OdResult(241));
    }
    if (eraseSources)
      eraseOriginals(scope, set);
  }
  if (afterEdit)
    afterEdit(edited);
  pass.commit();
  committed = true;
}

// A point other than the given one; an answer on it is said and asked again.
OdGePoint3d pointApartFrom(const EditScope& scope, const OdGePoint3d& from, const OdString& prompt, int options,
                           OdEdPointTracker* tracker = nullptr)
{
  for (;;)
  {
    const OdGePoint3d p = scope.io->getPoint(prompt, options, nullptr, OdString::kEmpty, tracker);
    if (p.distanceTo(from) > kTiny)
      return p;
    sayLine(scope, "The point is on the base point: give another.");
  }
}

} // namespace

void _rotate_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly([&]() {
    EditScope scope(pCmdCtx);
    SelectionLetGoAtEnd letGo(scope);
    QSettings* settings = scope.settings();
    RotateOptions options;
    options.load(settings);
    bool multiInsert = false;
    bool committed = false;
    do
    {
      rotate::RotatePanel panel(scope.db.get(), &options, &multiInsert);
      loadEditOptionsSettings(scope.db, multiInsert, rotateKeyRoot());
      panel.show();
      OdDbSelectionSetPtr set = editSelection(
        scope, options.doRotateBy == 2 ? tr("Select entities to rotate:") : tr("Select any entity to copy:"));
      const OdGePoint3d base = scope.io->getPoint(tr("Specify base point:"), 0);
      const OdGePoint3d reference = scope.io->getPoint(tr("Specify second point:"), 132, &base);
      if (reference.isEqualTo(base) || !(reference.distanceTo(base) > kTiny))
        throw OdError(eInvalidInput);
      OdArray<OdGeMatrix3d> rotations;
      rotate::RotatePointTracker tracker(scope.db.get(), set.get(), &base, &reference, &rotations, &options);
      OdGePoint3d target;
      for (;;)
      {
        target = scope.io->getPoint(tr("Specify second point:"), 0, &reference, OdString::kEmpty, &tracker);
        if (target.distanceTo(base) > kTiny)
          break;
        sayLine(scope, "The point is on the base point: give another.");
      }
      // The prompt hands its tracker only cursor positions.
      tracker.setValue(target);
      if (options.doRotateBy == 2 && rotations.size() == 1)
      {
        if (committed)
          scope.db->startUndoRecord();
        kvn::utils::DatabaseTransactionScope pass(scope.db.get(), true);
        transformSelection(set.get(), rotations[0]);
        pass.commit();
        committed = true;
      }
      else
        applyPass(scope, set.get(), rotations, false, committed);
      options.save(settings);
    } while (multiInsert);
  });
}

namespace {

// The matrix mapping the frame (o1; x1, y1, z1) onto (o2; ...) and then
// scaling along the world axes about o2.
OdGeMatrix3d fitFrames(const OdGePoint3d& o1, const OdGeVector3d& x1, const OdGeVector3d& y1,
                       const OdGeVector3d& z1, const OdGePoint3d& o2, const OdGeVector3d& x2,
                       const OdGeVector3d& y2, const OdGeVector3d& z2, const double factors[3])
{
  const OdGeMatrix3d align = OdGeMatrix3d::alignCoordSys(o1, x1, y1, z1, o2, x2, y2, z2);
  return OdGeMatrix3d::scaling(OdGeScale3d(factors[0], factors[1], factors[2]), o2) * align;
}

struct ScaleInput
{
  const EditScope& scope;
  ScaleOptions& options;
  bool& cancelEnds;
};

OdGeMatrix3d scaleByFences(ScaleInput& in)
{
  in.cancelEnds = true;
  OdSmartPtr<kvnDb2DRect> first, second;
  double w1, h1, w2, h2;
  OdGePoint3d o1, o2;
  OdGeVector3d x1, y1, x2, y2;
  if (!pickFenceRectangle(first, in.scope.db.get(), in.scope.io, w1, h1, o1, x1, y1))
    throw OdError(eInvalidInput);
  in.cancelEnds = false;
  if (!pickFenceRectangle(second, in.scope.db.get(), in.scope.io, w2, h2, o2, x2, y2))
    throw OdError(eInvalidInput);
  in.options.scale[0] = w2 / w1;
  in.options.scale[1] = h2 / h1;
  in.options.scale[2] = 1.0;
  return fitFrames(o1, x1, y1, x1.crossProduct(y1).normal(), o2, x2, y2, x2.crossProduct(y2).normal(),
                   in.options.scale);
}

OdGeMatrix3d scaleByPoints(ScaleInput& in)
{
  const EditScope& scope = in.scope;
  const OdGeVector3d normal = kvn::utils::currentUcsNormal(scope.db.get());
  // A segment of two points with a direction off the UCS normal.
  auto segment = [&](const char* basePrompt, const char* toPrompt, OdGePoint3d& b, OdGeVector3d& d) {
    b = scope.io->getPoint(tr(basePrompt), 0);
    for (;;)
    {
      const OdGePoint3d t = pointApartFrom(scope, b, tr(toPrompt), 132);
      d = t - b;
      if (normal.crossProduct(d).length() > kTiny * d.length())
        return;
      sayLine(scope, "The direction is along the UCS normal: give another point.");
    }
  };
  in.cancelEnds = true;
  OdGePoint3d b1, b2;
  OdGeVector3d d1, d2;
  segment("Base point:", "To point : ", b1, d1);
  in.cancelEnds = false;
  segment("Destination Base point:", "Destination To point : ", b2, d2);
  const double ratio = d2.length() / d1.length();
  const bool axes[3] = {in.options.doScaleX, in.options.doScaleY, in.options.doScaleZ};
  for (int k = 0; k < 3; ++k)
    in.options.scale[k] = axes[k] ? ratio : 1.0;
  d1.normalize();
  d2.normalize();
  return fitFrames(b1, d1, normal.crossProduct(d1).normal(), normal, b2, d2, normal.crossProduct(d2).normal(),
                   normal, in.options.scale);
}

// The factor after the origin: a typed one scales alike along the three
// axes (and is the panel's from then on), Enter keeps the panel's factors.
void askUniformFactor(const EditScope& scope, ScaleOptions& options)
{
  const double* f = options.scale;
  QString shown = QString::number(f[0]);
  if (f[1] != f[0] || f[2] != f[0])
    shown += QStringLiteral(", %1, %2").arg(f[1]).arg(f[2]);
  const OdString prompt = OdString::fromQString(QObject::tr("Specify scale factor <%1>:").arg(shown));
  for (;;)
  {
    double factor = 0.0;
    try
    {
      factor = scope.io->getReal(prompt, OdEd::kInpThrowEmpty);
    }
    catch (const OdEdEmptyInput&)
    {
      return;
    }
    // The panel's own bounds.
    if (std::isfinite(factor) && factor >= 0.01)
    {
      options.scale[0] = options.scale[1] = options.scale[2] = factor;
      return;
    }
    sayLine(scope, "The factor must be at least 0.01: give another.");
  }
}

OdGeMatrix3d scaleByFactors(ScaleInput& in, const OdDbSelectionSet* set)
{
  in.cancelEnds = true;
  OdGeMatrix3d matrix;
  scale::ScaleOriginTracker tracker(in.scope.db.get(), set, &matrix, &in.options);
  tracker.updateScaling();
  const OdGePoint3d origin = in.scope.io->getPoint(tr("Specify scale origin point:"), 0, &OdGePoint3d::kOrigin,
                                                   OdString::kEmpty, &tracker);
  in.options.scaleOrigin = origin;
  tracker.updateScaling();
  askUniformFactor(in.scope, in.options);
  tracker.updateScaling();
  return matrix;
}

} // namespace

void _scale_func(OdEdCommandContext* pCmdCtx)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    SelectionLetGoAtEnd letGo(scope);
    QSettings* settings = scope.settings();
    ScaleOptions options;
    options.load(settings);
    bool multiInsert = false;
    bool committed = false;
    do
    {
      scale::ScalePanel panel(scope.db.get(), &options, &multiInsert);
      loadEditOptionsSettings(scope.db, multiInsert, scaleKeyRoot());
      panel.show();
      bool cancelEnds = false;
      for (bool done = false; !done;)
      {
        bool asked = false;
        try
        {
          cancelEnds = false;
          // The working selection when it holds what may be edited.
          asked = true;
          OdDbSelectionSetPtr set = editSelection(scope, options.doCopy ? tr("Select any entity to copy:")
                                                                        : tr("Select entities to scale:"));
          asked = false;
          ScaleInput in{scope, options, cancelEnds};
          OdArray<OdGeMatrix3d> matrices;
          switch (options.doScaleBy)
          {
          case 1:
            matrices.append(scaleByFences(in));
            break;
          case 2:
            matrices.append(scaleByPoints(in));
            break;
          default:
            matrices.append(scaleByFactors(in, set.get()));
            break;
          }
          applyPass(scope, set.get(), matrices, !options.doCopy, committed);
          done = true;
        }
        catch (const scale::RestartRequiredException&)
        {
          scope.console->resetInput(scope.db.get());
        }
        catch (const OdEdCancel&)
        {
          // Esc at the selection ends the command too: there is no other
          // way out of it.
          if (cancelEnds || asked)
            throw;
          scope.console->resetInput(scope.db.get());
        }
      }
      options.save(settings);
    } while (multiInsert);
  });
}

void _mirror_func(OdEdCommandContext* pCmdCtx)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    SelectionLetGoAtEnd letGo(scope);
    QSettings* settings = scope.settings();
    MirrorOptions options;
    options.load(settings);
    bool multiInsert = false;
    bool committed = false;
    mirror::MirrorPanel panel(scope.db.get(), &options, &multiInsert);
    loadEditOptionsSettings(scope.db, multiInsert, mirrorKeyRoot());
    panel.show();
    // The panel refers only to a tracker that lives.
    struct Referral
    {
      mirror::MirrorPanel& panel;
      Referral(mirror::MirrorPanel& p, mirror::MirrorPointTracker* t) : panel(p) { panel.setTracker(t); }
      ~Referral() { panel.setTracker(nullptr); }
    };
    do
    {
      OdDbSelectionSetPtr set = editSelection(scope, tr("Select any entity to mirror:"));
      OdGeMatrix3d matrix;
      for (bool placed = false; !placed;)
      {
        try
        {
          if (options.doMirrorBy != 0)
          {
            mirror::MirrorPointTracker tracker(set.get(), scope.db.get(), OdGePoint3d::kOrigin, &matrix, &options);
            Referral referral(panel, &tracker);
            const OdGePoint3d p =
              scope.io->getPoint(tr("Specify base point:"), 0, nullptr, OdString::kEmpty, &tracker);
            tracker.setValue(p);
            if (tracker.isInvalid())
              throw OdError(eInvalidAxis);
            placed = true;
            continue;
          }
          const OdGePoint3d base = scope.io->getPoint(tr("Specify base point:"), 0);
          if (options.doMirrorBy != 0)
            continue; // the method changed on the panel meanwhile
          mirror::MirrorPointTracker tracker(set.get(), scope.db.get(), base, &matrix, &options);
          Referral referral(panel, &tracker);
          for (;;)
          {
            const OdGePoint3d p =
              scope.io->getPoint(tr("Specify dir point:"), 0, nullptr, OdString::kEmpty, &tracker);
            tracker.setValue(p);
            if (!tracker.isInvalid())
              break;
            sayLine(scope, "No mirror line through that point: give another.");
          }
          placed = true;
        }
        catch (const mirror::RestartRequiredException&)
        {
          scope.console->resetInput(scope.db.get());
        }
      }
      OdArray<OdGeMatrix3d> matrices;
      matrices.append(matrix);
      // Texts are mirror images only with MIRRTEXT 1.
      const bool readable = matrix.det() < 0.0 && !scope.db->getMIRRTEXT();
      applyPass(scope, set.get(), matrices, options.doDeleteOriginal, committed, [&](const OdDbObjectIdArray& edited) {
        if (!readable)
          return;
        for (const OdDbObjectId& id : textsOf(edited))
          if (OdDbTextPtr text = OdDbText::cast(id.openObject(OdDb::kForWrite)); !text.isNull())
            readableAgain(text.get(), scope.db.get());
      });
      options.save(settings);
    } while (multiInsert);
  });
}
