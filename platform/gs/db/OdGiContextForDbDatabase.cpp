/*
 * Gives the graphics system its view of one drawing database: objects opened by id, display
 * settings read from the drawing, and the plot style table used for plotting. The database is set
 * first; until then, fill mode falls back to on and lineweight display to off. Plot styles arrive
 * by stream or by copy, and the plot style queries answer from whichever table was set last.
 */
#include "OdGiContextForDbDatabase.h"

#include "OdDbObject.h"
#include "OdStreamBuf.h"
#include "OdRxClass.h"

#include <algorithm>

ODRX_DEFINE_MEMBERS(OdGiContextForDbDatabase, OdGiContext)

OdGiContextForDbDatabase::OdGiContextForDbDatabase() = default;
OdGiContextForDbDatabase::~OdGiContextForDbDatabase() = default;

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* pDb, bool bHoldDatabase)
{
  // The raw pointer is what the methods read. The smart pointer only extends the database's life,
  // so without holding, the caller must keep the database alive while this context uses it.
  m_pDb = pDb;
  m_pHeld = bHoldDatabase ? OdDbDatabasePtr(pDb) : OdDbDatabasePtr();
}

OdGiDrawablePtr OdGiContextForDbDatabase::openDrawable(OdDbStub* drawableId)
{
  if (!drawableId)
    return OdGiDrawablePtr();
  OdDbObjectPtr pObj = OdDbObjectId(drawableId).openObject(OdDb::kForRead);
  return OdGiDrawablePtr(pObj.get());
}

bool OdGiContextForDbDatabase::fillMode() const { return m_pDb ? m_pDb->getFILLMODE() : true; }

bool OdGiContextForDbDatabase::isLineWeightDisplay() const
{
  // -1 means no override was set, so the drawing decides; 0 and 1 come from setLineWeightDisplay
  // and win over it.
  if (m_lwDisplay >= 0)
    return m_lwDisplay != 0;
  return m_pDb ? m_pDb->getLWDISPLAY() : false;
}

bool OdGiContextForDbDatabase::loadPlotStyleTable(OdStreamBuf* pStream)
{
  // The old table goes first, so every failure below leaves no table rather than a stale one.
  m_pPlotStyles.release();
  if (!pStream)
    return false;
  // Plot style tables are a few kilobytes; a stream far larger is no table.
  const OdUInt64 length = pStream->length();
  // The limit of 16,777,216 bytes also keeps the length within the int and 32-bit casts that
  // follow.
  if (length == 0 || length > (OdUInt64(16) << 20))
    return false;
  QByteArray bytes(int(length), Qt::Uninitialized);
  try
  {
    pStream->rewind();
    pStream->getBytes(bytes.data(), OdUInt32(length));
  }
  catch (const OdError&)
  {
    return false;
  }
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  if (pTable->fromBytes(bytes) != eOk)
    return false;
  m_pPlotStyles = pTable;
  return true;
}

void OdGiContextForDbDatabase::setPlotStyleTable(const OdPsPlotStyleTable* pTable)
{
  m_pPlotStyles = pTable ? pTable->cloneTable() : OdPsPlotStyleTablePtr();
}

OdGiContext::PStyleType OdGiContextForDbDatabase::plotStyleType() const
{
  if (m_pPlotStyles.isNull())
    return kPsNone;
  return m_pPlotStyles->isColorDependent() ? kPsByColor : kPsByName;
}

bool OdGiContextForDbDatabase::plotStyleColor(int colorIndex, ODCOLORREF& color, int& screening) const
{
  // Colour indices start at 1 and table entries at 0, so index 7 reads entry 6. On failure here
  // neither output is written.
  if (m_pPlotStyles.isNull() || !m_pPlotStyles->isColorDependent() || colorIndex < 1 ||
      unsigned(colorIndex) > m_pPlotStyles->plotStyleSize())
    return false;
  const OdPsPlotStyleData& data = m_pPlotStyles->plotStyleAt(unsigned(colorIndex - 1)).data;
  screening = std::max(0, std::min(100, int(data.screening)));
  if (!data.hasExplicitColor())
  {
    // Without an explicit colour, full screening leaves nothing to replace and color stays
    // untouched. At a screening of 50, the result is 0xFF000000 with screening 50.
    if (screening == 100)
      return false;
    color = 0xFF000000u;
    return true;
  }
  color = ODRGB(data.color.red(), data.color.green(), data.color.blue());
  return true;
}
