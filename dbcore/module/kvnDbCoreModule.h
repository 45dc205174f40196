#ifndef KVN_DB_CORE_MODULE_H
#define KVN_DB_CORE_MODULE_H

// The module object of kvnDbCore ("kvnDbCore.tx"). initApp walks one table of
// steps in order: the entity-class check, the protocol extensions, the
// prerequisite modules (loaded and locked), the two application variables,
// the registration groups of the library's classes and property sources, the
// draw overrules, the IFC-proxy factory and the commands. uninitApp walks the
// same table backwards. A step whose subsystem is not built yet is in the
// table by name and does nothing.
#include "kvnDbCoreCommands.h"
#include "kvnDbCoreDrawing.h"

#include "OdDbEntity.h"
#include "OdRxModule.h"

#include <QString>

#include <vector>

class kvnDbCoreModule;

struct kvnDbCoreStep
{
  const char* name;
  void (*init)(kvnDbCoreModule& module);
  void (*uninit)(kvnDbCoreModule& module);

  bool filled() const { return init || uninit; }
};

// The drawing helpers (activeBlockTableRecord, ucsNormal, copyDrawingAsBlock)
// come from kvnDbCoreDrawing.
class kvnDbCoreModule : public OdRxModule, public kvnDbCoreDrawing
{
public:
  // The steps in the order initApp takes them.
  static const std::vector<kvnDbCoreStep>& steps();
  // The module object while kvnDbCore is loaded, else null.
  static kvnDbCoreModule* instance();

  // A failing step undoes the steps before it, newest first, and its error
  // goes on to the loader.
  void initApp() override;
  // Every step's undo runs, newest first; a failing one is logged and the
  // rest still run, so nothing of the library stays attached.
  void uninitApp() override;

  const kvnDbCoreCommands& commands() const { return m_commands; }

  // An FBX file as a scene wrapper in the drawing's current space, or null
  // (a missing or unreadable file changes nothing).
  static OdDbEntityPtr importFbx(OdDbDatabase* pDb, const OdString& path, bool importMaterials,
                                 bool useMaterialAliases, bool useHeuristicMaterialMatch,
                                 bool useExistingMaterialsIfAny, bool preserveImportedMapsAndColors);

  // The application name registered in the drawing (nothing when it is).
  static void assureDbAppInitialized(OdDbDatabasePtr pDb, const OdString& appName);
  // One object of the class in the entity's extension dictionary, under the
  // class's name, and once among its persistent reactors.
  static void createReactorAndAttachToEntity(OdDbEntityPtr pEntity, OdRxClass* reactorClass);
  // A drawing of the program's resources (or any path Qt opens) as a block of
  // the drawing, "ResBlock_<path>": its model space copied in, found again by
  // name on the next call; asReference attaches it as an external reference
  // under a new name each time. Null when the file is missing or no drawing;
  // the temporary copy is removed on every way out.
  static OdDbObjectId importBlockFromResources(OdDbDatabase* pDb, const QString& path, bool asReference);

protected:
  kvnDbCoreModule();
  ~kvnDbCoreModule() override;

private:
  kvnDbCoreCommands m_commands;
  size_t m_stepsDone = 0;
};

#endif
