/*
 * Loads the drawing library by name once the entity classes are registered, and returns it with a
 * reference the caller owns.
 */
#include "kvnModulePrerequisites.h"

#include "OdDbEntity.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"

OdRxModule* kvnHoldDrawingLibrary()
{
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);
  OdRxModulePtr library = odrxDynamicLinker()->loadModule(OD_T("TD_Db.dll"), false);
  if (library.isNull())
    throw OdError(eFileNotFound);
  library->addRef();
  return library.get();
}
