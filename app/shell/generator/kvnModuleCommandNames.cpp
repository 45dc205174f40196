// Writes the names of the terrain modeller's commands for the program, which
// names the module of a command typed while the module is not loaded:
//   kvnModuleCommandNames <output folder>
// kvnTerrainModellerCommands.h: KVN_TERRAIN_MODELLER_COMMANDS, the names of
// the commands the module puts on the command stack, in the order it adds
// them, from the set its folders make. The file is rewritten only when its
// text changes.
#include "kvnGeneratorMain.h"
#include "kvnTerrainModellerTables.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace
{
int writeNames(const QString& out)
{
  QByteArray text = "// Made in the build by kvnModuleCommandNames from the terrain modeller's\n"
                    "// commands: do not edit.\n"
                    "#define KVN_TERRAIN_MODELLER_COMMANDS";
  const std::unique_ptr<kvnSiteCommandSet> commands = kvnTerrainCommands();
  bool first = true;
  for (kvnOdEdCommand* command : kvnTerrainCommandsAdded(*commands))
  {
    const QByteArray name = command->globalName().toQString().toUtf8();
    if (name.isEmpty() || name.contains('"') || name.contains('\\'))
    {
      std::fprintf(stderr, "kvnModuleCommandNames: a command has no plain name: \"%s\"\n", name.constData());
      return 1;
    }
    text += (first ? " \\\n  \"" : ", \\\n  \"") + name + "\"";
    first = false;
  }
  text += "\n";

  const QString path = out + QStringLiteral("/kvnTerrainModellerCommands.h");
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == text)
    return 0;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
  {
    std::fprintf(stderr, "kvnModuleCommandNames: cannot write %s\n", qUtf8Printable(path));
    return 1;
  }
  return 0;
}
} // namespace

int main(int argc, char** argv)
{
  return kvnGeneratorMain(argc, argv, "kvnModuleCommandNames",
                          [](OdDbHostAppServices*, const QString& out) { return writeNames(out); });
}
