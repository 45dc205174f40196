#ifndef KVN_PLOT_SETTINGS_VALIDATOR_IMPL_H
#define KVN_PLOT_SETTINGS_VALIDATOR_IMPL_H

// The validator of the module and its protocol extension.
#include "OdDbPlotSettingsValidator.h"
#include "kvnPlotDeviceCatalog.h"

#include <QStringList>

class kvnPlotSettingsValidatorImpl : public OdDbPlotSettingsValidator
{
public:
  OdResult setPlotCfgName(OdDbPlotSettings* pSettings, const OdString& deviceName,
                          const OdString& mediaName) override;
  OdResult setCanonicalMediaName(OdDbPlotSettings* pSettings, const OdString& mediaName) override;
  OdResult setDefaultPlotConfig(OdDbPlotSettings* pSettings) override;
  OdResult setClosestMediaName(OdDbPlotSettings* pSettings, double width, double height,
                               OdDbPlotSettings::PlotPaperUnits units, bool matchPrintableArea) override;
  OdResult setPlotOrigin(OdDbPlotSettings* pSettings, double x, double y) override;
  OdResult setPlotPaperUnits(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotPaperUnits units) override;
  OdResult setPlotRotation(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotRotation rotation) override;
  OdResult setPlotCentered(OdDbPlotSettings* pSettings, bool centered) override;
  OdResult setPlotType(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotType type) override;
  OdResult setPlotWindowArea(OdDbPlotSettings* pSettings, double xMin, double yMin, double xMax,
                             double yMax) override;
  OdResult setPlotViewName(OdDbPlotSettings* pSettings, const OdString& viewName) override;
  OdResult setUseStandardScale(OdDbPlotSettings* pSettings, bool useStandard) override;
  OdResult setCustomPrintScale(OdDbPlotSettings* pSettings, double paperUnits, double drawingUnits) override;
  OdResult setStdScaleType(OdDbPlotSettings* pSettings, OdDbPlotSettings::StdScaleType type) override;
  OdResult setStdScale(OdDbPlotSettings* pSettings, double scale) override;
  OdResult setCurrentStyleSheet(OdDbPlotSettings* pSettings, const OdString& styleSheetName) override;
  OdResult plotDeviceList(OdStringArray& deviceNames) override;
  OdResult canonicalMediaNameList(OdDbPlotSettings* pSettings, OdStringArray& mediaNames) override;
  OdString getLocaleMediaName(OdDbPlotSettings* pSettings, const OdString& canonicalName) override;
  OdString getLocaleMediaName(OdDbPlotSettings* pSettings, int index) override;
  OdResult plotStyleSheetList(OdStringArray& styleSheetNames) override;
  void refreshLists(OdDbPlotSettings* pSettings) override;
  void setPlotStyleFolders(const OdStringArray& folders) override;
  OdStringArray plotStyleFolders() const override;

  // The tables in the folders now, without touching the kept list.
  QStringList scanStyleSheets() const;

private:
  const QVector<kvnPlotDevice>& devices();
  const kvnPlotDevice* findDevice(const QString& name);
  // The settings' device; null when the validator does not know it.
  const kvnPlotDevice* deviceOf(const OdDbPlotSettings* pSettings);
  void applyMedia(OdDbPlotSettings* pSettings, const kvnPlotDevice& device, int mediaIndex, bool setUnits);
  QStringList effectiveStyleFolders() const;

  QVector<kvnPlotDevice> m_devices;
  bool m_devicesBuilt = false;
  QStringList m_styleSheets;
  bool m_styleSheetsBuilt = false;
  QStringList m_styleFolders;
};

class kvnPlotSettingsValidatorPEImpl : public OdDbPlotSettingsValidatorPE
{
public:
  void setValidator(kvnPlotSettingsValidatorImpl* pValidator) { m_pValidator = pValidator; }
  OdResult plotStyleSheetList(OdStringArray& styleSheetNames, OdDbBaseHostAppServices* pHostApp) override;

private:
  kvnPlotSettingsValidatorImpl* m_pValidator = nullptr;  // the module keeps both alive together
};

#endif
