// Writes the seed corpus of every fuzz target from ordinary inputs:
//   kvnFuzzCorpus <corpus folder> <source folder>
// Regression inputs ("regress-*") found later are kept beside the seeds and
// are not touched here. The protected drawing goes to the inputs that only
// the ordinary tests run (fuzz/tests/inputs): its key derivation is slow on
// purpose and would take most of a fuzz run.
#include "kvnFuzzBodies.h"
#include "kvnExifHeader.h"
#include "kvnFuzzSupport.h"
#include "kvnImageChecks.h"
#include "kvnModelPackageWriter.h"

#include "kvnDbCameraViewPlaceholder.h"
#include "OdRxClass.h"

#include "BVInterProcessMessagesManager.h"
#include "BVRemoteMatMessages.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbLine.h"
#include "OdDbTaggedFiler.h"
#include "OdDbDictionary.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"
#include "kvnBlankManager.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbTable.h"
#include "kvnOCTools.h"
#include "OdGeCircArc3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeOffsetCurve3d.h"
#include "OdGeRay3d.h"
#include "TMeshBuilder.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdio>
#include <cstring>

namespace
{
// Root folder that put() writes under. main sets it from its first argument before the first seed
// is made; a put() before that would build its path from an unset root. Seeds meant for another
// place go through putIn() with a root of their own.
QString g_root;

// Writes one input as root/target/name. A file of that name is truncated and replaced, so a second
// run refreshes the seeds and leaves the other files of the folder alone. It also means that two
// seeds of one target need different names: the later one would replace the earlier.
void putIn(const QString& root, const char* target, const QString& name, const QByteArray& bytes)
{
  // mkpath succeeds for a folder that exists already, so it can run again for every seed. A folder
  // that could not be made shows up as a failed open below.
  QDir().mkpath(root + QLatin1Char('/') + QLatin1String(target));
  QFile file(root + QLatin1Char('/') + QLatin1String(target) + QLatin1Char('/') + name);
  // Comparing the written count with the size makes a short write a failure too, not just a file
  // that does not open. An empty seed passes: write returns 0, which is its size.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    kvnFuzzFail("cannot write the corpus");
}

void put(const char* target, const QString& name, const QByteArray& bytes) { putIn(g_root, target, name, bytes); }

// A zip archive of the members (name, bytes).
QByteArray zipped(const std::vector<std::pair<QString, QByteArray>>& members)
{
  QBuffer buffer;
  // The archive is built in memory, so it needs no scratch file. The buffer is opened here and
  // outlives the QuaZip object that writes into it, since it is declared first.
  buffer.open(QIODevice::ReadWrite);
  QuaZip zip(&buffer);
  if (!zip.open(QuaZip::mdCreate))
    kvnFuzzFail("cannot make an archive");
  for (const auto& member : members)
  {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(member.first)) || file.write(member.second) != member.second.size())
      kvnFuzzFail("cannot make an archive");
    // A zip archive takes one open member at a time, so this one is finished before the loop opens
    // the next.
    file.close();
  }
  // Closing writes the archive's central directory, the list of members a reader starts from.
  // Taking the buffer's bytes before this would give an archive that does not open.
  zip.close();
  return buffer.data();
}

// Files the drawing as a DWG and returns the file's bytes. Every call goes through the same
// scratch file, so the bytes are read back at once, before another call overwrites it. The
// password is set on the database itself and stays there after the call, which matters when the
// same drawing is saved more than once.
QByteArray saved(OdDbDatabase* pDb, const OdString& password = OdString())
{
  pDb->setPassword(password);
  const QString path = kvnFuzzPath(QStringLiteral("seed.dwg"));
  pDb->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT, false);
  return kvnFuzzReadFile(path);
}
} // namespace

// The camera view placeholder as its first record layout filed it (no
// entity fields), under the class's own names: for that layout's seed.
class FirstLayoutPlaceholder : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(FirstLayoutPlaceholder);
  void dwgOutFields(OdDbDwgFiler* filer) const override
  {
    // Calls the OdDbObject version and passes over OdDbEntity's, although the class derives from
    // OdDbEntity. The entity version would file layer, colour and the like ahead of the stamp, and
    // the record would no longer have the first layout.
    OdDbObject::dwgOutFields(filer);
    filer->wrInt64(kvnDbCameraViewPlaceholder::kVersionStamp);
    // The two points are opposite corners of the rectangle whose four corners are filed at the end
    // of the record, so a change to one set needs the same change in the other.
    filer->wrPoint2d(OdGePoint2d(20, 30));
    filer->wrPoint2d(OdGePoint2d(120, 80));
    filer->wrString(OD_T("Walls only"));
    filer->wrString(OD_T("Garden"));
    // Number of points that follow, and it has to agree with the list below. The list goes round
    // the rectangle from (20, 30) to (120, 30), (120, 80) and (20, 80), all at z 0.
    filer->wrInt32(4);
    for (const OdGePoint3d& p : {OdGePoint3d(20, 30, 0), OdGePoint3d(120, 30, 0), OdGePoint3d(120, 80, 0),
                                 OdGePoint3d(20, 80, 0)})
      filer->wrPoint3d(p);
  }
};
// The class is registered under the names of the real placeholder, so a drawing that holds one
// names kvnDbCameraViewPlaceholder as its class and is read back by that class. Since both use one
// name, they take turns in the registry; putDrawingSeeds unregisters one before it registers the
// other.
ODRX_DEFINE_RTTI_MEMBERS(FirstLayoutPlaceholder, OdDbEntity)
ODRX_DEFINE_INIT_MEMBERS(FirstLayoutPlaceholder, OdDbEntity, OD_T("kvnDbCameraViewPlaceholder"),
                         &FirstLayoutPlaceholder::pseudoConstructor, 23, 0, 3069, OD_T("KVNDBCAMERAVIEWPLACEHOLDER"),
                         OD_T("kvnDbCameraViewPlaceholder | Description : KVN Custom Entity"), nullptr, 0)
ODRX_DEFINE_PSEUDOCONSTRUCTOR(FirstLayoutPlaceholder, DBOBJECT_CONSTR)

namespace
{
// Drawings: a new one, the sample, the sample behind a password, and kinds of
// content each reader of a drawing meets.
void putDrawingSeeds(const QString& source)
{
  // Drawings: a new one, the sample, the sample behind a password.
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
    put("drawing", QStringLiteral("new.dwg"), saved(pDb));
    // The same database goes on from the empty drawing to the sample, so new.dwg has to be saved
    // before this line. It is kept with the sample in it until the end of the function, where the
    // protected copy is made from it.
    kvnFuzzFillSampleDrawing(pDb);
    put("drawing", QStringLiteral("sample.dwg"), saved(pDb));
    // A drawing with terrain lines and the walls they carry.
    OdDbDatabasePtr pLines = kvnFuzzNewDrawingStamped(true);
    kvnFuzzAddTerrainLines(pLines);
    put("drawing", QStringLiteral("terrainlines.dwg"), saved(pLines));
    // A drawing with an entities reactor in a line's extension dictionary.
    OdDbDatabasePtr pReactor = kvnFuzzNewDrawingStamped(true);
    kvnFuzzAddEntitiesReactor(pReactor);
    put("drawing", QStringLiteral("entitiesreactor.dwg"), saved(pReactor));
    // A drawing whose layer filter tree holds a property and a group filter.
    OdDbDatabasePtr pFilters = kvnFuzzNewDrawing();
    kvnFuzzAddLayerFilters(pFilters);
    put("drawing", QStringLiteral("layerfilters.dwg"), saved(pFilters));
    // A garden wall whose property-set switches its extension dictionary files.
    OdDbDatabasePtr pWall = kvnFuzzNewDrawingStamped(true);
    // Receives the id of the record with the switches, so that the record can be edited in place
    // after the first save.
    OdDbObjectId switches;
    kvnFuzzAddWallWithSwitches(pWall, &switches);
    put("drawing", QStringLiteral("wallswitches.dwg"), saved(pWall));
    // The same with a switch of a set the wall does not have.
    {
      // Opened for write inside its own block: leaving the block closes the record, so the edit is
      // complete when the drawing is saved again below.
      OdDbXrecordPtr record = switches.safeOpenObject(OdDb::kForWrite);
      // The code relies on the chain's order: the second item is the count and the third the first
      // switched-off set. insert() links the new item behind the third, so the unknown set becomes
      // the second in the list. The chain needs at least three items for this.
      OdResBufPtr chain = record->rbChain();
      // After the body's first switched-off set, counted.
      chain->nextPtr()->nextPtr()->insert(OdResBuf::newRb(1, OD_T("Pset_NoSuchSet")));
      // The count has to grow with the list, so that the seed differs by an unknown name and not
      // by a wrong count. A count of 2 becomes 3.
      chain->nextPtr()->setInt32(chain->nextPtr()->getInt32() + 1);
      record->setFromRbChain(chain.get());
    }
    put("drawing", QStringLiteral("wallswitches-unknown-set.dwg"), saved(pWall));
    // A drawing with one help entity of each class in model space.
    kvnFuzzRegisterHelpEntities();
    OdDbDatabasePtr pHelp = kvnFuzzNewDrawing();
    {
      // Model space stays open for write to the end of this inner block. Leaving the block closes
      // it and the entities appended to it before the drawing is saved.
      OdDbBlockTableRecordPtr pSpace = pHelp->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (const OdDbEntityPtr& entity : kvnFuzzHelpEntitySamples())
        pSpace->appendOdDbEntity(entity);
      // A divider linked to a line, with its marks.
      OdDbLinePtr pLine = OdDbLine::createObject();
      // The start point is left at its default, the origin, so the line runs 10 units along X.
      pLine->setEndPoint(OdGePoint3d(10, 0, 0));
      pSpace->appendOdDbEntity(pLine);
      kvnDbHelpEntityDeviderPtr pDevider = kvnDbHelpEntityDevider::createObject();
      pDevider->set(5, 1.0, true);
      pSpace->appendOdDbEntity(pDevider);
      // Both the line and the divider are in model space by now and so have object ids. The marks
      // are rebuilt last, after the divider has its settings and its line.
      pDevider->attach(OdDbEntityPtr(pLine));
      pDevider->rebuild();
    }
    put("drawing", QStringLiteral("helpentities.dwg"), saved(pHelp));
    // A camera view placeholder on the paper layout, filed in its current
    // record layout and in its first one.
    {
      // Remembers whether the class was registered on entry, because the steps below take it out
      // of the registry. At the end it is registered again just in that case, so the rest of the
      // run finds the registry as it was.
      const bool registered = kvnDbCameraViewPlaceholder::desc() != nullptr;
      if (!registered)
        kvnDbCameraViewPlaceholder::rxInit();
      OdDbDatabasePtr pViews = kvnFuzzNewDrawingStamped(true);
      {
        kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::createObject();
        p->setDatabaseDefaults(pViews);
        p->set(OdGePoint2d(10, 10), OdGePoint2d(110, 60));
        p->setNamedView(OD_T("Garden"));
        p->setIfcVisibilityConf(OD_T("Walls only"));
        // Set after setDatabaseDefaults, which gives the entity the drawing's current colour and
        // would overwrite an earlier choice.
        p->setColorIndex(3);
        OdDbBlockTableRecordPtr(pViews->getPaperSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(p);
      }
      put("drawing", QStringLiteral("placeholder.dwg"), saved(pViews));
      kvnDbCameraViewPlaceholder::rxUninit();
      FirstLayoutPlaceholder::rxInit();
      OdDbDatabasePtr pOld = kvnFuzzNewDrawingStamped(true);
      {
        OdSmartPtr<FirstLayoutPlaceholder> p = FirstLayoutPlaceholder::createObject();
        p->setDatabaseDefaults(pOld);
        // The record pointer is a temporary, so model and paper space handling needs no block
        // here: paper space is closed again at the end of this statement, before the save.
        OdDbBlockTableRecordPtr(pOld->getPaperSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(p);
      }
      put("drawing", QStringLiteral("placeholder-first-record.dwg"), saved(pOld));
      // Lets go of the drawing while the class of its entity is still registered. The other way
      // round, the entity would be destroyed after its class description had gone.
      pOld.release();
      FirstLayoutPlaceholder::rxUninit();
      if (registered)
        kvnDbCameraViewPlaceholder::rxInit();
    }
    // Wipeouts with a closed and an open boundary and one without a platform wipeout.
    OdDbDatabasePtr pWipeouts = kvnFuzzNewDrawingStamped(true);
    kvnFuzzAddWipeouts(pWipeouts);
    put("drawing", QStringLiteral("wipeouts.dwg"), saved(pWipeouts));
    // A dimension style template as the style manager previews: dimensions of
    // three kinds in feet; and the same file cut short.
    OdDbDatabasePtr pDims = kvnFuzzNewDrawing();
    // Set before the dimensions are made, so the drawing's insertion units are feet in both the
    // whole file and the cut one.
    pDims->setINSUNITS(OdDb::kUnitsFeet);
    {
      OdDbBlockTableRecordPtr pSpace = pDims->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OdDbRotatedDimensionPtr rotated = OdDbRotatedDimension::createObject();
      rotated->setDatabaseDefaults(pDims);
      rotated->setXLine2Point(OdGePoint3d(60, 0, 0));
      rotated->setDimLinePoint(OdGePoint3d(30, -6, 0));
      pSpace->appendOdDbEntity(rotated);
      // Measures along the slanted line between its two points: 21 across and 12 up, which gives
      // about 24.19. A value that is not whole sits beside the round ones of the other two
      // dimensions.
      OdDbAlignedDimensionPtr aligned = OdDbAlignedDimension::createObject();
      aligned->setDatabaseDefaults(pDims);
      aligned->setXLine1Point(OdGePoint3d(6, 6, 0));
      aligned->setXLine2Point(OdGePoint3d(27, 18, 0));
      aligned->setDimLinePoint(OdGePoint3d(14, 15, 0));
      pSpace->appendOdDbEntity(aligned);
      // The chord point lies 6 units to the right of the centre, so the radius shown is 6.
      OdDbRadialDimensionPtr radial = OdDbRadialDimension::createObject();
      radial->setDatabaseDefaults(pDims);
      radial->setCenter(OdGePoint3d(42, 30, 0));
      radial->setChordPoint(OdGePoint3d(48, 30, 0));
      pSpace->appendOdDbEntity(radial);
    }
    const QByteArray dims = saved(pDims);
    put("drawing", QStringLiteral("dimstyletemplate.dwt"), dims);
    // Keeps the first two thirds of the very bytes saved above: of 30000 bytes, 20000 stay. The
    // start of the file is intact and whatever lies in the last third is gone.
    put("drawing", QStringLiteral("dimstyletemplate-truncated.dwt"), dims.left(dims.size() * 2 / 3));
    // Goes through putIn() to the source folder, not the corpus. pDb still holds the sample, so
    // this is sample.dwg with a password. saved() leaves the password on the database, so a later
    // plain copy from pDb would have to set it anew; here this is the last save from it.
    putIn(source + QStringLiteral("/fuzz/tests/inputs"), "drawing", QStringLiteral("protected.dwg"),
          saved(pDb, kvnFuzzPassword()));
  }
}

// Drawings with hidden levels, and DXF edits of the sample.
void putLevelAndDxfSeeds()
{
  // Drawings with hidden levels: kept whole, and with a group count larger
  // than the record holds.
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
    kvnFuzzFillSampleDrawing(pDb);
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIdArray ids;
    // Takes the ids of the first four entities, or fewer if model space holds fewer. The
    // removeLast() below needs at least one, so the sample drawing must not be empty.
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done() && ids.size() < 4; it->step())
      ids.append(it->objectId());
    // Model space was opened for reading just to collect the ids. It is closed here so that it is
    // not still open while the manager changes the drawing.
    pSpace.release();
    kvnBlankManager blanks;
    blanks.blank(pDb, ids);
    // The second call gets the same ids without the last one. With four collected, the levels are
    // asked for with four and then three entities, so the two differ in size.
    ids.removeLast();
    blanks.blank(pDb, ids);
    put("drawing", QStringLiteral("blankedlevels.dwg"), saved(pDb));
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    OdDbXrecordPtr pRecord = pNod->getAt(OdString(kvnBlankManager::kRecordName), OdDb::kForWrite);
    OdResBufPtr pChain = pRecord->rbChain();
    // Changes the third item of the record to 40, far more than the two levels stored above. The
    // rest of the chain stays as it was filed, so the count is the one thing wrong in this copy.
    pChain->nextPtr()->nextPtr()->setInt32(40);
    pRecord->setFromRbChain(pChain);
    // Closes the record so that the change is in the database before the save. The whole copy was
    // written earlier from the same drawing, so the order of the two saves matters.
    pRecord.release();
    put("drawing", QStringLiteral("blankedlevels-count-too-large.dwg"), saved(pDb));
  }

  // DXF edits: every entity of the sample untouched, and a few edits.
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
    kvnFuzzFillSampleDrawing(pDb);
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    // The drawing serves to count the sample's entities; none of it goes into the seeds. If the
    // sample gains an entity, the loop below gives it its two seeds without further change.
    int n = 0;
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ++n;
    for (int i = 0; i < n; ++i)
    {
      // The first byte is the entity's index in model space, so an input can address as many
      // entities as one byte can tell apart. Alone, it names an entity and carries no edit.
      QByteArray edit(1, char(i));
      put("entmod", QStringLiteral("entity-%1").arg(i, 2, 10, QLatin1Char('0')), edit);
      // Replace item 6 and drop item 9.
      edit.append(char(0)).append(char(6)).append(QByteArray(24, char(0x40)));
      edit.append(char(2)).append(char(9));
      put("entmod", QStringLiteral("entity-%1-edited").arg(i, 2, 10, QLatin1Char('0')), edit);
    }
  }
}

// Properties, command lines, table records, plot dialog calls and materials.
void putSettingsSeeds(const QString& source)
{
  // Properties: the shipped default and a small one with a reference.
  put("appprops", QStringLiteral("default.xml"),
      kvnFuzzReadFile(source + QStringLiteral("/app/props/oda_qt_props.xml")));
  // The value of "grid" is the path and name of the property above it joined by a slash. Renaming
  // or moving "snap" without changing that value would turn the reference into one with no target.
  put("appprops", QStringLiteral("small.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Properties>\n"
      "  <Property Path=\"Vars\" Name=\"snap\" Type=\"bool\" Value=\"true\"/>\n"
      "  <Property Path=\"Vars\" Name=\"grid\" Type=\"ref\" Value=\"Vars/snap\"/>\n"
      "  <Property Path=\"Colors\" Name=\"back\" Type=\"color\" Value=\"0xffffff\" Hidden=\"true\"/>\n"
      "</Properties>\n");

  // Command lines and a script.
  put("commandtext", QStringLiteral("script.scr"),
      "line 0,0 10,10 ;\n^C^Copen \"My \"\"plan\"\".dwg\"\n_.zoom e\n\n# note\ninsert tree 1,1  1 1 0\n");
  // The form used in menus and buttons: one line without a line end, where ^C cancels and a
  // semicolon takes the place of Enter. The script above uses real line ends and spaces for the
  // same purpose.
  put("commandtext", QStringLiteral("macro"), "^C^C_circle;5,5;2;;");

  // Table records: an empty table and a filled one.
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
    // Files a table into a filer in memory and returns the bytes. QByteArray copies them, which is
    // needed because the filer, and the data it points to, are gone when the lambda returns.
    auto record = [&](kvnDbTable* pTable) {
      OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      pTable->dwgOutFields(pOut);
      return QByteArray(reinterpret_cast<const char*>(pOut->data()), int(pOut->length()));
    };
    kvnDbTablePtr pEmpty = kvnDbTable::createObject();
    put("table", QStringLiteral("empty"), record(pEmpty));
    kvnDbTablePtr pTable = kvnDbTable::createObject();
    pTable->setRowHeight(0.4);
    pTable->setRowHeight(0, 0.5);
    // Three rows of two cells. Two cells at opposite corners get text, and the other four are
    // filed as default cells, so both kinds are in the record.
    kvnDbTable::Grid grid(3, kvnDbTable::Row(2));
    grid[0][0] = kvnDbTable::Cell(OD_T("Plant"), kvnDbTable::Cell::kMiddleLeft);
    grid[2][1] = kvnDbTable::Cell(OD_T("14"));
    // The grid is moved into the table and must not be used after this call.
    pTable->set(std::move(grid), kvnDbTable::MergeList{{0, 0, 1, 2}});
    put("table", QStringLiteral("filled"), record(pTable));
  }

  // Plot dialog calls: device, media, origin, units, window, scale, style.
  put("plotsettings", QStringLiteral("calls"),
      QByteArray::fromHex("00000000" "0103" "02000000000000f03f0000000000000040" "0301" "0402" "0600"
                          "07000000000000000000000000000000000000000000002440000000000000244009" "0100"
                          "0a000000000000f03f0000000000005940" "0b10" "0d00" "0e10" "0f"));

  // Materials.
  put("material", QStringLiteral("oak.xml"),
      "<Material name=\"Oak\" description=\"Floor boards\">\n"
      "  <Diffuse color=\"#a07040\" map=\"oak.jpg\"/>\n  <Specular color=\"#ffffff\" gloss=\"0.4\"/>\n"
      "  <Opacity value=\"1.0\"/><Reflectivity value=\"0.1\"/>\n  <Bump map=\"oak_bump.png\"/>"
      "<Refraction index=\"1.0\"/>\n  <SelfIllumination value=\"0\"/><TwoSided value=\"true\"/>\n"
      "</Material>\n");
  // The name is a child element here and an attribute in the file above, and most of the other
  // elements are left out, so the two seeds cover both spellings and the missing parts.
  put("material", QStringLiteral("named.xml"), "<Material><Name>Glass</Name><Opacity value=\"0.2\"/></Material>");
}

// Terrain exchange files, mesh and curve records.
void putGeometrySeeds()
{
  // Terrain exchange files: a small terrain with a polyline and a boundary, and an empty one.
  {
    // A grid of 4 by 4 vertices, made from one index: i % 4 is the column and i / 4, a whole
    // number, the row. Vertex 6 is in column 2 of row 1 and lands at (120.3, 210, 5). The 0.3
    // shifts each row a little, so the cells are slanted and not exact rectangles. Triangulation
    // comes after all vertices are added.
    TMeshBuilder mesh;
    for (int i = 0; i < 16; ++i)
      mesh.addVertex(100 + (i % 4) * 10 + (i / 4) * 0.3, 200 + (i / 4) * 10, 5 + i % 3);
    mesh.triangulate(true, false);
    TPolylineManager lines;
    // The line belongs to the manager that made it and is not deleted here. The boundary below is
    // a plain local that is passed by address, so both have to live until writeSurroundFile
    // returns.
    TPolyline* line = lines.addNew();
    line->appendPoint(OdGePoint3d(101, 201, 6));
    line->appendPoint(OdGePoint3d(120, 215, 7));
    line->setClosed(true);
    TPolyline boundary;
    boundary.appendPoint(OdGePoint3d(100, 200, 0));
    boundary.appendPoint(OdGePoint3d(130, 230, 0));
    const QString path = kvnFuzzPath(QStringLiteral("seed.sff"));
    if (!mesh.writeSurroundFile(path.toStdWString(), "Grass", &lines, &boundary))
      kvnFuzzFail("cannot write the surround seed");
    // The file is read before the next write, because the empty terrain goes to the same scratch
    // path.
    put("surround", QStringLiteral("terrain.sff"), kvnFuzzReadFile(path));
    TMeshBuilder empty;
    // The other end of the range: no vertices, no material name, and null in place of the lines
    // and the boundary.
    empty.writeSurroundFile(path.toStdWString(), "", nullptr, nullptr);
    put("surround", QStringLiteral("empty.sff"), kvnFuzzReadFile(path));
  }
  // Mesh records: a closed cube with double faces and a face with a hole.
  {
    // Registered just when it is not yet, since another part of the run may have done it. The
    // class then stays registered for the seeds made later.
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
    // Builds a mesh, sets how it is shown and files its record in memory. A seed is written just
    // when the points and faces make a valid mesh, so an error in the lists below stops here and
    // does not end up as a bad seed.
    auto record = [&](const char* name, const OdGePoint3dArray& points, const OdArray<OdInt32>& faces, bool doubled) {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      if (!mesh->buildV3(points, faces, 45.0))
        kvnFuzzFail("cannot build the mesh seed");
      mesh->setupVisualization(1, doubled, true, true);
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      mesh->dwgOutFields(filer);
      put("polymesh", QString::fromLatin1(name),
          QByteArray(reinterpret_cast<const char*>(filer->data()), int(filer->length())));
    };
    OdGePoint3dArray cube;
    // The three low bits of the index are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z.
    // Corner 5, binary 101, is (1, 0, 1). The face list below depends on this numbering.
    for (int i = 0; i < 8; ++i)
      cube.append(OdGePoint3d(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    // Each face is a count followed by that many corner indices, so six faces of four corners take
    // 30 numbers. The corners run so that every face looks outward: 0, 2, 3, 1 is the bottom,
    // which turns clockwise seen from above and so faces down.
    record("cube.bin", cube,
           OdArray<OdInt32>{4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5},
           true);
    OdGePoint3dArray holed{OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                           OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(2, 1, 0)};
    // A negative count marks a loop that is a hole in the face before it. The outer square uses
    // points 0 to 3, and -4 introduces the inner one with points 4 to 7, which turns the opposite
    // way.
    record("hole.bin", holed, OdArray<OdInt32>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7}, false);
  }
  // Curve records: one of each kind, a trimmed spline inside a composite.
  {
    OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
    // Files one curve through the same function for each kind. The curve is passed by reference to
    // its base class, so temporaries can be given straight to the call.
    auto record = [&](const char* name, const OdGeCurve3d& curve) {
      OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
      kvnOCTools::serializeGeCurve(&curve, filer);
      put("gecurve", QString::fromLatin1(name),
          QByteArray(reinterpret_cast<const char*>(filer->data()), int(filer->length())));
    };
    OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(2, 3, 0), OdGePoint3d(5, 4, 1), OdGePoint3d(8, 1, 1),
                            OdGePoint3d(10, 0, 0)};
    // A spline of degree 3 with 5 control points needs 5 + 3 + 1 = 9 knots. The four equal knots
    // at each end make it start and end on its outer control points before it is trimmed, and the
    // one at 0.5 splits it into two spans.
    OdGeDoubleArray knots{0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0};
    OdGeNurbCurve3d nurb(3, OdGeKnotVector(knots), points);
    // Trims the spline to the middle part of its range, so its start is no longer the first
    // control point. This has to come before the pieces are made: the line below ends at
    // startPoint(), and an untrimmed value would leave a gap in the composite.
    nurb.setInterval(OdGeInterval(0.1, 0.9));
    const OdGeCircArc3d arc(OdGePoint3d(1, 2, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, 0.5, 2.5);
    OdGeCurve3dPtrArray pieces;
    pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(-3, 0, 0), nurb.startPoint())));
    // The shared pointers delete what they hold, so the composite gets a copy on the heap. The
    // local spline stays usable for its own record below.
    pieces.push_back(OdSharedPtr<OdGeCurve3d>(new OdGeNurbCurve3d(nurb)));
    record("nurbs.bin", nurb);
    record("arc.bin", arc);
    record("ray.bin", OdGeRay3d(OdGePoint3d(1, 1, 1), OdGeVector3d::kYAxis));
    record("composite.bin", OdGeCompositeCurve3d(pieces));
    record("offset.bin", OdGeOffsetCurve3d(arc, OdGeVector3d::kZAxis, 0.5));
  }
}

// Material and library files, galleries and asset pack catalogues.
void putMaterialFileSeeds()
{
  // Material files: a colour preset with two layers, a texture layer, a broken text.
  put("materialrecord", QStringLiteral("layers.jsinfo"),
      R"({"DisplayName": "Slate", "DisplayName_de_DE": "Schiefer", "PreviewGeometry": "sphere",
  "occlusion": {"valueType": 0}, "isLayersOnly": false, "AnimationType": 1,
  "surface": [{"shaderType": 0, "shaderTags": "[ConfigurableMaterialMatte]",
               "diffuseColor": {"valueType": 1, "scalarValue": [0.2, 0.3, 0.4, 1], "mapScale": [1, 1], "mapOffset": [0, 0]}},
              {"shaderType": 3, "normal": {"valueType": 2, "stringValue": "Textures/slate_n.png", "scalarValue": [1, 1, 1],
               "mapScale": [2, 2], "mapOffset": [0.5, 0]}}]})");
  // Valid JSON with the wrong kinds of value: an object where the file above has a list of layers,
  // and a number, a text and a number again where other types belong. It gets past the parser,
  // which the broken text below does not.
  put("materialrecord", QStringLiteral("wrong-types.jsinfo"),
      R"({"surface": {"a": 1}, "occlusion": 3, "PreviewQualitySeconds": "9", "DisplayName": 4})");
  put("materialrecord", QStringLiteral("broken.jsinfo"), "{\"surface\": [");
  // Information keys: two languages and the fallback, a list, a broken text.
  put("materialinfo", QStringLiteral("languages.jsinfo"),
      R"({"DisplayName": "Oak", "DisplayName_de_DE": "Eiche", "DisplayName_en_GB": "Oak tree", "Description": 3})");
  // Valid JSON whose top is a list, so there is no object to look the keys up in.
  put("materialinfo", QStringLiteral("list.jsinfo"), "[1, 2]");
  put("materialinfo", QStringLiteral("broken.jsinfo"), "{\"DisplayName\": ");
  // The gallery file: relative and absolute paths, wrong types, a duplicate; a broken text.
  put("galleryinfo", QStringLiteral("galleryInfo.json"),
      R"([{"path": "Metals", "displayName": "Metal", "description": "Shiny", "image": "metal.png", "canRename": true,
  "canRemove": false, "canAddRemoveSubCategories": true, "canAddRemoveMaterials": true},
 {"path": "/library/Materials/Wood", "displayName": 7, "canRemove": "yes"}, {"path": ""}, 12,
 {"path": "Metals/../Metals", "displayName": "Again"}])");
  put("galleryinfo", QStringLiteral("broken.json"), "[{\"path\": ");
  // An engine asset pack's catalogue: each asset type, wrong types, names that
  // leave the pack folder; a broken text and an object at the top.
  put("packcatalogue", QStringLiteral("PakInfo.json"),
      R"([{"pakFile": "Trees.pak", "thumbnailName": "oak.png", "assetName": "Oak", "assetType": "StaticMesh",
  "displayName": "Oak", "pakUrl": "x"}, {"pakFile": "Trees.pak", "assetName": "Bark", "assetType": "Material"},
 {"pakFile": "Deer.pak", "assetName": "Deer", "assetType": "SkeletalMesh", "thumbnailName": "../deer.png"},
 {"pakFile": "../Up.pak", "assetType": "Material"}, {"assetType": "material"}, {"assetName": 7}, 12, []])");
  put("packcatalogue", QStringLiteral("broken.json"), "[{\"pakFile\": ");
  // A single asset that would be fine inside a list. Here it stands at the top by itself, where
  // the catalogue above has the list.
  put("packcatalogue", QStringLiteral("object.json"), R"({"assetType": "Material", "assetName": "M"})");
  {
    // Three texts one after another in QDataStream's form, each with its length in front. They
    // differ in their endings: one ".jsinfo", one with that ending doubled, and a picture with
    // none.
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << QStringLiteral("/library/Materials/Stones/Brick.jsinfo")
           << QStringLiteral("/library/Materials/Stones/Brick.jsinfo.jsinfo")
           << QStringLiteral("/library/Materials/Stones/Brick.jpg");
    put("gallerypayload", QStringLiteral("three"), payload);
  }
  // Older library materials: water with nested shaders, a textured paint, a broken file.
  put("legacymaterial", QStringLiteral("water.xml"),
      "<?xml version=\"1.0\"?><boost_serialization><material><textureSpace/><geometry><MaterialLayer>"
      "<definitionName><string>BaseGeometry</string></definitionName><Interface><paramCount>2</paramCount>"
      "<paramName><string>Opacity</string></paramName><paramType>1</paramType><value><FloatShader><Interface>"
      "<paramCount>1</paramCount><paramName><string>Value</string></paramName><paramType>0</paramType>"
      "<value>1</value></Interface></FloatShader></value><paramName><string>Normal</string></paramName>"
      "<paramType>1</paramType><value><BumpMap><Interface><paramCount>0</paramCount></Interface></BumpMap></value>"
      "</Interface></MaterialLayer><emissionLayer><definitionName><string>Emission</string></definitionName>"
      "<Interface><paramCount>0</paramCount></Interface></emissionLayer></geometry><base><definitionName>"
      "<string>Water</string></definitionName><Interface><paramCount>1</paramCount><paramName><string>Tint"
      "</string></paramName><paramType>2</paramType><value><ColourShader><Interface><paramCount>1</paramCount>"
      "<paramName><string>Colour</string></paramName><paramType>3</paramType><value><R>1</R><G>1</G><B>1</B>"
      "</value></Interface></ColourShader></value></Interface></base></material></boost_serialization>");
  // Each paramCount has to match the groups of name, type and value that follow it: four in the
  // base, three in its ImageShader and two in the Space nested in that. Roughness is written as
  // 1.5E+00, so a number with an exponent is among the values.
  put("legacymaterial", QStringLiteral("paint.xml"),
      "<material><geometry><MaterialLayer><Interface><paramCount>0</paramCount></Interface></MaterialLayer>"
      "</geometry><base><definitionName><string>Car Paint</string></definitionName><Interface>"
      "<paramCount>4</paramCount><paramName><string>Colour</string></paramName><paramType>0</paramType><value>"
      "<ImageShader><Interface><paramCount>3</paramCount><paramName><string>Image</string></paramName>"
      "<paramType>0</paramType><value>maps/paint.jpg</value><paramName><string>TextureSpace</string>"
      "</paramName><paramType>0</paramType><value><Space><Interface><paramCount>2</paramCount><paramName>"
      "<string>Scale</string></paramName><paramType>0</paramType><value><u>2</u><v>3</v></value><paramName>"
      "<string>Offset</string></paramName><paramType>0</paramType><value><u>0.25</u><v>0.5</v></value>"
      "</Interface></Space></value><paramName><string>ColourScale</string></paramName><paramType>0</paramType>"
      "<value><R>0.5</R><G>0.5</G><B>0.5</B></value></Interface></ImageShader></value><paramName><string>"
      "ClearCoat</string></paramName><paramType>0</paramType><value>0.7</value><paramName><string>"
      "GrazingReflectivity</string></paramName><paramType>0</paramType><value><R>1</R><G>1</G><B>0.5</B>"
      "</value><paramName><string>Roughness</string></paramName><paramType>0</paramType><value>1.5E+00</value>"
      "</Interface></base></material>");
  // Ends in the middle of a text with four elements still open, so the reader meets a familiar
  // start and then no more input.
  put("legacymaterial", QStringLiteral("broken.xml"), "<material><base><definitionName><string>Gold");
}

// TGA textures and EXIF headers.
void putImageSeeds()
{
  // TGA textures: 16-bit plain and run-length (packets across rows), 24-bit, a colour-mapped one.
  {
    // Builds a TGA file from an 18-byte header, the colour map and the pixels. Numbers of two
    // bytes are stored low byte first: a width of 3 becomes 3, 0. Fields not set stay zero, among
    // them the length of the optional id text, so the map or the pixels follow the header
    // directly. The caller has to pass as many pixel bytes as the size and depth ask for.
    const auto tga = [](quint8 type, quint16 width, quint16 height, quint8 depth, quint8 descriptor,
                        const QByteArray& map, quint16 mapLength, quint8 mapSize, const QByteArray& pixels) {
      QByteArray b(18, '\0');
      b[1] = char(map.isEmpty() ? 0 : 1);
      b[2] = char(type);
      b[5] = char(mapLength & 0xff);
      b[6] = char(mapLength >> 8);
      b[7] = char(mapSize);
      b[12] = char(width & 0xff);
      b[13] = char(width >> 8);
      b[14] = char(height & 0xff);
      b[15] = char(height >> 8);
      b[16] = char(depth);
      b[17] = char(descriptor);
      return b + map + pixels;
    };
    // 3 by 2 pixels of two bytes each make the 12 bytes passed here.
    put("tgaimage", QStringLiteral("plain16.tga"), tga(2, 3, 2, 16, 0, QByteArray(), 0, 0, QByteArray(12, '\x21')));
    put("tgaimage", QStringLiteral("rle16.tga"),
        tga(10, 3, 2, 16, 0x20, QByteArray(), 0, 0, QByteArray::fromHex("83007c01e0031f00")));
    // 2 by 2 pixels of three bytes each also come to 12 bytes.
    put("tgaimage", QStringLiteral("plain24.tga"), tga(2, 2, 2, 24, 0, QByteArray(), 0, 0, QByteArray(12, '\x40')));
    put("tgaimage", QStringLiteral("mapped.tga"),
        tga(1, 2, 1, 8, 0, QByteArray::fromHex("0000ff00ff00"), 2, 24, QByteArray::fromHex("0001")));
  }
  // EXIF headers: a small JPEG with one in both byte orders (dates, GPS, a
  // thumbnail), and the bare TIFF block.
  {
    // The picture gives the size of the JPEG and, scaled down, the thumbnail; the JPEG itself
    // comes from the test helper.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QByteArray jpeg = kvn::testing::encodedPicture(Qt::darkGreen, picture.size(), "JPG");
    QExifHeader header;
    header.setImageValue(QExifHeader::Orientation, QExifTagValue(quint16(6)));
    header.setImageValue(QExifHeader::DateTime, QExifTagValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));
    header.setExifValue(QExifHeader::ExifVersion, QExifTagValue(QByteArray("0230")));
    header.setExifValue(QExifHeader::UserComment, QExifTagValue(QStringLiteral("Oak"), QExifTagValue::AsciiCharset));
    // Three fractions for degrees, minutes and seconds: 51, 30 and 1234 / 100, which is 12.34. The
    // last one has a denominator other than 1, so a reader that drops it gets a different place.
    header.setGpsValue(2, QExifTagValue(QVector<QExifURational>{{51, 1}, {30, 1}, {1234, 100}}));
    header.setThumbnailImage(picture.scaled(8, 4));
    QByteArray block;
    {
      // The buffer writes into block and is destroyed at the end of this scope, so the bytes are
      // complete when they are put in the corpus.
      QBuffer buffer(&block);
      buffer.open(QIODevice::WriteOnly);
      header.writeTiffBlock(&buffer);
    }
    put("exifheader", QStringLiteral("block-little.tif"), block);
    // Works on a copy, since storeInJpeg changes the file in its buffer. The plain JPEG is needed
    // again, without a header, for the big-endian seed. The buffer is open for both reading and
    // writing because the existing picture is read and then written back.
    QByteArray stored = jpeg;
    {
      QBuffer buffer(&stored);
      buffer.open(QIODevice::ReadWrite);
      header.storeInJpeg(&buffer);
    }
    put("exifheader", QStringLiteral("little.jpg"), stored);
    // Big-endian: a header that read an "MM" block writes in that order.
    QExifHeader big;
    // The block is read before any value is set: the header takes its byte order from what it
    // reads, and the values set afterwards are then written in that order.
    QByteArray mm = QByteArray::fromHex("4d4d002a00000008000000000000");
    {
      QBuffer buffer(&mm);
      buffer.open(QIODevice::ReadOnly);
      big.readTiffBlock(&buffer);
    }
    big.setExifValue(QExifHeader::DateTimeOriginal, QExifTagValue(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9))));
    big.setImageValue(0x10F, QExifTagValue(QStringLiteral("Site camera")));
    QByteArray bigJpeg = jpeg;
    {
      QBuffer buffer(&bigJpeg);
      buffer.open(QIODevice::ReadWrite);
      big.storeInJpeg(&buffer);
    }
    put("exifheader", QStringLiteral("big.jpg"), bigJpeg);
  }
}

// PRC files of another program, render-link segments, IFC files, drag payloads.
void putFileAndMessageSeeds(const QString& source)
{
  // Pictures of the 3D PDF's textures: a PNG and JPEGs of Qt, baseline and
  // progressive, and a JPEG cut in its frame header.
  {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 60));
    // Encodes the one image in the format asked for. The progressive flag has to be set before
    // write(), and is of use for the JPEG alone; the PNG passes false.
    const auto encoded = [&image](const char* format, bool progressive) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, format);
      writer.setProgressiveScanWrite(progressive);
      if (!writer.write(image))
        kvnFuzzFail("cannot make a picture");
      return bytes;
    };
    put("picturesize", QStringLiteral("little.png"), encoded("png", false));
    const QByteArray jpeg = encoded("jpg", false);
    put("picturesize", QStringLiteral("little.jpg"), jpeg);
    put("picturesize", QStringLiteral("progressive.jpg"), encoded("jpg", true));
    // Searches for the marker of a baseline frame header and keeps six bytes from there: the
    // marker, the two-byte length, the precision and the first half of the height. The picture's
    // size is therefore announced but not complete. This works on the baseline JPEG, as a
    // progressive one uses another marker.
    put("picturesize", QStringLiteral("torn.jpg"), jpeg.left(jpeg.indexOf("\xff\xc0") + 6));
  }
  for (const char* name : {"cube", "surface", "groups"})
    put("prcfile", QStringLiteral("asy-%1.prc").arg(QLatin1String(name)),
        QByteArray(1, '\0') +
          kvnFuzzReadFile(source + QStringLiteral("/platform/prc/tests/fixtures/%1.prc").arg(QLatin1String(name))));
  // Render-link segments: two records ("INIT" and a thumbnail request), the
  // start of a split message, a following piece, and a map reply alone.
  {
    // Appends one record: its size in eight bytes, its name in twelve, then the payload. The size
    // counts the 20 header bytes too, so INIT with no payload is 20. The announced length is a
    // parameter of its own, so a record can promise more than it carries.
    auto record = [](QByteArray& image, const char* name, const std::vector<char>& payload, int64_t announced) {
      const int64_t size = announced + 20;
      image.append(reinterpret_cast<const char*>(&size), 8);
      // The array starts out as zeros, so a short name is padded to twelve bytes. A name of
      // exactly twelve would fill the field with no zero behind it.
      char bytes[12] = {};
      std::memcpy(bytes, name, strnlen(name, 12));
      image.append(bytes, 12);
      image.append(payload.data(), int(payload.size()));
    };
    BVThumbnailRequest request;
    request.width = 64;
    request.height = 64;
    request.lightIntensity = 1.f;
    request.materialName = "Brick";
    request.materialFile = "brick.mat";
    request.previewGeometry = "sphere";
    request.outputImagePath = "brick.png";
    const std::vector<char> requestBytes = BVRemoteMatMessages::write(request);
    // The segment starts with eight bytes whose first holds the number of records appended after
    // it, so this value has to change along with the record() calls.
    QByteArray two(8, 0);
    two[0] = 2;
    record(two, "INIT", {}, 0);
    record(two, "THUMBGEN", requestBytes, int64_t(requestBytes.size()));
    put("renderlinksegment", QStringLiteral("two-records"), two);
    QByteArray split(8, 0);
    split[0] = 1;
    // Announces 1000 bytes more than it holds. With a payload of 60 bytes the size field says 1080
    // while the record takes up 80, which is how a message looks when the rest is to follow in
    // later segments.
    record(split, "THUMBGEN", requestBytes, int64_t(requestBytes.size()) + 1000);
    put("renderlinksegment", QStringLiteral("split-start"), split);
    QByteArray piece(8, 0);
    piece[0] = 1;
    // The bytes follow the eight-byte head directly, with no size and no name, unlike the segments
    // made by record().
    piece.append(requestBytes.data(), int(requestBytes.size()));
    put("renderlinksegment", QStringLiteral("piece"), piece);
    BVMapsReply maps;
    maps.materialName = "Brick";
    maps.success = true;
    maps.paths = {u"d.png", u"a.png", u"e.png", u"n.png", u"s.png", u"g.png", u"o.png"};
    const std::vector<char> mapsBytes = BVRemoteMatMessages::write(maps);
    // The reply's bytes stand alone, with neither the segment's head nor a record header in front.
    put("renderlinksegment", QStringLiteral("maps-reply"), QByteArray(mapsBytes.data(), int(mapsBytes.size())));
  }
  // IFC files written through the data model and damaged copies; headers, strings, values;
  // buildings for the geometry.
  for (const char* target : {"ifcstep", "ifcheader", "ifcstring", "ifcvalues", "ifcgeometry", "ifcspatial", "ifccombine",
                             "ifcreaders", "ifctypedvalue"})
    for (const auto& seed : kvnFuzzIfcSeeds(target))
      put(target, seed.first, seed.second);
  // Drag payloads: a few texts, an empty and a null one among them.
  {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // QDataStream keeps the empty text and the null one apart: the first is stored with length 0,
    // the second with a special length of all one bits. A reader has to handle both without taking
    // the marker for a real length.
    stream << QStringLiteral("insert tree") << QString(QLatin1String("")) << QString()
           << QStringLiteral("Layer/0");
    put("dragpayload", QStringLiteral("texts"), bytes);
  }
}

// Project archives and content catalogues.
void putArchiveSeeds()
{
  // Project archives: information and a preview, information only.
  {
    const QByteArray info = "{\"Name\": \"Garden\", \"Description\": \"Front yard\"}";
    // Used for the project's preview here and again as the thumbnail of the block package below.
    const QByteArray jpeg = kvn::testing::encodedPicture(Qt::darkGreen, QSize(8, 6), "JPG");
    put("projectarchiveinfo", QStringLiteral("project.zip"),
        zipped({{QStringLiteral("ProjectInfo.json"), info}, {QStringLiteral("preview.jpg"), jpeg}}));
    put("projectarchiveinfo", QStringLiteral("info-only.zip"), zipped({{QStringLiteral("ProjectInfo.json"), info}}));

    // Block packages: a version 1.5 descriptor with a thumbnail, a version 1.1 one alone.
    const auto descriptor = [](bool v15) {
      QByteArray bytes;
      QDataStream stream(&bytes, QIODevice::WriteOnly);
      // Pins the stream's format, so the same bytes come out whichever Qt version builds the
      // corpus.
      stream.setVersion(QDataStream::Qt_5_12);
      stream << QString::fromLatin1(v15 ? "kvnObjV1.5" : "kvnObjV1.1");
      // Five entries of a file name and a number. The newer layout adds a text and a whole number
      // to each, so it has 20 values here where the older has 10. The version text at the start is
      // what tells the two apart, and the order must not change, as the stream holds no field
      // names.
      for (int i = 0; i < 5; ++i)
      {
        stream << QStringLiteral("Oak.dwg") << 1.0;
        if (v15)
          stream << QString() << qint32(6);
      }
      // The closing part is again longer in the newer layout, by two identifiers and a null text.
      // Writing those for version 1.1 would leave bytes that its layout does not have.
      stream << QStringLiteral("Oak") << 1.0 << 2.0 << 0.0;
      if (v15)
        stream << QStringLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DA}")
               << QStringLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DB}") << QString();
      return bytes;
    };
    put("blockpackageinfo", QStringLiteral("v15.kvnObj"),
        zipped({{QStringLiteral("xBlockInfo.dat"), descriptor(true)}, {QStringLiteral("thumbnail.jpg"), jpeg}}));
    put("blockpackageinfo", QStringLiteral("v11.kvnObj"), zipped({{QStringLiteral("xBlockInfo.dat"), descriptor(false)}}));
    // Exchange packages whose geometry reads: a triangle placed once, with a
    // material mapped to its key and a light of each kind; records of older
    // versions with a face of two loops and two placements.
    {
      // Puts the three parts under fixed member names into one archive, with a zero byte in front
      // of it. That byte is part of the input, so the seed is not an archive that a zip tool opens
      // as it stands.
      const auto package = [](const QByteArray& geometry, const QByteArray& materials, const QByteArray& lights) {
        return QByteArray(1, '\0') + zipped({{QStringLiteral("model.bin"), geometry},
                                              {QStringLiteral("model.materials"), materials},
                                              {QStringLiteral("model.lights"), lights}});
      };
      const QByteArray oak =
        "<Materials><MaterialExport><Name>Oak</Name><Color><Red>200</Red><Green>100</Green><Blue>50</Blue></Color>"
        "<Transparency>20</Transparency><MappedGeometries><Key>1</Key></MappedGeometries></MaterialExport></Materials>";
      // The three lights differ in what they leave out as well as in kind. The point light has a
      // colour and an intensity, the spot has a source and a target but neither of those, and the
      // area light has just its width and height.
      const QByteArray lights =
        "<Lights><LightExport><Name>P</Name><LightType>Point</LightType><Color>#ffffff</Color>"
        "<IntensityValue>2</IntensityValue><Source><X>1</X><Y>2</Y><Z>3</Z></Source></LightExport>"
        "<LightExport><Name>S</Name><LightType>Spot</LightType><Source><X>0</X><Y>0</Y><Z>5</Z></Source>"
        "<Target><X>0</X><Y>0</Y><Z>0</Z></Target></LightExport>"
        "<LightExport><Name>R</Name><LightType>AreaRectangle</LightType><Width>2</Width><Height>3</Height>"
        "</LightExport></Lights>";
      kvnPackageRecord triangle = kvnPackageTriangle();
      triangle.instances = {kvnPackageInstance()};
      put("revex", QStringLiteral("triangle.bin"), package(kvnPackageGeometry({triangle}), oak, lights));

      std::vector<kvnPackageRecord> records;
      for (quint32 version : {101u, 105u, 108u, 112u})
      {
        kvnPackageRecord r = kvnPackageTriangle(version);
        // The version number doubles as the key, so the four records in the one file have
        // different keys: 101, 105, 108 and 112.
        r.key1 = int(version);
        // The triangle's own corners are positions 0 to 2, so this point becomes position 3. The
        // second loop below refers to it by that number and has to be built to match.
        r.positions.push_back({{1, 1, 0}});
        kvnPackageLoop hole(3);
        hole[0].position = 1;
        hole[1].position = 3;
        hole[2].position = 2;
        // Added to the triangle's existing face, so the face has its outer loop first and this one
        // second.
        r.faces[0].push_back(hole);
        // Starts as a default placement and changes one matrix element and the scale, so the
        // record is placed once as it is and once moved and enlarged.
        kvnPackageInstance moved;
        moved.matrix[12] = 10;
        moved.scale = 2;
        r.instances = {kvnPackageInstance(), moved};
        records.push_back(r);
      }
      put("revex", QStringLiteral("records.bin"), package(kvnPackageGeometry(records), oak, "<Lights/>"));
    }
    // The target reads any input as each of its four kinds of file, so all four go to the one
    // folder. This one repeats the name "Trees" three times at one level, once with its type in
    // lower case, and mixes entries with and without ids and paths.
    put("contentcatalog", QStringLiteral("catalog.json"),
        R"({"displayName": "Root", "itemId": "Root", "itemType": "Category", "canRename": false,
  "Items": [{"itemType": "Category", "displayName": "Trees", "itemId": "Trees", "itemPath": "/tmp",
             "canAddRemoveItems": true, "Items": [{"itemType": "Dwg", "displayName": "Oak", "itemPath": "oak.dwg"}]},
            {"itemType": "category", "displayName": "Trees", "Items": []},
            {"itemType": "Asset", "displayName": "Bench", "itemUrl": "https://example.org/bench.pak:Bench"},
            {"itemType": "Category", "displayName": "Trees", "Items": [{"itemType": "Image", "itemId": "x_AcDbMaterial_1"}]}]})");
    // The plain display name is a number while the one for a language is a proper text, so a
    // reader that falls back from one to the other meets the wrong type.
    put("contentcatalog", QStringLiteral("brick.jsinfo"),
        R"({"DisplayName_en_GB": "Brick", "Description": "Red brick", "DisplayName": 3})");
    put("contentcatalog", QStringLiteral("galleryInfo.json"),
        R"([{"path": "C:/Lib/Materials/Wood", "description": "Woods", "image": "wood.png"}, {"path": ""}, 4])");
    // One object and one text. countObjects() in the target counts 1 here, and the listing has to
    // give one item for the object and none for the text.
    put("contentcatalog", QStringLiteral("PakInfo.json"),
        R"([{"pakFile": "park.pak", "pakUrl": "https://x/park.pak", "thumbnailName": "b.png",
  "assetName": "Bench", "displayName": "Bench"}, "text"])");
  }
}

// The targets whose seeds their own bodies make.
using SeedsOf = std::vector<std::pair<QString, QByteArray>> (*)();
// main calls each function in this order and writes what it returns into the folder of its target.
// A target may also get seeds from the functions above, as "prcfile" does, and then the names must
// differ, since a file of the same name is replaced. A new target of this kind needs a row here
// and nothing else in this program.
const struct
{
  // Folder name under the corpus root, which has to be the name the target's inputs are looked up
  // by.
  const char* target;
  SeedsOf seeds;
} kSeeded[] = {
  {"owncurves", &kvnFuzzOwnCurvesSeeds},
  {"helpentities", &kvnFuzzHelpEntitiesSeeds},
  {"meshcache", &kvnFuzzMeshCacheSeeds},
  {"cone", &kvnFuzzConeSeeds},
  {"primitivesolids", &kvnFuzzPrimitiveSolidsSeeds},
  {"profilesolids", &kvnFuzzProfileSolidsSeeds},
  {"materialslots", &kvnFuzzMaterialSlotsSeeds},
  {"materialxdata", &kvnFuzzMaterialXDataSeeds},
  {"dimoverridexdata", &kvnFuzzDimOverrideXDataSeeds},
  {"fence", &kvnFuzzFenceSeeds},
  {"starimage", &kvnFuzzStarImageSeeds},
  {"pointcloud", &kvnFuzzPointCloudSeeds},
  {"generationsettings", &kvnFuzzGenerationSettingsSeeds},
  {"editoptions", &kvnFuzzEditOptionsSeeds},
  {"dimensionlinear", &kvnFuzzDimensionLinearSeeds},
  {"dimensionprop", &kvnFuzzDimensionPropSeeds},
  {"polylinesettings", &kvnFuzzPolylineSettingsSeeds},
  {"smartselectsettings", &kvnFuzzSmartSelectSettingsSeeds},
  {"layerfilterexpression", &kvnFuzzLayerFilterExpressionSeeds},
  {"pdfsettings", &kvnFuzzPdfSettingsSeeds},
  {"csvpoints", &kvnFuzzCsvPointsSeeds},
  {"nodetranslations", &kvnFuzzNodeTranslationsSeeds},
  {"pdfimport", &kvnFuzzPdfImportSeeds},
  {"prcfile", &kvnFuzzPrcFileSeeds},
  {"datasmithmaterial", &kvnFuzzDatasmithMaterialSeeds},
  {"viewerprotocol", &kvnFuzzViewerProtocolSeeds},
  {"remotereceiver", &kvnFuzzRemoteReceiverSeeds},
  {"billboard", &kvnFuzzBillboardSeeds},
  {"assetsspawner", &kvnFuzzAssetsSpawnerSeeds},
  {"textrtf", &kvnFuzzTextRtfSeeds},
  {"border", &kvnFuzzBorderSeeds},
  {"road", &kvnFuzzRoadSeeds},
  {"roadjunction", &kvnFuzzRoadJunctionSeeds},
  {"placedobject", &kvnFuzzPlacedObjectSeeds},
  {"curb", &kvnFuzzCurbSeeds},
  {"hedge", &kvnFuzzHedgeSeeds},
  {"waterfall", &kvnFuzzWaterFallSeeds},
  {"waterfountain", &kvnFuzzWaterFountainSeeds},
  {"constraincurve", &kvnFuzzConstrainCurveSeeds},
  {"contourline", &kvnFuzzContourLineSeeds},
  {"objectslegend", &kvnFuzzObjectsLegendSeeds},
  {"keyvaluexdata", &kvnFuzzKeyValueXDataSeeds},
  {"entitiesreactor", &kvnFuzzEntitiesReactorSeeds},
  {"building", &kvnFuzzBuildingSeeds},
  {"wall", &kvnFuzzWallSeeds},
  {"fills", &kvnFuzzFillsSeeds},
  {"pool", &kvnFuzzPoolSeeds},
  {"patio", &kvnFuzzPatioSeeds},
  {"stair", &kvnFuzzStairSeeds},
  {"zone", &kvnFuzzZoneSeeds},
  {"pond", &kvnFuzzPondSeeds},
  {"lawn", &kvnFuzzLawnSeeds},
  {"meshreduce", &kvnFuzzMeshReduceSeeds},
  {"xblock", &kvnFuzzXBlockSeeds},
  {"xblockimport", &kvnFuzzXBlockImportSeeds},
  {"animation", &kvnFuzzAnimationSeeds},
  {"keyframevalue", &kvnFuzzKeyframeValueSeeds},
  {"blockanimations", &kvnFuzzBlockAnimationsSeeds},
  {"animationpage", &kvnFuzzAnimationPageSeeds},
  {"fbxwrapper", &kvnFuzzFbxWrapperSeeds},
  {"bim", &kvnFuzzBimSeeds},
  {"ifcreprinstance", &kvnFuzzIfcReprInstanceSeeds},
  {"ifcprojectinstance", &kvnFuzzIfcProjectInstanceSeeds},
  {"ifcreprproxy", &kvnFuzzIfcReprProxySeeds},
};
} // namespace

// Runs the groups one after another and returns 0 at the end, or 2 when the arguments are not two
// folders. The groups share the scratch files, so they run in sequence.
int main(int argc, char** argv)
{
  if (argc != 3)
  {
    fprintf(stderr, "usage: kvnFuzzCorpus <corpus folder> <source folder>\n");
    return 2;
  }
  // Comes before everything else because the seeds are made with the platform's own classes:
  // drawings, entities and filers need it to be started.
  kvnFuzzPlatform();
  // Has to be set before the first group, as put() reads it. Arguments arrive in the encoding of
  // the system, hence the conversion from local 8-bit text.
  g_root = QString::fromLocal8Bit(argv[1]);
  const QString source = QString::fromLocal8Bit(argv[2]);
  // The source folder is read for shipped files and fixtures, and this first group also writes the
  // protected drawing into it.
  putDrawingSeeds(source);
  putLevelAndDxfSeeds();
  putSettingsSeeds(source);
  putGeometrySeeds();
  putMaterialFileSeeds();
  putImageSeeds();
  putFileAndMessageSeeds(source);
  putArchiveSeeds();
  for (const auto& seeded : kSeeded)
    for (const auto& seed : seeded.seeds())
      put(seeded.target, seed.first, seed.second);
  return 0;
}
