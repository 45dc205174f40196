// Commands that work along the axes of the current UCS: "comprect" (a
// rectangle in the UCS plane as a composite curve), "rotatex", "rotatey" and
// "rotatez" (the selection turned about a UCS axis through a base point) and
// "sectionplane" (a live vertical section through two points).
#include "kvnEditCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbCompositeCurve.h"
#include "kvnSelectionHandOver.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSection.h"
#include "OdDbSelectionSet.h"
#include "OdEdUserIO.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnUcsAxisCommands", text); }
OdString trOd(const char* text) { return OdString::fromQString(tr(text)); }

// The drawing and the prompts of the running command; the pointers are borrowed, not owned.
struct CommandInput
{
  OdDbDatabase* db = nullptr;
  OdDbUserIO* io = nullptr;
};

// Throws a cancel when either pointer is missing, so callers use both without testing them.
CommandInput commandInput(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  CommandInput in;
  in.db = ctx->database();
  in.io = ctx->dbUserIO();
  if (!in.db || !in.io)
    throw OdEdCancel();
  return in;
}

// The UCS axis a rotation command turns about.
enum class UcsAxis { kX, kY, kZ };

// Asks for objects, base point and angle in that order, then applies one rotation matrix to each
// object. Only empty input at the selection is caught here; a cancel at any prompt passes to the
// caller, before anything has been changed.
void rotateSelectionAboutUcsAxis(OdEdCommandContext* pCmdCtx, UcsAxis axis)
{
  const CommandInput in = commandInput(pCmdCtx);
  OdDbSelectionSetPtr selection;
  try
  {
    selection = in.io->select(trOd("Select objects:"), 1344);
  }
  catch (const OdEdEmptyInput&)
  {
    return;
  }
  selection = kvn::utils::db::editableMembers(in.io, selection);
  // The filter may leave nothing, and then the further prompts would be pointless.
  if (selection->numEntities() == 0)
    return;
  const OdGePoint3d base = in.io->getPoint(trOd("Specify base point:"), 0);
  const OdGeVector3d x = in.db->getUCSXDIR(), y = in.db->getUCSYDIR();
  // The z axis is not read but derived as x cross y: (1,0,0) and (0,1,0) give (0,0,1).
  OdGeVector3d direction = axis == UcsAxis::kX ? x : axis == UcsAxis::kY ? y : x.crossProduct(y);
  const char* prompt = axis == UcsAxis::kX   ? "Specify rotation angle around ucs x dir"
                       : axis == UcsAxis::kY ? "Specify rotation angle around ucs y dir"
                                             : "Specify rotation angle around ucs z dir";
  const double angle = in.io->getAngle(trOd(prompt), 4228, 3.141592653589793);
  // An infinite or NaN angle would spoil every coordinate the matrix touches.
  if (!std::isfinite(angle))
  {
    in.io->putError(trOd("The angle must be a finite number."));
    return;
  }
  // A zero vector has no direction to normalise, so this must come before the rotation is built.
  if (direction.isZeroLength())
    return;
  const OdGeMatrix3d rotation = OdGeMatrix3d::rotation(angle, direction.normal(), base);
  const OdDbObjectIdArray& ids = selection->objectIdArray();
  for (const OdDbObjectId& id : ids)
  {
    OdDbEntityPtr entity;
    // An error while opening skips this object only; the others are still turned.
    try
    {
      entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    }
    catch (const OdError&)
    {
    }
    if (entity.isNull())
      continue;
    // Where subentities of the object were selected, only those are turned; with no path collected
    // the whole entity is.
    OdDbFullSubentPathArray paths;
    OdDbFullSubentPath path;
    for (OdUInt32 i = 0; i < selection->subentCount(id); ++i)
      if (selection->getSubentity(id, i, path))
        paths.append(path);
    const OdResult res = paths.isEmpty() ? entity->transformBy(rotation)
                                         : entity->transformSubentPathsBy(paths, rotation);
    // A failure is reported and the loop goes on, so objects already turned stay turned.
    if (res != eOk)
      in.io->putString(OdError(res).description());
  }
}

} // namespace

void _rotatex_func(OdEdCommandContext* pCmdCtx) { rotateSelectionAboutUcsAxis(pCmdCtx, UcsAxis::kX); }
void _rotatey_func(OdEdCommandContext* pCmdCtx) { rotateSelectionAboutUcsAxis(pCmdCtx, UcsAxis::kY); }
void _rotatez_func(OdEdCommandContext* pCmdCtx) { rotateSelectionAboutUcsAxis(pCmdCtx, UcsAxis::kZ); }

// Builds the rectangle from two opposite corners a and c, deriving b and d in the plane given by
// the UCS normal, and appends it as one composite curve of four line segments. A cancel at either
// corner ends the command with nothing created.
void _comprect_func(OdEdCommandContext* pCmdCtx)
{
  const CommandInput in = commandInput(pCmdCtx);
  const OdGeVector3d n = kvnDbCoreDrawing::ucsNormal(in.db);
  OdGePoint3d a, c;
  try
  {
    a = in.io->getPoint(trOd("Specify first rect corner:"), 67);
    c = in.io->getPoint(trOd("Specify opposite rect corner:"), 75);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  OdGePoint3d b, d;
  // The comparisons are exact: only a normal along positive z, y or x selects a case, and any
  // other ends in the error below.
  if (n.z == 1.0)
  {
    // For a (0,0,0) and c (4,3,0), b is (0,3,0) and d is (4,0,0). Here and in the other cases c
    // takes a's coordinate along the normal, so that the four corners lie in one plane.
    b.set(a.x, c.y, a.z);
    d.set(c.x, a.y, a.z);
    c.z = a.z;
  }
  else if (n.y == 1.0)
  {
    b.set(a.x, a.y, c.z);
    d.set(c.x, a.y, a.z);
    c.y = a.y;
  }
  else if (n.x == 1.0)
  {
    b.set(a.x, c.y, a.z);
    d.set(a.x, a.y, c.z);
    c.x = a.x;
  }
  else
    throw OdError(trOd("Invalid axis rotation"));
  OdGeCurve3dPtrArray sides;
  // The first corner is repeated at the end so that the fourth segment closes the outline.
  const OdGePoint3d corners[5] = {a, b, c, d, a};
  for (int i = 0; i < 4; ++i)
    sides.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(corners[i], corners[i + 1])));
  const OdGeCompositeCurve3d outline(sides);
  OdSmartPtr<kvnDbCompositeCurve> curve = kvnDbCompositeCurve::createObject();
  curve->setGeCurve(&outline, nullptr);
  curve->setDatabaseDefaults(in.db);
  OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(in.db).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(curve);
}

void _sectionplane_func(OdEdCommandContext* pCmdCtx)
{
  const CommandInput in = commandInput(pCmdCtx);
  OdGePoint3dArray points;
  try
  {
    points.append(in.io->getPoint(trOd("Pick first point"), 0));
    points.append(in.io->getPoint(trOd("Pick second point"), 0));
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  // Declared outside the try block because creation throws for points that coincide in plan, which
  // leave the vertical plane undefined; the section is set up and appended only after that has
  // succeeded.
  OdDbSectionPtr section;
  try
  {
    section = OdDbSection::createObject(points, OdGeVector3d::kZAxis);
  }
  catch (const OdError&)
  {
    in.io->putError(trOd("The two points must lie apart in plan."));
    return;
  }
  section->enableLiveSection(true);
  section->setTopPlane(25);
  section->setBottomPlane(50);
  section->setElevation(100);
  section->setSectionPlaneOffset(66);
  section->setDatabaseDefaults(in.db);
  OdDbBlockTableRecordPtr layout = in.db->currentSpaceId().safeOpenObject(OdDb::kForWrite);
  layout->appendOdDbEntity(section);
}
