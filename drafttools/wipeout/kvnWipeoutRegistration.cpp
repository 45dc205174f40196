// The wipeout entity class, registered while the draft tools are loaded.
#include "kvnDbWipeout.h"
#include "kvnDraftToolsRegistrations.h"

void registerWipeoutClass()
{
  kvnDbWipeout::rxInit();
}

void unregisterWipeoutClass()
{
  if (kvnDbWipeout::desc())
    kvnDbWipeout::rxUninit();
}
