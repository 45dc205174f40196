#ifndef OD_DB_BUILT_IN_MODULES_H
#define OD_DB_BUILT_IN_MODULES_H

// The platform modules that programs and modules load by name ("TD_Db",
// "DbConstraints", "ExEntityIntersection", ...). They are built into the
// database library and enter the dynamic linker's built-in table when the
// library loads; odDbRegisterBuiltInModules() does it again (harmless).
// "TD_Db" registers the database classes in its initApp. The others are
// empty until a layer gives them behaviour (it registers its own creator
// under the same name). Device modules ("WinBitmap.txv", "WinOpenRL.txv")
// and the other database kinds ("TD_DgnDb", "TD_BimDb", "TD_TigDb") are not
// built in: a silent load of them gives null.
#include "OdArray.h"
#include "OdString.h"

void odDbRegisterBuiltInModules();
// The names, in the order they are registered.
OdStringArray odDbBuiltInModuleNames();

class OdRxClass;
// A class of the platform's own: registered by no module or by "TD_Db" (not
// by a module of a program).
bool odDbIsPlatformClass(const OdRxClass* pClass);

#endif
