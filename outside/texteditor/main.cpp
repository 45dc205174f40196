// kvnTextEditor: edits the file it is given in place.
//
//   kvnTextEditor <file> [/modal]
//
// "/modal" is accepted and changes nothing: a caller that waits does so itself.
// With KVN_TEXTEDITOR_SCRIPT set, no window opens: the scripted edit (see
// kvnTextDocument::applyScript; "@<path>" reads the script from a file) is
// applied, the file saved and the program ends at once.
//
// Exit codes: 0 done; 1 no file given; 2 the file is missing or unreadable;
// 3 the script is wrong; 4 the file could not be saved (it is left as it was,
// or, in the window, the changes were discarded after a failed save);
// 5 a script was given for a file that is not writable text.
#include "kvnCallJournal.h"
#include "kvnTextDocument.h"
#include "kvnTextEditorWindow.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace {

enum ExitCode { kDone = 0, kNoFile = 1, kUnreadable = 2, kBadScript = 3, kSaveFailed = 4, kNotEditable = 5 };

const char* const kScriptVariable = "KVN_TEXTEDITOR_SCRIPT";

struct Arguments
{
  QString path;
  bool modal = false;
};

Arguments parseArguments(int argc, char** argv)
{
  Arguments args;
  for (int i = 1; i < argc; ++i)
  {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.compare(QLatin1String("/modal"), Qt::CaseInsensitive) == 0)
      args.modal = true;
    else if (args.path.isEmpty())
      args.path = arg;
    else
      std::fprintf(stderr, "kvnTextEditor: extra argument ignored: %s\n", argv[i]);
  }
  return args;
}

int finish(const Arguments& args, bool scripted, int code, bool saved)
{
  if (kvnCallJournal::isEnabled())
  {
    QJsonObject in;
    in.insert(QStringLiteral("path"), args.path);
    in.insert(QStringLiteral("modal"), args.modal);
    in.insert(QStringLiteral("scripted"), scripted);
    QJsonObject out;
    out.insert(QStringLiteral("exitCode"), code);
    out.insert(QStringLiteral("saved"), saved);
    kvnCallJournal::record(QStringLiteral("kvnTextEditor"), QStringLiteral("edit"), in, out);
  }
  return code;
}

// A person may be watching: on the offscreen and minimal platforms nobody is.
bool canShowMessages()
{
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int runScript(const Arguments& args, const QByteArray& scriptSetting)
{
  QString script = QString::fromUtf8(scriptSetting);
  if (script.startsWith(QLatin1Char('@')))
  {
    QFile file(script.mid(1));
    if (!file.open(QIODevice::ReadOnly))
    {
      std::fprintf(stderr, "kvnTextEditor: cannot read the script \"%s\": %s\n", qPrintable(file.fileName()),
                   qPrintable(file.errorString()));
      return finish(args, true, kBadScript, false);
    }
    script = QString::fromUtf8(file.readAll());
  }

  kvnTextDocument document;
  QString error;
  if (!document.load(args.path, &error))
  {
    std::fprintf(stderr, "kvnTextEditor: %s\n", qPrintable(error));
    return finish(args, true, kUnreadable, false);
  }
  if (document.isReadOnly())
  {
    std::fprintf(stderr, "kvnTextEditor: %s: %s\n", qPrintable(args.path), qPrintable(document.readOnlyReason()));
    return finish(args, true, kNotEditable, false);
  }
  QString text = document.text();
  if (!kvnTextDocument::applyScript(script, text, &error))
  {
    std::fprintf(stderr, "kvnTextEditor: %s\n", qPrintable(error));
    return finish(args, true, kBadScript, false);
  }
  if (text == document.text())
    return finish(args, true, kDone, false);
  if (!document.save(text, &error))
  {
    std::fprintf(stderr, "kvnTextEditor: %s\n", qPrintable(error));
    return finish(args, true, kSaveFailed, false);
  }
  return finish(args, true, kDone, true);
}

} // namespace

int main(int argc, char** argv)
{
  const Arguments args = parseArguments(argc, argv);
  const QByteArray script = qgetenv(kScriptVariable);
  if (qEnvironmentVariableIsSet(kScriptVariable))
  {
    // No display needed for a scripted edit.
    QCoreApplication app(argc, argv);
    if (args.path.isEmpty())
    {
      std::fprintf(stderr, "kvnTextEditor: no file given\nusage: kvnTextEditor <file> [/modal]\n");
      return finish(args, true, kNoFile, false);
    }
    return runScript(args, script);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kvnTextEditor"));
  const auto refuse = [&](const QString& message, int code) {
    std::fprintf(stderr, "kvnTextEditor: %s\n", qPrintable(message));
    if (canShowMessages())
      QMessageBox::critical(nullptr, QStringLiteral("kvnTextEditor"), message);
    return finish(args, false, code, false);
  };
  if (args.path.isEmpty())
    return refuse(QCoreApplication::translate("kvnTextEditor", "No file was given to edit."), kNoFile);

  kvnTextDocument document;
  QString error;
  if (!document.load(args.path, &error))
    return refuse(error, kUnreadable);

  kvnTextEditorWindow window(document);
  window.show();
  app.exec();
  return finish(args, false, window.discarded() ? kSaveFailed : kDone, window.saved());
}
