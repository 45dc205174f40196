/*
 * Finds free file names, turns drawing units into translated names and back, picks the space for
 * new entities, and writes drawings to disk. Both save functions pass a write step to
 * writeThroughFileStream, which detaches the drawing from its input file, creates the target
 * stream, runs the step and then commits. The file name functions look at what exists on disk and
 * create nothing, so a name is known to be free only at the moment of the check.
 */
#include "kvnCommandHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDxfFile.h"
#include "OdError.h"
#include "OdRxSystemServices.h"
#include "OdStreamBuf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <string>

namespace {

// The position of a name is the numeric value of its unit, so the entries must keep this order:
// unitsValueName indexes the table directly.
const char* const kUnitNames[] = {
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Undefined"),      QT_TRANSLATE_NOOP("kvnCommandHelpers", "Inches"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Feet"),           QT_TRANSLATE_NOOP("kvnCommandHelpers", "Miles"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Millimeters"),    QT_TRANSLATE_NOOP("kvnCommandHelpers", "Centimeters"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Meters"),         QT_TRANSLATE_NOOP("kvnCommandHelpers", "Kilometers"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Microinches"),    QT_TRANSLATE_NOOP("kvnCommandHelpers", "Mils"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Yards"),          QT_TRANSLATE_NOOP("kvnCommandHelpers", "Angstroms"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Nanometers"),     QT_TRANSLATE_NOOP("kvnCommandHelpers", "Microns"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Decimeters"),     QT_TRANSLATE_NOOP("kvnCommandHelpers", "Dekameters"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Hectometers"),    QT_TRANSLATE_NOOP("kvnCommandHelpers", "Gigameters"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Astronomical"),   QT_TRANSLATE_NOOP("kvnCommandHelpers", "LightYears"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "Parsecs"),        QT_TRANSLATE_NOOP("kvnCommandHelpers", "US Survey Feet"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "US Survey Inch"), QT_TRANSLATE_NOOP("kvnCommandHelpers", "US Survey Yard"),
  QT_TRANSLATE_NOOP("kvnCommandHelpers", "US Survey Mile"),
};
const int kUnitCount = int(sizeof(kUnitNames) / sizeof(kUnitNames[0]));

// Drive letters and backslashes of Windows drawings read as paths.
QString normalisedPath(const QString& path)
{
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

bool isAbsoluteName(const QString& path)
{
  // QDir takes a drive letter as absolute only on Windows, hence the extra pattern. It expects a
  // forward slash, so the path must have gone through normalisedPath first.
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
  return QDir::isAbsolutePath(path) || drive.match(path).hasMatch();
}

} // namespace

QString uniqueFilePath(const QString& name, const QString& folder)
{
  const QString normalised = normalisedPath(name);
  const QString full = isAbsoluteName(normalised) ? normalised : QDir(folder).absoluteFilePath(normalised);
  // A free name comes back exactly as passed, while a taken one is answered with a bare file name
  // without its folder.
  if (!QFileInfo::exists(full))
    return name;
  const QFileInfo info(full);
  const QDir where = info.absoluteDir();
  QString base = info.baseName();
  const QString suffix = info.suffix();
  QStringList parts = base.split(QLatin1Char('_'), Qt::SkipEmptyParts);
  bool isNumber = false;
  const int counter = parts.isEmpty() ? 0 : parts.last().toInt(&isNumber, 10);
  // "plan_3" splits into "plan" and 3, so the search restarts at "plan", then "plan_1". "plan_0"
  // and "plan_b" keep their full base, as only a positive number counts as a counter.
  if (isNumber && counter > 0)
  {
    parts.removeLast();
    base = parts.join(QLatin1Char('_'));
  }
  for (int n = 0;; ++n)
  {
    const QString candidate = candidateFileName(base, suffix, n);
    if (!QFileInfo::exists(where.filePath(candidate)))
      return candidate;
  }
}

QString candidateFileName(const QString& base, const QString& suffix, int n)
{
  const QString dotSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  return n <= 0 ? base + dotSuffix : base + QLatin1Char('_') + QString::number(n) + dotSuffix;
}

QString unitsValueName(OdDb::UnitsValue units)
{
  const int index = int(units);
  const char* name = index >= 0 && index < kUnitCount ? kUnitNames[index] : kUnitNames[6];
  return QCoreApplication::translate("kvnCommandHelpers", name);
}

OdDb::UnitsValue unitsValueFromName(const QString& name)
{
  // Names are compared in the current translation, so a text stored under another language falls
  // through to meters.
  for (int i = 0; i < kUnitCount; ++i)
    if (unitsValueName(OdDb::UnitsValue(i)) == name)
      return OdDb::UnitsValue(i);
  return OdDb::kUnitsMeters;
}

namespace
{
template <class Write> void writeThroughFileStream(OdDbDatabasePtr pDb, const OdString& path, const Write& write)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  if (db.isNull())
    throw OdError(eNullObjectPointer);
  // Must come before createFile: the drawing may still be reading from the very file that is about
  // to be replaced.
  db->closeInput();
  OdStreamBufPtr pStream =
    odSystemServices()->createFile(path, Oda::FileAccessMode(Oda::kFileRead | Oda::kFileWrite),
                                   Oda::kShareDenyReadWrite, Oda::kCreateAlways);
  // An exception here skips the commit below.
  write(db.get(), pStream.get());
  // A file stream replaces its file here; a failure reaches the caller.
  if (OdWrFileBuf* pFile = dynamic_cast<OdWrFileBuf*>(pStream.get()))
    pFile->commit();
  pStream.release();
}
} // namespace

OdDbObjectId insertionSpaceId(const OdDbDatabase* pDb)
{
  // CVPORT is 1 while the paper space itself is active and higher inside one of its viewports.
  const OdDbObjectId space = pDb->currentSpaceId();
  if (space == pDb->getPaperSpaceId() && pDb->getCVPORT() > 1)
    return pDb->getModelSpaceId();
  return space;
}

void saveDatabaseAs(OdDbDatabasePtr pDb, const OdString& path, OdDb::SaveType type, OdDb::DwgVersion version,
                    bool saveThumbnail, int dxfPrecision)
{
  writeThroughFileStream(pDb, path, [&](OdDbDatabase* db, OdStreamBuf* pStream) {
    db->writeFile(pStream, type, version, saveThumbnail, dxfPrecision);
  });
}

void exportDatabaseAsDxf(OdDbDatabasePtr pDb, const OdString& path, OdDb::DwgVersion version)
{
  writeThroughFileStream(pDb, path, [&](OdDbDatabase* db, OdStreamBuf* pStream) {
    // The writer gives the extents of what it writes (other programs zoom to them).
    OdDbDxfFile::WriteOptions options;
    options.drawnForOtherPrograms = true;
    OdDbDxfFile::write(db, [pStream](const char* p, size_t left) {
      while (left > 0)
      {
        // putBytes takes a 32-bit count, so big buffers go out in pieces of at most 1 GiB: 2.5 GiB
        // becomes 1, 1 and 0.5.
        const OdUInt32 n = OdUInt32(std::min<size_t>(left, size_t(1) << 30));
        pStream->putBytes(p, n);
        p += n;
        left -= n;
      }
    }, version, options);
  });
}
