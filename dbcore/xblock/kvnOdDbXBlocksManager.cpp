/*
 * Keeps xBlocks on disk and decides which of their representations is in use. A descriptor holds
 * one record per representation, with path, scale, animations and units, and is written and read
 * in the same fixed order. Sources named by those paths are brought into the block's content
 * folder, where drawings are imported, pictures are wrapped in a new drawing and engine assets
 * become "Pak:" references. The representation in use comes from an export scope if there is one,
 * otherwise from the drawing's view. The log stream is shared by the whole program and is
 * optional.
 */
#include "kvnOdDbXBlocksManager.h"
#include "kvnSafeRemoval.h"

#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnCommandHelpers.h"
#include "kvnDrawingImport.h"
#include "kvnResourceCopy.h"
#include "kvnDbStarImagePolygon.h"
#include "kvnImageServices.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnEngineRender.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Borrowed from the caller of setLogStream and not deleted here; null turns logging off.
QDataStream* g_log = nullptr;

// Indexed by representation number, so the order must follow the enumeration in kvnDbXBlock.
const char* const kTexts[kvnDbXBlock::kRepresentations] = {"CAD2D", "Artistic2D", "CAD3D", "Render3D",
                                                           "Navigation3D"};
const char kTagPrefix[] = "kvnObjV";
const char kWrittenTag[] = "kvnObjV1.5";
// Set by both the writer and the reader, so descriptors are encoded alike whatever Qt the program
// runs with. Changing it could make existing descriptors unreadable.
const int kStreamVersion = 18;  // QDataStream::Qt_5_12

// Units per metre, by OdDb::UnitsValue.
const double kUnitsPerMeter[] = {
  1.0 / 0.0254,          // 0: undefined, counted as inches
  1.0 / 0.0254,          // inches
  1.0 / 0.3048,          // feet
  1.0 / 1609.344,        // miles
  1000.0,                // millimetres
  100.0,                 // centimetres
  1.0,                   // metres
  0.001,                 // kilometres
  1.0 / 0.0254e-6,       // microinches
  1.0 / 0.0254e-3,       // mils
  1.0 / 0.9144,          // yards
  1e10,                  // angstroms
  1e9,                   // nanometres
  1e6,                   // microns
  10.0,                  // decimetres
  0.1,                   // dekametres
  0.01,                  // hectometres
  1e-9,                  // gigametres
  1.0 / 1.495978707e11,  // astronomical units
  1.0 / 9.4607304725808e15,  // light years
  1.0 / 3.0856775814913673e16,  // parsecs
  3937.0 / 1200.0,       // US survey feet
  3937.0 / 100.0,        // US survey inches
  3937.0 / 3600.0,       // US survey yards
  3937.0 / 6336000.0,    // US survey miles
};

// Pairs compare major first and then minor, as whole numbers: 1.10 counts as newer than 1.5, which
// a decimal comparison would get wrong.
bool versionAtLeast(const std::pair<int, int>& version, int major, int minor)
{
  return version >= std::make_pair(major, minor);
}

const char kPakPrefix[] = "Pak:";

// Raises the import error with the message on the console and in the log.
[[noreturn]] void importError(const QString& message)
{
  // The sink stays empty without a console, and a null pointer is passed on in that case, so the
  // error is still raised and logged.
  kvnResourceReporter sink;
  IkvnConsole* console = getConsole();
  if (console)
    sink = [console](const QString& text) { console->printMessage(text); };
  raiseResourceError(message, console ? &sink : nullptr, g_log);
}

QString identityOf(OdDbDatabase* pDb)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!pDb || !app)
    return QStringLiteral("Unknown");
  const QString id = app->getDbGuid(pDb, false).toQString();
  return id.isEmpty() ? QStringLiteral("Unknown") : id;
}

bool isUnit(qint32 value) { return value >= 0 && value <= OdDb::kUnitsMax; }

void writeText(QDataStream& stream, const OdString& text) { stream << text.toQString(); }

bool sized(const kvnXBlockInfo& info)
{
  // Arrays may be longer than needed; only the first kRepresentations entries are used by the
  // descriptor code.
  const unsigned n = kvnDbXBlock::kRepresentations;
  return info.subObjectPaths.size() >= n && info.scales.size() >= n && info.subObjectAnimations.size() >= n &&
         info.units.size() >= n;
}

} // namespace

OdString kvnOdDbXBlocksManager::rptToString(RepresentationType type)
{
  // A number outside the range gives "CAD2D", which keeps the table lookup within bounds.
  const int index = (type >= 0 && type < kvnDbXBlock::kRepresentations) ? int(type) : 0;
  return OdString::fromQString(QString::fromLatin1(kTexts[index]));
}

// Matches just the spellings listed, not every mix of cases; any other text, the empty one
// included, gives kCAD2D.
kvnOdDbXBlocksManager::RepresentationType kvnOdDbXBlocksManager::rptFromString(const OdString& text)
{
  const QString t = text.toQString();
  if (t == QLatin1String("CAD2D") || t == QLatin1String("cad2d") || t == QLatin1String("Cad2D"))
    return kvnDbXBlock::kCAD2D;
  if (t == QLatin1String("CAD3D") || t == QLatin1String("cad3d") || t == QLatin1String("Cad3D"))
    return kvnDbXBlock::kCAD3D;
  if (t == QLatin1String("Render3D") || t == QLatin1String("render3d") || t == QLatin1String("RENDER3D"))
    return kvnDbXBlock::kRender3D;
  if (t == QLatin1String("Artistic2D") || t == QLatin1String("ARTISTIC2D"))
    return kvnDbXBlock::kArtistic2D;
  if (t == QLatin1String("Navigation3D") || t == QLatin1String("NAVIGATION3D"))
    return kvnDbXBlock::kNavigation3D;
  return kvnDbXBlock::kCAD2D;
}

namespace {

// The drawings drawn for an export, each with its scopes' representations.
std::mutex g_drawnMutex;
// Counts the open scopes of all drawings, so that drawnRepresentation can answer without taking
// the mutex when no export is running.
std::atomic<int> g_drawnScopes{0};
// The map is made at first use. Callers hold g_drawnMutex for as long as they use the reference or
// an iterator into it.
std::map<OdDbDatabase*, std::vector<kvnDbXBlock::RepresentationType>>& drawnRepresentations()
{
  static std::map<OdDbDatabase*, std::vector<kvnDbXBlock::RepresentationType>> drawn;
  return drawn;
}

} // namespace

// Scopes on one drawing stack up: the innermost one decides, and when it ends the one around it
// counts again. With kCAD3D opened and then kCAD2D inside it, the drawing shows kCAD2D until the
// inner scope closes.
kvnOdDbXBlocksManager::DrawnRepresentation::DrawnRepresentation(OdDbDatabase* pDb, RepresentationType type)
  : m_pDb(pDb)
{
  std::lock_guard<std::mutex> lock(g_drawnMutex);
  drawnRepresentations()[pDb].push_back(type);
  ++g_drawnScopes;
}

kvnOdDbXBlocksManager::DrawnRepresentation::~DrawnRepresentation()
{
  std::lock_guard<std::mutex> lock(g_drawnMutex);
  auto it = drawnRepresentations().find(m_pDb);
  if (it != drawnRepresentations().end())
  {
    // Takes off the last entry rather than its own, so scopes on the same drawing have to end in
    // the reverse order of their start.
    it->second.pop_back();
    // An emptied entry must go, because drawnRepresentation calls back() on the list of any
    // drawing it finds.
    if (it->second.empty())
      drawnRepresentations().erase(it);
  }
  --g_drawnScopes;
}

bool kvnOdDbXBlocksManager::drawnRepresentation(OdDbDatabase* pDb, RepresentationType& type)
{
  if (g_drawnScopes.load() == 0 || !pDb)
    return false;
  std::lock_guard<std::mutex> lock(g_drawnMutex);
  const auto it = drawnRepresentations().find(pDb);
  if (it == drawnRepresentations().end())
    return false;
  type = it->second.back();
  return true;
}

// An export scope outranks the view, so an export does not depend on what the user is looking at.
// Without a drawing, a view system or a view, the answer is kCAD2D.
kvnOdDbXBlocksManager::RepresentationType kvnOdDbXBlocksManager::currentRepresentationType(OdDbDatabase* pDb,
                                                                                          long viewport)
{
  RepresentationType drawn;
  if (drawnRepresentation(pDb, drawn))
    return drawn;
  IkvnViewSystem* views = getViewSystem();
  if (!pDb || !views)
    return kvnDbXBlock::kCAD2D;
  IkvnView* view = views->viewOfDatabase(pDb);
  if (!view)
    return kvnDbXBlock::kCAD2D;
  const int type = view->representationType(int(viewport));
  // The view hands back a plain number, so it is checked before it becomes an enumeration value.
  return (type >= 0 && type < kvnDbXBlock::kRepresentations) ? RepresentationType(type) : kvnDbXBlock::kCAD2D;
}

// Sets the view only; while a DrawnRepresentation scope is open for the drawing,
// currentRepresentationType keeps returning the scope's type. A null drawing means the console's
// current one.
void kvnOdDbXBlocksManager::setCurrentRepresentationType(OdDbDatabase* pDb, RepresentationType type, long viewport)
{
  OdRxObject* db = pDb;
  if (!db)
    if (IkvnConsole* console = getConsole())
      db = console->currentDatabase();
  IkvnViewSystem* views = getViewSystem();
  if (!db || !views)
    return;
  if (IkvnView* view = views->viewOfDatabase(db))
    view->setRepresentationType(int(type), int(viewport));
}

// The number to multiply a length by. From feet to millimetres it is 1000 / (1 / 0.3048) = 304.8.
// Values that are no known unit use entry 0 and count as inches, and the table needs an entry for
// every value up to kUnitsMax.
double kvnOdDbXBlocksManager::unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to)
{
  const int f = isUnit(from) ? int(from) : 0;
  const int t = isUnit(to) ? int(to) : 0;
  return kUnitsPerMeter[t] / kUnitsPerMeter[f];
}

namespace {

// A project folder of the kind; raises an error without a project.
QString projectFolder(int kind)
{
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->projectPathForKind(kind, QString(), true) : QString();
  if (folder.isEmpty())
    throw OdError(eNotApplicable, OD_T("No project is open: the content folder of an xBlock cannot be formed."));
  return folder;
}

} // namespace

QString kvnOdDbXBlocksManager::xBlocksFolder()
{
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->xBlocksFolder(true) : QString();
  // Raised here because callers append "/" and the block name: an empty folder would turn into a
  // path at the root of the file system.
  if (folder.isEmpty())
    throw OdError(eNotApplicable, OD_T("No project is open: the content folder of an xBlock cannot be formed."));
  return folder;
}

QString kvnOdDbXBlocksManager::projectRoot() { return projectFolder(0); }

// "kvnObjV1.5" gives {1, 5} and "kvnObjV2" gives {2, 0}. A tag with no leading number after the
// prefix gives {0, 0}, which loadXBlockInfo treats as older than every optional field.
std::pair<int, int> kvnOdDbXBlocksManager::descriptorVersion(const QString& tag)
{
  QString rest = tag;
  rest.remove(QLatin1String(kTagPrefix));
  static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?"));
  const QRegularExpressionMatch match = number.match(rest);
  if (!match.hasMatch())
    return {0, 0};
  return {match.captured(1).toInt(), match.captured(2).isEmpty() ? 0 : match.captured(2).toInt()};
}

// The order of the fields is the file format and must stay in step with loadXBlockInfo. A new
// field needs a higher number in kWrittenTag and a matching version test in the reader. Short
// arrays throw before the file is opened.
bool kvnOdDbXBlocksManager::saveXBlockInfo(const OdString& path, const OdArray<OdString>& subObjectPaths,
                                           const OdArray<double>& scales, const OdString& name,
                                           const OdArray<OdString>& subObjectAnimations,
                                           const OdArray<OdDb::UnitsValue>& units, const OdGeVector3d& footprint,
                                           const OdGUID& creatorID, const OdGUID& collectionID,
                                           const OdString& animationAssetsSelection)
{
  writeLogLine(QStringLiteral("saveXBlockInfo: ") + path.toQString());
  const unsigned n = kvnDbXBlock::kRepresentations;
  if (subObjectPaths.size() < n || scales.size() < n || subObjectAnimations.size() < n || units.size() < n)
    throw OdError(eInvalidIndex);
  // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure on the way
  // leaves the former descriptor as it was.
  QSaveFile file(path.toQString());
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QDataStream stream(&file);
  stream.setVersion(kStreamVersion);
  stream << QString::fromLatin1(kWrittenTag);
  for (unsigned i = 0; i < n; ++i)
  {
    writeText(stream, subObjectPaths[i]);
    stream << scales[i];
    writeText(stream, subObjectAnimations[i]);
    stream << qint32(units[i]);
  }
  writeText(stream, name);
  stream << footprint.x << footprint.y << footprint.z;
  writeText(stream, creatorID.toString());
  writeText(stream, collectionID.toString());
  writeText(stream, animationAssetsSelection);
  if (stream.status() != QDataStream::Ok)
  {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool kvnOdDbXBlocksManager::saveXBlockInfo(const OdString& path, const kvnXBlockInfo& info)
{
  return saveXBlockInfo(path, info.subObjectPaths, info.scales, info.name, info.subObjectAnimations, info.units,
                        info.footprint, info.creatorID, info.collectionID, info.animationAssetsSelection);
}

// Gives arrays of the length that both saving and the stream form of loadXBlockInfo insist on,
// with scale 1 and undefined units.
kvnXBlockInfo kvnOdDbXBlocksManager::sizedXBlockInfo()
{
  kvnXBlockInfo info;
  info.subObjectPaths.resize(kvnDbXBlock::kRepresentations);
  info.subObjectAnimations.resize(kvnDbXBlock::kRepresentations);
  info.scales.resize(kvnDbXBlock::kRepresentations, 1.0);
  info.units.resize(kvnDbXBlock::kRepresentations, OdDb::kUnitsUndefined);
  return info;
}

// The caller sizes the arrays first, for example with sizedXBlockInfo; short ones throw. All
// reading goes into a copy, so info keeps its former content when the result is false.
bool kvnOdDbXBlocksManager::loadXBlockInfo(QDataStream& stream, kvnXBlockInfo& info)
{
  if (!sized(info))
    throw OdError(eInvalidIndex);
  stream.setVersion(kStreamVersion);
  QString tag;
  stream >> tag;
  if (stream.status() != QDataStream::Ok)
    return false;
  const std::pair<int, int> version = descriptorVersion(tag);
  kvnXBlockInfo read = info;
  for (unsigned i = 0; i < unsigned(kvnDbXBlock::kRepresentations); ++i)
  {
    QString path, animations;
    double scale = 0.0;
    qint32 unit = 0;
    stream >> path >> scale;
    // Fields are read only if the tag's version wrote them, since reading one too many would shift
    // everything after it. A 1.3 file has animations but no unit, so its units stay 0, undefined.
    if (versionAtLeast(version, 1, 2))
      stream >> animations;
    if (versionAtLeast(version, 1, 5))
      stream >> unit;
    // A record that is cut short or has an impossible unit rejects the whole descriptor. The
    // fields after the records are treated more leniently.
    if (stream.status() != QDataStream::Ok || !isUnit(unit))
      return false;
    read.subObjectPaths[i] = OdString::fromQString(path);
    read.scales[i] = scale;
    read.subObjectAnimations[i] = OdString::fromQString(animations);
    read.units[i] = OdDb::UnitsValue(unit);
  }
  // After the records the file is read as far as it goes.
  if (!stream.atEnd())
  {
    QString name;
    stream >> name;
    read.name = OdString::fromQString(name);
  }
  read.name = kvnFbx::validSymbolName(read.name);
  double x = 0.0, y = 0.0, z = 0.0;
  stream >> x >> y >> z;
  // Once a read runs past the end the stream keeps its error status, so a missing or partial
  // footprint becomes the zero vector instead of a mix of read and default numbers.
  read.footprint = stream.status() == QDataStream::Ok ? OdGeVector3d(x, y, z) : OdGeVector3d();
  if (versionAtLeast(version, 1, 3))
  {
    QString creator, collection;
    stream >> creator >> collection;
    read.creatorID = OdGUID(OdString::fromQString(creator));
    read.collectionID = OdGUID(OdString::fromQString(collection));
  }
  if (versionAtLeast(version, 1, 4))
  {
    QString selection;
    stream >> selection;
    read.animationAssetsSelection = OdString::fromQString(selection);
  }
  info = read;
  return true;
}

// A missing file returns false quietly, with no message and *error untouched. A file that cannot
// be opened or is damaged is reported in the log, on the console and in *error. In each of these
// cases info is left unchanged.
bool kvnOdDbXBlocksManager::loadXBlockInfo(const OdString& path, kvnXBlockInfo& info, QString* error)
{
  const QString file = path.toQString();
  writeLogLine(QStringLiteral("loadXBlockInfo FilePath: ") + file);
  if (!QFileInfo::exists(file))
    return false;
  QFile device(file);
  QString message;
  if (!device.open(QIODevice::ReadOnly))
    message = QStringLiteral("Error opening xBlock descriptor file!");
  else
  {
    // Sized here, so callers may pass a default-constructed info, as fixXBlockContentFolders does.
    kvnXBlockInfo read = info;
    for (OdArray<OdString>* list : {&read.subObjectPaths, &read.subObjectAnimations})
      list->resize(kvnDbXBlock::kRepresentations);
    read.scales.resize(kvnDbXBlock::kRepresentations, 1.0);
    read.units.resize(kvnDbXBlock::kRepresentations, OdDb::kUnitsUndefined);
    QDataStream stream(&device);
    if (!loadXBlockInfo(stream, read))
      message = QStringLiteral("The xBlock descriptor file %1 is damaged; it was not read.")
                  .arg(QDir::toNativeSeparators(file));
    else
    {
      // The folder decides the block's name, so a renamed or copied folder gives its new name. A
      // difference in case alone keeps the name stored in the descriptor.
      const QString folder = QFileInfo(file).absoluteDir().dirName();
      if (read.name.toQString().compare(folder, Qt::CaseInsensitive) != 0)
        read.name = OdString::fromQString(folder);
      info = read;
      return true;
    }
  }
  writeLogLine(message);
  if (IkvnConsole* console = getConsole())
    console->printMessage(message);
  if (error)
    *error = message;
  return false;
}

// The stream must outlive its use here; pass null before destroying it.
void kvnOdDbXBlocksManager::setLogStream(QDataStream* stream) { g_log = stream; }

QDataStream* kvnOdDbXBlocksManager::logStream() { return g_log; }

void kvnOdDbXBlocksManager::writeLogLine(const QString& text)
{
  // QDataStream puts a length before each piece, so the log is a binary stream and not a plain
  // text file.
  if (g_log)
    *g_log << text.toUtf8() << "\n";
}

// ---- Content folders

QString kvnOdDbXBlocksManager::contentFolder(const OdString& blockName)
{
  // Only the last part of the name is used, so "Furniture/Chair" gets the folder "Chair" directly
  // below the xBlocks folder.
  const QString name = QFileInfo(blockName.toQString()).fileName();
  const QString folder = xBlocksFolder() + QLatin1Char('/') + name;
  QDir().mkpath(folder);
  return folder;
}

// One group per scene: "walk.fbx" with the animations Idle and Run gives "walk:Idle,Run;". Scenes
// without animations add nothing, so the text may be empty.
OdString kvnOdDbXBlocksManager::animationsOfDrawing(OdDbDatabase* pDb)
{
  QString text;
  if (!pDb)
    return OdString();
  for (const kvnDbFbxSceneDescriptorPtr& descriptor : kvnDbFbxSceneDescriptor::getDbDescriptors(pDb))
  {
    const OdArray<OdString> names = descriptor->getAnimations();
    if (names.isEmpty())
      continue;
    QString file = QFileInfo(descriptor->getSourceFile().toQString()).fileName();
    if (file.endsWith(QLatin1String(".fbx"), Qt::CaseInsensitive))
      file.chop(4);
    QStringList list;
    for (const OdString& name : names)
      list.append(name.toQString());
    text += file + QLatin1Char(':') + list.join(QLatin1Char(',')) + QLatin1Char(';');
  }
  return OdString::fromQString(text);
}

namespace {

// The FBX files the drawing's scenes name, copied beside the drawing (an
// existing copy is kept) and the scenes pointed at the copies.
void copySceneFiles(OdDbDatabase* pDb, const QString& folder)
{
  for (const kvnDbFbxSceneDescriptorPtr& found : kvnDbFbxSceneDescriptor::getDbDescriptors(pDb))
  {
    const QString source = found->getSourceFile().toQString();
    if (source.isEmpty() || !QFileInfo(source).isFile())
      continue;
    const QString target = QDir(folder).absoluteFilePath(QFileInfo(source).fileName());
    // Canonical paths see through links and different spellings, so a file already in the folder
    // is not copied onto itself.
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath() && !QFileInfo::exists(target))
      QFile::copy(source, target);
    // If the copy did not succeed, the scene goes on naming its original file.
    if (!QFileInfo::exists(target))
      continue;
    kvnDbFbxSceneDescriptorPtr descriptor = found->objectId().safeOpenObject(OdDb::kForWrite);
    descriptor->setSourceFile(OdString::fromQString(target));
  }
}

// The engine asset a picture or file of an asset folder names, as its stored
// path; empty when the pack lists none or the engine is absent.
QString engineAssetPath(const QString& source, const QString& pakInfo, QString& animations)
{
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("assurexBlockInCorrectFolder setting Pak Content: ") + source);
  QFile file(pakInfo);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  // Cleared only once the listing is open; if it cannot be opened, the caller's text survives.
  animations.clear();
  const QString fileName = QFileInfo(source).fileName();
  const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
  for (const QJsonValue& value : entries)
  {
    const QJsonObject entry = value.toObject();
    const QString asset = entry.value(QStringLiteral("assetName")).toString();
    // The source may be the asset's own name or its thumbnail, since the user may have picked the
    // picture that stands for it.
    if (asset != fileName && entry.value(QStringLiteral("thumbnailName")).toString() != fileName)
      continue;
    animations = asset + QLatin1Char(':') + entry.value(QStringLiteral("animationAsset")).toString();
    if (IkvnEngineRender* engine = getUnrealRenderModule())
    {
      const QString pak = QFileInfo(source).absolutePath() + QStringLiteral("/Resources/") +
                          entry.value(QStringLiteral("pakFile")).toString();
      // The pack is stored relative to the engine's library: thumbnail "Seats/chair.png" there,
      // with asset "Chair" and pack "chair.pak", gives "Pak:Seats/Resources/chair.pak:Chair".
      return QLatin1String(kPakPrefix) + QDir(engine->assetsLibraryPath()).relativeFilePath(pak) + QLatin1Char(':') + asset;
    }
  }
  return QString();
}

} // namespace

// Returns the path to store for a representation, relative to the block's content folder unless it
// is a "Pak:" reference. Drawings are tested first, then asset folders, then pictures. The
// animations argument is replaced when a drawing could be read or an asset was looked up. With
// copied given, the caller also receives the opened drawing, which may be null if it could not be
// read.
OdString kvnOdDbXBlocksManager::assurexBlockInCorrectFolder(const OdString& sourcePath, const OdString& blockName,
                                                            OdString& animations, OdDbDatabase* hostDatabase,
                                                            const OdArray<OdString>& otherPaths,
                                                            OdDbDatabasePtr* copied)
{
  const QString stored = sourcePath.toQString();
  // An engine asset is a reference into the engine's packs, not a file.
  if (stored.startsWith(QLatin1String(kPakPrefix)))
    return sourcePath;
  const QString folder = contentFolder(blockName);
  const QDir content(folder);
  // Stored paths may use backslashes. A relative one is taken from the content folder, which lets
  // a path returned earlier be passed in again.
  QString source = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
  source = QFileInfo(QDir::isAbsolutePath(source) ? source : content.absoluteFilePath(source)).absoluteFilePath();
  // A DXF drawing is kept in the folder as a drawing of the program's own format, like any other.
  const bool dxf = source.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive);
  // completeBaseName drops only the last suffix, so "plan.v2.dxf" becomes "plan.v2.dwg".
  QString target = content.absoluteFilePath(dxf ? QFileInfo(source).completeBaseName() + QStringLiteral(".dwg")
                                                : QFileInfo(source).fileName());
  writeLogLine(QStringLiteral("assurexBlockInCorrectFolder sourcePath: %1 - destPath: %2").arg(source, target));
  // canonicalFilePath is empty for a file that does not exist, hence the test: two missing files
  // must not count as the same one.
  const bool sameFile = [&] {
    const QString a = QFileInfo(source).canonicalFilePath();
    return source == target || (!a.isEmpty() && a == QFileInfo(target).canonicalFilePath());
  }();

  if (dxf || source.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
  {
    OdDbDatabasePtr scanned;
    if (!sameFile)
    {
      // Another representation keeps its own copy of a drawing of the same file name.
      const QString targetName = QFileInfo(target).fileName();
      // Without a conflict an existing target is replaced, which is how a representation is
      // refreshed. If another representation uses that file name, replacing it would change that
      // one too, so a free name is taken.
      for (const OdString& other : otherPaths)
        if (QFileInfo(other.toQString()).fileName() == targetName && QFileInfo::exists(target))
        {
          target = content.absoluteFilePath(QFileInfo(uniqueFilePath(targetName, folder)).fileName());
          break;
        }
      // The copy goes to a free name first; it replaces the old one only once complete.
      const QString temporary =
        content.absoluteFilePath(QFileInfo(uniqueFilePath(QStringLiteral("import.dwg"), folder)).fileName());
      IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
      IkvnConsole* console = getConsole();
      const QString missingImage = app ? app->missingTextureFile() : QString();
      scanned = importDrawingCopy(console ? console->messageSink() : nullptr, source, temporary, missingImage,
                                  QString(), QString(), g_log);
      // The copy's external references become its own blocks: the folder holds it whole.
      if (!scanned.isNull() && bindImportedXRefs(scanned))
        scanned->writeFile(OdString::fromQString(temporary), OdDb::kDwg, OdDb::kDHL_CURRENT, false);
      // QFile::rename does not overwrite, so the old drawing has to be removed first. Whichever
      // step fails, the temporary file is removed before the error is raised.
      if (QFileInfo::exists(target) && !kvnRemoveFile(target))
      {
        kvnRemoveFile(temporary);
        importError(QStringLiteral("The representation drawing %1 cannot be replaced.")
                      .arg(QDir::toNativeSeparators(target)));
      }
      if (!QFile::rename(temporary, target))
      {
        kvnRemoveFile(temporary);
        importError(QStringLiteral("Import failed!"));
      }
    }
    else if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
    {
      // A drawing already in the folder is read, never copied or deleted.
      if (app->hostAppServices() && QFileInfo(target).isFile())
      {
        try
        {
          scanned = app->readDrawing(OdString::fromQString(target), false, false, Oda::kShareDenyNo, OdPassword());
        }
        catch (const OdError&)
        {
          // An unreadable drawing is not an error here: its path is still returned, and the
          // animations stay as the caller passed them.
          scanned.release();
        }
      }
    }
    writeLogLine(QStringLiteral("assurexBlockInCorrectFolder sourceID: %1 - destID: %2")
                   .arg(identityOf(hostDatabase), identityOf(scanned)));
    if (!scanned.isNull())
    {
      copySceneFiles(scanned, folder);
      animations = animationsOfDrawing(scanned);
      writeLogLine(QStringLiteral("assurexBlockInCorrectFolder compatibleAnimations: ") + animations.toQString());
    }
    if (copied)
      *copied = scanned;
    return OdString::fromQString(content.relativeFilePath(target));
  }

  const QString pakInfo = QFileInfo(source).absolutePath() + QStringLiteral("/Resources/PakInfo.json");
  // Drawings have already returned above, so a drawing lying in an asset folder is imported as a
  // drawing and not looked up in the packs.
  if (QFileInfo::exists(pakInfo))
  {
    QString text = animations.toQString();
    const QString path = engineAssetPath(source, pakInfo, text);
    animations = OdString::fromQString(text);
    return OdString::fromQString(path);
  }

  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (app ? app->isImageFile(source) : kvnIsImageFileName(source))
  {
    writeLogLine(QStringLiteral("assurexBlockInCorrectFolder: Creating from image: ") + source);
    // The picture's suffix is kept: "oak.png" becomes "oak.png.dwg" and so stays apart from
    // "oak.jpg" and from a drawing "oak.dwg".
    target = content.absoluteFilePath(QFileInfo(source).fileName() + QStringLiteral(".dwg"));
    OdDbHostAppServices* services = app ? app->hostAppServices() : nullptr;
    // Without the documents service, the host drawing can still supply the services needed to
    // create a drawing.
    if (!services && hostDatabase)
      services = hostDatabase->appServices();
    // Preset for the case where the picture is never tried. Passing the pointer also keeps
    // readOutsidePicture from printing its own message, so the user sees one message, from
    // importError.
    QString reason = QStringLiteral("the program has no drawing services");
    const QImage image = services ? readOutsidePicture(source, &reason) : QImage();
    if (!image.isNull())
    {
      OdDbDatabasePtr drawing = services->createDatabase(true, OdDb::kMetric);
      // Written once empty so that the drawing has its file name: the
      // picture's material refers to its files from the drawing's folder.
      writeDrawingFile(drawing, OdString::fromQString(target), OdDb::kDwg, OdDb::DwgVersion(33), false, 16);
      kvnDbStarImagePolygonPtr polygon = kvnDbStarImagePolygon::createObject();
      polygon->setDatabaseDefaults(drawing);
      polygon->setImageAtNormal(OdGeVector3d::kYAxis, image, true);
      // One pixel is 0.01 drawing units: 800 by 600 pixels give a view of 8 by 6, standing on z =
      // 0, with extents from -4 to 4 in both x and y and from 0 to 6 in z.
      const double w = image.width() * 0.01, h = image.height() * 0.01;
      polygon->setViewSize(OdGeVector2d(w, h));
      polygon->setExtents(OdGeExtents3d(OdGePoint3d(-w / 2, -w / 2, 0), OdGePoint3d(w / 2, w / 2, h)));
      OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      space->appendOdDbEntity(polygon);
      // The first write stored an empty drawing; this one stores the polygon.
      writeDrawingFile(drawing, OdString::fromQString(target), OdDb::kDwg, OdDb::DwgVersion(33), false, 16);
      if (copied)
        *copied = drawing;
    }
    else  // a path to a drawing that was never written would lose the representation
      importError(QStringLiteral("The image %1 cannot be read: %2.").arg(QDir::toNativeSeparators(source), reason));
  }
  return OdString::fromQString(content.relativeFilePath(target));
}

// Goes through a block's descriptor and moves each representation that has a path into the content
// folder, then saves the changed paths and animations. With no descriptor, or one that does not
// load, nothing is changed.
void kvnOdDbXBlocksManager::fixXBlockContentFolders(const OdString& blockName)
{
  writeLogLine(QStringLiteral("fixXBlockContentFolders xBlockName: ") + blockName.toQString());
  const QString path = xBlocksFolder() + QLatin1Char('/') + QFileInfo(blockName.toQString()).fileName() +
                       QStringLiteral("/xBlockInfo.dat");
  if (!QFileInfo::exists(path))
    return;
  kvnXBlockInfo info;
  if (!loadXBlockInfo(OdString::fromQString(path), info))
    return;
  for (unsigned i = 0; i < unsigned(kvnDbXBlock::kRepresentations); ++i)
  {
    if (info.subObjectPaths[i].isEmpty())
      continue;
    // Taken afresh in each round, so it includes names already changed by earlier rounds. The
    // representation's own path is left out, or it would conflict with itself and get a new name.
    OdArray<OdString> others = info.subObjectPaths;
    others.removeAt(i);
    info.subObjectPaths[i] =
      assurexBlockInCorrectFolder(info.subObjectPaths[i], blockName, info.subObjectAnimations[i], nullptr, others);
  }
  saveXBlockInfo(OdString::fromQString(path), info);
}

// Compares paths as text, case included, without looking at the disk. Relative paths are taken
// from hostFolder, and an empty path matches nothing.
bool kvnOdDbXBlocksManager::isSameXBlockPath(const QString& a, const QString& b, const QString& hostFolder)
{
  const auto anchored = [&hostFolder](QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::isAbsolutePath(path))
      path = QDir(hostFolder).absoluteFilePath(path);
    path = QDir::cleanPath(path);
    // From the folder name on, the same block in two projects compares equal:
    // "C:/a/xBlocks/Chair/x.dwg" and "D:/b/xBlocks/Chair/x.dwg" are both cut at the same place. A
    // path without that name is kept whole.
    const int at = path.indexOf(QLatin1String("xBlocks"));
    return at >= 0 ? path.mid(at + 1) : path;
  };
  if (a.isEmpty() || b.isEmpty())
    return false;
  const QString x = anchored(a), y = anchored(b);
  if (x == y)
    return true;
  // The shorter path must start at a folder boundary: "Chair/x.dwg" matches the end of
  // "Blocks/Chair/x.dwg", but not the end of "Blocks/ArmChair/x.dwg".
  const auto endsAtSeparator = [](const QString& whole, const QString& tail) {
    return whole.endsWith(tail) && whole.size() > tail.size() &&
           (tail.startsWith(QLatin1Char('/')) || whole.at(whole.size() - tail.size() - 1) == QLatin1Char('/'));
  };
  return endsAtSeparator(x, y) || endsAtSeparator(y, x);
}
