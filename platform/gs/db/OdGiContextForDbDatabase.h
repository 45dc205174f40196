#ifndef OD_GI_CONTEXT_FOR_DB_DATABASE_H
#define OD_GI_CONTEXT_FOR_DB_DATABASE_H

// The drawing context of a drawing database: drawables by id, the fill and
// lineweight display settings of the drawing, the palette background the
// caller renders on, and the plot style table a plot applies.
//
//   OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
//   pContext->setDatabase(pDb);
//   pContext->setPaletteBackground(ODRGB(255, 255, 255));
#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdGiWorldDraw.h"
#include "OdPsPlotStyleTable.h"

class OdStreamBuf;

class OdGiContextForDbDatabase : public OdGiContext
{
public:
  ODRX_DECLARE_MEMBERS(OdGiContextForDbDatabase);
  OdGiContextForDbDatabase();
  ~OdGiContextForDbDatabase() override;

  // bHoldDatabase: the context keeps a reference to the database.
  void setDatabase(OdDbDatabase* pDb, bool bHoldDatabase = true);
  OdDbDatabase* getDatabase() const { return m_pDb; }
  OdDbBaseDatabase* database() const override { return m_pDb; }
  // Opens the object of the id for read (null for a null, erased or unknown id).
  OdGiDrawablePtr openDrawable(OdDbStub* drawableId) override;

  bool fillMode() const override;
  // Lineweights shown (the drawing's LWDISPLAY unless set here).
  bool isLineWeightDisplay() const override;
  void setLineWeightDisplay(bool display) { m_lwDisplay = display ? 1 : 0; }
  bool isPlotGeneration() const override { return m_plotGeneration; }
  void setPlotGeneration(bool plotGeneration) { m_plotGeneration = plotGeneration; }
  void setPaletteBackground(ODCOLORREF background) { m_background = background; }
  ODCOLORREF paletteBackground() const override { return m_background; }
  // Whether views keep graphics models of the drawing (the graphics cache).
  void enableGsModel(bool enable) { m_gsModel = enable; }
  bool useGsModel() const { return m_gsModel; }

  // Reads a plot style table file from the stream; a stream that does not
  // hold one leaves the context without a table (false).
  bool loadPlotStyleTable(OdStreamBuf* pStream);
  void setPlotStyleTable(const OdPsPlotStyleTable* pTable);
  const OdPsPlotStyleTable* plotStyleTable() const { return m_pPlotStyles.get(); }
  PStyleType plotStyleType() const override;
  // A colour-dependent table's style of the index; a style without a colour
  // of its own keeps the object's colour.
  bool plotStyleColor(int colorIndex, ODCOLORREF& color, int& screening) const override;

private:
  OdDbDatabase* m_pDb = nullptr;
  OdDbDatabasePtr m_pHeld;
  ODCOLORREF m_background = ODRGB(0, 0, 0);
  int m_lwDisplay = -1;
  bool m_plotGeneration = false;
  bool m_gsModel = true;
  OdPsPlotStyleTablePtr m_pPlotStyles;
};
typedef OdSmartPtr<OdGiContextForDbDatabase> OdGiContextForDbDatabasePtr;

#endif
