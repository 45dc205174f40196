#include "OdDbHostAppServices.h"
#include "OdDbPlotSettingsValidator.h"

#include "OdDbClassInit.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbXRefMan.h"
#include "OdDbHatch.h"
#include "OdDbUndoController.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "OdLyLayerFilter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdarg>
#include <limits>
#include <mutex>

ODRX_NO_CONS_DEFINE_MEMBERS(OdFontServices, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbFontServices, OdFontServices);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseHostAppServices, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHostAppServices, OdDbBaseHostAppServices);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHostAppServices2, OdDbHostAppServices);
ODRX_NO_CONS_DEFINE_MEMBERS(ExHostAppServices, OdDbHostAppServices2);

// Progress meter ----------------------------------------------------------------

OdDbHostAppProgressMeter::~OdDbHostAppProgressMeter() = default;
void OdDbHostAppProgressMeter::start(const OdString&) {}
void OdDbHostAppProgressMeter::stop() {}
void OdDbHostAppProgressMeter::meterProgress() {}
void OdDbHostAppProgressMeter::setLimit(int) {}

void ExHostAppServices::start(const OdString&) {}
void ExHostAppServices::stop() {}
void ExHostAppServices::meterProgress() {}
void ExHostAppServices::setLimit(int) {}

// Files ---------------------------------------------------------------------------

namespace
{
QString toQ(const OdString& s) { return s.toQString(); }
OdString fromQ(const QString& s) { return OdString::fromQString(s); }

bool isExistingFile(const QString& path)
{
  QFileInfo info(path);
  return info.exists() && info.isFile();
}

// A relative name that stays inside the folder it is joined to.
bool staysInside(const QString& relative)
{
  const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& p : parts)
    if (p == QLatin1String(".."))
      return false;
  return true;
}

QString databaseFolder(OdDbBaseDatabase* pDb)
{
  OdDbDatabase* pDwg = pDb ? OdDbDatabase::cast(pDb).get() : nullptr;
  if (!pDwg)
    return QString();
  const QString fileName = toQ(pDwg->getFilename());
  if (fileName.isEmpty())
    return QString();
  return QFileInfo(fileName).absolutePath();
}
} // namespace

OdStringArray odDbFindFileSuffixes(OdDbBaseHostAppServices::FindFileHint hint)
{
  switch (hint)
  {
  case OdDbBaseHostAppServices::kFontFile:
  case OdDbBaseHostAppServices::kCompiledShapeFile:
    return {OD_T(".shx")};
  case OdDbBaseHostAppServices::kTrueTypeFontFile:
    return {OD_T(".ttf"), OD_T(".ttc"), OD_T(".otf")};
  case OdDbBaseHostAppServices::kXRefDrawing:
    return {OD_T(".dwg")};
  case OdDbBaseHostAppServices::kPatternFile:
    return {OD_T(".pat")};
  case OdDbBaseHostAppServices::kTXApplication:
    return {OD_T(".tx")};
  case OdDbBaseHostAppServices::kFontMapFile:
    return {OD_T(".fmp")};
  default:
    return {};
  }
}

OdDbBaseHostAppServices::OdDbBaseHostAppServices() = default;
OdDbBaseHostAppServices::~OdDbBaseHostAppServices() = default;

OdString OdDbBaseHostAppServices::findFile(const OdString& fileName, OdDbBaseDatabase* pDb, FindFileHint hint)
{
  if (fileName.isEmpty())
    return OdString();
  QString name = toQ(fileName).trimmed();
  if (name.isEmpty())
    return OdString();
  // Names from drawings may use Windows separators (and drive letters).
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));

  if (QDir::isAbsolutePath(name) && isExistingFile(name))
    return fromQ(QDir::cleanPath(name));

  QString filePart = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  if (filePart.isEmpty())
    return OdString();
  QStringList names;
  if (!QDir::isAbsolutePath(name) && !name.contains(QLatin1Char(':')) && staysInside(name))
    names << name;
  if (!names.contains(filePart) && filePart != QLatin1String("..") && filePart != QLatin1String("."))
    names << filePart;

  QStringList suffixes;
  if (QFileInfo(filePart).suffix().isEmpty())
    for (const OdString& suffix : odDbFindFileSuffixes(hint))
      suffixes << toQ(suffix);

  QStringList folders;
  const QString dbFolder = databaseFolder(pDb);
  if (!dbFolder.isEmpty())
    folders << dbFolder;
  folders << QDir::currentPath();
  for (const OdString& f : supportPaths())
    if (!f.isEmpty())
      folders << toQ(f);
  if (hint == kTrueTypeFontFile || hint == kFontFile)
  {
    OdStringArray fontFolders;
    getSystemFontFolders(fontFolders);
    for (const OdString& f : fontFolders)
      folders << toQ(f);
  }
  folders.removeDuplicates();

  for (const QString& folder : folders)
  {
    const QDir dir(folder);
    for (const QString& n : names)
    {
      const QString candidate = dir.filePath(n);
      if (isExistingFile(candidate))
        return fromQ(QDir::cleanPath(QFileInfo(candidate).absoluteFilePath()));
      for (const QString& suffix : suffixes)
      {
        const QString withSuffix = dir.filePath(n + suffix);
        if (isExistingFile(withSuffix))
          return fromQ(QDir::cleanPath(QFileInfo(withSuffix).absoluteFilePath()));
      }
    }
  }
  return OdString();
}

OdStringArray OdDbBaseHostAppServices::supportPaths() const { return m_supportPaths; }

void OdDbBaseHostAppServices::addSupportPath(const OdString& folder)
{
  OdString f = folder;
  f.replace(L'\\', L'/');
  if (!f.isEmpty() && !m_supportPaths.contains(f))
    m_supportPaths.append(f);
}

void OdDbBaseHostAppServices::clearSupportPaths() { m_supportPaths.clear(); }

OdString OdDbBaseHostAppServices::getTempPath() const
{
  QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  if (path.isEmpty())
    path = QDir::tempPath();
  if (!path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return fromQ(path);
}

void OdDbBaseHostAppServices::getSystemFontFolders(OdStringArray& folders)
{
  QStringList candidates = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
  candidates << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts")
             << QDir::homePath() + QStringLiteral("/.local/share/fonts") << QDir::homePath() + QStringLiteral("/.fonts");
  candidates.removeDuplicates();
  for (const QString& c : candidates)
  {
    if (!QFileInfo(c).isDir())
      continue;
    const OdString f = fromQ(QDir::cleanPath(c));
    if (!folders.contains(f))
      folders.append(f);
  }
}

bool OdDbBaseHostAppServices::ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName)
{
  OdStringArray candidates;
  if (!descriptor.fileName().isEmpty())
    candidates.append(descriptor.fileName());
  if (!descriptor.typeface().isEmpty())
  {
    OdString face = descriptor.typeface();
    face.remove(L' ');
    candidates.append(face);
    OdString lower = face;
    lower.makeLower();
    if (lower != face)
      candidates.append(lower);
  }
  OdStringArray folders;
  getSystemFontFolders(folders);
  for (const OdString& c : candidates)
  {
    OdString found = findFile(c, nullptr, kTrueTypeFontFile);
    if (!found.isEmpty())
    {
      fileName = found;
      return true;
    }
    // Font folders keep their files in sub-folders.
    for (const OdString& folder : folders)
    {
      QDir dir(toQ(folder));
      const QString base = toQ(c);
      const QStringList patterns = {base, base + QStringLiteral(".ttf"), base + QStringLiteral(".ttc"),
                                    base + QStringLiteral(".otf")};
      QStringList stack = {dir.absolutePath()};
      int visited = 0;
      while (!stack.isEmpty() && visited < 2000)
      {
        QDir d(stack.takeFirst());
        ++visited;
        const QStringList files = d.entryList(patterns, QDir::Files);
        if (!files.isEmpty())
        {
          fileName = fromQ(d.filePath(files.first()));
          return true;
        }
        for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
          stack << d.filePath(sub);
      }
    }
  }
  return false;
}

OdFontServices* OdDbBaseHostAppServices::fontServices()
{
  static OdSmartPtr<OdDbFontServices> s_pFonts =
      OdSmartPtr<OdDbFontServices>(OdRxObjectImpl<OdDbFontServices>::createObject());
  return s_pFonts.get();
}

OdString OdDbBaseHostAppServices::getAlternateFontName() const { return getFONTALT(); }

OdString OdDbBaseHostAppServices::getErrorDescription(unsigned int errorCode)
{
  return odResultText(static_cast<OdResult>(errorCode));
}

OdString OdDbBaseHostAppServices::formatMessage(unsigned int code, ...)
{
  va_list args;
  va_start(args, code);
  OdString text;
  text.formatV(getErrorDescription(code).c_str(), args);
  va_end(args);
  return text;
}

void OdDbBaseHostAppServices::warning(const char* warnVisGroup, const OdString& message)
{
  if (warnVisGroup && *warnVisGroup)
    qWarning().noquote() << QString::fromUtf8(warnVisGroup) << ':' << message.toQString();
  else
    qWarning().noquote() << message.toQString();
}

OdDbHostAppProgressMeter* OdDbBaseHostAppServices::newProgressMeter() { return new OdDbHostAppProgressMeter(); }

void OdDbBaseHostAppServices::releaseProgressMeter(OdDbHostAppProgressMeter* pProgressMeter)
{
  delete pProgressMeter;
}

const OdString OdDbBaseHostAppServices::product() { return OD_T("Drawing Platform"); }
const OdString OdDbBaseHostAppServices::companyName() { return OdString(); }
const OdString OdDbBaseHostAppServices::program() { return OD_T("Drawing Platform"); }
const OdString OdDbBaseHostAppServices::versionString() { return OD_T("24.1"); }
const OdString OdDbBaseHostAppServices::releaseMajorMinorString() { return OD_T("24.1"); }

// Fonts -----------------------------------------------------------------------------

OdString OdFontServices::findFontFile(const OdString& fontName, OdDbBaseDatabase* pDb)
{
  (void)pDb;
  if (fontName.isEmpty())
    return OdString();
  QString name = fontName.toQString();
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString filePart = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  QStringList names = {filePart};
  if (QFileInfo(filePart).suffix().isEmpty())
    names << filePart + QStringLiteral(".shx") << filePart + QStringLiteral(".ttf");
  for (const OdString& folder : fontFolders())
  {
    const QDir dir(folder.toQString());
    for (const QString& n : names)
      if (isExistingFile(dir.filePath(n)))
        return OdString::fromQString(dir.filePath(n));
  }
  return OdString();
}

OdStringArray OdFontServices::fontFolders()
{
  OdStringArray folders;
  QStringList candidates = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
  candidates << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
  candidates.removeDuplicates();
  for (const QString& c : candidates)
    if (QFileInfo(c).isDir())
      folders.append(OdString::fromQString(QDir::cleanPath(c)));
  return folders;
}

// Registry variables --------------------------------------------------------------

namespace
{
enum RegIndex
{
#define ODDB_REGVAR_INDEX(NAME, CType, typeCode, defValue) kReg_##NAME,
  ODDB_REGVAR_LIST(ODDB_REGVAR_INDEX)
#undef ODDB_REGVAR_INDEX
  kRegCount
};

template <class T> OdVariant toVariant(const T& v) { return OdVariant(v); }

const OdDbRegistryVarInfo* registryTable()
{
  static const OdDbRegistryVarInfo table[] = {
#define ODDB_REGVAR_INFO(NAME, CType, typeCode, defValue) {OD_T(#NAME), typeCode, toVariant<CType>(defValue)},
    ODDB_REGVAR_LIST(ODDB_REGVAR_INFO)
#undef ODDB_REGVAR_INFO
  };
  return table;
}

void checkIndex(int index)
{
  if (index < 0 || index >= kRegCount)
    throw OdError_InvalidIndex();
}

// Reading a typed value out of a result buffer / variant, refusing other kinds.
[[noreturn]] void wrongKind(int index)
{
  throw OdError(eInvalidResBuf, OdString(OD_T("Wrong value kind for the registry variable ")) +
                                    registryTable()[index].name);
}

[[noreturn]] void outOfRange(int index, long long value)
{
  OdString text;
  text.format(OD_T("Value %lld out of range for the registry variable %ls"), value, registryTable()[index].name);
  throw OdError(eInvalidInput, text);
}

template <class T>
T integerOf(int index, long long v)
{
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    outOfRange(index, v);
  return static_cast<T>(v);
}

struct Value
{
  bool isInt = false, isBool = false, isDouble = false, isString = false;
  long long i = 0;
  double d = 0.0;
  OdString s;
};

Value valueOf(const OdResBuf* pRb)
{
  Value v;
  if (!pRb)
    return v;
  switch (pRb->dataKind())
  {
  case OdResBuf::kBoolValue: v.isBool = true; v.i = pRb->getBool() ? 1 : 0; break;
  case OdResBuf::kInt8Value:
  case OdResBuf::kInt16Value:
  case OdResBuf::kInt32Value:
  case OdResBuf::kInt64Value: v.isInt = true; v.i = pRb->getInt64(); break;
  case OdResBuf::kDoubleValue: v.isDouble = true; v.d = pRb->getDouble(); break;
  case OdResBuf::kStringValue: v.isString = true; v.s = pRb->getString(); break;
  default: break;
  }
  return v;
}

Value valueOf(const OdVariant& var)
{
  Value v;
  if (var.isBool())
  {
    v.isBool = true;
    v.i = var.getBool() ? 1 : 0;
  }
  else if (var.isInteger())
  {
    v.isInt = true;
    v.i = var.getInt64();
  }
  else if (var.isDouble())
  {
    v.isDouble = true;
    v.d = var.getDouble();
  }
  else if (var.isString())
  {
    v.isString = true;
    v.s = var.getString();
  }
  return v;
}

// Integers take an integer or a boolean value that fits their type.
template <class T> struct Conv
{
  static T from(int index, const Value& v)
  {
    if (!v.isInt && !v.isBool)
      wrongKind(index);
    return integerOf<T>(index, v.i);
  }
};
template <> struct Conv<bool>
{
  static bool from(int index, const Value& v)
  {
    if (v.isBool || (v.isInt && (v.i == 0 || v.i == 1)))
      return v.i != 0;
    wrongKind(index);
  }
};
template <> struct Conv<double>
{
  static double from(int index, const Value& v)
  {
    if (v.isDouble)
      return v.d;
    if (v.isInt)
      return static_cast<double>(v.i);
    wrongKind(index);
  }
};
template <> struct Conv<OdString>
{
  static OdString from(int index, const Value& v)
  {
    if (!v.isString)
      wrongKind(index);
    return v.s;
  }
};

OdResBufPtr resBufOf(int typeCode, bool v)
{
  (void)typeCode;
  return OdResBuf::newRb(OdResBuf::kRtBool, v);
}
OdResBufPtr resBufOf(int, OdInt8 v) { return OdResBuf::newRb(OdResBuf::kRtInt8, v); }
OdResBufPtr resBufOf(int, OdInt16 v) { return OdResBuf::newRb(OdResBuf::kRtInt16, v); }
OdResBufPtr resBufOf(int, OdInt32 v) { return OdResBuf::newRb(OdResBuf::kRtInt32, v); }
OdResBufPtr resBufOf(int, double v) { return OdResBuf::newRb(OdResBuf::kRtDouble, v); }
OdResBufPtr resBufOf(int, const OdString& v) { return OdResBuf::newRb(OdResBuf::kRtString, v); }
} // namespace

int OdDbBaseHostAppServices::numRegistryVariables() { return kRegCount; }

const OdDbRegistryVarInfo& OdDbBaseHostAppServices::registryVariableInfo(int index)
{
  checkIndex(index);
  return registryTable()[index];
}

int OdDbBaseHostAppServices::registryVariableIndex(const OdString& name)
{
  const OdDbRegistryVarInfo* table = registryTable();
  for (int i = 0; i < kRegCount; ++i)
    if (name.iCompare(table[i].name) == 0)
      return i;
  return -1;
}

OdResBufPtr OdDbBaseHostAppServices::getRegistryVariable(int index) const
{
  checkIndex(index);
  switch (index)
  {
#define ODDB_REGVAR_GET(NAME, CType, typeCode, defValue)                                           \
  case kReg_##NAME:                                                                                \
    return resBufOf(typeCode, get##NAME());
    ODDB_REGVAR_LIST(ODDB_REGVAR_GET)
#undef ODDB_REGVAR_GET
  }
  return OdResBufPtr();
}

OdVariant OdDbBaseHostAppServices::registryVariableValue(int index) const
{
  checkIndex(index);
  switch (index)
  {
#define ODDB_REGVAR_GETV(NAME, CType, typeCode, defValue)                                          \
  case kReg_##NAME:                                                                                \
    return toVariant<CType>(get##NAME());
    ODDB_REGVAR_LIST(ODDB_REGVAR_GETV)
#undef ODDB_REGVAR_GETV
  }
  return OdVariant();
}

namespace
{
template <class Source>
void setRegistryVariableFrom(OdDbBaseHostAppServices* pSvcs, int index, const Source& source)
{
  const Value v = valueOf(source);
  switch (index)
  {
#define ODDB_REGVAR_SET(NAME, CType, typeCode, defValue)                                           \
  case kReg_##NAME:                                                                                \
    pSvcs->set##NAME(Conv<CType>::from(index, v));                                                 \
    break;
    ODDB_REGVAR_LIST(ODDB_REGVAR_SET)
#undef ODDB_REGVAR_SET
  }
}
} // namespace

void OdDbBaseHostAppServices::setRegistryVariable(int index, const OdResBuf* pValue)
{
  checkIndex(index);
  if (!pValue)
    wrongKind(index);
  setRegistryVariableFrom(this, index, pValue);
}

void OdDbBaseHostAppServices::setRegistryVariableValue(int index, const OdVariant& value)
{
  checkIndex(index);
  setRegistryVariableFrom(this, index, value);
}

OdResBufPtr OdDbBaseHostAppServices::getRegistryVariable(const OdString& name) const
{
  const int index = registryVariableIndex(name);
  return index < 0 ? OdResBufPtr() : getRegistryVariable(index);
}

void OdDbBaseHostAppServices::setRegistryVariable(const OdString& name, const OdResBuf* pValue)
{
  const int index = registryVariableIndex(name);
  if (index < 0)
    throw OdError(eInvalidInput, OdString(OD_T("Unknown system variable: ")) + name);
  setRegistryVariable(index, pValue);
}

OdStringArray OdDbBaseHostAppServices::resetRegistryVariables()
{
  OdStringArray changed;
  const OdDbRegistryVarInfo* table = registryTable();
  for (int i = 0; i < kRegCount; ++i)
  {
    if (registryVariableValue(i) != table[i].defaultValue)
    {
      setRegistryVariableValue(i, table[i].defaultValue);
      changed.append(table[i].name);
    }
  }
  return changed;
}

// OdDbHostAppServices ---------------------------------------------------------

namespace
{
std::mutex g_deviceMakerMutex;
OdDbBitmapDeviceMaker g_deviceMaker = nullptr;
}

void odDbSetBitmapDeviceMaker(OdDbBitmapDeviceMaker maker)
{
  std::lock_guard<std::mutex> lock(g_deviceMakerMutex);
  g_deviceMaker = maker;
}

OdDbHostAppServices::OdDbHostAppServices() = default;
OdDbHostAppServices::~OdDbHostAppServices() = default;

OdString OdDbHostAppServices::fileDialog(int, const OdString&, const OdString&, const OdString&, const OdString&)
{
  return OdString();
}

OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                              Oda::FileShareMode shareMode, const OdPassword& password)
{
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(this);
  pDb->readFile(fileName, partialLoad, shareMode, password, allowCPConversion);
  // External references are found from the drawing's own folder; those that
  // cannot be read stay unresolved with their paths.
  OdDbXRefMan::loadAll(pDb);
  return pDb;
}

OdDbDatabasePtr OdDbHostAppServices::createDatabase(bool createDefaultDrawing, OdDb::MeasurementValue measurement)
{
  if (createDefaultDrawing)
    return odDbCreateDatabase(this, measurement);
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(this);
  return pDb;
}

bool OdDbHostAppServices::getPassword(const OdString&, bool, OdPassword&) { return false; }

OdDbUndoControllerPtr OdDbHostAppServices::newUndoController()
{
  return OdDbUndoControllerPtr(OdRxObjectImpl<ExUndoController>::createObject());
}

void OdDbHostAppServices::auditPrintReport(OdDbAuditInfo*, const OdString&, int) const {}

// The validator of the loaded validator module, or null while none is loaded.
OdDbPlotSettingsValidator* OdDbHostAppServices::plotSettingsValidator() { return odDbLoadedPlotSettingsValidator(); }

OdRxObjectPtr OdDbHostAppServices::gsBitmapDevice(OdRxObject* pViewObj, OdDbBaseDatabase* pDb, OdUInt32 flags)
{
  OdRxDynamicLinker* pLinker = ::odrxDynamicLinker();
  if (!pLinker)
    return OdRxObjectPtr();
  OdRxModulePtr pModule;
  try
  {
    pModule = pLinker->loadModule(OD_T("WinBitmap.txv"), true);
  }
  catch (const OdError& e)
  {
    // A module file that exists but does not load: no device, but say why.
    warning(nullptr, e.description());
    return OdRxObjectPtr();
  }
  if (pModule.isNull())
    return OdRxObjectPtr();
  OdDbBitmapDeviceMaker maker = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_deviceMakerMutex);
    maker = g_deviceMaker;
  }
  return maker ? maker(pModule.get(), pViewObj, pDb, flags) : OdRxObjectPtr();
}

OdDbUnitsFormatterPtr OdDbHostAppServices::newUnitsFormatter(OdDbDatabase* pDb)
{
  return oddbCreateDatabaseUnitsFormatter(pDb);
}

OdCodePageId OdDbHostAppServices::systemCodePage() const
{
  OdRxSystemServices* pSys = ::odrxSystemServices();
  return pSys ? pSys->systemCodePage() : CP_UTF_8;
}

// Classes -----------------------------------------------------------------------

void odDbInitServicesClasses()
{
  odDbInitClass<OdResBuf>();
  if (OdDbFiler::desc())
  {
    odDbInitClass<OdDbDxfFiler>();
    odDbInitClass<OdDbResBufDxfFiler>();
  }
  odDbInitClass<OdUnitsFormatter>();
  odDbInitClass<OdDbUnitsFormatter>();
  odDbInitClass<OdFontServices>();
  odDbInitClass<OdDbFontServices>();
  odDbInitClass<OdDbBaseHostAppServices>();
  odDbInitClass<OdDbHostAppServices>();
  odDbInitClass<OdDbHostAppServices2>();
  odDbInitClass<ExHostAppServices>();
  odlyInitLayerFilterClasses();
}

void odDbUninitServicesClasses()
{
  odlyUninitLayerFilterClasses();
  odDbUninitClass<ExHostAppServices>();
  odDbUninitClass<OdDbHostAppServices2>();
  odDbUninitClass<OdDbHostAppServices>();
  odDbUninitClass<OdDbBaseHostAppServices>();
  odDbUninitClass<OdDbFontServices>();
  odDbUninitClass<OdFontServices>();
  odDbUninitClass<OdDbUnitsFormatter>();
  odDbUninitClass<OdUnitsFormatter>();
  odDbUninitClass<OdDbResBufDxfFiler>();
  odDbUninitClass<OdDbDxfFiler>();
  odDbUninitClass<OdResBuf>();
}

OdHatchPatternManager* OdDbHostAppServices::patternManager() { return &OdHatchPatternManager::instance(); }
