// Filing of animations: round trips through the file, copy, undo and clone
// filers and a saved drawing, records of older versions, the mended faults
// (fractional frame rates, copies bound to the copied objects, damaged
// records refused) and the keyframe value bytes.
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationKeyValue.h"
#include "kvnAnimationTesting.h"

#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdError.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace
{
// Everything an animation files, as text, for comparisons.
std::string describe(const kvnDbAnimation* a)
{
  // Two animations count as equal in these tests when their texts match, so a newly filed field
  // goes unnoticed here until it is added below.
  QStringList out;
  out << a->animationName() << a->animationDescription()
      << QStringLiteral("sel %1 %2 pos %3 gizmos %4")
           .arg(a->selectedTrackIndex())
           .arg(a->selectedElementIndex())
           .arg(a->currentPositionMs())
           .arg(a->areGizmosHidden());
  for (const kvnAnimationTrackPtr& t : a->constTracks())
  {
    // The bound entity appears as its handle, which stays the same when a drawing is saved and
    // opened again. Of the block reference the text tells just whether there is one; tests that
    // care which one compare the ids themselves.
    out << QStringLiteral("track %1|%2|%3|%4|%5|ref %6")
             .arg(t->trackName(), t->trackDescription(), t->entityUniqueName())
             .arg(t->startMillisecond())
             .arg(t->entityId().isNull() ? QStringLiteral("-") : QString::number(OdUInt64(t->entityId().getHandle())))
             .arg(!t->blockReferenceId().isNull());
    QStringList m;
    // Seventeen significant digits tell any two different doubles apart, so a matrix that lost its
    // last bit in filing shows up as a different text.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        m << QString::number(t->blockTransform()(r, c), 'g', 17);
    out << m.join(QLatin1Char(','));
    for (const kvnAnimationItem& i : t->animationElements())
    {
      out << QStringLiteral("item %1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(i.animationType())
               .arg(i.paramsType())
               .arg(i.customParameterName())
               .arg(i.faceDirection())
               .arg(i.durationByAnimationSpeed())
               .arg(i.isFactoryParameter())
               .arg(i.minValue(), 0, 'g', 17)
               .arg(i.maxValue(), 0, 'g', 17)
               .arg(i.decimals())
          << i.valueList().join(QLatin1Char(';'));
      // Values are compared as their filed bytes in hex, which also tells types apart: an integer
      // 1 and a double 1.0 give different text.
      for (auto k = i.values().constBegin(); k != i.values().constEnd(); ++k)
        out << QStringLiteral("%1=%2").arg(k.key()).arg(QString::fromLatin1(kvnKeyframeValueBytes(k.value()).toHex()));
    }
  }
  // The camera track is given by its position in the track list, because an animation read back
  // has track objects of its own and pointers would never match.
  for (const kvnCameraCut& c : a->sceneCuts())
    out << QStringLiteral("cut %1 track %2 %3-%4 %5x%6 fps %7 enc %8 fmt %9")
             .arg(c.clipName)
             .arg(a->indexOf(c.cameraTrack.get()))
             .arg(c.startMs)
             .arg(c.endMs)
             .arg(c.imageWidth)
             .arg(c.imageHeight)
             .arg(c.fps, 0, 'g', 17)
             .arg(c.encoding)
             .arg(c.outputFormat)
        << QStringLiteral("q %1 img %2 pt %3 it %4 view %5")
             .arg(c.quality)
             .arg(c.isImage)
             .arg(c.enablePathTracing)
             .arg(c.maxIterations)
             .arg(c.cameraViewId.isNull() ? QStringLiteral("-") : QString::number(OdUInt64(c.cameraViewId.getHandle())));
  return out.join(QLatin1Char('\n')).toStdString();
}

// Writes records the way earlier versions of the module did.
struct OldWriter
{
  // Not owned: the caller keeps the filer alive while the writer is used and takes the data from
  // it afterwards.
  OdDbTaggedFiler* f;
  // The animation type given to the single item of the track. A test that wants another type sets
  // it before calling animation(), as the item is written during that call.
  OdInt32 itemType = kvnAnimationItem::LocationByPoints;
  // A null id is written as a zero handle instead of being left out, so the fields after it keep
  // their places.
  void handle(const OdDbObjectId& id) { f->wrDbHandle(id.isNull() ? OdDbHandle() : id.getHandle()); }
  // Writes one item in the layout of the given track version. The version conditions do not stand
  // in numeric order, because the field added in 109 sits ahead of the group added in 105; sorting
  // them would shift what the reader gets.
  void item(OdInt32 version, OdInt32 type, const QString& name, bool face, const QMap<int, QVariant>& keys)
  {
    f->wrInt32(kvnAnimationItem::Number);
    f->wrInt32(type);
    f->wrString(OdString::fromQString(name));
    if (version >= 102)
      f->wrBool(face);
    if (version >= 109)
      f->wrBool(false);
    // A group read as a whole: the "105 item" case finds a factory parameter, the maximum 5 and a
    // value list of "only", while the "104 item" case has none of it and gets the defaults.
    if (version >= 105)
    {
      f->wrBool(true);
      f->wrDouble(-5);
      f->wrDouble(5);
      f->wrInt32(1);
      f->wrInt32(1);
      f->wrString(OD_T("only"));
    }
    // The number of keys comes first, then for each key its time, its byte count and its bytes.
    // QMap hands the keys out in ascending time, so the track below writes 0 and then 1000.
    f->wrInt32(keys.size());
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
    {
      const QByteArray bytes = kvnKeyframeValueBytes(it.value());
      f->wrInt32(it.key());
      f->wrInt32(bytes.size());
      f->wrBytes(bytes.constData(), OdUInt32(bytes.size()));
    }
  }
  // A track with one location item; blockId is the block (104-109) or the reference (110).
  void track(OdInt32 version, const OdDbObjectId& entity, const QString& unique, const OdDbObjectId& blockId)
  {
    f->wrInt32(version);
    f->wrString(OD_T("Old track"));
    f->wrString(OD_T("from before"));
    handle(entity);
    f->wrString(OdString::fromQString(unique));
    f->wrInt32(40);
    f->wrInt32(1);
    item(version, itemType, QStringLiteral("p"), true, {{0, xyz(0, 0, 0)}, {1000, xyz(1, 0, 0)}});
    if (version >= 103)
      f->wrString(OdString());
    // The flag tells the reader whether a handle and sixteen matrix values follow; without a block
    // the track ends right after it.
    if (version >= 104)
    {
      f->wrBool(!blockId.isNull());
      if (!blockId.isNull())
      {
        handle(blockId);
        const OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
        // Column by column, the column in the outer loop. For the translation (1, 2, 3) the
        // offsets are therefore the 13th to the 15th values, and the test of version 105 finds
        // them again as the position of the reference.
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r)
            f->wrDouble(m(r, c));
      }
    }
  }
  // Writes a whole record: entity fields, header, one track, then one cut if the version has cuts.
  // The animation and its track carry separate version numbers, so a test can put a 104 track into
  // a 107 animation. cutTrack is written unchecked, which lets a test name a track position that
  // does not exist.
  void animation(kvnDbAnimation* base, OdInt32 version, OdInt32 trackVersion, const OdDbObjectId& entity,
                 const OdDbObjectId& blockId, int cutTrack = 0)
  {
    // The qualified call writes the fields of the entity base class alone; a plain call would
    // write a complete record in the current format ahead of the old one.
    base->OdDbEntity::dwgOutFields(f);
    f->wrInt32(version);
    f->wrString(OD_T("Old"));
    f->wrString(OD_T("an older record"));
    // The selected track, the selected item and the current position, 250 ms, which the "106 has
    // no cuts" case checks; then the number of tracks.
    f->wrInt32(0);
    f->wrInt32(0);
    f->wrInt32(250);
    f->wrInt32(1);
    track(trackVersion, entity, entity.isNull() ? QStringLiteral("Camera") : QString(), blockId);
    // Before 107 the record ends with its tracks. From then on the number of cuts follows, and
    // each cut starts with the position of its camera track in the list.
    if (version >= 107)
    {
      f->wrInt32(1);
      f->wrInt32(cutTrack);
      if (version >= 111)
        f->wrString(OD_T("Clip"));
      // Start, end, image width, image height and frame rate lead this run of integers. The rate
      // is a whole number in these versions, so 30 is written here, whereas 23.976 would not fit.
      for (OdInt32 v : {100, 900, 640, 480, 30, 2, 3, 0})
        f->wrInt32(v);
      f->wrBool(true);
      if (version >= 112)
        f->wrBool(true);
      handle(OdDbObjectId());
      // The iteration count came with 108, so the 110 case reads 77 and the cut of a 107 record
      // falls back to 50.
      if (version >= 108)
        f->wrInt32(77);
    }
    if (version >= 113)
      f->wrBool(true);
  }
};

// Moves animations through filers held in memory. recordOf and readInto are the two halves of a
// round trip, and oldRecord takes the place of recordOf for layouts the module no longer writes.
class AnimationFilingTest : public kvnAnimationDrawingTest
{
protected:
  // An animation of every kind of track, item value and a cut.
  OdDbObjectId richAnimation()
  {
    // Leaves m_bound and m_view set for the test to compare with; both are null until this has
    // run. The animation is closed again on return, so the caller can open it in any mode.
    const OdDbObjectId id = newAnimation(QStringLiteral("Front door"));
    m_bound = newBlockReference(OdGePoint3d(5, 5, 0));
    OdDbViewTablePtr views = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::createObject();
    view->setName(OD_T("Gate"));
    m_view = views->add(view);

    kvnDbAnimationPtr a = id.safeOpenObject(OdDb::kForWrite);
    a->setDescription(QStringLiteral("a walk to the door"));
    a->hideAnimationGizmos() = true;
    a->setCurrentPosition(1234);

    // The order of the tracks matters to the tests: camera is 0, gate 1 and sun 2, and they reach
    // into the list by these positions.
    kvnAnimationTrackPtr camera(new kvnAnimationTrack());
    camera->setName(QStringLiteral("Camera"));
    camera->setEntityUniqueName(m_pDb, QStringLiteral("Camera"));
    camera->addElement();
    camera->elementAt(0).setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d());
    camera->elementAt(0).setFaceDirection(true);
    camera->addElement();
    camera->elementAt(1).setAnimationType(kvnAnimationItem::RotationByAngles, OdGePoint3d());
    camera->elementAt(1).setValue(0, QVariantList{0, 0, 0, 0, 0, 45.5});
    camera->addElement();
    kvnAnimationItem::setSpecialCustomParamType(camera->elementAt(2), QStringLiteral("Fov"));
    camera->elementAt(2).setValue(0, 60.0);
    a->editTracks().push_back(camera);

    kvnAnimationTrackPtr gate(new kvnAnimationTrack());
    gate->setName(QStringLiteral("Gate"));
    gate->setStartMillisecond(500);
    gate->setEntityId(m_bound);
    gate->setBlockTransform(OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.25, 0)));
    gate->addElement();
    kvnAnimationItem::setSpecialCustomParamType(gate->elementAt(0), QStringLiteral("Visibility"));
    gate->elementAt(0).setValue(0, true);
    gate->elementAt(0).setValue(100, false);
    gate->addElement();
    gate->elementAt(1).setValue(0, xyz(1, 2, 3));
    // The tiny 1e-300 and the fraction 2.5 show that coordinates are filed as full doubles, with
    // no rounding to zero.
    gate->elementAt(1).setValue(900, xyz(-1, 2.5, 1e-300));
    a->editTracks().push_back(gate);

    kvnAnimationTrackPtr sun(new kvnAnimationTrack());
    sun->setName(QStringLiteral("Sun"));
    sun->setEntityUniqueName(m_pDb, QStringLiteral("Environment"));
    // Adds the items 0 to 6 in the order of the names, so "Time" is item 0, "Sky Sequence" is item
    // 6 and the item added after the loop is 7. Changing the list means changing these numbers
    // too.
    for (const char* name : {"Time", "Day", "Month", "North", "Longitude", "Latitude", "Sky Sequence"})
    {
      sun->addElement();
      kvnAnimationItem::setSpecialCustomParamType(sun->elementAt(sun->numElements() - 1), QString::fromLatin1(name));
    }
    sun->elementAt(0).setValue(0, 9.5);
    sun->elementAt(0).setValue(60000, 17.25);
    sun->elementAt(6).setValue(0, QStringLiteral("Cirrus"));
    sun->elementAt(6).setValue(10, QString());
    sun->addElement();
    sun->elementAt(7).setAnimationType(kvnAnimationItem::RotationToEntity, OdGePoint3d());
    sun->elementAt(7).setValue(0, QVariantList{1, 2, 3, QStringLiteral("drawing_kvnDbAnimation_1F")});
    a->editTracks().push_back(sun);

    kvnCameraCut cut;
    cut.clipName = QStringLiteral("Arrival");
    // The cut shares the track object with the animation's list. It has to be one of the tracks in
    // the list for the cut to be filed by position, here 0, and 2 for the still below.
    cut.cameraTrack = camera;
    cut.cameraViewId = m_view;
    cut.startMs = 100;
    cut.endMs = 2900;
    cut.fps = 23.976;
    cut.isImage = false;
    cut.enablePathTracing = true;
    cut.maxIterations = 128;
    cut.quality = 3;
    a->sceneCuts().append(cut);
    kvnCameraCut still;
    still.cameraTrack = sun;
    still.isImage = true;
    a->sceneCuts().append(still);
    // Track 1 and item 1 are in range, and neither is the first, so a reader that falls back to
    // zero is noticed.
    a->setSelectedTrackIndex(1);
    a->setSelectedElementIndex(1);
    return id;
  }

  // The filer type selects the purpose of the record: drawing file, copy or undo. Read a record
  // back with the type it was written with.
  std::vector<OdUInt8> recordOf(const OdDbObject* object, OdDb::FilerType type = OdDb::kFileFiler)
  {
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(type, m_pDb);
    object->dwgOutFields(out);
    return out->takeData();
  }
  // Brings both ways of failing, an error code returned and an OdError thrown, to one result. The
  // text in m_lastError is set only when an error is thrown and otherwise stays from an earlier
  // call, so a test that looks at it clears it first.
  OdResult readInto(OdDbObject* object, const std::vector<OdUInt8>& record, OdDb::FilerType type = OdDb::kFileFiler)
  {
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(type, m_pDb);
    in->openForRead(record.data(), record.size());
    try
    {
      return object->dwgInFields(in);
    }
    catch (const OdError& error)
    {
      m_lastError = error.description().toQString();
      return error.code();
    }
  }
  // A record of older versions, written by the test writer.
  std::vector<OdUInt8> oldRecord(OdInt32 version, OdInt32 trackVersion, const OdDbObjectId& entity,
                                 const OdDbObjectId& blockId, int cutTrack = 0)
  {
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    // A new animation that only lends its entity fields to the record; its own name and tracks are
    // not written.
    kvnDbAnimationPtr base = kvnDbAnimation::createObject();
    OldWriter{out.get()}.animation(base, version, trackVersion, entity, blockId, cutTrack);
    return out->takeData();
  }

  OdDbObjectId m_bound;
  OdDbObjectId m_view;
  QString m_lastError;
};
} // namespace

TEST_F(AnimationFilingTest, EveryFilerGivesTheAnimationBack)
{
  const OdDbObjectId id = richAnimation();
  kvnDbAnimationPtr a = id.safeOpenObject();
  const std::string expected = describe(a);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    const std::vector<OdUInt8> record = recordOf(a, type);
    kvnDbAnimationPtr back = kvnDbAnimation::createObject();
    ASSERT_EQ(readInto(back, record, type), eOk) << m_lastError;
    EXPECT_EQ(describe(back), expected) << "filer " << int(type);
    // Comparing the bytes as well catches filed fields that describe leaves out.
    EXPECT_EQ(recordOf(back, type), record) << "a record read back writes the same";
    // Stops the test here if a cut is missing, since the checks after it index into the list.
    ASSERT_EQ(back->sceneCuts().size(), 2);
    EXPECT_DOUBLE_EQ(back->sceneCuts()[0].fps, 23.976) << "a fractional frame rate survives";
    EXPECT_EQ(back->sceneCuts()[0].cameraViewId, m_view);
    EXPECT_EQ(back->constTracks()[1]->entityId(), m_bound);
    EXPECT_EQ(back->constTracks()[0]->blockReferenceId(), a->constTracks()[0]->blockReferenceId());
    EXPECT_TRUE(back->constTracks()[0]->templateEntity().isNull()) << "solid templates are not filed";
  }
}

TEST_F(AnimationFilingTest, ASavedDrawingOpensWithItsAnimation)
{
  const OdDbObjectId id = richAnimation();
  // The handle is kept because the id belongs to the database that is replaced below; the same
  // object is found by its handle in the drawing read back.
  const OdDbHandle handle = id.getHandle();
  const std::string expected = describe(kvnDbAnimationPtr(id.safeOpenObject()));
  // Counted before saving. An equal count afterwards shows that opening the drawing neither lost a
  // reference nor made a second one for a track that already had its own.
  const int references = countInModelSpace(kvnDbTempBlockReference::desc());
  QTemporaryDir folder;
  const OdString path = OdString::fromQString(folder.filePath(QStringLiteral("garden.dwg")));
  m_pDb->writeFile(path);
  // Assigning the drawing read back lets go of the first one, and TearDown then releases the new
  // one. From here on the id taken above must not be used.
  m_pDb = m_services.readFile(path);
  kvnDbAnimationPtr back = m_pDb->getOdDbObjectId(handle).safeOpenObject();
  EXPECT_EQ(describe(back), expected);
  EXPECT_EQ(countInModelSpace(kvnDbTempBlockReference::desc()), references);
  OdDbEntityPtr reference = back->constTracks()[0]->blockReferenceId().safeOpenObject();
  EXPECT_TRUE(reference->isKindOf(kvnDbTempBlockReference::desc()));
  EXPECT_EQ(reference->visibility(), OdDb::kInvisible);
}

TEST_F(AnimationFilingTest, UndoBringsThePreviousAnimationBack)
{
  const OdDbObjectId id = richAnimation();
  const std::string before = describe(kvnDbAnimationPtr(id.safeOpenObject()));
  // Started after the animation is built and closed, so that undo takes back the edits below and
  // not the creation of the animation.
  m_pDb->startUndoRecord();
  {
    kvnDbAnimationPtr a = id.safeOpenObject(OdDb::kForWrite);
    a->setName(QStringLiteral("Changed"));
    // Changes an item deep inside a track through the shared pointer, then drops a track and the
    // cuts, so undo has to restore contents as well as the lengths of the lists.
    a->editTracks().front()->elementAt(1).setValue(500, QVariantList{0, 0, 0, 90, 0, 0});
    a->editTracks().pop_back();
    a->sceneCuts().clear();
  }
  // Without this check the test would also pass if the edits had never taken effect.
  EXPECT_NE(describe(kvnDbAnimationPtr(id.safeOpenObject())), before);
  m_pDb->undo();
  EXPECT_EQ(describe(kvnDbAnimationPtr(id.safeOpenObject())), before);
}

TEST_F(AnimationFilingTest, ACopyInAnotherDrawingDrivesTheCopiedObjects)
{
  const OdDbObjectId id = richAnimation();
  OdDbObjectId camera;
  {
    // The scope closes the animation before it is cloned.
    kvnDbAnimationPtr a = id.safeOpenObject();
    camera = a->constTracks()[0]->blockReferenceId();
  }
  OdDbDatabasePtr destination = m_services.createDatabase(true, OdDb::kMetric);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  // The references of the gate and sun tracks are not in the list, though the tracks name them.
  // That is the case tested below: the copied sun track must hold a null id and not the id of a
  // reference in the source drawing.
  m_pDb->wblockCloneObjects(OdDbObjectIdArray({m_bound, id, camera}), destination->getModelSpaceId(), *map,
                            OdDb::kDrcIgnore);
  // Gives the id of the clone, or a null id if the source was not cloned.
  auto cloneOf = [&map](const OdDbObjectId& source) {
    OdDbIdPair pair(source);
    return map->compute(pair) ? pair.value() : OdDbObjectId();
  };
  kvnDbAnimationPtr copy = cloneOf(id).safeOpenObject();
  EXPECT_EQ(copy->database(), destination.get());
  EXPECT_EQ(copy->animationName(), QStringLiteral("Front door"));
  ASSERT_EQ(copy->constTracks().size(), 3u);
  EXPECT_EQ(copy->constTracks()[1]->entityId(), cloneOf(m_bound));
  // Two null ids would also pass the comparison above; asking for the database makes sure that
  // there is a real object in the destination.
  EXPECT_EQ(copy->constTracks()[1]->entityId().database(), destination.get());
  EXPECT_EQ(copy->constTracks()[0]->blockReferenceId(), cloneOf(camera));
  EXPECT_TRUE(copy->constTracks()[2]->blockReferenceId().isNull()) << "a reference left behind is not named";
  // The const pointer selects the read-only form of sceneCuts, which suits a copy opened for
  // reading.
  const kvnDbAnimation* copied = copy.get();
  // The named view is not passed to the clone call, so both outcomes are accepted, no view or one
  // in the destination. An id that still points into the source drawing is not.
  EXPECT_TRUE(copied->sceneCuts()[0].cameraViewId.isNull() ||
              copied->sceneCuts()[0].cameraViewId.database() == destination.get());

  // A copy in the same drawing likewise.
  OdDbIdMappingPtr deep = OdDbIdMapping::createObject();
  // Both objects now exist twice in one drawing, so a track still bound to the original would look
  // valid; only the mapping tells the two apart.
  m_pDb->deepCloneObjects(OdDbObjectIdArray({m_bound, id}), m_pDb->getModelSpaceId(), *deep);
  OdDbIdPair pair(id);
  ASSERT_TRUE(deep->compute(pair));
  kvnDbAnimationPtr same = pair.value().safeOpenObject();
  OdDbIdPair boundPair(m_bound);
  ASSERT_TRUE(deep->compute(boundPair));
  EXPECT_EQ(same->constTracks()[1]->entityId(), boundPair.value());
}

TEST_F(AnimationFilingTest, RecordsOfOlderVersionsReadAsTheyWereMeant)
{
  // Despite its name this is a reference to the "Box" block, and its block record serves below as
  // the block of an old track.
  const OdDbObjectId line = newBlockReference(OdGePoint3d(3, 0, 0));
  struct Case
  {
    const char* name;
    OdInt32 version, trackVersion;
    bool bound;
    bool withBlock;
    std::function<void(kvnDbAnimation*)> check;
  };
  const OdDbObjectId boxBlock = OdDbBlockReferencePtr(line.safeOpenObject())->blockTableRecord();
  // Each case stops just short of a format step or just past it and checks what the reader fills
  // in for the fields that are absent.
  const Case cases[] = {
    {"106 has no cuts", 106, 106, true, false,
     [](kvnDbAnimation* a) {
       EXPECT_TRUE(a->sceneCuts().isEmpty());
       EXPECT_FALSE(a->areGizmosHidden());
       EXPECT_EQ(a->currentPositionMs(), 250);
     }},
    {"110 cut", 110, 110, true, false,
     [](kvnDbAnimation* a) {
       ASSERT_EQ(a->sceneCuts().size(), 1);
       const kvnCameraCut& cut = a->sceneCuts()[0];
       // The clip name came with 111 and the path tracing flag with 112. A 110 cut has neither, so
       // the reader supplies "Scene" and false.
       EXPECT_EQ(cut.clipName, QStringLiteral("Scene"));
       EXPECT_EQ(cut.maxIterations, 77);
       EXPECT_FALSE(cut.enablePathTracing);
       EXPECT_EQ(cut.fps, 30.0);
       EXPECT_EQ(cut.imageWidth, 640);
       EXPECT_TRUE(cut.isImage);
     }},
    {"113 cut", 113, 113, true, false,
     [](kvnDbAnimation* a) {
       EXPECT_EQ(a->sceneCuts()[0].clipName, QStringLiteral("Clip"));
       EXPECT_TRUE(a->sceneCuts()[0].enablePathTracing);
       EXPECT_TRUE(a->areGizmosHidden());
     }},
    {"104 item", 107, 104, true, false,
     [](kvnDbAnimation* a) {
       // The face flag, written from 102 on, is read as true. The limits, decimals and value list
       // came with 105, so the item gets -999999, 3 and an empty list.
       const kvnAnimationItem& item = a->constTracks()[0]->elementAt(0);
       EXPECT_TRUE(item.faceDirection());
       EXPECT_TRUE(item.durationByAnimationSpeed());
       EXPECT_FALSE(item.isFactoryParameter());
       EXPECT_EQ(item.minValue(), -999999.0);
       EXPECT_EQ(item.decimals(), 3);
       EXPECT_TRUE(item.valueList().isEmpty());
       EXPECT_EQ(item.values().size(), 2);
       EXPECT_EQ(a->sceneCuts()[0].maxIterations, 50);
     }},
    {"105 item", 107, 105, true, false,
     [](kvnDbAnimation* a) {
       const kvnAnimationItem& item = a->constTracks()[0]->elementAt(0);
       EXPECT_TRUE(item.isFactoryParameter());
       EXPECT_EQ(item.maxValue(), 5.0);
       EXPECT_EQ(item.valueList(), QStringList{"only"});
     }},
    {"101 base layout", 101, 101, true, false,
     [](kvnDbAnimation* a) {
       const kvnAnimationItem& item = a->constTracks()[0]->elementAt(0);
       // The writer is asked for true, but a 101 item has no place for the flag, so false here is
       // the reader's default.
       EXPECT_FALSE(item.faceDirection());
       EXPECT_EQ(a->constTracks()[0]->trackName(), QStringLiteral("Old track"));
       EXPECT_EQ(a->constTracks()[0]->startMillisecond(), 40);
     }},
  };
  for (const Case& c : cases)
  {
    const std::vector<OdUInt8> record = oldRecord(c.version, c.trackVersion, c.bound ? line : OdDbObjectId(),
                                                  c.withBlock ? boxBlock : OdDbObjectId());
    kvnDbAnimationPtr a = kvnDbAnimation::createObject();
    ASSERT_EQ(readInto(a, record), eOk) << c.name << ": " << m_lastError;
    ASSERT_EQ(a->constTracks().size(), 1u) << c.name;
    EXPECT_EQ(a->constTracks()[0]->entityId(), line) << c.name;
    c.check(a);
  }

  // A track of 103 rebuilds its block; one of 105 with a block makes a new reference.
  const int before = countInModelSpace(kvnDbTempBlockReference::desc());
  // The count is taken after the loop above, as its tracks may have made references too. A 103
  // track has no block flag at all, so the reader has to build the reference from the bound
  // object.
  kvnDbAnimationPtr rebuilt = kvnDbAnimation::createObject();
  ASSERT_EQ(readInto(rebuilt, oldRecord(107, 103, line, OdDbObjectId())), eOk) << m_lastError;
  EXPECT_FALSE(rebuilt->constTracks()[0]->blockReferenceId().isNull());
  EXPECT_EQ(countInModelSpace(kvnDbTempBlockReference::desc()), before + 1);
  kvnDbAnimationPtr referenced = kvnDbAnimation::createObject();
  // Here the record names a block and a matrix but no reference. The reader makes an invisible
  // reference to that same block, placed by the matrix, which brings the total to two more than
  // before.
  ASSERT_EQ(readInto(referenced, oldRecord(107, 105, line, boxBlock)), eOk) << m_lastError;
  const kvnAnimationTrackPtr track = referenced->constTracks()[0];
  ASSERT_FALSE(track->blockReferenceId().isNull());
  OdDbBlockReferencePtr made = track->blockReferenceId().safeOpenObject();
  EXPECT_TRUE(made->isKindOf(kvnDbTempBlockReference::desc()));
  EXPECT_EQ(made->blockTableRecord(), boxBlock);
  EXPECT_EQ(made->visibility(), OdDb::kInvisible);
  EXPECT_TRUE(pointsNear(made->position(), OdGePoint3d(1, 2, 3)));
  EXPECT_EQ(countInModelSpace(kvnDbTempBlockReference::desc()), before + 2);

  // Cuts of a track position out of range go to the first track; without tracks they go.
  for (int position : {-1, 5})
  {
    // The record has one track, so 0 is the only valid position; -1 and 5 miss it on either side,
    // and both lead to track 0.
    kvnDbAnimationPtr a = kvnDbAnimation::createObject();
    ASSERT_EQ(readInto(a, oldRecord(113, 113, line, OdDbObjectId(), position)), eOk);
    ASSERT_EQ(a->sceneCuts().size(), 1) << position;
    EXPECT_EQ(a->sceneCuts()[0].cameraTrack.get(), a->constTracks()[0].get());
  }
}

TEST_F(AnimationFilingTest, ReadingOpensNoBoundObject)
{
  // A spline item of a track whose handle names no entity (a layer): the
  // reader takes the filed type as it is and asks nothing of the bound object.
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  OldWriter writer{out.get()};
  writer.itemType = kvnAnimationItem::LocationBySpline;
  kvnDbAnimationPtr base = kvnDbAnimation::createObject();
  writer.animation(base, 113, 113, m_pDb->getLayerZeroId(), OdDbObjectId());
  const std::vector<OdUInt8> record = out->takeData();
  kvnDbAnimationPtr back = kvnDbAnimation::createObject();
  ASSERT_EQ(readInto(back, record), eOk) << m_lastError;
  const kvnAnimationItem& item = back->constTracks()[0]->elementAt(0);
  EXPECT_EQ(item.animationType(), kvnAnimationItem::LocationBySpline);
  // Exactly the two filed keys: the reader adds none of its own for a spline.
  EXPECT_EQ(item.values().keys(), (QList<int>{0, 1000}));
}

TEST_F(AnimationFilingTest, ACutWithoutTracksIsDropped)
{
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  kvnDbAnimationPtr base = kvnDbAnimation::createObject();
  // Written by hand, as OldWriter always writes a track. The fields follow the order of its
  // version 113 layout.
  base->OdDbEntity::dwgOutFields(out);
  out->wrInt32(113);
  out->wrString(OD_T("Empty"));
  out->wrString(OdString());
  // Selected track, selected item and position, all -1, then no tracks, one cut, and track
  // position 0 for that cut, which names nothing in an empty list.
  for (OdInt32 v : {-1, -1, -1, 0, 1, 0})
    out->wrInt32(v);
  out->wrString(OD_T("Clip"));
  for (OdInt32 v : {0, 1, 2, 3, 24, 1, 4, 1})
    out->wrInt32(v);
  out->wrBool(false);
  out->wrBool(false);
  out->wrDbHandle(OdDbHandle());
  out->wrInt32(50);
  out->wrBool(false);
  const std::vector<OdUInt8> record = out->takeData();
  kvnDbAnimationPtr a = kvnDbAnimation::createObject();
  // The read succeeds: a cut that has lost its track is no reason to refuse the drawing's record.
  ASSERT_EQ(readInto(a, record), eOk) << m_lastError;
  EXPECT_TRUE(a->constTracks().empty());
  EXPECT_TRUE(a->sceneCuts().isEmpty());
}

TEST_F(AnimationFilingTest, DamagedRecordsAreRefusedAndChangeNothing)
{
  const OdDbObjectId id = richAnimation();
  const std::vector<OdUInt8> good = recordOf(kvnDbAnimationPtr(id.safeOpenObject()));
  // Field positions, by walking the record as the reader does.
  OdSmartPtr<OdDbTaggedFiler> probe = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // Reading just the base class fields leaves the filer at the animation's version word, wherever
  // the entity fields happen to end.
  probe->openForRead(good.data(), good.size());
  kvnDbAnimationPtr(kvnDbAnimation::createObject())->OdDbEntity::dwgInFields(probe);
  const OdUInt64 versionAt = probe->tell();

  // Replaces the Int32 at the offset (its tag is one byte).
  auto withInt = [&good](OdUInt64 at, OdInt32 value) {
    // Works on a copy, so each case differs from the good record in one field. The value is
    // written in the machine's byte order, the same way findInt compares it.
    std::vector<OdUInt8> bad = good;
    std::memcpy(bad.data() + at + 1, &value, sizeof(value));
    return bad;
  };
  // The offset of the first Int32 field after `from` that holds value.
  auto findInt = [&good](OdUInt64 from, OdInt32 value) {
    // A field takes five bytes, the tag and the value. The search moves byte by byte and not field
    // by field, so start it close to the field wanted and look for a value that does not occur in
    // between. Zero means not found.
    for (OdUInt64 at = from; at + 5 <= good.size(); ++at)
      if (good[at] == OdDbTaggedFiler::kInt32 && std::memcmp(good.data() + at + 1, &value, 4) == 0)
        return at;
    return OdUInt64(0);
  };
  // The search starts behind the version field. The integers before the count are 1, 1 and 1234,
  // so the first 3 is the number of tracks.
  const OdUInt64 trackCountAt = findInt(versionAt + 5, 3);
  ASSERT_NE(trackCountAt, 0u);
  struct Case
  {
    const char* name;
    std::vector<OdUInt8> record;
  };
  std::vector<Case> cases = {
    {"newer version", withInt(versionAt, 115)},
    {"negative track count", withInt(trackCountAt, -1)},
    {"too many tracks", withInt(trackCountAt, 1000000)},
    {"truncated", std::vector<OdUInt8>(good.begin(), good.begin() + long(good.size() / 2))},
    {"truncated at the end", std::vector<OdUInt8>(good.begin(), good.end() - 1)},
  };
  // Later counts: the first track's version word, its item count and key counts.
  const OdUInt64 trackVersionAt = findInt(trackCountAt + 5, 114);
  cases.push_back({"newer track", withInt(trackVersionAt, 200)});
  // A byte count lies directly before its bytes, so the tag five bytes further on identifies it
  // without walking through the items.
  const OdUInt64 bytesCountAt = [&]() {
    // The first value byte count: the Int32 just before a Bytes field.
    for (OdUInt64 at = trackVersionAt; at + 6 <= good.size(); ++at)
      if (good[at] == OdDbTaggedFiler::kInt32 && good[at + 5] == OdDbTaggedFiler::kBytes)
        return at;
    return OdUInt64(0);
  }();
  ASSERT_NE(bytesCountAt, 0u);
  cases.push_back({"negative byte count", withInt(bytesCountAt, -3)});
  cases.push_back({"byte count past the end", withInt(bytesCountAt, 0x7fffffff)});

  // The target has a name and a track of its own, because an empty animation could not show that a
  // failed read changed something. It is used for all the cases, so damage done by one of them
  // would be seen in the later ones too.
  kvnDbAnimationPtr target = kvnDbAnimation::createObject();
  target->setName(QStringLiteral("Kept"));
  kvnAnimationTrackPtr kept(new kvnAnimationTrack());
  kept->setName(QStringLiteral("kept track"));
  target->editTracks().push_back(kept);
  const std::string before = describe(target);
  for (const Case& c : cases)
  {
    m_lastError.clear();
    // Any error will do here; the damage may be noticed at different fields, so the code is not
    // fixed.
    EXPECT_NE(readInto(target, c.record), eOk) << c.name;
    EXPECT_EQ(describe(target), before) << c.name;
  }

  // Template entities of an unknown class, or of one that is no template, name the class.
  for (const char* className : {"kvnNoSuchClass", "OdDbLayerTableRecord", "kvnDbAnimation"})
  {
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    kvnDbAnimationPtr base = kvnDbAnimation::createObject();
    // A 113 record with one unbound track without items, followed by the name and the class name
    // of one template entity.
    base->OdDbEntity::dwgOutFields(out);
    out->wrInt32(113);
    out->wrString(OD_T("T"));
    out->wrString(OdString());
    for (OdInt32 v : {-1, -1, -1, 1})
      out->wrInt32(v);
    out->wrInt32(113);
    out->wrString(OD_T("t"));
    out->wrString(OdString());
    out->wrDbHandle(OdDbHandle());
    out->wrString(OD_T("Tree"));
    out->wrInt32(0);
    out->wrInt32(0);
    out->wrString(OD_T("Tree"));
    out->wrString(OdString(className));
    // A complete animation record stands as the template's data. For kvnDbAnimation the data thus
    // fits the class, and the refusal has to come from the check of the class itself.
    base->dwgOutFields(out);
    const std::vector<OdUInt8> record = out->takeData();
    m_lastError.clear();
    EXPECT_EQ(readInto(target, record), eNotThatKindOfClass) << className;
    // The text is filled only by a thrown error, so this also requires the reader to throw and not
    // just to return the code.
    EXPECT_TRUE(m_lastError.contains(QString::fromLatin1(className))) << m_lastError.toStdString();
    EXPECT_EQ(describe(target), before) << className;
  }
}

TEST_F(AnimationFilingTest, TheTemporaryReferenceIsAlwaysInvisibleOnceRead)
{
  kvnDbTempBlockReferencePtr reference = kvnDbTempBlockReference::createObject();
  reference->setDatabaseDefaults(m_pDb);
  reference->setPosition(OdGePoint3d(4, 5, 6));
  // Visible when written, so the invisible state found below must come from reading.
  reference->setVisibility(OdDb::kVisible);
  const std::vector<OdUInt8> record = recordOf(reference);
  kvnDbTempBlockReferencePtr back = kvnDbTempBlockReference::createObject();
  ASSERT_EQ(readInto(back, record), eOk);
  EXPECT_EQ(back->visibility(), OdDb::kInvisible);
  EXPECT_TRUE(pointsNear(back->position(), OdGePoint3d(4, 5, 6)));

  // The record starts with its base's fields, as a program without the
  // animator reads it (as a proxy of the entity); version 1, the version
  // ahead of them, reads as it did.
  {
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    in->openForRead(record.data(), record.size());
    // A current record does not begin with a version word. Records that do, such as the one built
    // next, must still be read.
    EXPECT_NE(in->nextKind(), int(OdDbTaggedFiler::kInt32));
    OdSmartPtr<OdDbTaggedFiler> first = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    first->wrInt32(1);
    reference->OdDbBlockReference::dwgOutFields(first);
    kvnDbTempBlockReferencePtr old = kvnDbTempBlockReference::createObject();
    ASSERT_EQ(readInto(old, first->takeData()), eOk);
    EXPECT_EQ(old->visibility(), OdDb::kInvisible);
    EXPECT_TRUE(pointsNear(old->position(), OdGePoint3d(4, 5, 6)));
  }

  // Version 0 carries no reference fields.
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // Nothing but the version word: the reader must stop there and not look for the fields of a
  // block reference.
  out->wrInt32(0);
  const std::vector<OdUInt8> bare = out->takeData();
  kvnDbTempBlockReferencePtr empty = kvnDbTempBlockReference::createObject();
  ASSERT_EQ(readInto(empty, bare), eOk);
  EXPECT_EQ(empty->visibility(), OdDb::kInvisible);

  // A newer version is refused, whole as its record is, and the reference stays where it was.
  OdSmartPtr<OdDbTaggedFiler> newer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  newer->wrInt32(kvnDbTempBlockReference::kFormatVersion + 1);
  reference->OdDbBlockReference::dwgOutFields(newer);
  // Moved away from the (4, 5, 6) held in the record, so a read that took over the position before
  // refusing the version would be noticed.
  back->setPosition(OdGePoint3d(1, 2, 3));
  EXPECT_EQ(readInto(back, newer->takeData()), eInvalidFileVersion);
  EXPECT_TRUE(pointsNear(back->position(), OdGePoint3d(1, 2, 3)));
}

TEST(AnimationKeyValue, ValueFormsRoundTripAndOthersReadInvalid)
{
  const QVariant forms[] = {QVariant(2.5),
                            QVariant(true),
                            QVariant(QStringLiteral("Cirrus")),
                            QVariant(QString()),
                            QVariant(QVariantList{1.0, 2, QStringLiteral("ref"), QVariantList{true}}),
                            QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
                            QVariant(qlonglong(-7)),
                            QVariant()};
  for (const QVariant& value : forms)
  {
    const QByteArray bytes = kvnKeyframeValueBytes(value);
    const QVariant back = kvnKeyframeValueFromBytes(bytes);
    EXPECT_EQ(back, value) << bytes.toHex().constData();
    // Stricter than comparing the variants, since QVariant can call values of different types
    // equal after converting them.
    EXPECT_EQ(kvnKeyframeValueBytes(back), bytes);
  }
  // The bytes of a double as the stream version 19 writes it: type 6, not null, big-endian.
  EXPECT_EQ(kvnKeyframeValueBytes(QVariant(1.0)).toHex(), QByteArray("00000006003ff0000000000000"));

  // Holds a QSize, a type that is not among the forms above. The stream itself is well formed, so
  // it is the type that makes it invalid.
  QByteArray colour;
  {
    QDataStream stream(&colour, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << QVariant(QSize(3, 4));
  }
  const QByteArray broken[] = {
    colour,
    QByteArray::fromHex("0000000a00ffffff00"),                 // a string longer than the bytes
    QByteArray::fromHex("0000000a0000000003"),                 // an odd string length
    QByteArray::fromHex("0000000900ffffffff"),                 // a list of 4 billion elements
    QByteArray::fromHex("00000006003ff0"),                     // a double cut short
    QByteArray(),
  };
  for (const QByteArray& bytes : broken)
    EXPECT_FALSE(kvnKeyframeValueFromBytes(bytes).isValid()) << bytes.toHex().constData();

  // Lists nested past the depth limit read as invalid.
  QVariant nested = 1.0;
  // Runs from 0 to the limit plus 1 inclusive, which wraps the number in two more lists than the
  // limit.
  for (int i = 0; i <= kvnKeyValueDepthLimit + 1; ++i)
    nested = QVariantList{nested};
  EXPECT_FALSE(kvnKeyframeValueFromBytes(kvnKeyframeValueBytes(nested)).isValid());
}
