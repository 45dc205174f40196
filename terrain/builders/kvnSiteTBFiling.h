#ifndef KVN_SITE_TB_FILING_H
#define KVN_SITE_TB_FILING_H

// Reading a site object's record that follows its parent's fields with an
// Int32 version. A drawing with the format stamp files the parent's fields
// first, then the version; one without it (the frozen reader) files the
// version first, and there a version past newest or below 0 is refused before
// the parent's fields are read. Parent is the class whose dwgInFields reads
// the parent's fields; readOwn(version) reads the rest and gives the result.
#include "OdDbFiler.h"
#include "OdResult.h"
#include "kvnDbVersion.h"

// The version first, then the parent's fields.
template <class Parent, class ReadOwn>
OdResult kvnDwgInVersionThenParent(Parent& entity, OdDbDwgFiler* filer, OdInt32 newest, ReadOwn&& readOwn)
{
  const int version = filer->rdInt32();
  if (version > newest || version < 0)
    return eInvalidFileVersion;
  const OdResult base = entity.Parent::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwn(version);
}

// The parent's fields, then the version.
template <class Parent, class ReadOwn>
OdResult kvnDwgInParentThenVersion(Parent& entity, OdDbDwgFiler* filer, ReadOwn&& readOwn)
{
  const OdResult base = entity.Parent::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwn(filer->rdInt32());
}

// The order the drawing's format stamp gives: readFrozen() reads a drawing
// without it, readOwn(version) ends the current record.
template <class Parent, class ReadFrozen, class ReadOwn>
OdResult kvnDwgInStampedRecord(Parent& entity, OdDbDwgFiler* filer, ReadFrozen&& readFrozen, ReadOwn&& readOwn)
{
  if (kvnUseFrozenReader(filer))
    return readFrozen();
  return kvnDwgInParentThenVersion<Parent>(entity, filer, readOwn);
}

#endif
