#ifndef OD_DB_PLOT_SETTINGS_VALIDATOR_H
#define OD_DB_PLOT_SETTINGS_VALIDATOR_H

// The plot settings validator: the devices, media and plot style tables a
// program may plot with, and setters that store a value on plot settings only
// when it is valid for them. An invalid value is refused with eInvalidInput
// and the settings keep what they had. The validator itself comes from a
// module (OdDbPlotSettingsValidatorModule); the host services hand it out.
//
// Device "None" with the media "none_user_media" is always valid: it is the
// fallback when nothing else is.
#include "OdArray.h"
#include "OdDbLayout.h"
#include "OdResult.h"
#include "OdRxModule.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdDbBaseHostAppServices;

class OdDbPlotSettingsValidator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidator);

  // ---- device and media ---------------------------------------------------
  // The device of the settings with one of its media; an empty media name
  // takes the device's default. Sets the paper size, margins and paper units
  // of that media too.
  virtual OdResult setPlotCfgName(OdDbPlotSettings* pSettings, const OdString& deviceName,
                                  const OdString& mediaName = OdString::kEmpty) = 0;
  // One of the media of the settings' device; sets paper size and margins,
  // not the paper units.
  virtual OdResult setCanonicalMediaName(OdDbPlotSettings* pSettings, const OdString& mediaName) = 0;
  // The device "None" with "none_user_media".
  virtual OdResult setDefaultPlotConfig(OdDbPlotSettings* pSettings) = 0;
  // The media of the settings' device closest to width x height (in units,
  // either orientation) within half a millimetre; when none is that close, a
  // user media of exactly that size on a device that takes user sizes. Sets
  // the paper size, units and margins. eInvalidInput, nothing changed, for a size that
  // is not positive or a device without such a media.
  virtual OdResult setClosestMediaName(OdDbPlotSettings* pSettings, double width, double height,
                                       OdDbPlotSettings::PlotPaperUnits units, bool matchPrintableArea) = 0;

  // ---- placement ----------------------------------------------------------
  // Origin in millimetres.
  virtual OdResult setPlotOrigin(OdDbPlotSettings* pSettings, double x, double y) = 0;
  // Pixels only for raster media, inches and millimetres only for paper.
  virtual OdResult setPlotPaperUnits(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotPaperUnits units) = 0;
  virtual OdResult setPlotRotation(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotRotation rotation) = 0;
  // A layout plot cannot be centred.
  virtual OdResult setPlotCentered(OdDbPlotSettings* pSettings, bool centered) = 0;

  // ---- what to plot -------------------------------------------------------
  // Window needs a window area; Layout is for paper-space settings only.
  virtual OdResult setPlotType(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotType type) = 0;
  virtual OdResult setPlotWindowArea(OdDbPlotSettings* pSettings, double xMin, double yMin, double xMax,
                                     double yMax) = 0;
  virtual OdResult setPlotViewName(OdDbPlotSettings* pSettings, const OdString& viewName) = 0;

  // ---- scale --------------------------------------------------------------
  virtual OdResult setUseStandardScale(OdDbPlotSettings* pSettings, bool useStandard) = 0;
  // Paper units per drawing units, both positive; turns the standard scale off.
  virtual OdResult setCustomPrintScale(OdDbPlotSettings* pSettings, double paperUnits, double drawingUnits) = 0;
  // Types 0 (scale to fit) to 34; turns the standard scale on and sets the
  // scale and the custom print scale to the type's numbers.
  virtual OdResult setStdScaleType(OdDbPlotSettings* pSettings, OdDbPlotSettings::StdScaleType type) = 0;
  virtual OdResult setStdScale(OdDbPlotSettings* pSettings, double scale) = 0;

  // ---- plot style table ---------------------------------------------------
  // A name of plotStyleSheetList, or empty for none.
  virtual OdResult setCurrentStyleSheet(OdDbPlotSettings* pSettings, const OdString& styleSheetName) = 0;

  // ---- lists (kept until refreshLists) -------------------------------------
  virtual OdResult plotDeviceList(OdStringArray& deviceNames) = 0;
  // The canonical media names of the settings' device.
  virtual OdResult canonicalMediaNameList(OdDbPlotSettings* pSettings, OdStringArray& mediaNames) = 0;
  // The name people read; empty for an index out of range, the name itself
  // for a canonical name the device does not know.
  virtual OdString getLocaleMediaName(OdDbPlotSettings* pSettings, const OdString& canonicalName) = 0;
  virtual OdString getLocaleMediaName(OdDbPlotSettings* pSettings, int index) = 0;
  // File names (no folder) of the *.ctb and *.stb tables in the plot style folders.
  virtual OdResult plotStyleSheetList(OdStringArray& styleSheetNames) = 0;
  // Builds the device, media and table lists again.
  virtual void refreshLists(OdDbPlotSettings* pSettings = nullptr) = 0;

  // Folders searched for plot style tables; without any, the folders of the
  // environment variable DDPLOTSTYLEPATHS (one folder, or a ":" list).
  virtual void setPlotStyleFolders(const OdStringArray& folders) = 0;
  virtual OdStringArray plotStyleFolders() const = 0;

  // ---- other names of the same operations ----------------------------------
  OdResult styleSheetNames(OdStringArray& names) { return plotStyleSheetList(names); }
  OdResult assignStyleSheet(OdDbPlotSettings* pSettings, const OdString& name)
  {
    return setCurrentStyleSheet(pSettings, name);
  }
  void refreshStyleSheetLists(OdDbPlotSettings* pSettings) { refreshLists(pSettings); }
};
typedef OdSmartPtr<OdDbPlotSettingsValidator> OdDbPlotSettingsValidatorPtr;

// Protocol extension of the validator class: the tables available to given
// host services, looked up afresh (the validator's own list waits for
// refreshLists). Get it with OdDbPlotSettingsValidatorPE::cast(pValidator).
class OdDbPlotSettingsValidatorPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidatorPE);

  virtual OdResult plotStyleSheetList(OdStringArray& styleSheetNames,
                                      OdDbBaseHostAppServices* pHostApp = nullptr) = 0;
};
typedef OdSmartPtr<OdDbPlotSettingsValidatorPE> OdDbPlotSettingsValidatorPEPtr;

// A module that offers a validator: its module object derives from this and
// hands the validator out while it is loaded.
class OdDbPlotSettingsValidatorModule : public OdRxModule
{
public:
  ~OdDbPlotSettingsValidatorModule() override;
  // Null before initApp and after uninitApp.
  virtual OdDbPlotSettingsValidator* plotSettingsValidator() = 0;
};

// The validator a module offers; null for other modules.
OdDbPlotSettingsValidator* odDbPlotSettingsValidatorOf(OdRxModule* pModule);
// The validator of the first loaded module that offers one (in load order);
// null when none does. This is what host services answer.
OdDbPlotSettingsValidator* odDbLoadedPlotSettingsValidator();

// Registers the two classes above unless they are registered; every call is
// matched by one uninit call, and the last one removes what init registered.
// Validator modules call these in initApp / uninitApp.
void odDbInitPlotSettingsValidatorClasses();
void odDbUninitPlotSettingsValidatorClasses();

#endif
