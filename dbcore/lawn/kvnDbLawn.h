#ifndef KVN_DB_LAWN_H
#define KVN_DB_LAWN_H
// The lawn: an area shape covered with grass rolls of a given width and
// length. It keeps the roll settings, the results of its last layout (rolls,
// lengths, area), the labels and cut lines drawn on it and the material
// quantities derived from them.
#include "kvnDbPolyShapeBase.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiTextStyle.h"

#include <QSettings>

#include <array>
#include <list>
#include <memory>
#include <utility>

#include "OdDbTable.h"
#include "OdGeExtents3d.h"

#include <vector>

class kvnOcFaceItem;
class kvnLawnPlacement;

class kvnDbLawn : public kvnDbPolyShapeBase
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbLawn);
  kvnDbLawn();
  ~kvnDbLawn() override;

  // The Lawn, Hatch and Report pages for "kvnDbLawn".
  static void registerPropertySources();
  static void unregisterPropertySources();

  // Record layouts, oldest first; _Version is written.
  static const OdInt64 VER1 = 0x210317;
  static const OdInt64 VER2 = 0x210319;
  static const OdInt64 VER3 = 0x210330;
  static const OdInt64 VER4 = 0x210413;
  static const OdInt64 VER5 = 0x210422;
  static const OdInt64 VER6 = 0x210423;
  static const OdInt64 VER7 = 0x210507;
  static const OdInt64 VER8 = 0x210524;
  static const OdInt64 _Version = VER8;

  enum Unit : OdInt32
  {
    kUnitDrawing = 0,
    kUnitMeters = 1
  };
  enum AreaUnit : OdInt32
  {
    kAreaDrawing = 0,
    kAreaSquareMeters = 1
  };
  static const int kReportRows = 8;
  static const size_t kSettingsDoubles = 15;

  // A text drawn on the lawn. Alignment: low four bits 0 left, 1 centre,
  // 2 right; 0x00 bottom, 0x10 middle, 0x20 top.
  struct Label
  {
    OdString text;
    OdGePoint3d position;
    OdGeVector3d direction = OdGeVector3d::kXAxis;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    OdInt32 flag = 0;
    OdInt32 alignment = 0;
  };
  // A line drawn on the lawn; linetype indexes segmentLinetypes.
  struct Segment
  {
    OdGePoint3d start;
    OdGePoint3d end;
    OdCmColor color;
    OdInt32 linetype = 0;
  };
  // The label as it is drawn: false for a label that is not horizontal; a
  // label pointing left is turned round with its alignment mirrored.
  static bool drawnLabel(const Label& label, OdGeVector3d& direction, OdInt32& alignment);

  struct Roll
  {
    std::list<std::pair<OdString, double>> pieces;
    double usedLength = 0.0;
  };

  OdString getName() const;
  void setName(const OdString& name);
  double getWidth() const;
  void setWidth(double value);
  double getLength() const;
  void setLength(double value);
  double getAngle() const;
  void setAngle(double value);
  double getExtraLength() const;
  void setExtraLength(double value);
  double getTapeLengthPack() const;
  void setTapeLengthPack(double value);
  double getGlueWeightPack() const;
  void setGlueWeightPack(double value);
  double getPGJTapeLengthPack() const;
  void setPGJTapeLengthPack(double value);
  double getStapleDistance() const;
  void setStapleDistance(double value);
  int getStaplesPack() const;
  void setStaplesPack(int value);
  double getAntiWeedExtra() const;
  void setAntiWeedExtra(double value);
  double getSandDencity() const;
  void setSandDencity(double value);
  double getSandPack() const;
  void setSandPack(double value);
  double getEdgingExtra() const;
  void setEdgingExtra(double value);
  int getAlgId() const;
  void setAlgId(int value);
  double getMinLength() const;
  void setMinLength(double value);
  OdGePoint2d getOffset() const;
  void setOffset(const OdGePoint2d& value);
  double getDistanceBetweenRoll() const;
  void setDistanceBetweenRoll(double value);
  int getCountRollsInColumn() const;
  void setCountRollsInColumn(int value);
  Unit getUnit() const;
  void setUnit(Unit value);
  AreaUnit getAreaUnit() const;
  void setAreaUnit(AreaUnit value);
  bool getAddInReport(int row) const;
  void setAddInReport(int row, bool on);
  double getTextSize() const;
  void setTextSize(double value);
  int getCountRolls() const;
  double getLawnArea() const;
  double getLawnPerimeter() const;

  // Material quantities of the last layout; a pack, distance or factor of 0
  // gives 0.
  double getTapeLength() const;
  int getTapePiece() const;
  double getPGJTapeLength() const;
  int getPgjTapePiece() const;
  double getGlueWeight() const;
  int getGluePiece() const;
  int getStaplePiece() const;
  double getSandWeight() const;
  double getSandPiece() const;
  double getAntiWeedArea() const;
  double getFixedAntiWeedArea() const;
  double getEdgingLength() const;
  double getFixEdgingLength() const;
  double getFixedLawnArea() const;
  double getFixedLawnPerimeter() const;
  // Joint length per unit of glue weight in the layout's drawing unit.
  double glueFactor() const;

  // Results of a layout.
  void setLayoutResults(OdInt32 countRolls, double piecesPerimeter, double lawnPerimeter, double lawnArea,
                        OdDbDatabase* layoutDb);
  const std::list<Roll>& rolls() const;
  std::list<Roll>& rolls();
  const OdArray<Label>& labels() const;
  OdArray<Label>& labels();
  const std::list<Segment>& rollSegments() const;
  std::list<Segment>& rollSegments();
  OdGePoint3d reportPosition() const;
  void setReportPosition(const OdGePoint3d& point);
  const kvnFieldEntityUnitTransform& unitTransform() const { return m_unitTransform; }

  void setSourceEntity(OdSmartPtr<OdDbEntity> entity);
  void resetUnits(OdDbDatabase* pDb);
  OdSmartPtr<kvnDbPolyShapeBase> clone(OdDbDatabase* pDb) const override;
  using OdDbObject::clone;

  OdString getTextStyle();
  void setTextStyle(const OdString& name);
  void setTextStyleId(const OdDbObjectId& id);
  OdDbObjectId getTextStyleId() const;
  const OdGiTextStyle& labelStyle() const { return m_labelStyle; }
  const OdGiTextStyle& smallLabelStyle() const { return m_smallLabelStyle; }

  // Area-shape hooks.
  bool displayHatchProperties() const override { return true; }
  HatchSurfaceGenerationMode hatchSurfaceMode() const override { return kTriangleHatches; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  // The settings group "kvnDbLawn" of the application's settings file, or of
  // the given settings. Values are stored in the drawing's unit and carry it
  // under "/DisplaysUnit"; loading converts them into db's unit.
  void LoadFromIniFile(OdDbDatabase* db);
  void SaveToIniFile(OdDbDatabase* db) const;
  void LoadFromSettings(QSettings& settings, OdDbDatabase* db);
  void SaveToSettings(QSettings& settings, OdDbDatabase* db) const;

  // The continuous and dashed linetypes of the cut lines, loaded from the
  // templates folder's linetype file when the drawing lacks them. Errors go
  // to the console; the lawn stays usable.
  void ensureLoadLinetypes();
  const OdDbObjectIdArray& segmentLinetypes() const { return m_segmentLinetypes; }

  // Clamps the settings into the ranges a layout can use.
  void ValidateInputData();

  // Optimized strip starts: each x folded into (boxMinX - width, boxMinX],
  // sorted, each value once.
  static std::vector<double> stripStarts(std::vector<double> xs, double boxMinX, double width);
  // The warning of a contour that gives no lawn face.
  static QString invalidContourText();
  // Where a layout leaves the tables to go: the first contour's surroundings
  // with its roll sheet, the sheet's gap and its box.
  struct TablePlace
  {
    std::shared_ptr<kvnLawnPlacement> surroundings;
    double gap = 0.0;
    OdGeExtents3d sheetBox;
  };
  // Rebuilds the two report tables from the last layout, moved where place
  // says they fit.
  void updateTables(const TablePlace* place = nullptr);
  const OdSmartPtr<OdDbTable>& rollsTable() const { return m_rollsTable; }
  const OdSmartPtr<OdDbTable>& reportTable() const { return m_reportTable; }

  // The invalid-contour warning as the status text and one console line.
  void reportInvalidContour();

protected:
  // The layout: Optimized strips packed into rolls, or Continuos bands.
  bool updateResultsOC() override;
  bool updateResultsCL() override;
  bool updateResultsOC1();
  bool updateResultsOC2();
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

  // The record in any layout; dwgInFields keeps the lawn as it was when it fails.
  OdResult readFiled(OdDbDwgFiler* filer);
  OdResult dwgInFields1_3(OdDbDwgFiler* filer, OdInt64 version);
  void removeVerticalTexts();
  // Converts every unit-bearing member with the given transform's factors.
  void convertUnits(const kvnFieldEntityUnitTransform& units);

private:
  bool layOut(bool optimized, TablePlace& tables);
  bool lawnFaceOf(OdUInt64 index, const OdGeMatrix3d& rotation, TopoDS_Face& face, OdGeExtents3d& contourBox,
                  OdGeExtents3d& rotatedBox, OdGePoint3dArray& candidates);
  // One contour's pieces and the pieces of each roll: optimized strips packed
  // into rolls (sheetItems: the pieces as the sheet draws them), or continuous
  // bands cut into rolls. False, with the report set, when they do not fit.
  bool layOutStrips(OdUInt64 index, const TopoDS_Face& face, const OdGeExtents3d& box, const OdGePoint3dArray& snaps,
                    std::vector<kvnOcFaceItem>& items, std::vector<kvnOcFaceItem>& sheetItems,
                    std::vector<std::vector<uint64_t>>& rolls);
  bool layOutBands(OdUInt64 index, const TopoDS_Face& face, const OdGeExtents3d& box,
                   std::vector<kvnOcFaceItem>& items, std::vector<std::vector<uint64_t>>& rolls);
  static void nameItems(std::vector<kvnOcFaceItem>& items);
  void returnItemsToDrawing(const std::vector<kvnOcFaceItem>& items, const OdGeMatrix3d& inverse);
  // The pieces of each contour as last laid out, with what they were laid out from.
  struct KeptLayouts;
  KeptLayouts& keptLayouts();
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  void readRecord(OdDbDwgFiler* filer, OdInt64 version);
  OdResult readLabels(OdDbDwgFiler* filer, OdInt64 version);
  OdResult readSegments(OdDbDwgFiler* filer);
  void loadLabelStyles(const OdString& name);
  std::array<double*, kSettingsDoubles> settingsDoubles();
  OdDbDatabase* unitDatabase() const;

  OdInt32 m_countRolls = 0;
  double m_piecesPerimeter = 0.0;
  double m_lawnPerimeter = 0.0;
  double m_lawnArea = 0.0;
  std::list<Roll> m_rolls;
  OdDbDatabasePtr m_layoutDatabase;
  OdString m_name;
  double m_width = 2.5;
  double m_length = 25.0;
  double m_angle = 0.0;
  double m_extraLength = 0.05;
  double m_tapeLengthPack = 10.0;
  double m_glueWeightPack = 5.0;
  double m_pgjTapeLengthPack = 10.0;
  double m_stapleDistance = 0.2;
  OdInt32 m_staplesPack = 100;
  OdInt32 m_antiWeedExtra = 5;
  double m_sandDencity = 50.0;
  double m_sandPack = 25.0;
  OdInt32 m_edgingExtra = 5;
  OdInt32 m_algId = 0;
  double m_minLength = 0.1;
  OdGePoint2d m_offset = OdGePoint2d(3.0, 0.0);
  double m_distanceBetweenRoll = 2.0;
  OdInt32 m_countRollsInColumn = 10;
  OdString m_textStyle;
  OdInt32 m_unit = kUnitMeters;
  OdInt32 m_areaUnit = kAreaDrawing;
  bool m_addInReport[kReportRows] = {false, false, false, false, false, false, false, false};
  OdDbObjectId m_textStyleId;
  OdGiTextStyle m_labelStyle;
  OdGiTextStyle m_smallLabelStyle;
  OdArray<Label> m_labels;
  std::list<Segment> m_rollSegments;
  OdDbObjectIdArray m_segmentLinetypes;
  OdGePoint3d m_reportPosition;
  OdSmartPtr<OdDbTable> m_rollsTable;
  OdSmartPtr<OdDbTable> m_reportTable;
  double m_textSize = 0.3;
  kvnFieldEntityUnitTransform m_unitTransform;
  std::shared_ptr<KeptLayouts> m_keptLayouts;
};

typedef OdSmartPtr<kvnDbLawn> kvnDbLawnPtr;

#endif
