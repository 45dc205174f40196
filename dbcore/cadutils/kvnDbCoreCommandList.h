/*
 * Declares the command classes from two lists of rows, so that one row yields a command's class,
 * name and group. A row of the first list becomes a class on kvnOdEdCommand whose executeCommand
 * is defined elsewhere; a row of the second becomes a class on OdEdCommand whose execute forwards
 * to a free function. The command context passes through unchanged, and the classes add no state
 * of their own. The list macros stay defined after this header, while the macros that declare the
 * classes are removed, so an includer can expand the same rows for another purpose.
 */
#ifndef KVN_DB_CORE_COMMAND_LIST_H
#define KVN_DB_CORE_COMMAND_LIST_H

// The commands of the core module, in the order the module adds them to the
// command stack. Each class names itself and hands the command context to
// its body, which lives with the feature it serves; the features include this
// list, the module holds one object of each (kvnDbCoreCommands.h).
#include "kvnOdEdCommand.h"

#include "OdEdCommand.h"
#include "OdStaticRxObject.h"

// A forward declaration is enough, as the commands only pass the context on by pointer. The value
// -1 below is a marker: flags() answers it with the platform's own flags instead of returning it.
// Zero could not serve as the marker, because it is a flag value in its own right, used by the
// text, mtext and textrtf rows. A new row in either list also needs a body in the feature it
// serves, otherwise the program fails to link once an object of the class is made.
class OdEdCommandContext;

// Commands of the first list that keep the platform's flags.
constexpr OdInt32 kvnPlatformDefaultFlags = -1;

// The commands derived from kvnOdEdCommand: X(class, global name, group, flags).
#define KVN_DBCORE_SOURCE_COMMANDS(X) \
  X(kvnCmdShowKvnDbUcsPlane, "showUcsPlane", "xUCS", kvnPlatformDefaultFlags) \
  X(kvnCmdUcs, "ucs", "xUCS", OdEdCommand::kNoUndoMarker) \
  X(kvnCmdBillboard, "billboard", "xBILLBOARD", kvnPlatformDefaultFlags) \
  X(kvnCmdExplode, "explode", "xEXPLODE", kvnPlatformDefaultFlags) \
  X(kvnCmdSetPolyMeshSmoothCreaseAngle, "polymeshSetSmoothAngle", "xPolyMesh", kvnPlatformDefaultFlags) \
  X(kvnCmdPolyMeshManager, "polymeshManager", "xPolyMesh", kvnPlatformDefaultFlags) \
  X(kvnCmdShowNormals, "showNormals", "xUtilities", kvnPlatformDefaultFlags) \
  X(kvnCmdHideNormals, "hideNormals", "xUtilities", kvnPlatformDefaultFlags) \
  X(kvnCmdPolyMeshReverseFaces, "polymeshReverseFaces", "xPolyMesh", kvnPlatformDefaultFlags) \
  X(kvnCmdPolyMeshOrientFaces, "polymeshOrientFaces", "xPolyMesh", kvnPlatformDefaultFlags) \
  X(kvnCmdPolyMeshRecomputeFaceNormals, "polymeshRecomputeFaceNormals", "xPolyMesh", kvnPlatformDefaultFlags) \
  X(kvnCmdPolymeshConvert, "polymesh_convert", "xPolyMesh", kvnPlatformDefaultFlags) \
  X(kvnCmdTestPolyMeshBuildV3, "testPolyMeshBuildV3", "xUtilities", kvnPlatformDefaultFlags) \
  X(kvnCmdAssetsSpawnerRecomputeAll, "spawner_recompute_all", "xAssetsSpawner", kvnPlatformDefaultFlags) \
  X(kvnCmdAssetsSpawnerAutoRecomputeDoEnable, "spawner_auto_recompute_do_enable", "xAssetsSpawner", kvnPlatformDefaultFlags) \
  X(kvnCmdAssetsSpawnerAutoRecomputeDoDisable, "spawner_auto_recompute_do_disable", "xAssetsSpawner", kvnPlatformDefaultFlags) \
  X(kvnCmdCameraViewPlaceholderCreate, "CameraViewPlaceholder_create", "xPrint", kvnPlatformDefaultFlags) \
  X(kvnTextCommand, "text", "text", 0) \
  X(kvnMTextCommand, "mtext", "text", 0) \
  X(kvnTextRtfCommand, "textrtf", "text", 0) \
  X(kvnCmdPurgeEmptyBlockDefinitions, "purgeemptyblocks", "xUtilities", kvnPlatformDefaultFlags) \
  X(kvnCmdModelStatistics, "modelstatistics", "xPolyMesh", kvnPlatformDefaultFlags)

// The generated commands "_<name>_cmd" with the body "_<name>_func": X(name, group).
#define KVN_DBCORE_GENERATED_COMMANDS(X) \
  X(spline, "Draw") \
  X(comprect, "Draw") \
  X(createmultiblock, "xBlocksInternal") \
  X(insertmultiblock, "xBlocksInternal") \
  X(bindmultiblock, "xBlocksInternal") \
  X(exportmultiblock, "xBlocksInternal") \
  X(setmultiblocksrepresentation, "xBlocksInternal") \
  X(duplicatexblock, "xBlocks") \
  X(exportselection, "xBlocks") \
  X(assemblexblockfile, "xBlocks") \
  X(definexblockprj, "xBlocks") \
  X(insertxblockprj, "xBlocks") \
  X(insertxblockfile, "xBlocks") \
  X(insertxblockinstance, "xBlocks") \
  X(insertxblockcatalog, "xBlocks") \
  X(modifyxblockprj, "xBlocks") \
  X(exportxblockprj, "xBlocks") \
  X(relocatexblocks, "xBlocks") \
  X(xblockstool, "xBlocks") \
  X(xblockfix, "xBlocks") \
  X(xspline, "vIraz") \
  X(xnurbs, "vIraz") \
  X(pointoncurve, "vIraz") \
  X(xunion, "vIraz") \
  X(xsubtract, "vIraz") \
  X(xintersect, "vIraz") \
  X(xappend, "vIraz") \
  X(shape2d, "vIraz") \
  X(lawnupdate, "vIraz") \
  X(lawn, "vIraz") \
  X(pdfinsert, "vIraz") \
  X(imageinsert, "vIraz") \
  X(scale2p, "vIraz") \
  X(importmoasure, "vIraz") \
  X(scaleunits, "vIraz") \
  X(block_makeunique, "vIraz") \
  X(block_selectsame, "vIraz") \
  X(addlight, "vIraz") \
  X(relocateinstances, "vIraz") \
  X(hatch, "vIraz") \
  X(spawner, "vIraz") \
  X(rotatex, "xTransorms") \
  X(rotatey, "xTransorms") \
  X(rotatez, "xTransorms") \
  X(setfbxanimation, "xImport") \
  X(splitcurveoffset, "xTexts") \
  X(sectionplane, "xTexts") \
  X(rendercrossimages, "xUtilities") \
  X(reducemodel, "xUtilities") \
  X(reducemodeldialog, "xUtilities") \
  X(reduceselection, "xUtilities") \
  X(kvnFlatViewSaver, "xUtilities") \
  X(saveAbc, "xUtilities") \
  X(setautorecomputespawners, "xUtilities") \
  X(approxspline, "xUtilities") \
  X(projecttoxy, "xUtilities") \
  X(block, "xUtilities") \
  X(placemodel, "xImport") \
  X(placemodelasgroup, "xImport") \
  X(importtoblock, "xImport") \
  X(placemodelex, "xImport")

// Builds one class from a row of the first list. Name and Group go through OD_T, so they must be
// string literals. The ucs row returns kNoUndoMarker, the text row returns 0, and the billboard
// row equals the marker and therefore calls OdEdCommand::flags(). That call names the class, so it
// reaches the platform's version directly, whatever kvnOdEdCommand may override.
#define KVN_DECLARE_SOURCE_COMMAND(Class, Name, Group, Flags)                                        \
  class Class : public kvnOdEdCommand                                                              \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OdString(OD_T(Group)); }                          \
    OdString globalName() const override { return OdString(OD_T(Name)); }                          \
    OdInt32 flags() const override                                                                 \
    {                                                                                              \
      return (Flags) == kvnPlatformDefaultFlags ? OdEdCommand::flags() : OdInt32(Flags);           \
    }                                                                                              \
    void executeCommand(OdEdCommandContext* pCmdCtx) override;                                     \
    bool implementPropertiesSource() override { return false; }                                   \
  };
// The rows turn into classes here, and the declaring macro is dropped at once. The second list is
// expanded the same way just after, but there the command name is a bare word that is pasted and
// quoted: X(lawn, "vIraz") gives the function _lawn_func, the class _lawn_cmd and the global name
// "lawn". Such a name must therefore fit inside a C++ identifier, and its letter case is kept, as
// in saveAbc. These rows carry no flags, so their classes inherit the platform's.
KVN_DBCORE_SOURCE_COMMANDS(KVN_DECLARE_SOURCE_COMMAND)
#undef KVN_DECLARE_SOURCE_COMMAND

#define KVN_DECLARE_GENERATED_COMMAND(Name, Group)                                                  \
  void _##Name##_func(OdEdCommandContext* pCmdCtx);                                                \
  class _##Name##_cmd : public OdEdCommand                                                         \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OdString(OD_T(Group)); }                          \
    OdString globalName() const override { return OdString(OD_T(#Name)); }                         \
    void execute(OdEdCommandContext* pCmdCtx) override { _##Name##_func(pCmdCtx); }                \
  };
KVN_DBCORE_GENERATED_COMMANDS(KVN_DECLARE_GENERATED_COMMAND)
#undef KVN_DECLARE_GENERATED_COMMAND

// The body of a command whose feature is not built yet: one line saying so,
// then the platform's cancel.
[[noreturn]] void kvnCommandNotAvailableYet(OdEdCommandContext* pCmdCtx, const OdString& commandName);

#endif
