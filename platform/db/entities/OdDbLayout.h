#ifndef OD_DB_LAYOUT_H
#define OD_DB_LAYOUT_H

// Plot settings (named page setups in ACAD_PLOTSETTINGS) and layouts
// (ACAD_LAYOUT), which are plot settings bound to a layout block.
// The validating setters of the plot settings validator module may be
// layered on top; these setters store what they are given.
#include "OdDbObject.h"
#include "OdGeExtents2d.h"
#include "OdGeExtents3d.h"
#include "OdGePoint2d.h"

class OdDbPlotSettings : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPlotSettings);

  enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
  enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotType { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
  // Fixed underlying type: every standard scale number 0..34 is a value.
  enum StdScaleType : int { kScaleToFit = 0, k1_1 = 16 };
  enum ShadePlotType { kAsDisplayed = 0, kWireframe = 1, kHidden = 2, kRendered = 3, kVisualStyle = 4, kRenderPreset = 5 };
  enum ShadePlotResLevel { kDraft = 0, kPreview = 1, kNormal = 2, kPresentation = 3, kMaximum = 4, kCustom = 5 };

  const OdString& getPlotSettingsName() const;
  void setPlotSettingsName(const OdString& name);
  // The plot device (configuration) name, "None" when there is none.
  const OdString& getPlotCfgName() const;
  void setPlotCfgName(const OdString& name);
  const OdString& getCanonicalMediaName() const;
  void setCanonicalMediaName(const OdString& name);
  // Paper size in millimetres (width, height).
  void getPlotPaperSize(double& width, double& height) const;
  void setPlotPaperSize(double width, double height);
  // Unprintable margins in millimetres.
  void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
  void setPlotPaperMargins(double left, double bottom, double right, double top);
  double getLeftMargin() const;
  double getBottomMargin() const;
  double getRightMargin() const;
  double getTopMargin() const;
  void getPlotOrigin(double& x, double& y) const;
  void setPlotOrigin(double x, double y);
  PlotPaperUnits plotPaperUnits() const;
  void setPlotPaperUnits(PlotPaperUnits units);
  PlotRotation plotRotation() const;
  void setPlotRotation(PlotRotation rotation);
  PlotType plotType() const;
  void setPlotType(PlotType type);
  void getPlotWindowArea(double& xMin, double& yMin, double& xMax, double& yMax) const;
  void setPlotWindowArea(double xMin, double yMin, double xMax, double yMax);
  const OdString& getPlotViewName() const;
  void setPlotViewName(const OdString& name);
  // Paper units per drawing units.
  void getCustomPrintScale(double& numerator, double& denominator) const;
  void setCustomPrintScale(double numerator, double denominator);
  bool useStandardScale() const;
  void setUseStandardScale(bool useStandard);
  StdScaleType stdScaleType() const;
  void setStdScaleType(StdScaleType type);
  double getStdScale() const;
  void setStdScale(double scale);
  bool plotCentered() const;
  void setPlotCentered(bool centered);
  const OdString& getCurrentStyleSheet() const;
  void setCurrentStyleSheet(const OdString& styleSheet);
  ShadePlotType shadePlot() const;
  void setShadePlot(ShadePlotType type);
  ShadePlotResLevel shadePlotResLevel() const;
  void setShadePlotResLevel(ShadePlotResLevel level);
  OdInt16 shadePlotCustomDPI() const;
  void setShadePlotCustomDPI(OdInt16 dpi);
  bool plotPlotStyles() const;
  void setPlotPlotStyles(bool plot);
  bool showPlotStyles() const;
  void setShowPlotStyles(bool show);
  bool printLineweights() const;
  void setPrintLineweights(bool print);
  bool scaleLineweights() const;
  void setScaleLineweights(bool scale);
  bool plotHidden() const;
  void setPlotHidden(bool hidden);
  bool plotViewportBorders() const;
  void setPlotViewportBorders(bool plot);
  bool drawViewportsFirst() const;
  void setDrawViewportsFirst(bool first);
  bool modelType() const;
  void setModelType(bool model);

  ODDB_DECLARE_FILING_OVERRIDES;

  // Besides the copies of the base class, plain plot settings may be copied
  // into a layout: only the plot settings' fields change, the layout keeps
  // its name, block, limits and viewports.
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbPlotSettings();

private:
  OdString m_name;
  OdString m_cfgName = OD_T("None");
  OdString m_mediaName;
  OdString m_viewName;
  OdString m_styleSheet;
  double m_paperWidth = 0.0, m_paperHeight = 0.0;
  double m_left = 0.0, m_bottom = 0.0, m_right = 0.0, m_top = 0.0;
  double m_originX = 0.0, m_originY = 0.0;
  double m_winXMin = 0.0, m_winYMin = 0.0, m_winXMax = 0.0, m_winYMax = 0.0;
  double m_scaleNumerator = 1.0, m_scaleDenominator = 1.0, m_stdScale = 1.0;
  OdInt16 m_paperUnits = kInches;
  OdInt16 m_rotation = k0degrees;
  OdInt16 m_plotType = kLayout;
  OdInt16 m_stdScaleType = k1_1;
  OdInt16 m_shadePlot = kAsDisplayed;
  OdInt16 m_shadeResLevel = kNormal;
  OdInt16 m_shadeDpi = 300;
  OdUInt32 m_flags;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbPlotSettings> OdDbPlotSettingsPtr;

class OdDbLayout : public OdDbPlotSettings
{
public:
  ODDB_DECLARE_MEMBERS(OdDbLayout);

  OdString getLayoutName() const;
  // Empty names and names with | * ? < > are refused (eInvalidInput).
  OdResult setLayoutName(const OdString& name);
  int getTabOrder() const;
  void setTabOrder(int order);
  bool getTabSelected() const;
  void setTabSelected(bool selected);
  // The layout's block ("*Model_Space", "*Paper_Space...").
  OdDbObjectId getBlockTableRecordId() const;
  void setBlockTableRecordId(const OdDbObjectId& blockId);
  void getLimits(OdGePoint2d& minPoint, OdGePoint2d& maxPoint) const;
  void setLimits(const OdGePoint2d& minPoint, const OdGePoint2d& maxPoint);
  void getExtents(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const;
  void setExtents(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint);
  OdGePoint3d getInsertionBase() const;
  void setInsertionBase(const OdGePoint3d& base);
  double getElevation() const;
  void setElevation(double elevation);
  void getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  void setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
  // Paper-space viewports of the layout, the overall one first; a layout
  // that lists none (read from DXF) answers its block's viewports.
  OdDbObjectIdArray getViewportArray() const;
  void setViewportArray(const OdDbObjectIdArray& viewports);
  OdDbObjectId overallVportId() const;
  bool annoAllVisible() const;
  void setAnnoAllVisible(bool visible);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbLayout();

private:
  OdString m_layoutName;
  OdDbObjectId m_block;
  OdDbObjectIdArray m_viewports;
  OdGePoint2d m_limMin, m_limMax = OdGePoint2d(12.0, 9.0);
  OdGePoint3d m_extMin, m_extMax;
  OdGePoint3d m_insBase;
  OdGePoint3d m_ucsOrigin;
  OdGeVector3d m_ucsX = OdGeVector3d::kXAxis, m_ucsY = OdGeVector3d::kYAxis;
  double m_elevation = 0.0;
  OdInt32 m_tabOrder = 0;
  bool m_tabSelected = false;
  bool m_annoAllVisible = true;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbLayout> OdDbLayoutPtr;

#endif
