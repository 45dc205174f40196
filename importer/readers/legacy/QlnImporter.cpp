#include "QlnImporter.h"

#include "CDB.h"
#include "CQlnImporterFromJson.h"
#include "IPolylineImp.h"

#include "IkvnDocuments.h"
#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "kvnRenderSessionsSuspended.h"

#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
const double kPi = 3.141592653589793;

// Arc records are circular at a looser test than loop arcs (10^-3 for the angle).
bool isCircularArcRecord(const ArcData& arc)
{
  const double li = arc.i.length(), lj = arc.j.length();
  return std::fabs(li - lj) <= arc.r * 1e-4 && std::fabs(arc.i.dotProduct(arc.j) / (li * lj)) <= 0.001;
}

// Records of this many arcs and polygons together are made on threads of their own.
const size_t kMadeAheadRecords = 4096;

void handOverLayersAndLinetypes(const CQlnImporterFromJson& reader, IDB& builder)
{
  for (const LayerRecord& r : reader.layers)
    builder.addLayer(uint32_t(r.id), r.name, r.visible, r.lock, r.snap, r.mode);
  for (const LinetypeRecord& r : reader.linetypes)
    builder.addLinetype(uint32_t(r.id), r.name);
}

void handOverRasters(CQlnImporterFromJson& reader, IDB& builder)
{
  for (RasterRecord& r : reader.rasters)
  {
    // Axes that span no plane have no image plane, and so no clip points.
    const OdGeVector3d u = r.i.normal(), v = r.j.normal();
    if (!u.crossProduct(v).isZeroLength(OdGeContext::gZeroTol))
      clipBoundaryToPlane(r.clipLoops, r.clipPoints, OdGePlane(r.origin, u, v));
    builder.addRaster(r.origin, r.i, r.j, r.path, r.clipPoints, r.clipInverted, r.layer);
  }
}

void handOver(CQlnImporterFromJson& reader, IDB& builder)
{
  handOverLayersAndLinetypes(reader, builder);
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
  handOverRasters(reader, builder);
}

// The entities of a run of one kind's records made on a thread of their
// own, in record order, while the builder's thread places what is made so
// far. A record fills its room (one entity per loop, say; null where it
// makes none) and says whether its add call is made at all. A failure stops
// the making at its record, whose call counts as made with the entities
// made before the failure, and is thrown on the placing side once it has
// placed those. A maker is stopped and joined however the placing ends.
class kvnQlnMaker
{
public:
  typedef std::function<bool(size_t record, OdDbEntityPtr* room)> Make;
  struct Made
  {
    OdDbEntityPtr* entities;
    size_t count;
    bool called;
    bool failed;
  };

  // Records begin to end, record k with room for entitiesOf(k) entities.
  kvnQlnMaker(size_t begin, size_t end, const std::function<size_t(size_t)>& entitiesOf, Make make)
    : m_begin(begin), m_firsts(end - begin + 1, 0), m_calls(end - begin), m_make(std::move(make))
  {
    for (size_t k = begin; k < end; ++k)
      m_firsts[k - begin + 1] = m_firsts[k - begin] + entitiesOf(k);
    m_entities.resize(m_firsts.back());
  }
  ~kvnQlnMaker()
  {
    m_stopped.store(true);
    if (m_thread.joinable())
      m_thread.join();
  }
  kvnQlnMaker(const kvnQlnMaker&) = delete;
  kvnQlnMaker& operator=(const kvnQlnMaker&) = delete;

  // False when no thread could be started.
  bool start()
  {
    try
    {
      m_thread = std::thread([this] { run(); });
      return true;
    }
    catch (const std::system_error&)
    {
      return false;
    }
  }
  // What the record made, once it is made or has failed.
  Made made(size_t record)
  {
    const size_t k = record - m_begin;
    if (m_made.load() <= k)
      wait(k);
    const bool failed = m_made.load() <= k;
    return Made{m_entities.data() + m_firsts[k], m_firsts[k + 1] - m_firsts[k], failed || m_calls[k] != 0, failed};
  }
  [[noreturn]] void fail() { std::rethrow_exception(m_failure); }

private:
  void run()
  {
    const size_t records = m_calls.size();
    for (size_t k = 0; k < records && !m_stopped.load(std::memory_order_relaxed); ++k)
    {
      try
      {
        m_calls[k] = m_make(m_begin + k, m_entities.data() + m_firsts[k]) ? 1 : 0;
      }
      catch (...)
      {
        m_failure = std::current_exception();
        break;
      }
      m_made.store(k + 1);
      if (m_sleeps.load())
        wake();
    }
    m_ended.store(true);
    wake();
  }
  void wake()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken.notify_one();
  }
  // A while spinning, then asleep until the record is made or the making ended.
  void wait(size_t k)
  {
    const auto ready = [this, k] { return m_made.load() > k || m_ended.load(); };
    for (int n = 0; n < kSpins && !ready(); ++n)
    {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (ready())
      return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_sleeps.store(true);
    m_woken.wait(lock, ready);
    m_sleeps.store(false);
  }

  static constexpr int kSpins = 1 << 12;
  const size_t m_begin;
  std::vector<size_t> m_firsts;
  std::vector<OdDbEntityPtr> m_entities;
  std::vector<uint8_t> m_calls;
  Make m_make;
  std::exception_ptr m_failure;
  std::atomic<size_t> m_made{0};
  std::atomic<bool> m_ended{false};
  std::atomic<bool> m_stopped{false};
  std::atomic<bool> m_sleeps{false};
  std::mutex m_mutex;
  std::condition_variable m_woken;
  std::thread m_thread;
};

// Room for one entity per arc record; its call is made for a circular record or one
// that has an ellipse, as handOver decides.
bool makeArcRecord(const ArcRecord& r, OdDbEntityPtr* room)
{
  const ArcData& a = r.data;
  if (isCircularArcRecord(a))
  {
    *room = a.angle >= 360.0 ? CDB::makeCircle(a.p, a.i, a.j, a.r)
                             : CDB::makeArc(a.p, a.i, a.j, a.r, a.angle * kPi / 180.0);
    return true;
  }
  EllipseParams e;
  if (!arcToEllipse(a, e))
    return false;
  *room = CDB::makeEllipse(e.centre, e.majorAxis, e.minorAxis, e.startAngle, e.endAngle);
  return true;
}

// What handOver does, with the arcs' entities made on a thread of their own
// and the polygons' on two more (a half each) while this one places the
// lines, then what they made in order; false (nothing handed over) when the
// threads could not be started.
bool handOverMadeAhead(CQlnImporterFromJson& reader, CDB& builder)
{
  const std::vector<ArcRecord>& arcs = reader.arcs;
  std::vector<SurfacePolygonRecord>& polygons = reader.polygons;
  kvnQlnMaker arcMaker(0, arcs.size(), [](size_t) { return size_t(1); },
                       [&arcs](size_t k, OdDbEntityPtr* room) { return makeArcRecord(arcs[k], room); });
  // The polygons in halves, each on a thread of its own.
  const auto loopsOf = [&polygons](size_t k) { return polygons[k].loops.size(); };
  const auto makeLoops = [&polygons](size_t k, OdDbEntityPtr* room) {
    const IDB::Loops& loops = polygons[k].loops;
    for (size_t n = 0; n < loops.size(); ++n)
      room[n] = buildLoopEntity(loops[n]);
    return true;
  };
  const size_t half = polygons.size() / 2;
  kvnQlnMaker loopMakers[2] = {{0, half, loopsOf, makeLoops}, {half, polygons.size(), loopsOf, makeLoops}};
  if (!arcMaker.start() || !loopMakers[0].start() || !loopMakers[1].start())
    return false;

  handOverLayersAndLinetypes(reader, builder);
  for (const LineRecord& r : reader.lines)
    builder.place(CDB::makeLine(r.p1, r.p2), r.layer, r.style);
  const auto placeMade = [&builder](kvnQlnMaker& maker, size_t k, uint32_t layer, const LineStyle& style) {
    const kvnQlnMaker::Made made = maker.made(k);
    if (!made.called)
      return;
    builder.place(nullptr, layer, style);
    // Each entity let go once placed, as an add call's own pointer is.
    for (size_t n = 0; n < made.count; ++n)
      if (!made.entities[n].isNull())
      {
        builder.place(made.entities[n], layer, style);
        made.entities[n].release();
      }
    if (made.failed)
      maker.fail();
  };
  for (size_t k = 0; k < reader.arcs.size(); ++k)
    placeMade(arcMaker, k, reader.arcs[k].layer, reader.arcs[k].style);
  // Each polygon's loops are let go once placed, on the thread that read
  // them: into the memory pool they came from, which a maker's thread would
  // have to lock against this one's allocations.
  for (size_t k = 0; k < reader.polygons.size(); ++k)
  {
    placeMade(loopMakers[k < half ? 0 : 1], k, reader.polygons[k].layer, reader.polygons[k].style);
    IDB::Loops().swap(reader.polygons[k].loops);
  }
  for (const PointRecord& r : reader.points)
    builder.place(CDB::makePoint(r.point), r.layer, r.style);
  handOverRasters(reader, builder);
  return true;
}

// The drawing's builder takes the made-ahead hand-over where the threads ask
// for it, or for many records where two processors are free: the three
// makers sharing two still end well before the hand-over one by one.
void handOver(CQlnImporterFromJson& reader, IDB& builder, QlnParseThreads threads)
{
  CDB* drawing = dynamic_cast<CDB*>(&builder);
  const size_t made = reader.arcs.size() + reader.polygons.size();
  const bool ahead =
    drawing && (threads == QlnParseThreads::Two ||
                (threads == QlnParseThreads::Automatic && made >= kMadeAheadRecords && qlnProcessorsFree(2)));
  if (!ahead || !handOverMadeAhead(reader, *drawing))
    handOver(reader, builder);
}

void warn(OdDbHostAppServices* services, const QString& text)
{
  if (services)
    services->warning(OdString::fromQString(text));
}
} // namespace

bool parseLegacyDocument(const char16_t* text, IDB& builder, std::string* failure, QlnParseThreads threads,
                         std::string* leftOut)
{
  try
  {
    CQlnImporterFromJson reader;
    readLegacyDocument(text, reader, threads);
    // Nothing read but entities that do not read: the first one's text refuses it.
    if (reader.onlyLeftOut())
      throw std::runtime_error(reader.firstLeftOut());
    if (leftOut && reader.leftOut())
      *leftOut = std::to_string(reader.leftOut()) + (reader.leftOut() == 1 ? " entity" : " entities") +
                 " that could not be read (the first: " + reader.firstLeftOut() + ")";
    handOver(reader, builder, threads);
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
  if (file.size() > kQlnMaxFileBytes)
  {
    error = QStringLiteral("the file is too large to read (%1 bytes, at most %2 MB)")
              .arg(file.size())
              .arg(kQlnMaxFileBytes >> 20);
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
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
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
  m_lastFailure.clear();
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  OdDbHostAppServices* services =
    documents && documents->hostAppServices() ? documents->hostAppServices() : database->appServices();
  const QString file = kvnToQString(path);
  const auto refuse = [&](const QString& why) {
    m_lastFailure = why;
    warn(services, QStringLiteral("The legacy file \"%1\" is not imported: %2").arg(file, why));
    return false;
  };
  if (!documents || !messages)
    return refuse(QStringLiteral("the application is not running"));

  QString text, error;
  if (!readLegacyText(file, text, error))
  {
    messages->messageBox(QStringLiteral("error"), error, QString(), QString(), QMessageBox::Information,
                         QMessageBox::Ok, 0);
    return refuse(error);
  }

  CDB builder(database);
  std::string failure, leftOut;
  bool read = false;
  {
    // The render sessions do not follow each entity of the import.
    kvnRenderSessionsSuspended suspended;
    read = parseLegacyDocument(reinterpret_cast<const char16_t*>(text.utf16()), builder, &failure,
                               QlnParseThreads::Automatic, &leftOut);
  }
  if (!read)
    return refuse(QString::fromStdString(failure));
  if (!leftOut.empty())
    warn(services, QStringLiteral("The legacy file \"%1\" is imported without %2")
                     .arg(file, QString::fromStdString(leftOut)));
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
  if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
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

QString QlnImporter::lastFailure() const { return m_core->lastFailure(); }

OdArray<OdString> QlnImporter::supportedSuffixes(int kind, OdRxObject* pObject)
{
  return m_core->supportedExtensions(kind, pObject);
}

OdString QlnImporter::fileFilter(const OdString& suffix, int mode, int flags, void*)
{
  return m_core->fileFilter(suffix, mode, flags);
}
} // namespace kvn
