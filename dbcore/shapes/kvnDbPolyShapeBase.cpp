/*
 * Holds a list of source entities and the results computed from them (curves, faces and hatches),
 * and files both with a versioned record. setSources clones what it is given and marks the results
 * stale; closing a modified shape then updates it and puts the sources into the drawing as objects
 * that the shape owns. The curve interface answers from the first result curve, so a shape without
 * results mostly reports eNotHandled. dwgOutFields and readAfterStamp mirror one another field by
 * field, and a change in one needs a new stamp and a matching branch in the other.
 */
#include "kvnDbPolyShapeBase.h"

#include "IkvnConsole.h"
#include "kvnColorUtils.h"
#include "kvnDbVersion.h"
#include "kvnFiledCounts.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "OdDb2dPolyline.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbSpline.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdRxClass.h"
#include "kvnCloneIntoOtherDrawing.h"

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <set>
#include <sstream>

ODRX_DEFINE_MEMBERS_EX(kvnDbPolyShapeBase, OdDbCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbPolyShapeBase"),
                       OD_T("kvnDbPolyShapeBase"))

namespace {

using kvn::utils::color::aciColor;

// Least bytes of one tagged field: kind byte plus value.
const OdUInt64 kBoolBytes = 2;
// Also serves as the least size of a filed entity, face or hatch when a count is checked before
// its loop: ten records stand for at least 50 bytes.
const OdUInt64 kInt32Bytes = 5;

// The text keeps the triangulation but not the normals. faceFromText is its counterpart, so a
// different format version must still be one that BRepTools::Read accepts.
std::string faceToText(const TopoDS_Face& face)
{
  std::ostringstream out;
  BRepTools::Write(face, out, true, false, TopTools_FormatVersion_VERSION_3);
  return out.str();
}

// Unreadable text leaves the shape null, which is reported by the same error as a shape of another
// type, so a caller gets a real face or an OdError.
TopoDS_Face faceFromText(const std::string& text)
{
  TopoDS_Shape shape;
  std::istringstream in(text);
  BRep_Builder builder;
  BRepTools::Read(shape, in, builder);
  if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE)
    throw OdError(eInvalidInput, OD_T("an area shape's face record holds no face"));
  return TopoDS::Face(shape);
}

// Whether a spline's own NURBS data is the kernel-curve copy's. Taking such a
// copy would only drop what the copy cannot carry (the closed flag, the
// tolerances, the fit data), and the spline read back would differ from its
// record.
bool holdsTheCopy(const OdDbCurve* entity, const OdGeCurve3d& copy)
{
  const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(entity);
  const OdGeNurbCurve3d* nurbs = dynamic_cast<const OdGeNurbCurve3d*>(&copy);
  // False means "take the copy" to the caller, so entities other than splines and curves other
  // than NURBS have their geometry set from the filed curve.
  if (!spline || !nurbs)
    return false;
  int degree = 0, copyDegree = 0;
  bool rational = false, closed = false, periodic = false, copyRational = false, copyPeriodic = false;
  OdGePoint3dArray points, copyPoints;
  OdGeDoubleArray knots, weights, copyWeights;
  OdGeKnotVector copyKnots;
  double pointTol = 0.0, knotTol = 0.0;
  if (spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol) != eOk)
    return false;
  nurbs->getDefinitionData(copyDegree, copyRational, copyPeriodic, copyKnots, copyPoints, copyWeights);
  // The closed and rational flags and both tolerances are fetched because getNurbsData delivers
  // them, but they have no part in the comparison.
  return degree == copyDegree && periodic == copyPeriodic && knots == copyKnots.getArray() && points == copyPoints
         && weights == copyWeights;
}

// Tells whether gp_Trsf can carry the matrix, since that type knows just rotation, mirroring,
// translation and one common scale. A scale of 2 on x, y and z passes; a scale of 2 on x alone
// fails and sends the faces through gp_GTrsf.
bool isSimilarity(const OdGeMatrix3d& m)
{
  if (!m.isUniScaledOrtho())
    return false;
  // The first three entries of the bottom row are the perspective part, which has to be zero for
  // an affine map.
  return std::fabs(m[3][0]) < 1e-12 && std::fabs(m[3][1]) < 1e-12 && std::fabs(m[3][2]) < 1e-12;
}

} // namespace

// A new shape starts with these hatch settings, and they remain after reading a record stamped
// below VER3, which brings no hatch fields of its own.
kvnDbPolyShapeBase::kvnDbPolyShapeBase()
  : m_lastReport(OD_T("No Errors!"))
{
  m_hatch.backgroundColor = aciColor(257);
  m_hatch.lineColor = aciColor(256);
  m_hatch.patternName = OD_T("SOLID");
  m_hatch.gradientName = OD_T("LINEAR");
  m_hatch.gradientColor1 = aciColor(3);
  m_hatch.gradientColor2 = aciColor(3);
}

// Null gives false. A nested area shape is accepted as a source too, which is why setEntitiesOwner
// descends into its sources.
bool kvnDbPolyShapeBase::isShapeSupported(OdSmartPtr<OdDbEntity> entity)
{
  return !entity.isNull() && (entity->isKindOf(OdDbCurve::desc()) || entity->isKindOf(desc()));
}

// Sources ------------------------------------------------------------------

void kvnDbPolyShapeBase::setSources(const OdArray<OdSmartPtr<OdDbEntity>>& entities)
{
  // The shape works on clones, so later edits of the entities passed in do not reach it, and the
  // caller keeps ownership of them.
  assertWriteEnabled();
  m_sources.clear();
  OdDbDatabase* db = database();
  for (const OdSmartPtr<OdDbEntity>& entity : entities)
  {
    // Nulls are dropped, not kept as gaps, so indexes can shift: passing null and a line stores
    // the line at index 0.
    if (entity.isNull())
      continue;
    OdRxObjectPtr copy = entity->clone();
    OdDbEntity* copied = dynamic_cast<OdDbEntity*>(copy.get());
    if (!copied)
      throw OdError_NotThatKindOfClass(copy.isNull() ? nullptr : copy->isA(), OdDbEntity::desc());
    m_sources.append(OdSmartPtr<OdDbEntity>(copied));
    // A shape outside a drawing borrows the database of the first entity that has one; once db is
    // set, later entities do not change it.
    if (!db && entity->database())
    {
      db = entity->database();
      setDatabaseDefaults(db, false);
    }
  }
  // A second loop, because db may be found late: if just the second entity belongs to a drawing,
  // the first clone still gets its defaults from there.
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
  {
    source->setDatabaseDefaults(db, false);
    // Has to follow setDatabaseDefaults, which would overwrite the colour with the drawing's
    // current one.
    source->setColorIndex(5, true);
  }
  setEntitiesOwner(db);
  invalidateResults(true);
}

OdSmartPtr<OdDbEntity> kvnDbPolyShapeBase::sourceEntityAt(OdUInt64 index) const
{
  assertReadEnabled();
  // The test runs on the full 64-bit index before the cast to unsigned; otherwise 4294967296 would
  // wrap to 0 and return the first source. The entry returned can be null, since a record may file
  // a source as not written.
  if (index >= m_sources.size())
    throw OdError_InvalidIndex();
  return m_sources[static_cast<unsigned>(index)];
}

OdUInt64 kvnDbPolyShapeBase::sourceEntitySize() const
{
  assertReadEnabled();
  return m_sources.size();
}

bool kvnDbPolyShapeBase::sourceEntitySubPointsEnabled(OdUInt64) const { return true; }

// Can be called repeatedly, and is, after reading, cloning, closing and owner changes. Without an
// id of its own the shape cannot own anything, so its sources stay outside the drawing and at most
// receive defaults from db. Once the shape is resident, db no longer matters and database()
// decides.
void kvnDbPolyShapeBase::setEntitiesOwner(OdDbDatabase* db)
{
  assertWriteEnabled();
  const OdDbObjectId self = objectId();
  if (!self.isValid())
  {
    // Defaults once: a source that already has its traits keeps them.
    for (const OdSmartPtr<OdDbEntity>& source : m_sources)
      if (!source.isNull() && !source->database() && db && source->layerId().isNull())
        source->setDatabaseDefaults(db, false);
    return;
  }
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
  {
    if (source.isNull())
      continue;
    if (source->objectId().isValid())
    {
      // A source already owned by this shape is left alone, which also keeps repeated calls from
      // registering the reactor again.
      if (source->ownerId() == self)
        continue;
      source->setOwnerId(self);
      source->addPersistentReactor(self);
    }
    else if (database())
    {
      // Adding comes first because it gives the source its id in the drawing; the reactor then
      // makes changes of the source notify this shape.
      database()->addOdDbObject(source, self);
      source->addPersistentReactor(self);
      // A nested shape's own sources join the drawing with it.
      if (source->isKindOf(desc()) && source->isWriteEnabled())
        static_cast<kvnDbPolyShapeBase*>(source.get())->setEntitiesOwner(database());
    }
  }
}

const OdArray<OdSmartPtr<OdDbCurve>>& kvnDbPolyShapeBase::resultCurves() const { assertReadEnabled(); return m_resultCurves; }
// The non-const accessors demand write access, and assertWriteEnabled also records undo and marks
// the shape modified. On a non-const shape, overload resolution picks this one even for a mere
// look, so read through a const reference or pointer.
OdArray<OdSmartPtr<OdDbCurve>>& kvnDbPolyShapeBase::resultCurves() { assertWriteEnabled(); return m_resultCurves; }
const std::vector<TopoDS_Face>& kvnDbPolyShapeBase::resultFaces() const { assertReadEnabled(); return m_resultFaces; }
std::vector<TopoDS_Face>& kvnDbPolyShapeBase::resultFaces() { assertWriteEnabled(); return m_resultFaces; }
const OdArray<OdSmartPtr<OdDbHatch>>& kvnDbPolyShapeBase::resultHatches() const { assertReadEnabled(); return m_resultHatches; }
OdArray<OdSmartPtr<OdDbHatch>>& kvnDbPolyShapeBase::resultHatches() { assertWriteEnabled(); return m_resultHatches; }
// Tells that the results are up to date, not that there are any: valid results may be an empty
// list of curves.
bool kvnDbPolyShapeBase::hasResult() const { assertReadEnabled(); return !m_resultsInvalid; }

OdCmColor kvnDbPolyShapeBase::backgroundColor() const { assertReadEnabled(); return m_hatch.backgroundColor; }
void kvnDbPolyShapeBase::setBackgroundColor(const OdCmColor& color) { assertWriteEnabled(); m_hatch.backgroundColor = color; }
double kvnDbPolyShapeBase::hatchTransparency() const { assertReadEnabled(); return m_hatch.transparency; }
void kvnDbPolyShapeBase::setHatchTransparency(double opacity) { assertWriteEnabled(); m_hatch.transparency = opacity; }
OdString kvnDbPolyShapeBase::patternName() const { assertReadEnabled(); return m_hatch.patternName; }
double kvnDbPolyShapeBase::patternSpacing() const { assertReadEnabled(); return m_hatch.patternSpacing; }
double kvnDbPolyShapeBase::gradientShift() const { assertReadEnabled(); return m_hatch.gradientShift; }
void kvnDbPolyShapeBase::setGradientShift(double shift) { assertWriteEnabled(); m_hatch.gradientShift = shift; }

void kvnDbPolyShapeBase::setPattern(OdDbHatch::HatchPatternType type, const OdString& name, double angle, double scale,
                                    double spacing)
{
  // Stores the five values and nothing else; hatches already present in m_resultHatches are not
  // touched here.
  assertWriteEnabled();
  m_hatch.patternType = type;
  m_hatch.patternName = name;
  m_hatch.patternAngle = angle;
  m_hatch.patternScale = scale;
  m_hatch.patternSpacing = spacing;
}

// Object life --------------------------------------------------------------

void kvnDbPolyShapeBase::setOwnerId(OdDbObjectId ownerId)
{
  // The base call sets the owner first. If the shape has an id by then, its sources follow it into
  // the drawing; otherwise they just get defaults.
  OdDbCurve::setOwnerId(ownerId);
  setEntitiesOwner(database());
}

void kvnDbPolyShapeBase::appendToOwner(OdDbIdPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap)
{
  // The base call goes first because setEntitiesOwner needs the shape's id and drawing to add the
  // sources under it.
  OdDbCurve::appendToOwner(idPair, owner, idMap);
  setEntitiesOwner(database());
}

OdResult kvnDbPolyShapeBase::subOpen(OdDb::OpenMode mode)
{
  const OdResult res = OdDbCurve::subOpen(mode);
  if (res != eOk)
    return res;
  // Resident sources are opened along with the shape, since transforming it or changing its owner
  // writes to them as well. Those already open for write are skipped.
  if (mode == OdDb::kForWrite)
    for (const OdSmartPtr<OdDbEntity>& source : m_sources)
      if (!source.isNull() && source->objectId().isValid() && !source->isWriteEnabled())
        source->upgradeOpen();
  return eOk;
}

OdResult kvnDbPolyShapeBase::subClose()
{
  const OdResult res = OdDbCurve::subClose();
  const OdDbDatabase* db = database();
  // Updating is for real edits. While a drawing loads, an undo runs or ids are being translated,
  // the state is being put in place from elsewhere, and recomputing would alter objects in the
  // middle of that.
  if ((isModified() || isNewObject()) && !(db && db->isDatabaseLoading()) && !isUndoing() && !isOdDbObjectIdsInFlux() &&
      isWriteEnabled())
  {
    // The update comes before the ownership step, so sources are claimed in their final state;
    // traits are checked last, and just when there are valid results.
    updateModifiedEntity();
    setEntitiesOwner(database());
    if (!m_resultsInvalid)
      checkTraits(this);
  }
  return res;
}

// isA() is the runtime class, so a derived shape yields a copy of its own class. After copyFrom,
// the non-null sources are replaced by fresh clones, so the copy shares no such source with this
// shape and can be changed or added to a drawing independently.
OdSmartPtr<kvnDbPolyShapeBase> kvnDbPolyShapeBase::clone(OdDbDatabase* db) const
{
  assertReadEnabled();
  kvnDbPolyShapeBasePtr copy = kvnDbPolyShapeBase::cast(isA()->create());
  if (copy.isNull())
    throw OdError_NotThatKindOfClass(isA(), desc());
  copy->setDatabaseDefaults(db, false);
  copy->copyFrom(this);
  // Bounded by both lists, because the copy's list is whatever copyFrom produced and need not have
  // the same length.
  for (unsigned i = 0; i < m_sources.size() && i < copy->m_sources.size(); ++i)
  {
    if (m_sources[i].isNull())
      continue;
    OdRxObjectPtr fresh = m_sources[i]->clone();
    OdDbEntity* entity = dynamic_cast<OdDbEntity*>(fresh.get());
    if (!entity)
      throw OdError_NotThatKindOfClass(fresh.isNull() ? nullptr : fresh->isA(), OdDbEntity::desc());
    entity->setDatabaseDefaults(copy->database() ? copy->database() : db, false);
    copy->m_sources[i] = entity;
  }
  return copy;
}

OdDbObjectPtr kvnDbPolyShapeBase::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  // When the helper returns false it has not handled this clone, and the ordinary curve
  // implementation takes over.
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbPolyShapeBase& c) {
        // The copy read its sources from the shape's own records; they join the
        // destination drawing as the copy's objects.
        c.setEntitiesOwner(c.database());
        for (unsigned i = 0; i < m_sources.size() && i < c.m_sources.size(); ++i)
          if (!m_sources[i].isNull() && m_sources[i]->objectId().isValid() && !c.m_sources[i].isNull()
              && c.m_sources[i]->objectId().isValid())
          {
            // Pairs the old source id with the new one as cloned, not primary and with its owner
            // already translated, so references to the source can be redirected to its copy.
            idMap.assign(OdDbIdPair(m_sources[i]->objectId(), c.m_sources[i]->objectId(), true, false, true));
            c.m_sources[i]->setOdDbObjectIdsInFlux();
          }
        }))
    return OdDbCurve::subWblockClone(idMap, owner, primary);
  return copy;
}

OdResult kvnDbPolyShapeBase::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The gradient shift and the pattern spacing are lengths and follow a change of the drawing
  // unit; the pattern's angle and scale are left as they are.
  if (m_units.ODAUnitChanged(database()))
  {
    m_hatch.gradientShift = m_units.convertDistance(m_hatch.gradientShift);
    m_hatch.patternSpacing = m_units.convertDistance(m_hatch.patternSpacing);
  }
  // An entity can be reachable through more than one list. Remembering the pointers prevents a
  // double transform, where a move by 10 would end up as 20.
  std::set<const OdDbEntity*> done;
  auto transformOnce = [&done, &xform](OdDbEntity* entity) {
    if (!entity || !done.insert(entity).second)
      return;
    if (entity->objectId().isValid() && !entity->isWriteEnabled())
      entity->upgradeOpen();
    entity->transformBy(xform);
  };
  std::set<const OdDbEntity*> sources;
  for (const OdSmartPtr<OdDbEntity>& s : m_sources)
    sources.insert(s.get());
  // A result curve that is itself a source is left for the source loop at the end.
  for (const OdSmartPtr<OdDbCurve>& curve : m_resultCurves)
    if (!sources.count(curve.get()))
      transformOnce(curve.get());

  // Faces follow the curves: a matrix that is no similarity goes through the
  // general transform, which keeps scales and shears.
  if (!m_resultFaces.empty())
  {
    if (isSimilarity(xform))
    {
      const gp_Trsf trsf = kvnOCTools::ocMatrixConv(xform);
      // Without the copy flag a rigid motion is kept in the face's location and the geometry stays
      // shared; a scale or a mirroring builds new geometry.
      for (TopoDS_Face& face : m_resultFaces)
        face = TopoDS::Face(BRepBuilderAPI_Transform(face, trsf, false).Shape());
    }
    else
    {
      // gp_GTrsf counts from 1, so xform[0][2] becomes value (1, 3). The fourth column is set
      // apart as the translation.
      gp_GTrsf g;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          g.SetValue(r + 1, c + 1, xform[r][c]);
      g.SetTranslationPart(gp_XYZ(xform[0][3], xform[1][3], xform[2][3]));
      // The general transform converts the geometry to NURBS form, so a plane or cylinder is no
      // longer stored as such. That is why similarities take the other branch.
      for (TopoDS_Face& face : m_resultFaces)
        face = TopoDS::Face(BRepBuilderAPI_GTransform(face, g, true).Shape());
    }
  }
  for (const OdSmartPtr<OdDbHatch>& hatch : m_resultHatches)
    transformOnce(hatch.get());
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
    transformOnce(source.get());
  return eOk;
}

// Filing -------------------------------------------------------------------

void kvnDbPolyShapeBase::serializeEntity(OdSmartPtr<OdDbEntity> entity, OdDbDwgFiler* filer)
{
  // A 3D polyline is filed as the curve converted from its geometry and comes back as that class.
  // The parameter is a local pointer, so the shape's own list keeps the polyline; if no conversion
  // succeeds, the polyline itself is filed.
  if (entity->isKindOf(OdDb3dPolyline::desc()))
  {
    OdGeCurve3d* ge = nullptr;
    if (OdDbCurve::cast(entity)->getOdGeCurve(ge, OdGeContext::gTol) == eOk && ge)
    {
      // getOdGeCurve hands the curve over to its caller, so it must be freed here once converted.
      std::unique_ptr<OdGeCurve3d> owned(ge);
      OdSmartPtr<OdDbCurve> converted = kvnOCXSplineOps::odGeCurve3dToDbCurve(ge);
      if (!converted.isNull())
        entity = converted;
    }
  }
  // Tested after the replacement above, so a polyline converted to a spline is also filed with its
  // curve.
  const bool spline = entity->isKindOf(OdDbSpline::desc());
  OdString name = entity->isA()->name();
  // The suffix tells the reader that a flag, and perhaps a curve, follows the entity fields. A
  // class name X is filed as "X+GE", and the reader cuts the last three characters off again.
  if (spline)
    name += OD_T("+GE");
  filer->wrString(name);
  entity->dwgOutFields(filer);
  if (spline)
  {
    // A spline the geometry cannot take (its knots or poles refused) is filed
    // without its curve, as one that gives none.
    OdSharedPtr<OdGeCurve3d> curve;
    try
    {
      curve = kvnOCTools::odDbCurveToGeCurve(OdDbCurve::cast(entity), 1e-6);
    }
    catch (const OdError&)
    {
      curve = OdSharedPtr<OdGeCurve3d>();
    }
    // Filed even when there is no curve, because the reader expects this flag after any name with
    // the suffix.
    filer->wrBool(!curve.isNull());
    if (!curve.isNull())
      kvnOCTools::serializeGeCurve(curve.get(), filer);
  }
}

// Reads one record of serializeEntity, in the same order. With reuse given and the class
// unchanged, the existing entity is refilled, so its id and the references to it survive. An
// unknown class, an object that is no entity or a failed field read ends in an OdError.
OdSmartPtr<OdDbEntity> kvnDbPolyShapeBase::deSerializeEntity(OdDbDwgFiler* filer, OdDbEntity* reuse)
{
  OdString name = filer->rdString();
  bool withCurve = false;
  if (name.getLength() > 3 && name.find(OD_T("+GE")) > 0)
  {
    name = name.left(name.getLength() - 3);
    withCurve = true;
  }
  OdSmartPtr<OdDbEntity> entity;
  // An undo restores a resident source through its own record; opening it
  // here would notify the shape that is being restored.
  const bool restoredOnItsOwn = reuse && reuse->objectId().isValid() && !reuse->isWriteEnabled()
                                && filer->filerType() == OdDb::kUndoFiler;
  if (reuse && OdString(reuse->isA()->name()) == name && !restoredOnItsOwn)
  {
    entity = reuse;
    if (entity->objectId().isValid() && !entity->isWriteEnabled())
      entity->upgradeOpen();
  }
  else
  {
    // In the undo case for a matching class, the object made here is a throwaway: the fields still
    // have to be consumed so that the filer stands at the next record.
    OdRxClass* cls = odrxGetClass(name);
    OdRxObjectPtr object = cls ? cls->create() : OdRxObjectPtr();
    if (object.isNull())
      throw OdError(eInvalidInput, OD_T("an area shape holds an entity of the class \"") + name
                                     + OD_T("\", which is not registered"));
    entity = OdDbEntity::cast(object);
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    entity->setDatabaseDefaults(filer->database(), false);
  }
  const OdResult res = entity->dwgInFields(filer);
  if (res != eOk)
    throw OdError(res);
  // The flag is read just when the name carried the suffix; reading it for other classes would
  // shift everything after it.
  if (withCurve && filer->rdBool())
  {
    OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::deSerializeGeCurve(filer);
    if (!curve.isNull())
      if (OdDbCurve* asCurve = dynamic_cast<OdDbCurve*>(entity.get()))
        if (!holdsTheCopy(asCurve, *curve))
          asCurve->setFromOdGeCurve(*curve, nullptr, OdGeContext::gTol);
  }
  // The resident source goes back into the list unopened, and the entity filled above is dropped.
  if (restoredOnItsOwn && OdString(reuse->isA()->name()) == name)
    return OdSmartPtr<OdDbEntity>(reuse);
  return entity;
}

bool kvnDbPolyShapeBase::onDwgOutFieldsEntityWrite(OdUInt64) const { return true; }

// The two answers go to different places: resultsAbsent is filed for the reader, and the return
// value tells the writer whether to go on with the records. Here they are opposites.
bool kvnDbPolyShapeBase::onDwgOutFieldsResultsWrite(bool& resultsAbsent) const
{
  resultsAbsent = m_resultsInvalid;
  return !m_resultsInvalid;
}

void kvnDbPolyShapeBase::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbCurve::dwgOutFields(filer);
  // The stamp stands after the entity fields, and all that follows it depends on its value when
  // read.
  filer->wrInt64(_Version);
  filer->wrInt32(static_cast<OdInt32>(m_sources.size()));
  for (unsigned i = 0; i < m_sources.size(); ++i)
  {
    // An unwritten source still files its flag, so positions hold: with null at index 0 and a line
    // at index 1, the record says false, then true and the line.
    const bool write = !m_sources[i].isNull() && onDwgOutFieldsEntityWrite(i);
    filer->wrBool(write);
    if (write)
      serializeEntity(m_sources[i], filer);
  }
  IkvnConsole* console = getConsole();
  // When the console asks for saving without results, the hook is not called and the record simply
  // says they are absent.
  bool absent = true;
  bool writeResults = false;
  if (!console || !console->saveWithoutResults())
  {
    writeResults = onDwgOutFieldsResultsWrite(absent);
    // The reader expects no result records after an "absent" flag, so none may be written then,
    // whatever the hook returned.
    writeResults = writeResults && !absent;
  }
  filer->wrBool(absent);
  if (writeResults)
  {
    OdArray<OdSmartPtr<OdDbCurve>> curves;
    // Nulls are removed before counting, so that the filed count equals the number of records:
    // three entries with one null are filed as 2.
    for (const OdSmartPtr<OdDbCurve>& curve : m_resultCurves)
      if (!curve.isNull())
        curves.append(curve);
    filer->wrInt32(static_cast<OdInt32>(curves.size()));
    for (const OdSmartPtr<OdDbCurve>& curve : curves)
      serializeEntity(curve, filer);
    filer->wrInt32(static_cast<OdInt32>(m_resultFaces.size()));
    for (const TopoDS_Face& face : m_resultFaces)
    {
      const std::string text = faceToText(face);
      // The byte count goes ahead because the raw text has no terminator in the record.
      filer->wrInt64(static_cast<OdInt64>(text.size()));
      filer->wrBytes(text.data(), static_cast<OdUInt32>(text.size()));
    }
    filer->wrInt32(static_cast<OdInt32>(m_resultHatches.size()));
    // No class name is filed for a hatch; the reader creates an OdDbHatch outright.
    for (const OdSmartPtr<OdDbHatch>& hatch : m_resultHatches)
      hatch->dwgOutFields(filer);
  }
  // Outside the results block, so the hatch settings and units are filed with or without results.
  m_hatch.dwgOut(filer);
  m_units.dwgOutFields(filer);
}

OdResult kvnDbPolyShapeBase::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // The lambda reads the stamp after the entity fields and lets the result curves join the
  // drawing; the member function handles the layout with the stamp in front.
  return kvnReadStampedFields<OdDbCurve>(*this, filer, &kvnDbPolyShapeBase::dwgInFields_20211018_1111, [&] { return readAfterStamp(filer, filer->rdInt64(), true); });
}

// Drawings without the format stamp put the stamp before the entity fields,
// and their result curves stay outside the drawing.
OdResult kvnDbPolyShapeBase::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdInt64 stamp = filer->rdInt64();
  const OdResult base = OdDbCurve::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readAfterStamp(filer, stamp, false);
}

// The result curves, faces and hatches of a record of stamp s.
OdResult kvnDbPolyShapeBase::readResultRecords(OdDbDwgFiler* filer, OdInt64 s, OdArray<OdSmartPtr<OdDbCurve>>& curves,
                                               std::vector<TopoDS_Face>& faces,
                                               OdArray<OdSmartPtr<OdDbHatch>>& hatches)
{
  // Fills the caller's local lists, so an error part way through leaves the shape's own result
  // lists as they were. The layout follows s: curves alone below VER2, a second entity list at
  // VER2, faces above it and hatches from VER4.
  const OdInt32 m = filer->rdInt32();
  if (!kvnFiledCountFits(filer, m, kInt32Bytes))
    return eInvalidInput;
  for (OdInt32 i = 0; i < m; ++i)
  {
    OdSmartPtr<OdDbEntity> entity = deSerializeEntity(filer);
    OdSmartPtr<OdDbCurve> curve = OdDbCurve::cast(entity);
    if (curve.isNull())
      throw OdError_NotThatKindOfClass(entity->isA(), OdDbCurve::desc());
    curves.append(curve);
  }
  // The second entity list of this one layout is not kept, but it must be read through to reach
  // the fields behind it.
  if (s == VER2)
  {
    const OdInt32 k = filer->rdInt32();
    if (!kvnFiledCountFits(filer, k, kInt32Bytes))
      return eInvalidInput;
    for (OdInt32 i = 0; i < k; ++i)
      deSerializeEntity(filer);
  }
  else if (s > VER2)
  {
    const OdInt32 f = filer->rdInt32();
    if (!kvnFiledCountFits(filer, f, kInt32Bytes))
      return eInvalidInput;
    for (OdInt32 i = 0; i < f; ++i)
    {
      std::string text;
      // Stamps above VER2 and below VER5 hold the face text as a string; from VER5 on it is a
      // length followed by raw bytes.
      if (s < VER5)
        text = filer->rdString().toUtf8().c_str();
      else
      {
        const OdInt64 c = filer->rdInt64();
        // Checked before the resize, so a damaged length cannot trigger a huge allocation or a
        // negative size.
        if (c < 0 || OdUInt64(c) > filer->bytesLeft())
          return eInvalidInput;
        text.resize(static_cast<size_t>(c));
        if (c > 0)
          filer->rdBytes(&text[0], static_cast<OdUInt32>(c));
      }
      faces.push_back(faceFromText(text));
    }
    if (s >= VER4)
    {
      const OdInt32 h = filer->rdInt32();
      if (!kvnFiledCountFits(filer, h, kInt32Bytes))
        return eInvalidInput;
      for (OdInt32 i = 0; i < h; ++i)
      {
        // A null class descriptor means the hatch class is not registered, so no object could be
        // created.
        if (!OdDbHatch::desc())
          throw OdError(eNotInitializedYet, OD_T("OdDbOdDbHatchis not loaded"));
        OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
        const OdResult res = hatch->dwgInFields(filer);
        if (res != eOk)
          return res;
        hatches.append(hatch);
      }
    }
  }
  return eOk;
}

// Reads what follows the stamp and takes it over at the end. Fields that the record's layout lacks
// keep their present values, because the locals start as copies of the members.
OdResult kvnDbPolyShapeBase::readAfterStamp(OdDbDwgFiler* filer, OdInt64 s, bool addResultsToDatabase)
{
  // A newer layout cannot be read safely: nothing is taken.
  if (s > VER6)
    return eInvalidFileVersion;
  // Such a record has nothing more to read here, so the shape keeps its fields and just settles
  // the ownership of its sources.
  if (s < VER1)
  {
    setEntitiesOwner(database() ? database() : filer->database());
    return eOk;
  }
  // Everything is read into these first and taken over when all was read.
  OdArray<OdSmartPtr<OdDbEntity>> sources = m_sources;
  OdArray<OdSmartPtr<OdDbCurve>> curves;
  std::vector<TopoDS_Face> faces;
  OdArray<OdSmartPtr<OdDbHatch>> hatches;
  bool resultsInvalid = false;
  kvnShapeHatchFields fields = m_hatch;
  kvnFieldEntityUnitTransform units = m_units;
  try
  {
    const OdInt32 n = filer->rdInt32();
    // An unwritten source takes only its flag, so the smaller minimum applies: ten sources stand
    // for at least 20 bytes.
    if (!kvnFiledCountFits(filer, n, kBoolBytes))
      return eInvalidInput;
    if (n > 0)
    {
      sources.resize(n);
      // The list starts with the present sources so that each index can offer its entity for
      // reuse: with two present and n = 3, indexes 0 and 1 are refilled and index 2 starts as
      // null. A false flag leaves the entry as it is.
      for (OdInt32 i = 0; i < n; ++i)
        if (filer->rdBool())
          sources[i] = deSerializeEntity(filer, sources[i].get());
    }
    resultsInvalid = filer->rdBool();
    if (!resultsInvalid)
    {
      const OdResult res = readResultRecords(filer, s, curves, faces, hatches);
      if (res != eOk)
        return res;
    }
    if (s >= VER4)
    {
      // Layouts from VER4 up to VER5 carry one extra flag before the hatch fields; its value is
      // dropped, but it has to be read.
      if (s < VER5)
        filer->rdBool();
      fields.dwgIn(filer);
    }
    else if (s >= VER3)
    {
      // This layout holds at most the background colour and the transparency, so pattern and
      // gradient keep their values.
      if (filer->rdBool())
      {
        fields.backgroundColor.dwgIn(filer);
        fields.transparency = filer->rdDouble();
      }
    }
    if (s >= VER6)
      units.dwgInFields(filer);
  }
  catch (const Standard_Failure&)
  {
    // Open CASCADE failures, such as from parsing a face, become an error code. An OdError is not
    // caught here and goes on to the caller; either way the takeover below is not reached.
    return eInvalidInput;
  }

  m_sources = sources;
  m_resultCurves = curves;
  m_resultFaces = faces;
  m_resultHatches = hatches;
  m_resultsInvalid = resultsInvalid;
  m_hatch = fields;
  m_units = units;
  // A clone's filer reads from the source drawing: the shape's own drawing counts.
  OdDbDatabase* db = database() ? database() : filer->database();
  // Result curves become drawing objects owned by the shape, which needs the shape to be resident
  // itself. Curves that already have an id are skipped, as they cannot be added twice.
  if (addResultsToDatabase && database() && objectId().isValid())
    for (const OdSmartPtr<OdDbCurve>& curve : m_resultCurves)
      if (!curve->objectId().isValid())
        database()->addOdDbObject(curve, objectId());
  setEntitiesOwner(db);
  return eOk;
}

// Curve operations ---------------------------------------------------------

const OdDbCurve* kvnDbPolyShapeBase::firstResult() const
{
  // The contour that stands for the whole shape in the curve interface. Null tells the callers
  // that there is nothing to answer from.
  assertReadEnabled();
  return m_resultCurves.isEmpty() ? nullptr : m_resultCurves.first().get();
}

OdDbCurve* kvnDbPolyShapeBase::firstResultForWrite()
{
  assertWriteEnabled();
  if (m_resultCurves.isEmpty() || m_resultCurves.first().isNull())
    return nullptr;
  OdDbCurve* curve = m_resultCurves.first().get();
  // A resident result curve has its own open state, so write access to the shape does not cover
  // it.
  if (curve->objectId().isValid() && !curve->isWriteEnabled())
    curve->upgradeOpen();
  return curve;
}

// Expands to a declaration and a return, so it has to be the last thing in a method body. Its
// local is named curve, and a forwarded argument of that name would be hidden.
#define KVN_FORWARD(call)                                                                                    \
  const OdDbCurve* curve = firstResult();                                                                    \
  return curve ? curve->call : eNotHandled

bool kvnDbPolyShapeBase::isClosed() const { const OdDbCurve* c = firstResult(); return c && c->isClosed(); }
bool kvnDbPolyShapeBase::isPeriodic() const { const OdDbCurve* c = firstResult(); return c && c->isPeriodic(); }
OdResult kvnDbPolyShapeBase::getStartParam(double& p) const { KVN_FORWARD(getStartParam(p)); }
OdResult kvnDbPolyShapeBase::getEndParam(double& p) const { KVN_FORWARD(getEndParam(p)); }
OdResult kvnDbPolyShapeBase::getStartPoint(OdGePoint3d& p) const { KVN_FORWARD(getStartPoint(p)); }
OdResult kvnDbPolyShapeBase::getEndPoint(OdGePoint3d& p) const { KVN_FORWARD(getEndPoint(p)); }
OdResult kvnDbPolyShapeBase::getPointAtParam(double t, OdGePoint3d& p) const { KVN_FORWARD(getPointAtParam(t, p)); }
OdResult kvnDbPolyShapeBase::getParamAtPoint(const OdGePoint3d& p, double& t) const { KVN_FORWARD(getParamAtPoint(p, t)); }
OdResult kvnDbPolyShapeBase::getDistAtParam(double t, double& d) const { KVN_FORWARD(getDistAtParam(t, d)); }
OdResult kvnDbPolyShapeBase::getParamAtDist(double d, double& t) const { KVN_FORWARD(getParamAtDist(d, t)); }
OdResult kvnDbPolyShapeBase::getDistAtPoint(const OdGePoint3d& p, double& d) const { KVN_FORWARD(getDistAtPoint(p, d)); }
OdResult kvnDbPolyShapeBase::getPointAtDist(double d, OdGePoint3d& p) const { KVN_FORWARD(getPointAtDist(d, p)); }
OdResult kvnDbPolyShapeBase::getFirstDeriv(double t, OdGeVector3d& v) const { KVN_FORWARD(getFirstDeriv(t, v)); }
OdResult kvnDbPolyShapeBase::getFirstDeriv(const OdGePoint3d& p, OdGeVector3d& v) const { KVN_FORWARD(getFirstDeriv(p, v)); }
OdResult kvnDbPolyShapeBase::getSecondDeriv(double t, OdGeVector3d& v) const { KVN_FORWARD(getSecondDeriv(t, v)); }
OdResult kvnDbPolyShapeBase::getSecondDeriv(const OdGePoint3d& p, OdGeVector3d& v) const { KVN_FORWARD(getSecondDeriv(p, v)); }
OdResult kvnDbPolyShapeBase::getClosestPointTo(const OdGePoint3d& g, OdGePoint3d& p, bool e) const
{
  KVN_FORWARD(getClosestPointTo(g, p, e));
}
OdResult kvnDbPolyShapeBase::getClosestPointTo(const OdGePoint3d& g, const OdGeVector3d& n, OdGePoint3d& p,
                                               bool e) const
{
  KVN_FORWARD(getClosestPointTo(g, n, p, e));
}
OdResult kvnDbPolyShapeBase::getOrthoProjectedCurve(const OdGePlane& pl, OdDbCurvePtr& c2) const
{
  KVN_FORWARD(getOrthoProjectedCurve(pl, c2));
}
OdResult kvnDbPolyShapeBase::getProjectedCurve(const OdGePlane& pl, const OdGeVector3d& d, OdDbCurvePtr& c2) const
{
  KVN_FORWARD(getProjectedCurve(pl, d, c2));
}
// Offsets and splits work on the first contour; further contours such as holes have no part in
// them.
OdResult kvnDbPolyShapeBase::getOffsetCurves(double d, OdRxObjectPtrArray& a) const { KVN_FORWARD(getOffsetCurves(d, a)); }
OdResult kvnDbPolyShapeBase::getOffsetCurvesGivenPlaneNormal(const OdGeVector3d& n, double d,
                                                             OdRxObjectPtrArray& a) const
{
  KVN_FORWARD(getOffsetCurvesGivenPlaneNormal(n, d, a));
}
OdResult kvnDbPolyShapeBase::getSplitCurves(const OdGeDoubleArray& t, OdRxObjectPtrArray& a) const
{
  KVN_FORWARD(getSplitCurves(t, a));
}
OdResult kvnDbPolyShapeBase::getSplitCurves(const OdGePoint3dArray& p, OdRxObjectPtrArray& a) const
{
  KVN_FORWARD(getSplitCurves(p, a));
}
OdResult kvnDbPolyShapeBase::getSpline(OdDbSplinePtr* s) const { KVN_FORWARD(getSpline(s)); }
// The area of the first contour by itself: an outer loop of 100 with a hole of 20 as the second
// curve gives 100.
OdResult kvnDbPolyShapeBase::getArea(double& a) const { KVN_FORWARD(getArea(a)); }

// Changes the result curve and leaves the sources alone, so the extension is lost when the results
// are computed anew.
OdResult kvnDbPolyShapeBase::extend(double t)
{
  OdDbCurve* curve = firstResultForWrite();
  return curve ? curve->extend(t) : eNotHandled;
}

OdResult kvnDbPolyShapeBase::extend(bool start, const OdGePoint3d& p)
{
  OdDbCurve* curve = firstResultForWrite();
  return curve ? curve->extend(start, p) : eNotHandled;
}

// Refused, like setFromOdGeCurve below: the geometry is derived from the sources and is not set
// directly.
OdResult kvnDbPolyShapeBase::reverseCurve() { return eNotHandled; }

int kvnDbPolyShapeBase::findVertexIndex(const OdGePoint3d& point, const OdGeTol& tol) const
{
  const OdDbCurve* curve = firstResult();
  return curve ? curve->findVertexIndex(point, tol) : -1;
}

OdResult kvnDbPolyShapeBase::setFromOdGeCurve(const OdGeCurve3d&, OdGeVector3d*, const OdGeTol&) { return eNotHandled; }

// Joins the result curves, from the first onward, while each starts where the one before ended.
// Two segments 0-1 and 1-2 followed by a hole starting at 5 give a chain of two. The caller owns
// the curve returned in out.
OdResult kvnDbPolyShapeBase::getOdGeCurve(OdGeCurve3d*& out, const OdGeTol&) const
{
  assertReadEnabled();
  OdGeCurve3dPtrArray chain;
  OdGePoint3d lastEnd;
  for (const OdSmartPtr<OdDbCurve>& curve : resultCurves())
  {
    if (curve.isNull())
      continue;
    OdSharedPtr<OdGeCurve3d> ge = kvnOCTools::odDbCurveToGeCurve(curve, 1e-6);
    if (ge.isNull())
      continue;
    // Only a contiguous chain: holes after the outer loop are left out.
    OdGePoint3d start, end;
    const bool hasStart = ge->hasStartPoint(start);
    const bool hasEnd = ge->hasEndPoint(end);
    if (!chain.isEmpty() && !(hasStart && start.isEqualTo(lastEnd, OdGeContext::gTol)))
      break;
    chain.append(ge);
    // Without an end point there is nothing for the next curve to connect to.
    if (!hasEnd)
      break;
    lastEnd = end;
  }
  if (chain.isEmpty())
    return eNotHandled;
  if (chain.size() == 1)
  {
    // The chain's shared pointer frees its curve on return, so the caller gets a copy of its own.
    out = static_cast<OdGeCurve3d*>(chain.first()->copy());
    return eOk;
  }
  out = new OdGeCompositeCurve3d(chain);
  return eOk;
}
