/*
 * Starts and stops the run time and supplies its file access, module search and warnings. Starting
 * builds the registry, then the two root classes, the other kernel classes and last the linker;
 * stopping unloads the modules before any of that is taken down. The services pointer, the linker
 * and the nesting count are shared by the functions here without a lock. A module load goes from
 * the services to the linker, and the linker's added folders come back into the file search.
 */
#include "OdRxSystemServices.h"

#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxIterator.h"
#include "OdRxKernelInternal.h"
#include "OdRxOverrule.h"
#include "OdRxVariantValue.h"
#include "OdStaticRxObject.h"
#include "OdStreamBuf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <vector>

namespace {

// Borrowed, not owned: dropRunTime or the destructor of the services clears it, whichever comes
// first.
OdRxSystemServices* g_pServices = nullptr;
// A plain pointer, as the registry: only odrxUninitialize releases it.
OdRxDynamicLinker* g_pLinker = nullptr;
int g_initCount = 0;

void setLinker(OdSmartPtr<OdRxDynamicLinker> pLinker)
{
  // The new pointer, with the reference that detach gives up, is in place before the old linker is
  // released. Code that runs during that release therefore finds the new linker, or null at
  // shutdown, and not the one being destroyed.
  OdRxDynamicLinker* pOld = g_pLinker;
  g_pLinker = pLinker.detach();
  if (pOld)
    pOld->release();
}

QString programFolder()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  // Works before a QCoreApplication exists: the link resolves to the running binary, so
  // /opt/app/bin/tool gives /opt/app/bin.
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

void resetKernelClassPointers()
{
  // odrxInitialize fills each of these again. A kernel class that gets an rxInit call there needs
  // its line here too, or its pointer would outlast the registry.
  OdRxVariantValueImpl::g_pDesc = nullptr;
  OdRxIterator::g_pDesc = nullptr;
  OdRxOverrule::g_pDesc = nullptr;
  OdRxDLinkerReactor::g_pDesc = nullptr;
  OdRxDynamicLinker::g_pDesc = nullptr;
  OdRxModule::g_pDesc = nullptr;
  OdRxDictionaryIterator::g_pDesc = nullptr;
  OdRxDictionary::g_pDesc = nullptr;
  OdRxClass::g_pDesc = nullptr;
  OdRxObject::g_pDesc = nullptr;
}

// Extensions and overrules go while every class they may use is registered;
// then services and the other registry entries; the classes last.
void dropRunTime()
{
  OdRxInternal::clearAllExtensions();
  OdRxInternal::clearOverrules();
  OdRxInternal::clearClassDescSlots();
  setLinker(OdSmartPtr<OdRxDynamicLinker>());
  OdRxInternal::releaseSysRegistry();
  resetKernelClassPointers();
  // Cleared last, so that destructors run by the steps above can still reach the services.
  g_pServices = nullptr;
}

} // namespace

// Holds on objects without reference counting ----------------------------------

namespace OdRxInternal {

void noteHeld(OdRxObject* pObject)
{
  // An object without the mark, or a null pointer, fails the cast and is left alone.
  if (OdRxUncountedMark* pMark = dynamic_cast<OdRxUncountedMark*>(pObject))
    pMark->markHeldByRunTime();
}

bool isHolding(const OdRxObject* pHeld, const OdRxUncountedMark* pGoing)
{
  // pGoing must not be null: a held object without the mark casts to null and would then compare
  // equal. The cast is needed because the mark may sit at another address than the OdRxObject part
  // of the same object.
  return pHeld && dynamic_cast<const OdRxUncountedMark*>(pHeld) == pGoing;
}

void dropLinkerReactor(const OdRxUncountedMark* pObject)
{
  // The linker is null before the start and after the stop, when an object going away has no
  // reactor list to leave.
  if (g_pLinker)
    OdRxInternal::dropReactorOf(g_pLinker, pObject);
}

} // namespace OdRxInternal

void odrxForgetUncountedObject(const OdRxUncountedMark* pObject)
{
  if (!pObject)
    return;
  // Extensions, overrules, the registry and the linker's reactors hold references independently,
  // so each has to let go of the object.
  OdRxInternal::dropExtensionsHolding(pObject);
  OdRxInternal::dropOverrule(pObject);
  OdRxInternal::dropFromRegistry(pObject);
  OdRxInternal::dropLinkerReactor(pObject);
}

// OdRxSystemServices ----------------------------------------------------------

OdRxSystemServices::~OdRxSystemServices()
{
  // Statics that outlive the services must not reach them.
  if (g_pServices == this)
    g_pServices = nullptr;
}

OdRxModulePtr OdRxSystemServices::loadModule(const OdString& moduleFileName, bool silent)
{
  OdRxDynamicLinker* pLinker = ::odrxDynamicLinker();
  // Thrown even when silent is set: without a linker there is no load to be silent about.
  if (!pLinker)
    throw OdError(eNotInitializedYet);
  return pLinker->loadModuleDirect(moduleFileName, silent);
}

OdString OdRxSystemServices::findModuleFile(const OdString& moduleFileName)
{
  OdString base = odrxModuleBaseName(moduleFileName);
  if (base.isEmpty())
    return OdString();
  const QString name = moduleFileName.toQString();
  const QString fileName = base.toQString() + QStringLiteral(".tx");
  if (name.contains(QLatin1Char('/')))
  {
    // A name with a folder is looked up there alone. With base name Grid, "lib/Grid" tries that
    // exact file, then lib/Grid.tx, and then gives up without turning to the module folders.
    QFileInfo exact(name);
    if (exact.isFile())
      return OdString::fromQString(exact.absoluteFilePath());
    QFileInfo candidate(QDir(exact.path()).filePath(fileName));
    return candidate.isFile() ? OdString::fromQString(candidate.absoluteFilePath()) : OdString();
  }
  const OdStringArray folders = moduleFolders();
  // The first hit wins, so a module beside the program hides one of the same name in an added
  // folder.
  for (const OdString& folder : folders)
  {
    QFileInfo candidate(QDir(folder.toQString()).filePath(fileName));
    if (candidate.isFile())
      return OdString::fromQString(candidate.absoluteFilePath());
  }
  return OdString();
}

OdStringArray OdRxSystemServices::moduleFolders()
{
  OdStringArray folders;
  folders.append(OdString::fromQString(programFolder()));
  if (OdRxDynamicLinker* pLinker = ::odrxDynamicLinker())
  {
    const OdStringArray extra = pLinker->moduleFolders();
    for (const OdString& folder : extra)
    {
      // A folder listed twice keeps its first place, which leaves the program's folder in front.
      if (!folders.contains(folder))
        folders.append(folder);
    }
  }
  return folders;
}

void OdRxSystemServices::warning(const char* warnVisGroup, const OdString& message)
{
  // The message is passed as an argument, not as the format, so a percent sign in it is printed as
  // it stands.
  if (warnVisGroup && *warnVisGroup)
    qWarning("[%s] %s", warnVisGroup, message.toUtf8().c_str());
  else
    qWarning("%s", message.toUtf8().c_str());
}

OdString OdRxSystemServices::getEnvVar(const OdString& varName)
{
  return OdString::fromQString(qEnvironmentVariable(varName.toUtf8().c_str()));
}

// RxSystemServicesImpl --------------------------------------------------------

RxSystemServicesImpl::RxSystemServicesImpl() : m_codePage(CP_UNDEFINED) {}

bool RxSystemServicesImpl::accessFile(const OdString& fileName, int accessMode)
{
  QFileInfo info(fileName.toQString());
  // A folder counts as no file here, whatever access is asked for.
  if (!info.exists() || info.isDir())
    return false;
  // kFileRead is the top bit and makes the int negative; as unsigned it is 0x80000000 again for
  // the tests below. With both bits set both rights are required, with neither the file only has
  // to exist.
  const unsigned mode = static_cast<unsigned>(accessMode);
  if ((mode & Oda::kFileRead) && !info.isReadable())
    return false;
  if ((mode & Oda::kFileWrite) && !info.isWritable())
    return false;
  return true;
}

OdInt64 RxSystemServicesImpl::getFileCTime(const OdString& fileName)
{
  QFileInfo info(fileName.toQString());
  if (!info.exists())
    return -1;
  QDateTime t = info.birthTime();
  // Some file systems record no birth time. The time of the last metadata change stands in, and
  // that one moves when, say, the permissions change.
  if (!t.isValid())
    t = info.metadataChangeTime();
  return t.toSecsSinceEpoch();
}

OdInt64 RxSystemServicesImpl::getFileMTime(const OdString& fileName)
{
  QFileInfo info(fileName.toQString());
  return info.exists() ? info.lastModified().toSecsSinceEpoch() : -1;
}

OdInt64 RxSystemServicesImpl::getFileSize(const OdString& fileName)
{
  QFileInfo info(fileName.toQString());
  return info.exists() ? info.size() : -1;
}

// Share modes have no meaning on Linux (no mandatory locks).
OdStreamBufPtr RxSystemServicesImpl::createFile(const OdString& fileName, Oda::FileAccessMode accessMode,
                                                Oda::FileShareMode,
                                                Oda::FileCreationDisposition creationDisposition)
{
  return odrxCreateFileStream(fileName, accessMode, creationDisposition);
}

OdCodePageId RxSystemServicesImpl::systemCodePage() const { return m_codePage; }

void RxSystemServicesImpl::setSystemCodePage(OdCodePageId codePage) { m_codePage = codePage; }

// ExSystemServices ------------------------------------------------------------

ExSystemServices::ExSystemServices() {}

ExSystemServices::~ExSystemServices() { odCleanUpStaticData(); }

// Start and stop --------------------------------------------------------------

void odrxInitialize(OdRxSystemServices* pSysSvcs)
{
  // Nested initialisations (a layer that initialises the run time for itself)
  // are counted; only the outermost pair starts and stops it.
  if (g_initCount > 0)
  {
    // The services passed by a nested call are ignored and the first ones stay. Two starts give a
    // count of 2; the first odrxUninitialize lowers it to 1 and the second really stops the run
    // time.
    ++g_initCount;
    return;
  }
  try
  {
    // Set before anything else, so that the steps below can already use the services.
    g_pServices = pSysSvcs;
    // The registry and its class dictionary must stand before the first class is created.
    OdRxDictionaryPtr pRegistry = odrxCreateRxDictionary();
    pRegistry->putAt(ODRX_CLASS_DICTIONARY, odrxCreateRxDictionary());
    pRegistry->putAt(ODRX_SERVICE_DICTIONARY, odrxCreateRxDictionary());
    OdRxInternal::setSysRegistry(pRegistry);

    // The two roots are made by hand, OdRxObject first, because its descriptor is the parent
    // handed to OdRxClass.
    OdRxObject::g_pDesc = OdRxInternal::createClass(OD_T("OdRxObject"), nullptr, nullptr, 0, 0, 0,
                                                    OdString(), OdString(), nullptr, 0);
    OdRxClass::g_pDesc = OdRxInternal::createClass(OD_T("OdRxClass"), OdRxObject::g_pDesc, nullptr, 0,
                                                   0, 0, OdString(), OdString(), nullptr, 0);
    odrxSetClassDescSlot(OdRxObject::g_pDesc, &OdRxObject::g_pDesc);
    odrxSetClassDescSlot(OdRxClass::g_pDesc, &OdRxClass::g_pDesc);
    OdRxDictionary::rxInit();
    OdRxDictionaryIterator::rxInit();
    OdRxModule::rxInit();
    OdRxDynamicLinker::rxInit();
    OdRxDLinkerReactor::rxInit();
    OdRxOverrule::rxInit();
    OdRxIterator::rxInit();
    OdRxVariantValueImpl::rxInit();
    odrxInitStreamClasses();

    // Comes after the rxInit calls, since the linker is an object of a class registered there.
    setLinker(OdRxInternal::createDynamicLinker());
  }
  catch (...)
  {
    // The count is still 0 here, so a failed start leaves the run time uninitialised and
    // odrxInitialize can be called again.
    dropRunTime();
    throw;
  }
  g_initCount = 1;
}

void odrxUninitialize()
{
  if (g_initCount == 0)
    return;
  if (g_initCount > 1)
  {
    --g_initCount;
    return;
  }
  // Modules unload while the run time still answers (they take their
  // commands and classes out); libraries close only after the registry is
  // gone: objects they made may still be held there.
  std::vector<void*> handles;
  // The count stays 1 during the unload, so odrxIsInitialized still answers true to the modules,
  // and a nested start and stop made by one of them only moves the count.
  OdRxInternal::unloadAll(g_pLinker, handles);
  odrxUninitStreamClasses();
  // Zero before the teardown: a destructor run by dropRunTime that calls odrxUninitialize returns
  // at once instead of entering it again.
  g_initCount = 0;
  dropRunTime();
  OdRxInternal::closeLibraries(handles);
}

bool odrxIsInitialized() { return g_initCount > 0; }

OdRxSystemServices* odrxSystemServices() { return g_pServices; }

OdRxDynamicLinker* odrxDynamicLinker() { return g_pLinker; }

void odCleanUpStaticData()
{
  // The kernel keeps nothing between initialisations that needs freeing; the
  // built-in module table stays for the whole process.
}
