/*
 * Turns the command stack into the HTML command list of the help page. Macros are reduced to
 * lower-case command names and description lines are parsed into a hash with lower-case keys, so
 * the walk over the stack can join both to a command by one key. The functions share no state; the
 * caller carries results from one to the next.
 */
#include "kvnHelpCommands.h"

#include "OdEdCommandStack.h"

#include <QStringList>

QString kvnMacroCommandName(const QString& macro)
{
  QString text = macro.trimmed();
  // For "^C^C_.Zoom;w" two passes leave "_.Zoom;w"; at then stops at 2 and end at 6, which gives
  // "zoom".
  while (text.startsWith(QLatin1String("^C"), Qt::CaseInsensitive))
    text = text.mid(2);
  int at = 0;
  while (at < text.size() && (text[at] == QLatin1Char('_') || text[at] == QLatin1Char('.') ||
                              text[at] == QLatin1Char('\'')))
    ++at;
  int end = at;
  while (end < text.size() && !text[end].isSpace() && text[end] != QLatin1Char(';'))
    ++end;
  return text.mid(at, end - at).toLower();
}

QHash<QString, QString> kvnCommandDescriptions(const QString& table)
{
  QHash<QString, QString> descriptions;
  for (const QString& line : table.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1Char('#')))
      continue;
    const int tab = line.indexOf(QLatin1Char('\t'));
    // No tab gives -1 and a tab in the first column gives 0; neither line has a name to file.
    if (tab <= 0)
      continue;
    // A later line for the same name replaces the earlier one. Trimming also drops the carriage
    // return of a Windows line end.
    descriptions.insert(line.left(tab).trimmed().toLower(), line.mid(tab + 1).trimmed());
  }
  return descriptions;
}

QList<kvnHelpCommand> kvnRegisteredHelpCommands(const QHash<QString, QString>& macroHelp,
                                                const QHash<QString, QString>& table)
{
  QList<kvnHelpCommand> commands;
  OdEdCommandStackPtr stack;
  try {
    stack = odedRegCmds();
  } catch (...) {
    return commands;
  }
  for (OdRxDictionaryIteratorPtr groups = stack->newGroupIterator(); !groups->done(); groups->next()) {
    OdRxDictionaryPtr group = OdRxDictionary::cast(groups->object());
    if (group.isNull())
      continue;
    const QString groupName = groups->getKey().toQString();
    for (OdRxDictionaryIteratorPtr it = group->newIterator(); !it->done(); it->next()) {
      OdEdCommandPtr command = OdEdCommand::cast(it->object());
      if (command.isNull())
        continue;
      kvnHelpCommand entry;
      entry.group = groupName;
      entry.name = command->globalName().toQString();
      const QString key = entry.name.toLower();
      entry.description = macroHelp.value(key);
      // An empty macro help string counts as none, so it does not hide the table's text.
      if (entry.description.isEmpty())
        entry.description = table.value(key);
      commands.append(entry);
    }
  }
  return commands;
}

QString kvnHelpCommandsHtml(const QList<kvnHelpCommand>& commands)
{
  QString html;
  QString group;
  bool open = false;
  for (const kvnHelpCommand& command : commands) {
    // A heading starts wherever the group changes, so the commands of a group must stand together
    // in the list. The open flag makes the first command start a list even when its group name is
    // empty.
    if (!open || command.group != group) {
      if (open)
        html += QStringLiteral("</ul>\n");
      group = command.group;
      html += QStringLiteral("<h3>%1</h3>\n<ul>\n").arg(group.toHtmlEscaped());
      open = true;
    }
    html += QStringLiteral("<li><b>%1</b>").arg(command.name.toHtmlEscaped());
    if (!command.description.isEmpty())
      html += QStringLiteral(": ") + command.description.toHtmlEscaped();
    html += QStringLiteral("</li>\n");
  }
  if (open)
    html += QStringLiteral("</ul>\n");
  return html;
}
