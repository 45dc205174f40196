// A console script file (the start-up script, "script" typed) as the console
// reads it into its lines; the lines are not run here (running commands is
// the command text target's and the commands' own), the console is gone
// before its queue would start.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnConsoleService.h"

int kvnFuzzConsoleScript(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path =
    kvnFuzzWrite(QStringLiteral("start.scr"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  kvnConsoleService console;
  if (!console.loadScriptFile(path))
    kvnFuzzFail("a script file that exists is not read");
  return 0;
}
