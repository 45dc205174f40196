// A console script file (the start-up script, "script" typed) as the console
// reads it into its lines; the lines are not run here (running commands is
// the command text target's and the commands' own), the console is gone
// before its queue would start.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnConsoleService.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>

int kvnFuzzConsoleScript(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path =
    kvnFuzzWrite(QStringLiteral("start.scr"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  kvnConsoleService console;
  // An empty file and one holding a zero byte are no script; every other one is read.
  const bool noScript = size == 0 || std::find(data, data + size, uint8_t(0)) != data + size;
  const bool read = console.loadScriptFile(path);
  if (read == noScript)
    kvnFuzzFail(read ? "an empty script or one with a zero byte was read" : "a script file that exists is not read");
  return 0;
}

// The console's bounds on a script file, from short inputs (a target of its
// own: its inputs are large, so it runs fewer of them). Byte 2 first: a FIFO
// named as the script, refused and never waited on. Otherwise two bytes of a
// length in units of 17 bytes, then a text, which is the script's start and,
// repeated to that length on one line, its last line (up to just past the
// console's line bound): refused exactly when a line is longer or the text
// holds a zero byte.
int kvnFuzzScriptBounds(const uint8_t* data, size_t size)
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
  if (size < 3)
    return 0;
  const int length = 17 * (data[0] | (data[1] << 8));
  const QByteArray text(reinterpret_cast<const char*>(data + 2), int(size - 2));
  QByteArray line = text.repeated(length / text.size() + 1).left(length);
  const QByteArray bytes = text + '\n' + line.replace('\n', ' ').replace('\r', ' ');
  // Lines end at LF, CR LF or CR, as the reader ends them.
  int longest = 0;
  for (int at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; at <= bytes.size();)
  {
    int end = at;
    while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
      ++end;
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  const QString path = kvnFuzzWrite(QStringLiteral("start.scr"), bytes);
  const bool read = console.loadScriptFile(path);
  if (read != (longest <= kvnConsoleService::kMaxScriptLineBytes && !bytes.contains('\0')))
    kvnFuzzFail(read ? "a line past the bound or a zero byte was read" : "a script file within the bounds is not read");
  return 0;
}
