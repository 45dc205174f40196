#ifndef OD_RX_INIT_APP_UNDO_H
#define OD_RX_INIT_APP_UNDO_H

// What a module registers outside the class dictionary is undone when its
// initApp fails. Registries (the command stack, the program's services) call
// odrxOnInitAppFailure when they register something: while a module's initApp
// runs, undo is kept by the dynamic linker and run (newest first, while the
// module's code is still loaded) if that initApp fails, so the failed module
// leaves nothing of its own registered; once initApp succeeds, or outside any
// initApp, it is dropped. A prerequisite loaded inside initApp keeps its own.
#include <functional>

void odrxOnInitAppFailure(std::function<void()> undo);

#endif
