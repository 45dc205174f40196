#ifndef KVN_SITE_SPLINE_RECORD_H
#define KVN_SITE_SPLINE_RECORD_H

// The record of a site object on a spline in its two layouts: the current
// one files the spline's fields first, then the Int32 version; the frozen one
// (kvnUseFrozenReader) the version first, and there a version outside 0 to
// newest is refused (eInvalidFileVersion) before the spline's fields are read.
// readSpline() reads the spline's fields, whose failure ends the read, and
// readOwn(version) the rest.
#include "OdDbFiler.h"
#include "OdResult.h"

template <class ReadSpline, class ReadOwn>
OdResult kvnDwgInSplineRecord(OdDbDwgFiler* filer, bool frozen, int newest, ReadSpline readSpline, ReadOwn readOwn)
{
  int version = 0;
  if (frozen)
  {
    version = filer->rdInt32();
    if (version > newest || version < 0)
      return eInvalidFileVersion;
  }
  const OdResult base = readSpline();
  if (base != eOk)
    return base;
  if (!frozen)
    version = filer->rdInt32();
  return readOwn(version);
}

// The record of an entity on a spline: its Parent's fields, then its own by
// (entity.*readOwn)(filer, version, !frozen) (the current layout's extras
// only there), a version outside 0 to newest refused in either layout.
template <class Parent, class Entity>
OdResult kvnDwgInSplineEntityRecord(Entity& entity, OdDbDwgFiler* filer, bool frozen, int newest,
                                    OdResult (Entity::*readOwn)(OdDbDwgFiler*, int, bool))
{
  return kvnDwgInSplineRecord(
    filer, frozen, newest, [&]() { return entity.Parent::dwgInFields(filer); },
    [&](int version) {
      if (version > newest || version < 0)
        return eInvalidFileVersion;
      return (entity.*readOwn)(filer, version, !frozen);
    });
}

#endif
