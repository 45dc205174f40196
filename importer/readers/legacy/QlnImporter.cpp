#include "QlnImporter.h"

#include "CDB.h"
#include "CQlnImporterFromJson.h"
#include "IPolylineImp.h"

#include "IkvnApplication.h"

#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>

#include <cmath>
#include <exception>

namespace
{
const double kPi = 3.141592653589793;

// Arc records are circular at a looser test than loop arcs (10^-3 for the angle).
bool isCircularArcRecord(const ArcData& arc)
{
  const double li = arc.i.length(), lj = arc.j.length();
  return std::fabs(li - lj) <= arc.r * 1e-4 && std::fabs(arc.i.dotProduct(arc.j) / (li * lj)) <= 0.001;
}

void handOver(CQlnImporterFromJson& reader, IDB& builder)
{
  for (const LayerRecord& r : reader.layers)
    builder.addLayer(uint32_t(r.id), r.name, r.visible, r.lock, r.snap, r.mode);
  for (const LinetypeRecord& r : reader.linetypes)
    builder.addLinetype(uint32_t(r.id), r.name);
  for (const LineRecord& r : reader.lines)
    builder.addLine(r.p1, r.p2, r.layer, r.style);
  for (const ArcRecord& r : reader.arcs)
  {
    const ArcData& a = r.data;
    if (isCircularArcRecord(a))
    {
      if (a.angle >= 360.0)
        builder.addCircle(a.p, a.i, a.j, a.r, r.layer, r.style);
      else
        builder.addArc(a.p, a.i, a.j, a.r, a.angle * kPi / 180.0, r.layer, r.style);
      continue;
    }
    EllipseParams e;
    if (arcToEllipse(a, e))
      builder.addEllipse(e.centre, e.majorAxis, e.minorAxis, e.startAngle, e.endAngle, r.layer, r.style);
  }
  // Each polygon's loops are let go once built: the builder's entities take
  // the memory they leave instead of asking the system for more.
  for (SurfacePolygonRecord& r : reader.polygons)
  {
    builder.addPolylines(r.loops, r.layer, r.style);
    IDB::Loops().swap(r.loops);
  }
  for (const PointRecord& r : reader.points)
    builder.addPoint(r.point, r.type, r.layer, r.style);
  for (RasterRecord& r : reader.rasters)
  {
    // Axes that span no plane have no image plane, and so no clip points.
    const OdGeVector3d u = r.i.normal(), v = r.j.normal();
    if (!u.crossProduct(v).isZeroLength(OdGeContext::gZeroTol))
      clipBoundaryToPlane(r.clipLoops, r.clipPoints, OdGePlane(r.origin, u, v));
    builder.addRaster(r.origin, r.i, r.j, r.path, r.clipPoints, r.clipInverted, r.layer);
  }
}

void warn(OdDbHostAppServices* services, const QString& text)
{
  if (services)
    services->warning(OdString::fromQString(text));
}

// The render sessions do not follow each entity of the import.
struct RenderSessionsSuspended
{
  explicit RenderSessionsSuspended(IkvnApplication* app) : m_app(app) { m_app->suspendRenderSessions(); }
  ~RenderSessionsSuspended() { m_app->resumeRenderSessions(); }
  IkvnApplication* m_app;
};
} // namespace

bool parseLegacyDocument(const char16_t* text, IDB& builder, std::string* failure)
{
  try
  {
    CQlnImporterFromJson reader;
    readLegacyDocument(text, reader);
    handOver(reader, builder);
    return true;
  }
  catch (const OdError&)
  {
    throw;  // the platform's errors are the caller's
  }
  catch (const kvnQlnSyntaxError& error)
  {
    if (failure)
      *failure = std::string(error.what()) + " (" + error.reason() + " At character " +
                 std::to_string(error.offset()) + ".)";
  }
  catch (const std::exception& error)
  {
    if (failure)
      *failure = error.what();
  }
  return false;
}

bool readLegacyText(const QString& path, QString& text, QString& error)
{
  text.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    error = file.errorString();
    return false;
  }
  QTextStream stream(&file);
  stream.setCodec("UTF-8");
  stream.setAutoDetectUnicode(true);
  text = stream.readAll();
  if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError)
  {
    error = file.errorString();
    text.clear();
    return false;
  }
  return true;
}

namespace kvn
{
OdRxObjectPtr qlnImporter::importAsNewDatabase(const OdString& path)
{
  OdRxObjectPtr database = createDatabase();
  if (database.isNull() || !importIntoDatabase(database.get(), path))
    return OdRxObjectPtr();
  return database;
}

OdRxObjectPtr qlnImporter::createDatabase()
{
  IkvnApplication* app = getApplication();
  OdDbHostAppServices* services = app ? app->hostAppServices() : nullptr;
  if (!services)
    return OdRxObjectPtr();
  OdDbDatabasePtr database = services->createDatabase(true, OdDb::kEnglish);
  OdDbDictionaryPtr layouts = database->getLayoutDictionaryId().safeOpenObject(OdDb::kForWrite);
  for (const OdChar* name : {OD_T("Layout1"), OD_T("Layout2")})
  {
    OdDbObjectPtr layout = layouts->getAt(name, OdDb::kForWrite);
    if (!layout.isNull())
      layout->erase();
  }
  return database;
}

bool qlnImporter::importIntoDatabase(OdRxObject* target, const OdString& path)
{
  OdDbDatabasePtr database = OdDbDatabase::cast(target);
  if (database.isNull())
    return false;
  IkvnApplication* app = getApplication();
  OdDbHostAppServices* services = app && app->hostAppServices() ? app->hostAppServices() : database->appServices();
  const QString file = app ? app->toQString(path) : path.toQString();
  if (!app)
  {
    warn(services, QStringLiteral("The legacy file \"%1\" is not imported: the application is not running").arg(file));
    return false;
  }

  QString text, error;
  if (!readLegacyText(file, text, error))
  {
    app->messageBox(QStringLiteral("error"), error, QString(), QString(), QMessageBox::Information, QMessageBox::Ok, 0);
    warn(services, QStringLiteral("The legacy file \"%1\" is not imported: %2").arg(file, error));
    return false;
  }

  CDB builder(database);
  std::string failure;
  bool read = false;
  {
    RenderSessionsSuspended suspended(app);
    read = parseLegacyDocument(reinterpret_cast<const char16_t*>(text.utf16()), builder, &failure);
  }
  if (!read)
    warn(services,
         QStringLiteral("The legacy file \"%1\" is not imported: %2").arg(file, QString::fromStdString(failure)));
  return read;
}

bool qlnImporter::isDatabase(OdRxObject* object) { return object && !OdDbDatabase::cast(object).isNull(); }

OdArray<OdString> qlnImporter::supportedExtensions(int mode, OdRxObject* target)
{
  OdArray<OdString> extensions;
  if (mode == 0 && (!target || isDatabase(target)))
    extensions.append(OdString(OD_T("qln")));
  return extensions;
}

OdString qlnImporter::fileFilter(const OdString& extension, int mode, int flags)
{
  if (mode != 0 || flags != 0 || extension != OdString(OD_T("qln")))
    return OdString();
  const QString label = QCoreApplication::translate("kvn::QlnImporter", "Quillon files");
  return OdString::fromQString(label + QStringLiteral(" (*.qln)|*.qln|"));
}

QlnImporter::QlnImporter(QObject* parent) : QObject(parent), m_core(new qlnImporter)
{
  if (IkvnApplication* app = getApplication())
    m_services = app->hostAppServices();
}

QlnImporter::~QlnImporter() = default;

bool QlnImporter::import(const OdString& path, OdDbDatabase* pDb, OdDbObjectId& id)
{
  id = OdDbObjectId();
  OdDbDatabasePtr target(pDb);
  return m_core->importIntoDatabase(target.get(), path);
}

OdDbDatabasePtr QlnImporter::importAsNewDrawing(const OdString& path, OdDbObjectId& id)
{
  id = OdDbObjectId();
  OdRxObjectPtr made = m_core->importAsNewDatabase(path);
  OdDbDatabasePtr database = OdDbDatabase::cast(made.get());
  if (!made.isNull() && database.isNull())
    throw OdError_NotThatKindOfClass(made->isA(), OdDbDatabase::desc());
  return database;
}

OdArray<OdString> QlnImporter::supportedSuffixes(int kind, OdRxObject* pObject, bool)
{
  return m_core->supportedExtensions(kind, pObject);
}

OdString QlnImporter::fileFilter(const OdString& suffix, int mode, int flags, void*)
{
  return m_core->fileFilter(suffix, mode, flags);
}
} // namespace kvn
