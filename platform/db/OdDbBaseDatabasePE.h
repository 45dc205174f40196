#ifndef OD_DB_BASE_DATABASE_PE_H
#define OD_DB_BASE_DATABASE_PE_H

// Access to drawings, their layouts and their layers without knowing the
// kind of database: OdDbBaseDatabasePE on OdDbDatabase, OdDbBaseLayoutPE on
// OdDbLayout, OdDbBaseLayerPE on OdDbLayerTableRecord.
//
//   OdDbBaseDatabase* pDb = baseDatabaseBy(id.stub());
//   OdDbBaseDatabasePEPtr pDbPE = OdDbBaseDatabasePE::cast(pDb);
//   for (OdRxIteratorPtr it = pDbPE->visualStyles(pDb); !it->done(); it->next())
//     if (OdDbBaseVisualStylePE::cast(it->object())->name(it->object()) == L"2dWireframe") ...
//   OdRxObjectPtr pLayout = pDbPE->currentLayout(pDb);
//   OdDbBaseLayoutPE::cast(pLayout)->getPaperSize(pLayout, w, h);
#include "OdDbObjectId.h"
#include "OdRxIterator.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbUnitsFormatter;
typedef OdRxObject OdDbBaseDatabase;


// The database an object id belongs to (null for a null id or one of no database).
OdDbBaseDatabase* baseDatabaseBy(OdDbStub* id);

class OdDbBaseDatabasePE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBaseDatabasePE);

  // The drawing database of a base database (null for another object).
  virtual OdDbDatabase* database(OdDbBaseDatabase* pDb) const;
  // The database an id belongs to.
  virtual OdDbBaseDatabase* baseDatabaseBy(OdDbStub* id) const;
  // The file the drawing was read from or last saved to; empty for a new one.
  virtual OdString getFilename(OdDbBaseDatabase* pDb) const;
  // The drawing's units formatter (null when the drawing has no host services).
  virtual OdDbUnitsFormatter* formatter(OdDbBaseDatabase* pDb) const;

  // The layouts in tab order (model first).
  virtual OdRxIteratorPtr layouts(OdDbBaseDatabase* pDb) const;
  virtual OdDbStub* currentLayoutId(OdDbBaseDatabase* pDb) const;
  // The current layout, opened for read; null when layouts are not loaded.
  virtual OdRxObjectPtr currentLayout(OdDbBaseDatabase* pDb) const;
  virtual OdDbStub* findLayoutNamed(OdDbBaseDatabase* pDb, const OdString& name) const;
  // The visual styles of the drawing, by name.
  virtual OdRxIteratorPtr visualStyles(OdDbBaseDatabase* pDb) const;
  // The layers, in the layer table's order.
  virtual OdRxIteratorPtr layers(OdDbBaseDatabase* pDb) const;
  virtual OdDbStub* currentLayerId(OdDbBaseDatabase* pDb) const;
  virtual OdDbStub* activeViewportId(OdDbBaseDatabase* pDb) const;
  // Opens an object of the database for read (null when it cannot be opened).
  virtual OdRxObjectPtr openObject(OdDbStub* id) const;
};
typedef OdSmartPtr<OdDbBaseDatabasePE> OdDbBaseDatabasePEPtr;

class OdDbBaseLayoutPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBaseLayoutPE);

  virtual OdString name(const OdRxObject* pLayout) const;
  virtual bool isModelLayout(const OdRxObject* pLayout) const;
  // The layout's block (its space).
  virtual OdDbStub* blockId(const OdRxObject* pLayout) const;
  virtual int tabOrder(const OdRxObject* pLayout) const;
  // Paper size and unprintable margins in millimetres, as the plot settings keep them.
  virtual bool getPaperSize(const OdRxObject* pLayout, double& paperWidth, double& paperHeight) const;
  virtual bool getMargins(const OdRxObject* pLayout, double& left, double& bottom, double& right,
                          double& top) const;
  // OdDbPlotSettings::PlotPaperUnits (0 inches, 1 millimetres, 2 pixels) and PlotRotation.
  virtual int plotPaperUnits(const OdRxObject* pLayout) const;
  virtual int plotRotation(const OdRxObject* pLayout) const;
  // The paper-space viewport ids of the layout (the overall one first); empty for model.
  virtual OdDbObjectIdArray viewports(const OdRxObject* pLayout) const;
};
typedef OdSmartPtr<OdDbBaseLayoutPE> OdDbBaseLayoutPEPtr;

// The setters open the layer for write when it is open for read only.
class OdDbBaseLayerPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBaseLayerPE);

  virtual OdString name(const OdRxObject* pLayer) const;
  virtual bool isOff(const OdRxObject* pLayer) const;
  virtual bool isFrozen(const OdRxObject* pLayer) const;
  virtual bool isLocked(const OdRxObject* pLayer) const;
  virtual bool isPlottable(const OdRxObject* pLayer) const;
  // False for an object that is no layer.
  virtual bool setOff(OdRxObject* pLayer, bool off) const;
  virtual bool setFrozen(OdRxObject* pLayer, bool frozen) const;
  virtual bool setLocked(OdRxObject* pLayer, bool locked) const;
};
typedef OdSmartPtr<OdDbBaseLayerPE> OdDbBaseLayerPEPtr;

#endif
