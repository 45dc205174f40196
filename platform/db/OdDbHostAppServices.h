#ifndef OD_DB_HOST_APP_SERVICES_H
#define OD_DB_HOST_APP_SERVICES_H

// The host application services: what the drawing platform asks of the
// program (finding files, temporary folder, passwords, reading and creating
// drawings, undo controllers, progress, fonts, warnings) and the registry
// variables (per-application system variables that drawings do not store).
//
// A program derives its services from ExHostAppServices (or
// OdDbHostAppServices) and overrides what it does differently:
//   class MyServices : public ExSystemServices, public ExHostAppServices { ... };
//   static OdStaticRxObject<MyServices> services;
#include "OdArray.h"
#include "OdDb.h"
#include "OdDbRegistryVars.h"
#include "OdResBuf.h"
#include "OdResult.h"
#include "OdRxObject.h"
#include "OdRxSystemServices.h"
#include "OdString.h"
#include "OdVariant.h"

class OdDbDatabase;
class OdDbAuditInfo;
class OdDbUndoController;
class OdDbPlotSettingsValidator;
class OdDbUnitsFormatter;
class OdRxModule;
typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;
typedef OdSmartPtr<OdDbUndoController> OdDbUndoControllerPtr;
typedef OdSmartPtr<OdDbUnitsFormatter> OdDbUnitsFormatterPtr;
// Databases of any kind (drawings and the other databases of the platform).
typedef OdRxObject OdDbBaseDatabase;
typedef OdString OdPassword;

// Progress of long operations. The default does nothing.
class OdDbHostAppProgressMeter
{
public:
  virtual ~OdDbHostAppProgressMeter();
  virtual void start(const OdString& displayString = OdString::kEmpty);
  virtual void stop();
  // One step of the limit.
  virtual void meterProgress();
  virtual void setLimit(int max);
};

// A TrueType face as a drawing names it.
class OdTtfDescriptor
{
public:
  OdTtfDescriptor() = default;
  OdTtfDescriptor(const OdString& typeface, bool bold, bool italic, int charset = 0, int pitchAndFamily = 0)
    : m_typeface(typeface), m_bold(bold), m_italic(italic), m_charset(charset), m_pitchAndFamily(pitchAndFamily)
  {
  }

  const OdString& typeface() const { return m_typeface; }
  void setTypeFace(const OdString& typeface) { m_typeface = typeface; }
  const OdString& fileName() const { return m_fileName; }
  void setFileName(const OdString& fileName) { m_fileName = fileName; }
  bool isBold() const { return m_bold; }
  bool isItalic() const { return m_italic; }
  void setBold(bool bold) { m_bold = bold; }
  void setItalic(bool italic) { m_italic = italic; }
  int charSet() const { return m_charset; }
  int pitchAndFamily() const { return m_pitchAndFamily; }

private:
  OdString m_typeface;
  OdString m_fileName;
  bool m_bold = false;
  bool m_italic = false;
  int m_charset = 0;
  int m_pitchAndFamily = 0;
};

// Font look-up of the platform: font files by name and the font folders.
class OdFontServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdFontServices);

  // The full path of a font file (".shx", ".ttf", ...), empty when not found.
  virtual OdString findFontFile(const OdString& fontName, OdDbBaseDatabase* pDb = nullptr);
  // Folders with font files: the system's and the user's font folders that exist.
  virtual OdStringArray fontFolders();

protected:
  OdFontServices() = default;
};
typedef OdSmartPtr<OdFontServices> OdFontServicesPtr;

class OdDbFontServices : public OdFontServices
{
public:
  ODRX_DECLARE_MEMBERS(OdDbFontServices);

protected:
  OdDbFontServices() = default;
};
typedef OdSmartPtr<OdDbFontServices> OdDbFontServicesPtr;

// Where the registry variables are described, for access by name or index.
struct OdDbRegistryVarInfo
{
  const OdChar* name;
  int typeCode;             // 280, 290, 5001, 5003, 5005, 5010
  OdVariant defaultValue;   // of the variable's type
};

class OdDbBaseHostAppServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBaseHostAppServices);

  enum FindFileHint
  {
    kDefault = 0,
    kFontFile = 1,
    kCompiledShapeFile = 2,
    kTrueTypeFontFile = 3,
    kEmbeddedImageFile = 4,
    kXRefDrawing = 5,
    kPatternFile = 6,
    kTXApplication = 7,
    kFontMapFile = 8,
    kUnderlayFile = 9,
    kTextureMapFile = 10,
    kPhotometricWebFile = 11
  };

  ~OdDbBaseHostAppServices() override;

  // Finding files, in this order: the name itself when it is an existing
  // absolute path; then in the drawing's folder, the current folder and the
  // support paths (supportPaths()), each with the name as given (when
  // relative) and with its file part, and for a name without suffix with the
  // suffixes of the hint (".shx" fonts and shapes; ".ttf", ".ttc", ".otf";
  // ".dwg"; ".pat"; ".tx"; ...). Backslashes in names read from drawings
  // count as folder separators. The full path, or empty when not found.
  virtual OdString findFile(const OdString& fileName, OdDbBaseDatabase* pDb = nullptr,
                            FindFileHint hint = kDefault);
  // Folders searched after the drawing's and the current folder; the default
  // gives those added with addSupportPath.
  virtual OdStringArray supportPaths() const;
  void addSupportPath(const OdString& folder);
  void clearSupportPaths();

  // The temporary folder with a trailing "/".
  virtual OdString getTempPath() const;
  // A TrueType font file for a face; the default looks for the descriptor's
  // file name, then for the typeface name as a file name ("Arial" ->
  // "arial.ttf"), in the font folders.
  virtual bool ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName);
  // The system font folders that exist.
  virtual void getSystemFontFolders(OdStringArray& folders);
  virtual OdFontServices* fontServices();
  virtual OdString getAlternateFontName() const;
  virtual OdString getFontMapFileName() const { return OdString(); }
  // The text of a result code (the platform's table).
  virtual OdString getErrorDescription(unsigned int errorCode);
  virtual OdString formatMessage(unsigned int code, ...);

  // Warnings. The default writes the message to the Qt log (with its group).
  virtual void warning(const char* warnVisGroup, const OdString& message);
  void warning(const OdString& message) { warning(nullptr, message); }
  void warning(OdResult warningOb) { warning(nullptr, getErrorDescription(warningOb)); }
  void warning(const char* warnVisGroup, OdResult warningOb) { warning(warnVisGroup, getErrorDescription(warningOb)); }

  // Progress meters for long operations; release what newProgressMeter gave.
  virtual OdDbHostAppProgressMeter* newProgressMeter();
  virtual void releaseProgressMeter(OdDbHostAppProgressMeter* pProgressMeter);

  // Names of the program.
  virtual const OdString product();
  virtual const OdString companyName();
  virtual const OdString program();
  virtual const OdString versionString();
  virtual const OdString releaseMajorMinorString();

  // ---- registry variables -------------------------------------------------
#define ODDB_REGVAR_ACCESSORS(NAME, CType, typeCode, defValue)                                     \
  virtual CType get##NAME() const { return m_regVars.NAME; }                                       \
  virtual void set##NAME(CType value) { m_regVars.NAME = value; }
  ODDB_REGVAR_LIST(ODDB_REGVAR_ACCESSORS)
#undef ODDB_REGVAR_ACCESSORS

  // The table of the variables, in their order.
  static int numRegistryVariables();
  static const OdDbRegistryVarInfo& registryVariableInfo(int index);
  // Index of a name (any letter case), -1 when it is none of them.
  static int registryVariableIndex(const OdString& name);
  // The value through the typed getter, as a result buffer whose type is the
  // variable's type code (5003 16-bit, 290 bool, ...), or as a variant.
  OdResBufPtr getRegistryVariable(int index) const;
  OdVariant registryVariableValue(int index) const;
  // Through the typed setter. A value of another kind, or an integer out of
  // the variable's range, throws OdError(eInvalidResBuf / eInvalidInput) and
  // changes nothing. An index out of range throws OdError_InvalidIndex.
  void setRegistryVariable(int index, const OdResBuf* pValue);
  void setRegistryVariableValue(int index, const OdVariant& value);
  // By name; null for an unknown name (the setter throws eInvalidInput).
  OdResBufPtr getRegistryVariable(const OdString& name) const;
  void setRegistryVariable(const OdString& name, const OdResBuf* pValue);
  // Sets every variable that differs from its default back to it, in order,
  // and answers their names.
  OdStringArray resetRegistryVariables();

protected:
  OdDbBaseHostAppServices();

private:
  struct RegistryVars
  {
#define ODDB_REGVAR_MEMBER(NAME, CType, typeCode, defValue) CType NAME = defValue;
    ODDB_REGVAR_LIST(ODDB_REGVAR_MEMBER)
#undef ODDB_REGVAR_MEMBER
  };
  RegistryVars m_regVars;
  OdStringArray m_supportPaths;
};
typedef OdSmartPtr<OdDbBaseHostAppServices> OdDbBaseHostAppServicesPtr;

class OdHatchPatternManager;

class OdDbHostAppServices : public OdDbBaseHostAppServices
{
public:
  ODRX_DECLARE_MEMBERS(OdDbHostAppServices);

  ~OdDbHostAppServices() override;

  // A file name chosen by the user; the platform has no user interface: empty.
  virtual OdString fileDialog(int flags, const OdString& dialogCaption = OdString::kEmpty,
                              const OdString& defExt = OdString::kEmpty,
                              const OdString& defFilename = OdString::kEmpty,
                              const OdString& filter = OdString::kEmpty);

  // A new database read from the file with these services; throws OdError
  // (eCantOpenFile, eInvalidDrawing, ePasswordIncorrect, ...) and gives
  // nothing of the file then.
  virtual OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion = false,
                                   bool partialLoad = false, Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                                   const OdPassword& password = OdPassword());
  // A new database with these services: the content of a new drawing, or
  // empty (no tables) when createDefaultDrawing is false.
  virtual OdDbDatabasePtr createDatabase(bool createDefaultDrawing = true,
                                         OdDb::MeasurementValue measurement = OdDb::kEnglish);
  // The password of an encrypted drawing; false (the default) cancels the open.
  virtual bool getPassword(const OdString& drawingName, bool isXref, OdPassword& password);
  // A new undo controller for a database (the memory one).
  virtual OdDbUndoControllerPtr newUndoController();
  // One line of an audit report; the default does nothing.
  virtual void auditPrintReport(OdDbAuditInfo* pAuditInfo, const OdString& line, int printDest) const;
  // The plot settings validator; none by default.
  virtual OdDbPlotSettingsValidator* plotSettingsValidator();
  // The bitmap graphics device of the "WinBitmap.txv" module, loaded
  // silently; null when the module is missing or gives no device.
  virtual OdRxObjectPtr gsBitmapDevice(OdRxObject* pViewObj = nullptr, OdDbBaseDatabase* pDb = nullptr,
                                       OdUInt32 flags = 0);
  // The units formatter of a database (reads the drawing's unit variables).
  virtual OdDbUnitsFormatterPtr newUnitsFormatter(OdDbDatabase* pDb);
  // The hatch pattern manager of the drawings these services serve (the
  // platform's one manager).
  virtual OdHatchPatternManager* patternManager();

  // Whether a drawing is read with partial load, and the code page of new drawings.
  virtual bool getPartialLoadEnabled() const { return false; }
  virtual OdCodePageId systemCodePage() const;

protected:
  OdDbHostAppServices();
};
typedef OdSmartPtr<OdDbHostAppServices> OdDbHostAppServicesPtr;

class OdDbHostAppServices2 : public OdDbHostAppServices
{
public:
  ODRX_DECLARE_MEMBERS(OdDbHostAppServices2);

protected:
  OdDbHostAppServices2() = default;
};

// The sample base of program services: host services that are their own
// (silent) progress meter.
class ExHostAppServices : public OdDbHostAppServices2, public OdDbHostAppProgressMeter
{
public:
  ODRX_DECLARE_MEMBERS(ExHostAppServices);

  ExHostAppServices() = default;

  OdDbHostAppProgressMeter* newProgressMeter() override { return this; }
  void releaseProgressMeter(OdDbHostAppProgressMeter*) override {}

  void start(const OdString& displayString = OdString::kEmpty) override;
  void stop() override;
  void meterProgress() override;
  void setLimit(int max) override;
};

// The suffixes findFile tries, in order, for a name without one: ".shx" for
// shape fonts, ".ttf", ".ttc", ".otf" for TrueType fonts, ".dwg", ".pat",
// ".tx", ".fmp"; none for the other hints.
OdStringArray odDbFindFileSuffixes(OdDbBaseHostAppServices::FindFileHint hint);

// The bitmap device is made by the graphics layer: it installs the maker
// that turns the loaded "WinBitmap.txv" module into a device.
typedef OdRxObjectPtr (*OdDbBitmapDeviceMaker)(OdRxModule* pModule, OdRxObject* pViewObj, OdDbBaseDatabase* pDb,
                                               OdUInt32 flags);
void odDbSetBitmapDeviceMaker(OdDbBitmapDeviceMaker maker);

// Registers (and removes) the run-time classes of the services (result
// buffers, DXF filers, units formatters, host services, font services);
// safe to call more than once.
void odDbInitServicesClasses();
void odDbUninitServicesClasses();

#endif
