/*
 * Stores a rectangle in the XY plane with the name of a view and of a visibility configuration,
 * and draws its outline. The two corners give position, width and height, while drawing uses the
 * outline array; set fills both together, and both are saved and read back separately. Reading
 * accepts two record layouts and takes over the placeholder's values only at the end, with
 * restored putting the entity fields back on failure.
 */
#include "kvnDbCameraViewPlaceholder.h"

#include "OdDbFiler.h"
#include "OdDbTaggedFiler.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCameraViewPlaceholder, OdDbEntity, DBOBJECT_CONSTR, 23, 0, 3069,
                       OD_T("KVNDBCAMERAVIEWPLACEHOLDER"),
                       OD_T("kvnDbCameraViewPlaceholder | Description : KVN Custom Entity"))

kvnDbCameraViewPlaceholder::kvnDbCameraViewPlaceholder() = default;

// Corners (4,1) and (1,3) give the outline (4,1), (1,1), (1,3), (4,3). Only points equal in both x
// and y are refused, and then the old rectangle stays.
OdResult kvnDbCameraViewPlaceholder::set(const OdGePoint2d& first, const OdGePoint2d& second)
{
  if (first.isEqualTo(second, OdGeTol(1e-6, 1e-6)))
    return eInvalidInput;
  m_first = first;
  m_second = second;
  m_outline.clear();
  m_outline.append(OdGePoint3d(first.x, first.y, 0));
  m_outline.append(OdGePoint3d(second.x, first.y, 0));
  m_outline.append(OdGePoint3d(second.x, second.y, 0));
  m_outline.append(OdGePoint3d(first.x, second.y, 0));
  return eOk;
}

// The corner with the smallest x and y, whatever the order of the points: (4,1) and (1,3) give
// (1,1), with width 3 and height 2.
OdGePoint2d kvnDbCameraViewPlaceholder::getPosition() const
{
  return OdGePoint2d(std::min(m_first.x, m_second.x), std::min(m_first.y, m_second.y));
}

double kvnDbCameraViewPlaceholder::getWidth() const { return std::fabs(m_second.x - m_first.x); }

double kvnDbCameraViewPlaceholder::getHeight() const { return std::fabs(m_second.y - m_first.y); }

// An empty name is refused and the former one is kept; setIfcVisibilityConf works the same way.
OdResult kvnDbCameraViewPlaceholder::setNamedView(const OdString& name)
{
  if (name.isEmpty())
    return eInvalidInput;
  m_namedView = name;
  return eOk;
}

OdResult kvnDbCameraViewPlaceholder::setIfcVisibilityConf(const OdString& name)
{
  if (name.isEmpty())
    return eInvalidInput;
  m_visibilityConf = name;
  return eOk;
}

bool kvnDbCameraViewPlaceholder::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // A placeholder whose corners were never set has no outline and draws nothing.
  if (!m_outline.isEmpty())
    pWd->geometry().polygon(OdInt32(m_outline.size()), m_outline.asArrayPtr());
  return true;
}

// The first stamp tells dwgInFields that entity fields follow; the second opens the older layout.
// Changing this order means changing the reader too.
void kvnDbCameraViewPlaceholder::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(filer);
  filer->wrInt64(kEntityFieldsStamp);
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt64(kVersionStamp);
  filer->wrPoint2d(m_first);
  filer->wrPoint2d(m_second);
  filer->wrString(m_visibilityConf);
  filer->wrString(m_namedView);
  filer->wrInt32(OdInt32(m_outline.size()));
  for (const OdGePoint3d& p : m_outline)
    filer->wrPoint3d(p);
}

// After the entity stamp the entity's fields and the first layout follow;
// any other stamp is the first layout's, read without a test. A count the
// record cannot hold refuses it, and nothing is kept of a refused record:
// entity fields already read are put back as they were.
OdResult kvnDbCameraViewPlaceholder::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  // Stays null for the older layout, where no entity fields are read and so none need putting
  // back.
  OdSmartPtr<OdDbTaggedFiler> kept;
  if (filer->rdInt64() == kEntityFieldsStamp)
  {
    kept = OdDbTaggedFiler::create(OdDb::kCopyFiler, database());
    // The current entity fields are copied into a memory filer before the read overwrites them.
    OdDbEntity::dwgOutFields(kept);
    const OdResult entity = OdDbEntity::dwgInFields(filer);
    if (entity != eOk)
      return restored(kept, entity);
    filer->rdInt64();
  }
  const OdGePoint2d first = filer->rdPoint2d();
  const OdGePoint2d second = filer->rdPoint2d();
  const OdString conf = filer->rdString();
  const OdString view = filer->rdString();
  const OdInt32 n = filer->rdInt32();
  if (filer->filerStatus() != eOk)
    return restored(kept, filer->filerStatus());
  // Tested before reserve, so a bad count cannot ask for huge memory. The negative test comes
  // first, and the product is formed in 64 bits so that it cannot wrap: 1000 points of three
  // doubles need 24000 bytes left.
  if (n < 0 || OdUInt64(n) * sizeof(OdGePoint3d) > filer->bytesLeft())
    return restored(kept, eInvalidInput);
  OdGePoint3dArray outline;
  outline.reserve(OdUInt32(n));
  for (OdInt32 i = 0; i < n; ++i)
    outline.append(filer->rdPoint3d());
  if (filer->filerStatus() != eOk)
    return restored(kept, filer->filerStatus());
  // From here nothing can fail on the filer any more, so the members change together.
  m_first = first;
  m_second = second;
  m_visibilityConf = conf;
  m_namedView = view;
  m_outline = outline;
  return eOk;
}

OdResult kvnDbCameraViewPlaceholder::restored(OdDbTaggedFiler* kept, OdResult result)
{
  if (kept)
  {
    // Writing left the filer at its end, so it must be rewound before the copy can be read back.
    // The result passed in is returned unchanged, which lets callers restore and report in one
    // statement.
    kept->rewind();
    OdDbEntity::dwgInFields(kept);
  }
  return result;
}
