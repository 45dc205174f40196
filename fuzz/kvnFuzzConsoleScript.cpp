// A console script file (the start-up script, "script" typed) as the console
// reads it into its lines; the lines are not run here (running commands is
// the command text target's and the commands' own), the console is gone
// before its queue would start. Two short forms: byte 1, then a length in
// units of 64 bytes and a text repeated to that length (long lines past the
// console's bound, refused exactly when one is longer); byte 2, a FIFO named
// as the script (refused, never waited on).
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnConsoleService.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>

int kvnFuzzConsoleScript(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  kvnConsoleService console;
  if (size > 0 && data[0] == 2)
  {
    const QString fifo = kvnFuzzPath(QStringLiteral("pipe.scr"));
    QFile::remove(fifo);
    if (mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
      return 0;
    if (console.loadScriptFile(fifo))
      kvnFuzzFail("a FIFO was read as a script");
    QFile::remove(fifo);
    return 0;
  }
  QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  if (size > 0 && data[0] == 1)
  {
    if (size < 4)
      return 0;
    const int length = 64 * (data[1] | (data[2] << 8));
    const QByteArray text = bytes.mid(3);
    bytes = text.repeated(length / text.size() + 1).left(length);
  }
  int longest = 0;
  for (int at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; at <= bytes.size();)
  {
    int end = bytes.indexOf('\n', at);
    if (end < 0)
      end = bytes.size();
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  const QString path = kvnFuzzWrite(QStringLiteral("start.scr"), bytes);
  const bool read = console.loadScriptFile(path);
  if (read != (longest <= kvnConsoleService::kMaxScriptLineBytes))
    kvnFuzzFail(read ? "a line past the bound was read" : "a script file within the bounds is not read");
  return 0;
}
