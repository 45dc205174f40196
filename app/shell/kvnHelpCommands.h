#ifndef KVN_HELP_COMMANDS_H
#define KVN_HELP_COMMANDS_H

// The command list of the built-in help page: every command of the command
// stack by group, each with its one-line description (the help string of a
// customisation macro that runs it, else the table beside the page).
#include <QHash>
#include <QList>
#include <QString>

struct kvnHelpCommand
{
  QString group;
  QString name;
  QString description;
};

// The command a macro runs: "^C^C_line " gives "line"; empty for none.
QString kvnMacroCommandName(const QString& macro);
// "name<TAB>description" lines ("#" starts a comment); names in lower case.
QHash<QString, QString> kvnCommandDescriptions(const QString& table);
// The registered commands, groups from the oldest; descriptions looked up
// by the lower-case name, macro help strings first.
QList<kvnHelpCommand> kvnRegisteredHelpCommands(const QHash<QString, QString>& macroHelp,
                                                const QHash<QString, QString>& table);
// The page's list: a heading per group and a line per command.
QString kvnHelpCommandsHtml(const QList<kvnHelpCommand>& commands);

#endif
