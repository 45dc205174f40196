/*
 * Finds the space and orientation for a command's new entities, respells class names, maps
 * arrowheads between drawings and wraps an edit in a transaction. The two UCS functions use the
 * drawing's axes under the same two conditions, model space active and a viewport with a view, and
 * otherwise fall back to a world axis. The transaction scope rests on one flag, which tells its
 * destructor whether a rollback is still due.
 */
#include "kvnDrawingHelpers.h"

#include "kvnDbCoreDrawing.h"

#include "OdAbstractViewPE.h"
#include "OdDmUtil.h"
#include "OdError.h"

#include <QtDebug>

namespace kvn {
namespace utils {

OdDbObjectId activeSpaceId(OdDbDatabase* pDb) { return kvnDbCoreDrawing::activeBlockTableRecord(pDb); }

OdGeVector3d currentUcsNormal(OdDbDatabase* pDb)
{
  if (!pDb)
    throw OdError(eInvalidInput);
  if (activeSpaceId(pDb) != pDb->getModelSpaceId())
    return OdGeVector3d::kZAxis;
  OdRxObjectPtr viewport = pDb->activeViewportId().openObject();
  if (viewport.isNull() || OdAbstractViewPE::cast(viewport).isNull())
    return OdGeVector3d::kZAxis;
  const OdGeVector3d x = pDb->getUCSXDIR(), y = pDb->getUCSYDIR();
  if (x.isEqualTo(y) || x.isParallelTo(y) || !x.isPerpendicularTo(y))
    throw OdError(eInvalidAxis);
  // Perpendicular axes of any length pass the test above: X (2,0,0) and Y (0,3,0) give (0,0,6),
  // normalised to (0,0,1).
  OdGeVector3d normal = x.crossProduct(y);
  normal.normalize();
  if (!normal.isUnitLength())
    throw OdError(eInvalidNormal);
  return normal;
}

std::optional<OdGeVector3d> currentUcsYAxis(OdDbDatabase* pDb)
{
  if (!pDb)
    return std::nullopt;
  if (activeSpaceId(pDb) != pDb->getModelSpaceId())
    return OdGeVector3d::kYAxis;
  OdRxObjectPtr viewport = pDb->activeViewportId().openObject();
  if (viewport.isNull() || OdAbstractViewPE::cast(viewport).isNull())
    return OdGeVector3d::kYAxis;
  // Returned as stored, without the axis checks of currentUcsNormal.
  return pDb->getUCSYDIR();
}

OdString classNameWithoutPrefix(const OdString& className)
{
  // At most one prefix goes: "AcDbLine" gives "Line", and a name shorter than four characters
  // matches neither.
  for (const OdChar* prefix : {OD_T("AcDb"), OD_T("OdDb")})
    if (className.left(4) == prefix)
      return className.mid(4);
  return className;
}

OdString standardClassName(const OdString& className)
{
  return className.left(4) == OD_T("OdDb") ? OD_T("AcDb") + className.mid(4) : className;
}

OdDbObjectId arrowIdInDatabase(const OdDbObjectId& arrowId, OdDbDatabase* pDb)
{
  if (arrowId.isNull() || !pDb)
    return OdDbObjectId();
  // Goes by name, because an object id is bound to its own database.
  return OdDmUtil::getArrowId(OdDmUtil::arrowName(arrowId), pDb);
}

DatabaseTransactionScope::DatabaseTransactionScope(OdDbDatabase* pDb, bool start) : m_pDb(pDb)
{
  if (m_pDb && start)
  {
    m_pDb->startTransaction();
    m_open = true;
  }
}

DatabaseTransactionScope::~DatabaseTransactionScope()
{
  if (m_open)
  {
    // An exception leaving a destructor would end the program, so a failed rollback is only
    // logged.
    try
    {
      m_pDb->abortTransaction();
    }
    catch (const OdError& e)
    {
      qWarning().noquote() << "The edit's transaction could not be rolled back:" << e.description().toQString();
    }
  }
}

bool DatabaseTransactionScope::commit()
{
  if (!m_pDb || !m_open)
    return false;
  // Cleared first, so that the destructor does not abort as well if ending the transaction throws.
  m_open = false;
  m_pDb->endTransaction();
  return true;
}

bool DatabaseTransactionScope::abort()
{
  if (!m_pDb || !m_open)
    return false;
  m_open = false;
  m_pDb->abortTransaction();
  return true;
}

} // namespace utils
} // namespace kvn
