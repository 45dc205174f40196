#ifndef KVN_DB_XBLOCK_H
#define KVN_DB_XBLOCK_H

// The multi-representation block: one placeable object (a tree, a bench)
// with up to five representations, each a drawing in the block's content
// folder of the project ("<xBlocks folder>/<name>") or an engine asset
// ("Pak:..."). The entity holds no geometry: per representation it keeps the
// drawing path, animation names, scale and unit, and the block's identity.
// The descriptor "xBlockInfo.dat" in the content folder mirrors the fields
// and is rewritten by every setter.
#include "OdArray.h"
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGUID.h"
#include "OdGeVector3d.h"
#include "OdString.h"

#include <QMap>
#include <QString>

#include <map>

class OdDbBlockReference;
class OdDbBlockTableRecord;
class OdDbFullSubentPath;
class OdDbDwgFiler;
class OdGeMatrix3d;
class OdGiViewportDraw;
class OdGiWorldDraw;
class QString;
struct kvnPictureRenames;

class kvnDbXBlock : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbXBlock);

  // The value is the index into every per-representation list.
  enum RepresentationType : OdInt32
  {
    kCAD2D = 0,
    kArtistic2D = 1,
    kCAD3D = 2,
    kRender3D = 3,
    kNavigation3D = 4
  };
  static const int kRepresentations = 5;
  // The record layout written; 101 added the name, 103 the animation
  // selection, 105 the units, 106 the last representation, 107 the
  // instance ids.
  static const OdInt32 kFormatVersion = 107;
  static const bool kDrawOnViewportDraw;
  static bool s_resyncFromDatFileOnReload;

  kvnDbXBlock();
  ~kvnDbXBlock() override;

  // ---- Identity
  OdString getName() const;
  // Renames the block and its content folder (the old folder's tree is
  // copied, the old folder stays). The name is made symbol-safe; a name that
  // reduces to "", "." or "..", or a folder that holds another block's
  // descriptor, is refused with an error and nothing changes.
  void setName(const OdString& name);
  OdGUID creatorID() const;
  void setCreatorID(const OdGUID& id);
  OdGUID collectionID() const;
  void setCollectionID(const OdGUID& id);
  const OdGeVector3d& footPrint() const;
  void setFootPrint(const OdGeVector3d& footprint);
  OdString getAnimationAssetsSelection() const;
  void setAnimationAssetsSelection(const OdString& selection);
  // Copies the image to "<content folder>/thumbnail.jpg"; a missing image does nothing.
  void setThumbnail(const OdString& imagePath) const;
  // The content folder; raises an error without a project.
  OdString localArchivePath() const;
  // localArchivePath() and "/xBlockInfo.dat".
  OdString infoFilePath() const;

  // ---- Per representation (an index outside 0..4 raises eInvalidIndex)
  OdString subObjectPath(RepresentationType r) const;
  OdString subObjectAnimations(RepresentationType r) const;
  void setSubObjectAnimations(RepresentationType r, const OdString& animations);
  // The stored scale (0 reads as 1), with units times the factor from the
  // representation's unit to the drawing's insertion units.
  double getScaleForRepr(RepresentationType r, bool withUnits) const;
  void setScaleForRepr(RepresentationType r, double scale);
  OdDb::UnitsValue getUnitForRepr(RepresentationType r) const;
  void setUnitForRepr(RepresentationType r, OdDb::UnitsValue units);
  // Brings the source (a drawing, an engine asset, any other file) into the
  // content folder and makes it the representation; the unit becomes the
  // drawing's. A failing import raises its error and the representation
  // keeps what it had.
  void setSubObjectPath(RepresentationType r, const OdString& path);
  // Stores a representation's drawing as given (a path in the content
  // folder or a "Pak:" asset); every empty representation takes it over.
  void setStoredSubObjectPath(RepresentationType r, const OdString& path, const OdString& animations);

  OdInt32 lastRepresentation() const;
  void setLastRepresentation(RepresentationType r);
  OdInt32 animationsTime() const;
  OdInt32 getAnimationsTime() const { return animationsTime(); }
  void setAnimationsTime(OdInt32 time);
  // Stores the selection ("<representation>:<scene>:<animation>;...") and the
  // time, makes each named scene of the representation drawings play its
  // animation at the time, and rewrites the descriptor. A wrapper is opened
  // for write only when its stack or time changes.
  void setAnimationsTime(const OdString& selection, OdInt32 time);

  // The speed hint of an animation among the scenes of the representation's
  // drawing (an empty name: the current animation's); 0 when none has it.
  double getAnimationSpeedHint(RepresentationType r, const QString& animation) const;
  // Stores a speed hint in every scene of the representation's drawing that
  // has the animation (an empty name: every animation of every scene). The
  // hints change in the drawing in memory.
  void setAnimationSpeedHint(RepresentationType r, double hint, const QString& animation);
  // Every hint of the representation's scenes: by wrapper, then by animation
  // name (a wrapper without animations has no entry).
  typedef std::map<OdDbObjectId, QMap<QString, double>> SpeedHintMap;
  SpeedHintMap getAnimationSpeedHints(RepresentationType r) const;
  // Stores the hints of the map into the wrappers it names, each entry into
  // the animation of that name (names a wrapper lacks are skipped); each
  // drawing that received a hint is saved to its own file.
  void setAnimationSpeedHints(RepresentationType r, const SpeedHintMap& hints);

  // ---- Instances: a reference owned by the block to the block of a
  // representation's drawing (attached on first request) or engine asset.
  // Representations with the same path share one. fallback: representation
  // 0's when r has none; syncVisibility: only min(r, 2)'s instance stays
  // visible and r becomes the last representation.
  OdSmartPtr<OdDbBlockReference> getInstanceForRepresentation(RepresentationType r, bool fallback,
                                                              bool syncVisibility) const;

  // The instance made for r already (or one of an equal path); null when
  // there is none. Reads only: nothing is attached or changed.
  OdSmartPtr<OdDbBlockReference> existingInstance(RepresentationType r) const;
  // Makes the instance of every representation that has a path (attaching
  // its drawing); true when one was made. Drawing asks for this, after the
  // regeneration, where an instance is missing.
  bool makeInstances() const;

  // Unloads and loads again the resolved external-reference block of one
  // representation, or of every distinct path for kAllRepresentations; one
  // "regenall" of the block's drawing when something was reloaded. The
  // number of references reloaded.
  static const int kAllRepresentations = 5;
  int reloadXRef(RepresentationType type) const;

  // Binds the external-reference block behind the representation (plain bind).
  void bindXRef(RepresentationType type) const;

  // ---- Representation drawings in memory (never filed)
  // The drawing a representation shows, as attached; read from the content
  // folder on first use when the host can read drawings, else null.
  OdDbDatabasePtr representationDatabase(RepresentationType r) const;
  void setRepresentationDatabase(RepresentationType r, OdDbDatabasePtr pDb);
  // The drawing that holds a representation's FBX scenes: the drawing
  // attached to its instance (loaded when unloaded), else, for a block in no
  // drawing, representationDatabase(r). Null for a path that is no drawing.
  OdDbDatabasePtr sceneDrawing(RepresentationType r) const;

  // ---- The descriptor
  // Writes the fields to the file; false when it cannot be written.
  bool exportInfoFile(const OdString& path) const;
  // Fills the fields from the file (a non-empty name then renames the block
  // in memory); false, fields unchanged, when it is missing or damaged. A
  // block in a drawing completes the units the file leaves undefined from
  // its representation drawings and writes the file back.
  bool loadInfoFile(const OdString& path, const OdString& name);

  // ---- Object packages (".kvnObj" zip archives)
  // Writes the package of this block: its content folder's files, a fresh
  // descriptor and the five resource folders. Raises an error when the
  // package cannot be written; no partial package stays at the path.
  void exportToFile(const OdString& path) const;
  // Makes sure the block that the package (or a content folder of the
  // project, by name) holds is in the drawing and places a reference to it;
  // the reference's id, or the null id with the reason in error when the
  // block cannot be set up. A package is unpacked through the safe extractor:
  // one refused or damaged entry refuses the whole package with nothing
  // written. A name the project holds for another block is imported under a
  // free name.
  static OdDbObjectId importFromFile(OdDbDatabase* pDb, const OdString& path, const OdGeMatrix3d& transform,
                                     OdSmartPtr<OdDbBlockReference> reference, bool reuse, QString* error = nullptr);
  static OdDbObjectId importFromProject(OdDbDatabase* pDb, const OdString& name, const OdGeMatrix3d& transform);
  // The content folders of the drawing's blocks whose representation drawings
  // the current project lacks, filled from where the program had them: the
  // folder of the same block in a project the drawing lies in (drawingFolder
  // or a folder above it), else the block's package in the first of the
  // libraries (their objects folders) that holds one: the package it was
  // placed from, or one of its name. The number of blocks filled.
  // A drawing written outside its project carries its blocks' content
  // (drawingFile given: "<file name>_Resources/xBlocks/<name>" beside it is
  // looked in first).
  static int restoreMissingContent(OdDbDatabase* pDb, const QString& drawingFolder, const QStringList& libraries,
                                   const QString& drawingFile = QString());
  // The content folders of the drawing's blocks carried beside a drawing
  // about to be written to target outside the working folder, as its
  // pictures are: each block's plain files copied into "<target file
  // name>_Resources/xBlocks/<name>" (a file already there of the same name
  // kept); the copies and folders made added to renames, to take back when
  // the write fails.
  static void carryContentForFile(OdDbDatabase* pDb, const QString& target, const QString& workingFolder,
                                  kvnPictureRenames& renames);
  // ---- Repair of content outside any drawing. path: a package (ending in
  // "kvnObj") or a descriptor file. Only the representations the map names
  // change; a key outside 0..4 raises eInvalidIndex before anything is
  // written. A package is rewritten only when its descriptor was fixed, and
  // replaced only by a new archive that reads back complete; a package that
  // cannot be unpacked or holds no descriptor raises an error naming it and
  // stays as it was.
  static void fixScalesOnFile(const OdString& path, const QMap<RepresentationType, double>& scales);
  static void fixUnitsOnFile(const OdString& path, const QMap<RepresentationType, OdDb::UnitsValue>& units);
  // Applies the maps (either may be null), gives every drawing of the
  // package a new identity (its references bound, its units metres), moves
  // the folders named by an old identity to the new one and writes the
  // marker "xBlockFix.info" ("1"). A package whose marker holds a number
  // above 0 is left alone (false); true when the package was repaired.
  static bool resetModelIdentities(const OdString& path, const QMap<RepresentationType, OdDb::UnitsValue>* units,
                                   const QMap<RepresentationType, double>* scales);
  // The source tree moved into the target: files already in the target are
  // kept, the source is removed afterwards. Depth bounded.
  static void moveFolderTree(const QString& source, const QString& target);

  // The project's resource folders (below its root) a package import fills.
  static QStringList resourceFolders();
  // The block name a path gives: the last component up to its last dot,
  // symbol-safe (for a package shortened once more at its last dot);
  // trailing dots and blanks go. Empty when nothing usable is left.
  static QString blockNameFromPath(const QString& path, bool package);

  // ---- Drawing, through the instances made already (nothing is attached
  // or changed while drawing; a missing instance is asked for and drawn
  // once it is there)
  // The representation a view shows: the physics renderer's for its views,
  // Navigation3D in engine views, Render3D in path-tracer views, else what
  // the view system keeps for the viewport.
  RepresentationType representationForView(const OdGiViewportDraw* pVd) const;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  // The drawing the instance shows, scaled; eNullExtents without one.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // A representation path (sub-entity type 5) has the markers 0 to 5; others none.
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  // Always eNotApplicable: blocks move through the references to their container.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // Path type 5, index i: a new reference (in no database) to representation
  // i - 1's instance (else the CAD2D one) under its scale; index 0: the last
  // drawn representation.
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  // The distinct instances themselves, in representation order.
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  // Hands each distinct instance (with the CAD2D fallback) itself over to the
  // block record, keeping its id; the block keeps no hold on them.
  OdResult explodeToBlock(OdDbBlockTableRecord* pBlockRecord, OdDbObjectIdArray* pIds) override;
  // Appends a copy of the representation's instance, when it has one.
  OdResult explodeRepresentationToBlock(RepresentationType r, OdDbBlockTableRecord* pBlockRecord,
                                        OdDbObjectIdArray* pIds);

  // ---- Filing
  // Erasing or unerasing a block changes what the lookups find.
  OdResult subErase(bool erasing) override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  // Drawings without the format stamp: the version stands before the common data.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

private:
  friend class kvnOdDbXBlocksManager;
  static void checkIndex(RepresentationType r);
  // The instance id of r, else of a representation with the same path; null when none.
  OdDbObjectId instanceIdOf(RepresentationType r) const;
  // Drops the filed instance ids that no longer open as a reference owned by
  // this block (once after each read of the record).
  void checkFiledInstances() const;
  // Rewrites the descriptor; raises an error without a project.
  void writeInfoFile() const;
  // The descriptor's fields: read under a read lock; set under a write lock,
  // and the descriptor rewritten.
  template <class T>
  const T& describedField(const T& field) const
  {
    assertReadEnabled();
    return field;
  }
  template <class T>
  void setDescribedField(T& field, const T& value)
  {
    assertWriteEnabled();
    field = value;
    writeInfoFile();
  }
  // The same for one representation's entry of a per-representation list.
  template <class T>
  const T& reprField(const OdArray<T>& list, RepresentationType r) const
  {
    assertReadEnabled();
    checkIndex(r);
    return list[r];
  }
  template <class T>
  void setReprField(OdArray<T>& list, RepresentationType r, const T& value)
  {
    assertWriteEnabled();
    checkIndex(r);
    list[r] = value;
    writeInfoFile();
  }
  // The descriptor into the fields when a drawing is read from a file.
  void loadInfoFileForReading();
  bool readInfoFile(const OdString& path, const OdString& name);
  // Each undefined unit from the drawing its instance shows (metres for an
  // engine asset); true when one was completed.
  bool completeUndefinedUnits();
  // The per-representation lists as filed, read into copies of the current
  // ones; the caller takes them over once its whole record has read.
  struct FiledGroups
  {
    OdArray<OdString> paths, animations;
    OdArray<double> scales;
    OdArray<OdDb::UnitsValue> units;
  };
  OdResult readGroups(OdDbDwgFiler* filer, OdInt32 version, FiledGroups& groups) const;
  void takeGroups(const FiledGroups& groups);

  // Filed as soft pointers; a missing one is made again on request.
  mutable OdArray<OdDbObjectId> m_instanceIds;
  mutable bool m_instancesChecked = true;
  // The instances were asked for since the paths last changed.
  mutable bool m_instancesRequested = false;
  mutable OdArray<OdDbDatabasePtr> m_representationDbs;
  OdArray<OdString> m_subObjectPaths;
  OdArray<OdString> m_subObjectAnimationsList;
  OdArray<double> m_scales;
  OdArray<OdDb::UnitsValue> m_units;
  OdGeVector3d m_footprint;
  OdInt32 m_animationsTime = -1;
  OdString m_animationAssetsSelection;
  OdGUID m_creatorId;
  OdGUID m_collectionId;
  OdString m_name;
  mutable OdInt32 m_lastRepresentation = 0;
};
typedef OdSmartPtr<kvnDbXBlock> kvnDbXBlockPtr;

#endif
