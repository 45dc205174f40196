#ifndef KVN_OD_DB_XBLOCKS_MANAGER_H
#define KVN_OD_DB_XBLOCKS_MANAGER_H

// The operations around multi-representation blocks that are not one
// block's: the representation texts, the descriptor file ("xBlockInfo.dat",
// a QDataStream of version 18 tagged "kvnObjV1.5"), the representation a
// view shows, unit factors, the content folders and the log.
#include "kvnDbXBlock.h"

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdDb.h"
#include "OdGUID.h"
#include "OdGeVector3d.h"
#include "OdString.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

class OdDbDatabase;
class OdDbHostAppServices;
class QDataStream;

// The descriptor's values: one entry per representation in each list.
struct kvnXBlockInfo
{
  OdArray<OdString> subObjectPaths;
  OdArray<double> scales;
  OdArray<OdString> subObjectAnimations;
  OdArray<OdDb::UnitsValue> units;
  OdString name;
  OdGeVector3d footprint;
  OdGUID creatorID;
  OdGUID collectionID;
  OdString animationAssetsSelection;
};

class kvnOdDbXBlocksManager
{
public:
  typedef kvnDbXBlock::RepresentationType RepresentationType;

  // "CAD2D", "Artistic2D", "CAD3D", "Render3D", "Navigation3D"; any other value "CAD2D".
  static OdString rptToString(RepresentationType type);
  // The texts above and the spellings the commands accept; anything else CAD2D.
  static RepresentationType rptFromString(const OdString& text);

  // What a view shows of a drawing's blocks; CAD2D without a view system or a
  // view of the drawing. viewport: the low 32 bits of the viewport's handle, 0 for none.
  static RepresentationType currentRepresentationType(OdDbDatabase* pDb, long viewport);
  // pDb null: the console's current drawing. Nothing without a view of it.
  static void setCurrentRepresentationType(OdDbDatabase* pDb, RepresentationType type, long viewport);

  // While a drawing is drawn for an export, the representation it is drawn
  // in stands for what its view shows (currentRepresentationType answers it).
  // Scopes of one drawing nest; the innermost counts.
  class DrawnRepresentation
  {
  public:
    DrawnRepresentation(OdDbDatabase* pDb, RepresentationType type);
    ~DrawnRepresentation();
    DrawnRepresentation(const DrawnRepresentation&) = delete;
    DrawnRepresentation& operator=(const DrawnRepresentation&) = delete;

  private:
    OdDbDatabase* m_pDb;
  };
  // The representation a scope gives the drawing; false outside every scope.
  static bool drawnRepresentation(OdDbDatabase* pDb, RepresentationType& type);

  // Units of `to` per unit of `from`, over every drawing unit (0 counts as inches).
  static double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to);

  // The project's folder of block content folders ("<root>/Objects/xBlocks");
  // raises an error naming the cause without a project.
  static QString xBlocksFolder();

  // ---- Content folders
  // The block's content folder: the xBlocks folder and the file-name part of
  // the name, made when missing.
  static QString contentFolder(const OdString& blockName);
  // Brings one representation source into the block's content folder and
  // returns the path to store (relative to the folder, or "Pak:<pack>:<asset>"
  // for an engine asset); animations is rewritten from the drawing's animated
  // scenes. A drawing from elsewhere is imported as a copy with a new
  // identity, under a free name when its file name is another
  // representation's; the old copy is replaced only once the import
  // succeeded. A stored "Pak:" path comes back unchanged. Import failures
  // raise kvnExImportDwg with their message; copied is the imported drawing
  // when there is one.
  static OdString assurexBlockInCorrectFolder(const OdString& sourcePath, const OdString& blockName,
                                              OdString& animations, OdDbDatabase* hostDatabase,
                                              const OdArray<OdString>& otherPaths = OdArray<OdString>(),
                                              OdDbDatabasePtr* copied = nullptr);
  // Every representation of the block's descriptor brought into its folder,
  // then the descriptor written back; nothing without a descriptor.
  static void fixXBlockContentFolders(const OdString& blockName);
  // The animation text of a drawing's animated scenes ("file:a,b;" each).
  static OdString animationsOfDrawing(OdDbDatabase* pDb);

  // Whether two representation drawing paths name the same drawing: relative
  // paths resolved against the host drawing's folder, both cut to what
  // follows their first "xBlocks", compared with letter case; one may end
  // the other only at a "/".
  static bool isSameXBlockPath(const QString& a, const QString& b, const QString& hostFolder);

  // ---- Reload and purge after the descriptor changed
  // The descriptor read again into the block of that name in every open
  // drawing (with refreshLoadedXRefs its references reloaded too); the
  // number of blocks that took it.
  static int reloadxBlock(const OdString& name, bool refreshLoadedXRefs);
  // Deletes the drawings of the block's content folder that its descriptor
  // no longer names, and the resource folders of their identities that no
  // other drawing of the project owns. A drawing of the folder that cannot
  // be read raises its error before anything is deleted. The drawings
  // deleted.
  static QStringList purgeXBlock(const OdString& name);
  // The services drawings are read with outside any drawing: the
  // application's, else those of the console's current drawing; null when
  // there are none.
  static OdDbHostAppServices* readingServices();

  // ---- Blocks in drawings and projects
  // Makes a block of the drawing in a container definition of its own
  // (named "<identity>_kvnDbXBlock_<handle>"), names it (a free name in the
  // project when asked) and makes the drawing every representation.
  static kvnDbXBlockPtr createXBlock(OdDbDatabase* pDb, const OdString& path, const OdString& name, bool uniqueName,
                                     OdDbObjectId& blockId, OdDbObjectId& containerId);
  // A new block with the drawing's defaults, alone in a new container definition.
  static kvnDbXBlockPtr newBlockInContainer(OdDbDatabase* pDb, OdDbObjectId& blockId, OdDbObjectId& containerId);
  // The project's root folder; raises the same error as xBlocksFolder without a project.
  static QString projectRoot();
  // The container name of a block (the application's object reference).
  static QString containerName(const OdDbObjectId& blockId);
  // Block name (blanks replaced unless the replacement is a blank) to
  // container definition, for every container of the drawing; a later
  // container of the same name wins. Definitions whose name only looks like
  // a container's are skipped.
  static QMap<QString, OdDbObjectId> getXBlocksInDb(OdDbDatabase* pDb, char blankReplacement);
  // Counts changes of block names; a change invalidates the lookups.
  static quint64& nameGeneration();
  static void nameChanged() { ++nameGeneration(); }
  // Drops what the lookups keep of a drawing that goes away.
  static void forgetDatabase(OdDbDatabase* pDb);
  // The block folders of the project (blanks replaced likewise).
  static QStringList getXBlocksInProject(char blankReplacement);
  // The drawing's block of the name, open for read; null when none.
  static kvnDbXBlockPtr getXBlockByName(OdDbDatabase* pDb, const QString& name);
  // The same, bringing a block of the project into the drawing when it is
  // missing there; the reference the import placed is erased again.
  static kvnDbXBlockPtr getXBlockByName(OdDbDatabase* pDb, const QString& name, bool importIfMissing);
  // The block a reference shows, or null (also for a reference to an ordinary block).
  static kvnDbXBlockPtr getxBlockFromReference(const OdDbObjectId& referenceId);
  // The block a definition holds, or null.
  static kvnDbXBlockPtr getxBlockFromTableRecord(const OdDbObjectId& definitionId);
  // The import source the block records under the "KVN" application
  // ("SOB_PATH", path); true when the key is there. Reads only.
  static bool subObjectPathFromXData(const OdDbObjectId& objectId, QString& path);
  // Records the source once, in the "KVN" application's data only; true when written.
  static bool storeSourcePath(const OdDbObjectId& objectId, const QString& path);

  // ---- Animations
  // Scene name to animation name for one representation of a selection
  // ("<r>:<scene>:<animation>" entries joined by ";"); entries of other
  // representations and of another shape are left out, a later one wins.
  static QMap<QString, QString> animationSelectionFor(const QString& selection, int representation);
  // The five animation lists of the project's block of that name; empty when
  // it has no descriptor or the descriptor cannot be read.
  static QStringList getXBlockAnimations(const QString& blockName);

  // ---- The descriptor
  // Writes a version 1.5 descriptor; false when the file cannot be written
  // (an old file then stays as it was).
  static bool saveXBlockInfo(const OdString& path, const OdArray<OdString>& subObjectPaths,
                             const OdArray<double>& scales, const OdString& name,
                             const OdArray<OdString>& subObjectAnimations, const OdArray<OdDb::UnitsValue>& units,
                             const OdGeVector3d& footprint, const OdGUID& creatorID, const OdGUID& collectionID,
                             const OdString& animationAssetsSelection);
  static bool saveXBlockInfo(const OdString& path, const kvnXBlockInfo& info);
  // A descriptor's record with its per-representation arrays sized, as the
  // readers below expect them (scales 1, units undefined).
  static kvnXBlockInfo sizedXBlockInfo();
  // Reads one descriptor from the stream into info. A stream that ends or
  // fails inside the five representation records is refused (false, info
  // untouched); one that ends right after them keeps the name and reads a
  // zero footprint.
  static bool loadXBlockInfo(QDataStream& stream, kvnXBlockInfo& info);
  // The file form: a missing file changes nothing (false, no message); an
  // unreadable or damaged one prints its message on the console and changes
  // nothing. The folder holding the file names the block.
  static bool loadXBlockInfo(const OdString& path, kvnXBlockInfo& info, QString* error = nullptr);
  // The (major, minor) version a tag names; (0, 0) when it names none.
  static std::pair<int, int> descriptorVersion(const QString& tag);

  // Copies the entity's state onto the object of the same handle in the
  // drawing file and saves it (written to a temporary file that then replaces
  // the drawing). A drawing that cannot be read, no object of that handle or
  // a failed write raise an error, and the file stays as it was.
  static void updateEntityInFile(const OdString& path, OdDbEntity* entity);

  // ---- The block's property source under the class's application name
  static void registerPropertiesSourceProvider();
  static void unregisterPropertiesSourceProvider();

  // ---- Log
  // The stream every block operation logs to; null ends logging. Not owned.
  // The external-reference block of a drawing (found by path in the
  // top-level host drawing, else attached under a fresh name) or the
  // placeholder block of a "Pak:" asset; null when nothing was attached.
  static OdDbObjectId attachRepresentationXRef(OdDbDatabasePtr host, const OdString& path);
  // Asks for the block's instances to be made after the current
  // regeneration: one queued call serves every block asked for meanwhile.
  static void requestInstances(const kvnDbXBlock* block);
  // Makes the instances asked for (blocks whose drawing went are skipped)
  // and redraws the blocks that got one; the number of those blocks.
  static int makeRequestedInstances();
  // Image paths of an attached drawing and texture paths of the host's
  // materials, repaired into the project's folders; the count changed.
  static int resetRelativeImagesPaths(OdDbDatabasePtr source, OdDbDatabasePtr destination, OdDbDatabasePtr project);
  static int resetRelativeTexturePaths(OdDbDatabasePtr source, OdDbDatabasePtr destination, OdDbDatabasePtr project);

  // Every external reference of the drawing bound (plain, or insert), after
  // the identity was renewed when asked, the referenced drawings' resource
  // folders copied into the host's; true when renewed or a reference was met.
  static bool bindDbXRefs(OdDbDatabasePtr database, bool resetDbIdentity);
  static bool bindAndInsertDbXRefs(OdDbDatabasePtr database, bool resetDbIdentity);
  // Every reference of a drawing copy repaired, then bound; true when one was met.
  static bool bindImportedXRefs(OdDbDatabasePtr database);
  // Makes an unresolved reference load, looking for its file in the project.
  static bool repairXRefPath(OdSmartPtr<OdDbBlockTableRecord> record);
  // The five resource folders of one drawing identity copied into another's.
  static void copyIdentityFolders(const QString& fromIdentity, const QString& toIdentity);
  // A folder tree copied; files already at the destination are kept.
  static void copyFolderRecursively(const QString& source, const QString& destination);
  // The materials the destination lacks, with the material files of every
  // material; true when one was created.
  static bool copyDbMaterialsAndDependencies(OdDbDatabase* source, OdDbDatabase* destination);

  static void setLogStream(QDataStream* stream);
  static QDataStream* logStream();
  // The text as UTF-8 and a line break, when a stream is set.
  static void writeLogLine(const QString& text);

private:
  static void copyFolderRecursively(const QString& source, const QString& destination, int depth);
};

#endif
