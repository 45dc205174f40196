#ifndef KVN_OBJECTS_LEGEND_H
#define KVN_OBJECTS_LEGEND_H

// The legend of the objects in a drawing: a table of every category of
// placed objects (the plants of the fills, the objects placed on their own)
// with one row per kind (its symbol block, name and count) and the total of
// the category. It is built from the drawing anew each time and drawn in
// every view but the 3D ones, with the symbols of the 2D representation shown
// (CAD2D when the drawing shows another). One legend may be the drawing's
// main legend ("DbMainLegendId" in the named-objects dictionary), which the
// placed objects and fills have rebuilt after the command that changed them.
#include "CObjectsLegendManager.h"
#include "kvnSiteUnits.h"

#include "OdDbEntity.h"
#include "OdDbTable.h"

class kvnObjectsLegend : public OdDbEntity, public kvnSiteUnits<kvnObjectsLegend>
{
public:
  ODDB_DECLARE_MEMBERS(kvnObjectsLegend);

  kvnObjectsLegend();

  // The text height of a legend never built; the command takes it in metres.
  static constexpr double kDefaultTextHeight = 0.3;

  // Stores the layout values and lays the table out for the drawing's
  // current 2D representation (CAD2D when the drawing shows another).
  void BuildLegend(const OdGePoint3d& position, const OdString& textStyleName, double textHeight);
  // BuildLegend with the stored values ("InvalidateEntity").
  void Build();

  // Makes this legend (open for write) the drawing's main legend.
  void setMainLegendId(OdDbDatabase* pDb);
  // Null when there is none, or it names no object of the drawing.
  static OdDbObjectId getMainLegendId(OdDbDatabase* pDb);
  static void resetMainLegendId(OdDbDatabase* pDb);
  // Queues one "InvalidateEntity" of the main legend after the running
  // command, however often it is asked before the legend is rebuilt.
  static void updateMainLegendId(OdDbDatabase* pDb);
  static bool isMainLegendRebuildQueued(OdDbDatabase* pDb);

  const OdDbTable* table() const { return m_table.get(); }
  const CObjectsLegendManager& legendData() const { return m_legend; }
  int representationType() const { return m_representation; }
  const OdGePoint3d& position() const { return m_position; }
  const OdString& textStyleName() const { return m_textStyleName; }
  double textHeight() const { return m_textHeight; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  // The fields after the base entity's; the frozen layout starts here too.
  OdResult readLegendFields(OdDbDwgFiler* pFiler);

  OdDbTablePtr m_table;
  CObjectsLegendManager m_legend;
  // 5 is no representation: the first draw always sees a change.
  mutable OdInt32 m_representation = 5;
  OdGePoint3d m_position;
  OdString m_textStyleName;
  double m_textHeight = kDefaultTextHeight;
};
typedef OdSmartPtr<kvnObjectsLegend> kvnObjectsLegendPtr;

#endif
