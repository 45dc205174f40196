/*
 * Holds the settings of the generation tool, stores them in a file per drawing and compares the
 * settings of two representations. writeToolSettings and readToolSettings mirror each other: the
 * Qt data stream carries no field names, so the order of the writes is the format and a change has
 * to be made on both sides. The bytes pass through a line-end conversion on the way out and back.
 * One shared object is offered by instance(), while loading and saving work on whichever settings
 * object they are given.
 */
#include "kvnGenerationToolSettings.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnProjectManager.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnXBlocksGenerationTool", text); }

OdString od(const QString& text) { return OdString::fromQString(text); }

constexpr int kMinImageSize = 32;
constexpr int kMaxImageSize = 1024;
constexpr int kMaxStarImages = 144;

// Reads one value; the target changes only when it was read whole.
template <typename T>
bool take(QDataStream& in, T& target)
{
  // A stream keeps its error status, so after one failed read the later ones fail too and the
  // callers can stop at the first false.
  T value{};
  in >> value;
  if (in.status() != QDataStream::Ok)
    return false;
  target = value;
  return true;
}

bool takeText(QDataStream& in, OdString& target)
{
  QString value;
  if (!take(in, value))
    return false;
  target = od(value);
  return true;
}

bool takeGuid(QDataStream& in, OdGUID& target)
{
  QString text;
  if (!take(in, text))
    return false;
  bool ok = false;
  const OdGUID id = OdGUID::fromString(od(text), &ok);
  // A text that names no id keeps the value (the null id is written as such).
  if (ok)
    target = id;
  return true;
}

// A number outside lowest to highest is read and dropped, so the stream stays in step: an image
// size of 2048 keeps the old value and the next field is still read from its own place.
bool takeBounded(QDataStream& in, int& target, int lowest, int highest)
{
  qint32 value = 0;
  if (!take(in, value))
    return false;
  if (value >= lowest && value <= highest)
    target = value;
  return true;
}

// Fills s in the order of writeToolSettings. Fields are stored as they are read, so when the
// stream breaks off, s has the new values up to that point and the old ones after it.
bool readAll(QDataStream& in, GenerationToolSettings& s)
{
  using S = GenerationToolSettings;
  if (!takeText(in, s.name) || !takeGuid(in, s.creatorId) || !takeGuid(in, s.collectionId) ||
      !takeText(in, s.exportPath))
    return false;
  for (OdString* field : {s.generateFrom, s.existingModel, s.camera})
    for (int i = 0; i < S::kRepresentations; ++i)
      if (!takeText(in, field[i]))
        return false;
  for (int i = 0; i < S::kRepresentations; ++i)
    if (!readReductionRecord(in, s.reduction[i]))
      return false;
  for (int i = 0; i < S::kRepresentations; ++i)
    if (!takeBounded(in, s.imageSize[i], kMinImageSize, kMaxImageSize))
      return false;
  for (int i = 0; i < S::kRepresentations; ++i)
    if (!takeBounded(in, s.starImages[i], -kMaxStarImages, kMaxStarImages))
      return false;
  if (!takeText(in, s.thumbnailPath) || !takeText(in, s.thumbnailView))
    return false;
  qint32 count = 0;
  if (!take(in, count) || count < 0)
    return false;
  // The map is taken only whole.
  QMap<int, QMap<QString, QString>> animations;
  for (qint32 n = 0; n < count; ++n)
  {
    qint32 representation = 0, scenes = 0;
    if (!take(in, representation) || !take(in, scenes) || scenes < 0)
      return false;
    QMap<QString, QString>& inner = animations[representation];
    for (qint32 k = 0; k < scenes; ++k)
    {
      QString scene, animation;
      if (!take(in, scene) || !take(in, animation))
        return false;
      inner.insert(scene, animation);
    }
  }
  s.animations = animations;
  return true;
}

} // namespace

namespace kvnGenerateFrom {
QString loadedModel() { return tr("Loaded Model"); }
QString viewHiddenLines() { return tr("View Hidden Lines"); }
QString renderedImages() { return tr("Rendered Images"); }
QString reducedModel() { return tr("Reduced Model"); }
QString existingModel() { return tr("Existing Model"); }
} // namespace kvnGenerateFrom

GenerationToolSettings::GenerationToolSettings()
{
  const QString from[kRepresentations] = {kvnGenerateFrom::viewHiddenLines(), kvnGenerateFrom::viewHiddenLines(),
                                          kvnGenerateFrom::renderedImages(), kvnGenerateFrom::loadedModel(),
                                          kvnGenerateFrom::loadedModel()};
  for (int i = 0; i < kRepresentations; ++i)
  {
    generateFrom[i] = od(from[i]);
    camera[i] = OD_T("Default");
  }
}

GenerationToolSettings& GenerationToolSettings::instance()
{
  // Built on the first call, so its default texts are in the language installed at that moment.
  static GenerationToolSettings settings;
  return settings;
}

// This field order is shared with readReductionRecord and also feeds representationSignature, so a
// new field here counts in the comparison too.
void writeReductionRecord(QDataStream& out, const MeshReductionParams& p)
{
  out << p.simplificationQualityPercentage << p.simplificationTolerance << p.lockBoundaries << p.preventUVFoldovers
      << p.preventXYFoldovers << p.joinVerticesThreshold << p.joinNormalsThreshold << p.joinUVsThreshold
      << p.eliminateTJuntions << p.joinVerticesBasedOnBB << p.normalDivergenceDeg << p.uvDistance << p.smoothNormals
      << p.smoothNormalsAngle;
}

bool readReductionRecord(QDataStream& in, MeshReductionParams& params)
{
  // Read into a local record first, so a broken stream leaves params untouched.
  MeshReductionParams p;
  in >> p.simplificationQualityPercentage >> p.simplificationTolerance >> p.lockBoundaries >> p.preventUVFoldovers >>
    p.preventXYFoldovers >> p.joinVerticesThreshold >> p.joinNormalsThreshold >> p.joinUVsThreshold >>
    p.eliminateTJuntions >> p.joinVerticesBasedOnBB >> p.normalDivergenceDeg >> p.uvDistance >> p.smoothNormals >>
    p.smoothNormalsAngle;
  if (in.status() != QDataStream::Ok)
    return false;
  params = p;
  return true;
}

bool readToolSettings(const QByteArray& stored, GenerationToolSettings& settings)
{
  QByteArray bytes = stored;
  // Undoes the conversion of writeToolSettings before the stream sees the bytes; without it,
  // values containing a 0A byte would be longer than the stream expects and shift all that
  // follows.
  bytes.replace("\r\n", "\n");
  QDataStream in(bytes);
  return readAll(in, settings);
}

QByteArray writeToolSettings(const GenerationToolSettings& s)
{
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << s.name.toQString() << s.creatorId.toString().toQString() << s.collectionId.toString().toQString()
        << s.exportPath.toQString();
    for (const OdString* field : {s.generateFrom, s.existingModel, s.camera})
      for (int i = 0; i < GenerationToolSettings::kRepresentations; ++i)
        out << field[i].toQString();
    for (const MeshReductionParams& params : s.reduction)
      writeReductionRecord(out, params);
    for (int size : s.imageSize)
      out << qint32(size);
    for (int count : s.starImages)
      out << qint32(count);
    out << s.thumbnailPath.toQString() << s.thumbnailView.toQString();
    out << qint32(s.animations.size());
    // Descending keys, as a Qt data stream writes a map.
    for (auto it = s.animations.constEnd(); it != s.animations.constBegin();)
    {
      --it;
      out << qint32(it.key()) << qint32(it.value().size());
      for (auto scene = it.value().constEnd(); scene != it.value().constBegin();)
      {
        --scene;
        out << scene.key() << scene.value();
      }
    }
  }
  // Works on raw bytes, and each 0A gets a 0D before it. A 0D 0A already in the data becomes 0D 0D
  // 0A and reads back as 0D 0A, so the round trip is exact.
  bytes.replace("\n", "\r\n");
  return bytes;
}

bool loadToolSettings(const QString& path, GenerationToolSettings& settings)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return readToolSettings(file.readAll(), settings);
}

bool saveToolSettings(const QString& path, const GenerationToolSettings& settings)
{
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // write keeps the earlier settings and answers false.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(writeToolSettings(settings));
  return file.commit();
}

QString toolSettingsPath(OdDbDatabase* pDb)
{
  // An empty answer means there is no place to store: a service, the database, the folder or the
  // identity is missing. Callers must test for it.
  IkvnProjectManager* projects = getProjectManager();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!projects || !app || !pDb)
    return QString();
  const QString folder = projects->projectPathForKind(10, pDb, true);
  const QString identity = app->databaseIdentity(pDb, false).toQString();
  if (folder.isEmpty() || identity.isEmpty())
    return QString();
  return folder + QLatin1Char('/') + identity + QStringLiteral("_XBlockTool.info");
}

QStringList cameraEntries(const OdString& camera)
{
  // Empty parts are dropped and the rest filled up to four: Default becomes Default, None, None,
  // None.
  QStringList entries = camera.toQString().split(QLatin1Char(','), Qt::SkipEmptyParts);
  while (entries.size() < 4)
    entries << tr("None");
  for (QString& entry : entries)
    if (entry.isEmpty())
      entry = tr("None");
  return entries;
}

OdString setCameraEntry(const OdString& camera, int k, const OdString& value)
{
  QStringList entries = cameraEntries(camera);
  if (k >= 0 && k < entries.size())
    entries[k] = value.toQString();
  // From Default, k = 2 and Top give Default,None,Top,None. Entries past the fourth are cut, and a
  // k outside the list changes no entry.
  return od(entries.mid(0, 4).join(QLatin1Char(',')));
}

// Lists only what matters for the chosen source, so two representations made from the loaded model
// compare equal whatever their cameras are. An index out of range gives an empty list, which no
// valid index does.
QVariantList representationSignature(const GenerationToolSettings& s, int i)
{
  QVariantList signature;
  if (i < 0 || i >= GenerationToolSettings::kRepresentations)
    return signature;
  const QString from = s.generateFrom[i].toQString();
  signature << from;
  if (from == kvnGenerateFrom::viewHiddenLines())
    signature << s.camera[i].toQString();
  else if (from == kvnGenerateFrom::renderedImages())
    signature << s.camera[i].toQString() << s.imageSize[i] << s.starImages[i];
  else if (from == kvnGenerateFrom::existingModel())
    signature << s.existingModel[i].toQString();
  else if (from == kvnGenerateFrom::reducedModel())
  {
    // The record is compared through its stored bytes, so each field written there counts. Base64
    // puts them in a text.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    writeReductionRecord(out, s.reduction[i]);
    signature << QString::fromLatin1(bytes.toBase64());
  }
  return signature;
}

bool sameRepresentationSettings(const GenerationToolSettings& s, int a, int b)
{
  return representationSignature(s, a) == representationSignature(s, b);
}
