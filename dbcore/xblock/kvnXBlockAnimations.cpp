// The animation each animated scene of a block's representation drawings
// plays, and at which time.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnXBlockAnimationList.h"

#include "kvnDbFbxSceneDescriptor.h"
#include "kvnDbFbxSceneWrapper.h"

#include "IkvnDocuments.h"
#include "kvnCommandHelpers.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbXRefMan.h"
#include "OdError.h"

#include <QFileInfo>

#include <functional>

namespace {

// A scene's name: its source file's name without ".fbx" in any case.
QString sceneName(const kvnDbFbxSceneDescriptor* descriptor)
{
  // Every ".fbx" in the file name is removed, not only a trailing one: "models/Door.FBX" gives
  // "Door", and "a.fbx.b.fbx" gives "a.b". The result must equal the scene part of a selection
  // entry, with letter case, for setAnimationsTime to find it.
  QString name = QFileInfo(descriptor->getSourceFile().toQString()).fileName();
  name.remove(QStringLiteral(".fbx"), Qt::CaseInsensitive);
  return name;
}

// The scene wrappers of a drawing in descriptor order, opened for read, until
// the callback answers false; an object of another class is refused.
void forEachSceneWrapper(const OdDbDatabasePtr& drawing, const std::function<bool(kvnDbFbxSceneWrapper*)>& visit)
{
  // With no drawing the callback never runs, so the getters built on this return their starting
  // values: 0.0 or an empty map.
  if (drawing.isNull())
    return;
  for (const kvnDbFbxSceneDescriptorPtr& descriptor : kvnDbFbxSceneDescriptor::getDbDescriptors(drawing))
  {
    OdDbObjectPtr object = descriptor->getObjectId().openObject();
    if (object.isNull())
      continue;
    kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::cast(object.get());
    if (wrapper.isNull())
      throw OdError(eNotThatKindOfClass);
    if (!visit(wrapper.get()))
      return;
  }
}

// Hints live in the representation drawings: a changed drawing is saved to
// its own file at once.
void saveSceneDrawing(const OdDbDatabasePtr& drawing)
{
  // A drawing without a file name has nowhere to be written, so its change stays in memory.
  if (drawing.isNull() || drawing->getFilename().isEmpty())
    return;
  writeDrawingFile(drawing, drawing->getFilename(), OdDb::kDwg, OdDb::kDHL_CURRENT, false, 16);
}

} // namespace

// Two sources, chosen by whether the block lives in a drawing. Outside one, the representation's
// file is read and cached by representationDatabase. Inside one, the answer is the database of the
// external reference that the representation's instance shows. Null means no ".dwg" path, no
// instance, or an instance of an ordinary block.
OdDbDatabasePtr kvnDbXBlock::sceneDrawing(RepresentationType r) const
{
  assertReadEnabled();
  checkIndex(r);
  if (!database())
    return representationDatabase(r);
  if (!m_subObjectPaths[r].toQString().endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
    return OdDbDatabasePtr();
  OdDbBlockReferencePtr instance = getInstanceForRepresentation(r, false, false);
  if (instance.isNull())
    return OdDbDatabasePtr();
  OdDbObjectPtr object = instance->blockTableRecord().openObject();
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(object.get());
  if (record.isNull())
    throw OdError(eNotThatKindOfClass);
  if (!record->isFromExternalReference())
    return OdDbDatabasePtr();
  // An unloaded reference has no database to hand back yet, so the load has to come before
  // xrefDatabase.
  if (!OdDbXRefMan::isResolved(record))
    OdDbXRefMan::load(record);
  return OdDbDatabasePtr(OdDbXRefMan::xrefDatabase(record));
}

QMap<QString, QString> kvnOdDbXBlocksManager::animationSelectionFor(const QString& selection, int representation)
{
  QMap<QString, QString> chosen;
  // The colon belongs to the prefix so that representation 1 does not also pick up an entry
  // starting with "12:". From "0:Door:Open;2:Door:Close", representation 2 gives only Door to
  // Close.
  const QString prefix = QString::number(representation) + QLatin1Char(':');
  for (const QString& entry : selection.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    if (!entry.startsWith(prefix))
      continue;
    const QStringList parts = entry.mid(prefix.size()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An entry with an empty animation, such as "2:Door:", leaves one part and is dropped. A scene
    // named twice keeps its last animation, since insert replaces the earlier value.
    if (parts.size() == 2)
      chosen.insert(parts[0], parts[1]);
  }
  return chosen;
}

QStringList kvnOdDbXBlocksManager::getXBlockAnimations(const QString& blockName)
{
  const QString path = xBlocksFolder() + QLatin1Char('/') + blockName + QStringLiteral("/xBlockInfo.dat");
  QStringList lists;
  if (!QFileInfo::exists(path))
    return lists;
  kvnXBlockInfo info = sizedXBlockInfo();
  // A descriptor that cannot be read has said so on the console: no lists.
  if (!loadXBlockInfo(OdString::fromQString(path), info))
    return lists;
  for (const OdString& list : info.subObjectAnimations)
    lists.append(list.toQString());
  return lists;
}

// Reads the drawing on first use and keeps it in m_representationDbs, which this const method may
// fill. A failed attempt stores only null, so the next call tries again.
OdDbDatabasePtr kvnDbXBlock::representationDatabase(RepresentationType r) const
{
  assertReadEnabled();
  checkIndex(r);
  if (m_representationDbs.size() < unsigned(kRepresentations))
    m_representationDbs.resize(kRepresentations);
  if (!m_representationDbs[r].isNull())
    return m_representationDbs[r];
  const QString stored = m_subObjectPaths[r].toQString();
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (!stored.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) || !app || !app->hostAppServices())
    return OdDbDatabasePtr();
  QString file;
  try
  {
    // Only the file name of the stored path counts; its folders are replaced by the block's local
    // archive path. Failing to get that path is treated like a missing file.
    file = localArchivePath().toQString() + QLatin1Char('/') + QFileInfo(stored).fileName();
  }
  catch (const OdError&)
  {
    return OdDbDatabasePtr();
  }
  if (!QFileInfo(file).isFile())
    return OdDbDatabasePtr();
  try
  {
    m_representationDbs[r] = app->readDrawing(OdString::fromQString(file), false, false, Oda::kShareDenyNo, OdPassword());
  }
  catch (const OdError&)
  {
    m_representationDbs[r].release();
  }
  return m_representationDbs[r];
}

void kvnDbXBlock::setRepresentationDatabase(RepresentationType r, OdDbDatabasePtr pDb)
{
  assertReadEnabled();
  checkIndex(r);
  if (m_representationDbs.size() < unsigned(kRepresentations))
    m_representationDbs.resize(kRepresentations);
  // Replaces whatever was cached for the representation. Passing null empties the slot, and the
  // next representationDatabase call goes back to the file.
  m_representationDbs[r] = pDb;
}

// The time and the whole selection are kept on the block first, then pushed into the scene
// wrappers of each representation the selection mentions. Scenes without an entry keep their
// animation and time. Unlike the hint setters, this does not call saveSceneDrawing; it ends with
// writeInfoFile.
void kvnDbXBlock::setAnimationsTime(const OdString& selection, OdInt32 time)
{
  assertWriteEnabled();
  m_animationsTime = time;
  m_animationAssetsSelection = selection;
  const QString text = selection.toQString();
  for (int i = 0; i < kRepresentations; ++i)
  {
    const QMap<QString, QString> chosen = kvnOdDbXBlocksManager::animationSelectionFor(text, i);
    if (chosen.isEmpty())
      continue;
    OdDbDatabasePtr drawing = sceneDrawing(RepresentationType(i));
    if (drawing.isNull())
      continue;
    for (const kvnDbFbxSceneDescriptorPtr& descriptor : kvnDbFbxSceneDescriptor::getDbDescriptors(drawing))
    {
      auto wanted = chosen.constFind(sceneName(descriptor));
      if (wanted == chosen.constEnd())
        continue;
      const OdArray<OdString> names = descriptor->getAnimations();
      // The wrapper takes an animation by its position in the descriptor's list: with "Idle" and
      // "Open", choosing "Open" gives 1. A name that is not listed leaves -1, and the scene is
      // passed over, its time included.
      int n = -1;
      for (unsigned k = 0; k < names.size() && n < 0; ++k)
        if (names[k].toQString() == wanted.value())
          n = int(k);
      if (n < 0)
        continue;
      OdDbObjectPtr object = descriptor->getObjectId().openObject();
      kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::cast(object.get());
      if (wrapper.isNull())
      {
        if (!object.isNull())
          throw OdError(eNotThatKindOfClass);
        continue;
      }
      // The wrapper is opened for write only when a value really differs, so repeating the same
      // selection and time leaves the scene objects untouched.
      if (wrapper->getCurrentAnimationStack() != n)
      {
        wrapper->upgradeOpen();
        wrapper->setCurrentAnimStack(n);
      }
      if (wrapper->getCurrentAnimationTime() != time)
      {
        // The animation change above may already have upgraded the wrapper.
        if (!wrapper->isWriteEnabled())
          wrapper->upgradeOpen();
        wrapper->setCurrentTime(time);
      }
    }
  }
  writeInfoFile();
}

// The first scene in descriptor order that has the animation decides. An empty name asks for the
// current animation of the first scene that has one. 0.0 is also the answer when nothing matches,
// so it cannot be told from a stored hint of zero.
double kvnDbXBlock::getAnimationSpeedHint(RepresentationType r, const QString& animation) const
{
  double hint = 0.0;
  forEachSceneWrapper(sceneDrawing(r), [&](kvnDbFbxSceneWrapper* wrapper) {
    const OdArray<OdString> names = wrapper->getAnimationNames();
    for (unsigned i = 0; i < names.size(); ++i)
      if (names[i].toQString() == animation)
      {
        hint = wrapper->getAnimationDistancePerSecondHint(int(i));
        return false;
      }
    if (animation.isEmpty() && wrapper->getCurrentAnimationIndex() >= 0)
    {
      hint = wrapper->getAnimationDistancePerSecondHint(wrapper->getCurrentAnimationIndex());
      return false;
    }
    return true;
  });
  return hint;
}

// An empty name sets the hint on every animation of every scene. A given name sets it on the first
// match within each scene, and the walk goes on to the remaining scenes. The drawing is saved
// once, after all of them.
void kvnDbXBlock::setAnimationSpeedHint(RepresentationType r, double hint, const QString& animation)
{
  const OdDbDatabasePtr drawing = sceneDrawing(r);
  bool changed = false;
  forEachSceneWrapper(drawing, [&](kvnDbFbxSceneWrapper* wrapper) {
    const OdArray<OdString> names = wrapper->getAnimationNames();
    for (unsigned i = 0; i < names.size(); ++i)
    {
      if (!animation.isEmpty() && names[i].toQString() != animation)
        continue;
      if (!wrapper->isWriteEnabled())
        wrapper->upgradeOpen();
      wrapper->setDistancePerMeterHint(int(i), hint);
      changed = true;
      if (!animation.isEmpty())
        break;
    }
    return true;
  });
  if (changed)
    saveSceneDrawing(drawing);
}

kvnDbXBlock::SpeedHintMap kvnDbXBlock::getAnimationSpeedHints(RepresentationType r) const
{
  SpeedHintMap hints;
  forEachSceneWrapper(sceneDrawing(r), [&](kvnDbFbxSceneWrapper* wrapper) {
    const OdArray<OdString> names = wrapper->getAnimationNames();
    // Keyed by wrapper id, then animation name, the form setAnimationSpeedHints takes back. Of
    // equal names in one scene the last hint stays.
    for (unsigned i = 0; i < names.size(); ++i)
      hints[wrapper->objectId()][names[i].toQString()] = wrapper->getAnimationDistancePerSecondHint(int(i));
    return true;
  });
  return hints;
}

void kvnDbXBlock::setAnimationSpeedHints(RepresentationType r, const SpeedHintMap& hints)
{
  // The representation's drawing is attached and loaded as for the other hint operations.
  sceneDrawing(r);
  // The ids in the map select the scenes, not r. An id that does not open as a scene wrapper is
  // skipped here, whereas the getters raise an error for an object of another class.
  for (const auto& entry : hints)
  {
    OdDbObjectPtr object = entry.first.openObject(OdDb::kForWrite);
    kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::cast(object.get());
    if (wrapper.isNull())
      continue;
    const OdArray<OdString> names = wrapper->getAnimationNames();
    bool written = false;
    for (unsigned i = 0; i < names.size(); ++i)
    {
      const auto hint = entry.second.constFind(names[i].toQString());
      if (hint == entry.second.constEnd())
        continue;
      wrapper->setDistancePerMeterHint(int(i), hint.value());
      written = true;
    }
    // The drawing written is the one owning this wrapper, and only if at least one name matched.
    if (written)
      saveSceneDrawing(OdDbDatabasePtr(wrapper->database()));
  }
}

QList<kvnBlockPartAnimations> splitBlockAnimations(const QString& text)
{
  QList<kvnBlockPartAnimations> parts;
  for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    // A scene and its animations: exactly one ":" (an empty part between two is no entry either).
    const QStringList pieces = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Both tests are needed: "Door::Open" still splits into two pieces but has two colons, so the
    // count rejects it.
    if (pieces.size() != 2 || entry.count(QLatin1Char(':')) != 1)
      continue;
    // "Door:Open,Close" becomes Door with Open and Close. "Door:," still yields an entry, with an
    // empty animation list.
    parts.append({pieces[0], pieces[1].split(QLatin1Char(','), Qt::SkipEmptyParts)});
  }
  return parts;
}
