#ifndef KVN_STARTUP_SWITCHES_H
#define KVN_STARTUP_SWITCHES_H

// The command-line switches of the main program. Each argument is tested
// against the prefixes in table order, case-sensitively; the first match
// handles it, and a switch given twice keeps its last value:
//
//   /project:<file>        the project opened after the window is shown (colons kept)
//   /projectName:<text>    its name, handed to the project service
//   /projectDesc:<text>    its description
//   /resetTemplate:<bool>  true when the argument ends with ":true" (any case)
//   /deleteAfterOpen:<bool>
//   /remote:<queue>        remote viewer mode; only the text up to a second ":"
//   /title:<name>          the fixed application name; only up to a second ":"
//   /hostpid:<number>      the process id of the host program that started a remote viewer
//
// Anything else is ignored here ("/s" and "-s" name module folders for the
// host services).
#include <QString>
#include <QStringList>

struct kvnStartupSwitches
{
  QString projectFile;
  QString projectName;
  QString projectDescription;
  bool resetTemplateOnOpen = false;
  bool deleteAfterOpen = false;
  QString remoteQueueId;
  qint64 hostProcessId = 0;
  // Set only when "/title:" was given.
  bool hasFixedAppName = false;
  QString fixedAppName;

  // The arguments without the program path.
  static kvnStartupSwitches parse(const QStringList& arguments);

  void resetProjectValues();
};

#endif
