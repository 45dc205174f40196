/*
 * Gives help entities that are no curves their look, and lets a composite carry children that live
 * only in its own list. Children enter that list through appendEntity, or all at once through
 * dwgInFields; drawing, counting and filing then walk it in order. dwgOutFields and dwgInFields
 * mirror each other field by field, so a change in one needs the same change in the other. A
 * composite can hold further composites, so reading recurses and is bounded by a depth counter.
 */
#include "kvnDbHelpEntity.h"

#include "kvnDbHelpCurve.h"
#include "kvnHelpLook.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbHelpEntity, OdDbEntity, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpEntity"),
                       OD_T("kvnDbHelpEntity"))
ODRX_DEFINE_MEMBERS_EX(kvnDbHelpCompositeEntity, kvnDbHelpEntity, DBOBJECT_CONSTR, 33, 55, 3071,
                       OD_T("kvnDbHelpCompositeEntity"), OD_T("kvnDbHelpCompositeEntity"))

bool isHelpEntity(const OdRxObject* object)
{
  if (!object)
    return false;
  const OdRxClass* cls = object->isA();
  // Each class description is tested before use, so a class that is not registered simply does not
  // match.
  return (kvnDbHelpCurve::desc() && cls->isDerivedFrom(kvnDbHelpCurve::desc())) ||
         (kvnDbHelpEntity::desc() && cls->isDerivedFrom(kvnDbHelpEntity::desc()));
}

kvnDbHelpEntity::kvnDbHelpEntity() { m_defaultColor.setColorIndex(HL::kHelpColorIndex); }

kvnDbHelpEntity::~kvnDbHelpEntity() = default;

void kvnDbHelpEntity::init()
{
  assertWriteEnabled();
  HL::applyHelpLook(this, m_defaultColor);
}

bool kvnDbHelpEntity::ensureLoadLayer(OdDbDatabasePtr database, OdString name)
{
  return HL::ensureHelpLayer(database.get(), name);
}

bool kvnDbHelpEntity::ensureLoadLinetype(OdDbDatabasePtr database, OdString name)
{
  return HL::ensureHelpLinetype(database.get(), name);
}

// The base sets the drawing's defaults first; init() must follow, or those defaults would
// overwrite the help-line look.
void kvnDbHelpEntity::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  OdDbEntity::subSetDatabaseDefaults(pDb);
  init();
}

// Composite ---------------------------------------------------------------------

kvnDbHelpCompositeEntity::kvnDbHelpCompositeEntity() = default;

kvnDbHelpCompositeEntity::~kvnDbHelpCompositeEntity() = default;

OdResult kvnDbHelpCompositeEntity::appendEntity(OdDbEntityPtr& child)
{
  assertWriteEnabled();
  if (child.isNull())
    return eOk;
  // A child with an object id already belongs to a drawing and would end up with two holders. A
  // null child is no error and adds nothing.
  if (!child->objectId().isNull())
    return eInvalidInput;
  m_children.append(child);
  child.release();
  return eOk;
}

void kvnDbHelpCompositeEntity::eraseEntities()
{
  assertWriteEnabled();
  m_children.clear();
}

int kvnDbHelpCompositeEntity::numEntities() const
{
  assertReadEnabled();
  return int(m_children.size());
}

OdDbEntityPtr kvnDbHelpCompositeEntity::entityAt(unsigned int index) const
{
  assertReadEnabled();
  // The index is unsigned, so a negative int passed in turns into a huge value and gives null as
  // well.
  return index < m_children.size() ? m_children[index] : OdDbEntityPtr();
}

OdUInt32 kvnDbHelpCompositeEntity::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  assertReadEnabled();
  return OdDbEntity::subSetAttributes(pTraits) | 0x100;
}

bool kvnDbHelpCompositeEntity::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  for (const OdDbEntityPtr& child : m_children)
    child->worldDraw(pWd);
  // True tells the platform that the drawing is complete, so it asks for no separate drawing per
  // viewport.
  return true;
}

void kvnDbHelpCompositeEntity::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt64(VER1);
  pFiler->wrInt64(OdInt64(m_children.size()));
  for (const OdDbEntityPtr& child : m_children)
  {
    // The class name goes ahead of the fields because the reader has to create the child before it
    // can hand it the filer.
    pFiler->wrString(child->isA()->name());
    child->dwgOutFields(pFiler);
  }
}

namespace {

// Classes a composite may hold: help entities and curves.
bool isChildClass(const OdRxClass* cls)
{
  for (const OdRxClass* base : {kvnDbHelpCurve::desc(), kvnDbHelpEntity::desc(), OdDbCurve::desc()})
    if (base && cls->isDerivedFrom(base))
      return true;
  return false;
}

// The count is kept per thread, so drawings read in parallel do not add to each other's depth.
int& readDepth()
{
  static thread_local int depth = 0;
  return depth;
}

struct DepthScope
{
  DepthScope() { ++readDepth(); }
  ~DepthScope() { --readDepth(); }
};

} // namespace

OdResult kvnDbHelpCompositeEntity::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdResult res = eOk;
  if (!HL::readRecordStart(this, pFiler, VER1, res))
    return res;
  const OdInt64 count = pFiler->rdInt64();
  // Every child takes at least one byte of the record.
  if (count < 0 || OdUInt64(count) > pFiler->bytesLeft())
    throw OdError(eInvalidDrawing, OdString().format(L"a help composite names %lld children", (long long)count));
  // The scope counts this composite before the test: the outermost is depth 1, depth 16 still
  // passes and 17 throws. Its destructor lowers the count on every way out, thrown errors
  // included.
  DepthScope depth;
  if (readDepth() > kMaxNesting)
    throw OdError(eInvalidDrawing, OD_T("help composites are nested too deep"));
  // Children gather in a local list and replace m_children only after the last one is read, so a
  // failure midway keeps the old children.
  OdArray<OdDbEntityPtr> children;
  for (OdInt64 i = 0; i < count; ++i)
  {
    const OdString name = pFiler->rdString();
    OdRxClass* cls = odrxGetClass(name);
    // A known class of the wrong kind throws, while an unknown name leaves cls null and ends below
    // with eNullEntityPointer.
    if (cls && !isChildClass(cls))
      throw OdError(eNotThatKindOfClass,
                    OdString().format(L"a help composite cannot hold a %ls", name.c_str()));
    OdRxObjectPtr made = cls ? odrxCreateObject(name) : OdRxObjectPtr();
    if (made.isNull())
      return eNullEntityPointer;
    OdDbEntityPtr child = OdDbEntity::cast(made.get());
    if (child.isNull())
      throw OdError_NotThatKindOfClass(made->isA(), OdDbEntity::desc());
    res = HL::readEmbeddedEntity(child, pFiler);
    if (res != eOk)
      return res;
    children.append(child);
  }
  m_children = children;
  return eOk;
}
