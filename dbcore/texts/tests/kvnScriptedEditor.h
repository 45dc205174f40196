#ifndef KVN_SCRIPTED_EDITOR_H
#define KVN_SCRIPTED_EDITOR_H
// The outside text editor run in its scripted mode as the test application's
// document editor: each edit applies the next script, records the path it got
// and, with a hook, runs that first (a second edit while the first is open).
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

class ScriptedEditor
{
public:
  ScriptedEditor()
  {
    kvnTestApplication::instance()->setDocumentEditor([this](const QString& path, bool modal) {
      paths << path;
      modalCalls += modal ? 1 : 0;
      if (beforeEdit)
      {
        auto hook = std::move(beforeEdit);
        beforeEdit = nullptr;
        hook(path);
      }
      const QString script = scripts.isEmpty() ? QString() : scripts.takeFirst();
      if (script == QLatin1String("<delete>"))
        return QFile::remove(path);
      QProcess editor;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("KVN_TEXTEDITOR_SCRIPT"), script);
      editor.setProcessEnvironment(env);
      editor.start(QDir(kvn::testing::binDir()).filePath(QStringLiteral("txControl/kvnTextEditor")),
                   {path, QStringLiteral("/modal")});
      if (!editor.waitForStarted())
        return false;
      editor.waitForFinished(-1);
      exitCodes << editor.exitCode();
      return true;
    });
  }
  ~ScriptedEditor() { kvnTestApplication::instance()->setDocumentEditor(nullptr); }
  ScriptedEditor(const ScriptedEditor&) = delete;
  ScriptedEditor& operator=(const ScriptedEditor&) = delete;

  // One script per edit ("set:TEXT", "s/A/B/", ""; "<delete>" removes the file).
  QStringList scripts;
  QStringList paths;
  QList<int> exitCodes;
  int modalCalls = 0;
  std::function<void(const QString&)> beforeEdit;
};

#endif
